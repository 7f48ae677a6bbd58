/*
 * Checks how the start of a run picks its questions from a test file. Each test file is written
 * scrambled and loaded back into its list of sections. run::SelectQuestions then keeps, shuffles,
 * reduces or draws per theme, as the Random, KolvoType and Kolvo settings say. A scripted random
 * generator takes the place of the library's, so every draw position is fixed in the table, and
 * the reseed count shows how many random passes the selection made. The fixture's theme, points
 * and new-list members receive the selection's other outputs, and every row of a table shares
 * them.
 */
#include "run/question_selection.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "formats/test_file_model.h"
#include "formats/test_file_scramble.h"
#include "rtl/clock.h"

namespace {

using rtl::AnsiString;
using rtl::TStringList;

// Gives the scripted positions first, then counts up, so that every draw can end.
class ScriptedGenerator : public rtl::RandomGenerator {
 public:
  // Holds the fixture's counter by reference, so the generator must be removed before the fixture
  // goes; TearDown does that.
  ScriptedGenerator(std::vector<int> script, int& reseeds)
      : script_(std::move(script)), reseeds_(reseeds) {}
  void Reseed(std::uint64_t) override { ++reseeds_; }
  // A range of zero or less returns 0 without using up a script position.
  int Next(int range) override {
    if (range <= 0) return 0;
    if (next_ < script_.size()) {
      const int value = script_[next_++];
      // A script position at or beyond the range marks the row as written wrongly; the modulo
      // still keeps the returned value inside the range, so the draw goes on.
      EXPECT_LT(value, range) << "script position " << next_ - 1;
      return value % range;
    }
    // After the script, the counter gives 0, 1, 2 ... modulo the range, so a draw that rejects a
    // position it already took reaches every position in turn.
    return counter_++ % range;
  }

 private:
  std::vector<int> script_;
  std::size_t next_ = 0;
  int counter_ = 0;
  int& reseeds_;
};

// Joins the items with single spaces and gives an empty text for an empty list, so a row's
// expected list fits in one string.
AnsiString Joined(const TStringList& list) {
  AnsiString text;
  for (int i = 0; i < list.Count(); ++i) text += (i ? " " : "") + list[i];
  return text;
}

class QuestionSelection : public testing::Test {
 protected:
  // Restores the default generator after each test, so no later test draws from a script whose
  // counter belonged to a destroyed fixture.
  void TearDown() override { rtl::SetRandomGenerator(nullptr); }

  void Script(std::vector<int> positions) {
    // The count is cleared before the generator is installed, so each table row counts only its
    // own reseeds.
    reseeds_ = 0;
    rtl::SetRandomGenerator(std::make_unique<ScriptedGenerator>(std::move(positions), reseeds_));
  }

  // The test file, scrambled as the authoring tool writes it.
  run::TestFileSource WriteTest(std::string text) const {
    // Every call writes to the same path, so each call replaces the previous test file.
    const auto path = std::filesystem::path(testing::TempDir()) / "selection.qv";
    // Scrambles the text in place; the stream opens in binary mode, so the scrambled bytes, with
    // their \r\n line ends, reach the file unchanged.
    formats::TestFileScramble(text.data(), text.size());
    std::ofstream(path, std::ios::binary) << text;
    return run::TestFileSource(rtl::FromUtf8(path.string()), "");
  }

  // The question list as the run's start hands it over: the sections in file order without
  // the reserved ones.
  static TStringList QuestionsOf(const run::TestSource& test) {
    formats::TCryptMemIniFile ini;
    test.Load(ini);
    TStringList voprosy;
    ini.ReadSections(voprosy);
    // Only the first section of each reserved name is removed.
    formats::testfile::RemoveFirstOfEach(voprosy, formats::testfile::kReservedSections);
    return voprosy;
  }

  int reseeds_ = 0;
  // Outputs of SelectQuestions, kept across the rows of one test; StartTriedAgainSelectsAfresh
  // relies on them being refilled, not appended to.
  TStringList themelist_, TBalls_, NewTestList_;
};

// Q1 and Q3 are of theme A, the rest of theme B.
constexpr const char* kTwoThemes =
    "[Questions]\r\n[Q1]\r\nTheme=A\r\n[Q2]\r\nTheme=B\r\n[Q3]\r\nTheme=A\r\n"
    "[Q4]\r\nTheme=B\r\n[Q5]\r\nTheme=B\r\n";
// The section q1 is the section Q1 (the later wins); Q2's theme is A in other case; Q4 has
// no theme of its own.
constexpr const char* kSpellings =
    "[Questions]\r\n[Q1]\r\nTheme=A\r\n[q1]\r\nTheme=A\r\n[Q2]\r\nTheme=a\r\n"
    "[Q3]\r\nTheme=B\r\n[Q4]\r\nVopros=?\r\n";

// The shuffle script that turns Q1..Q5 into Q1 Q3 Q4 Q2 Q5: exchanges (0,4) (1,1) (2,3)
// (4,0) (3,1).
const std::vector<int> kShuffle = {0, 4, 1, 1, 2, 3, 4, 0, 3, 1};

// Appends b to a; the table uses it to put the reduction's draws after the shuffle's.
std::vector<int> Then(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each row gives the Random, KolvoType and Kolvo settings, the draw script, and the expected
// questions, themes and reseeds. For "Random yes", kShuffle gives Q1 Q3 Q4 Q2 Q5, and dropping
// positions 4 and 1 leaves Q1 Q4 Q2, with one reseed for each random pass. For "smaller sum", A
// needs one question: position 2 gives Q3. B needs two: 2 is Q3 again, 4 gives Q5, 4 repeats, and
// 1 gives Q2.
TEST_F(QuestionSelection, Table) {
  const struct {
    const char* what;
    const char* questions;
    const char* themes;  // the [Themes] lines
    const char* random;
    int kolvoType;
    const char* kolvo;
    std::vector<int> script;
    const char* expected;
    const char* expectedThemes;
    int reseeds;
  } cases[] = {
      {"no Kolvo: all", kTwoThemes, "", "da", 0, "", {}, "Q1 Q2 Q3 Q4 Q5", "", 0},
      {"Kolvo 2: all", kTwoThemes, "", "da", 0, "2", {}, "Q1 Q2 Q3 Q4 Q5", "", 0},
      {"Kolvo 3 without Random: the first three",
       kTwoThemes,
       "",
       "",
       0,
       "3",
       {},
       "Q1 Q2 Q3",
       "",
       0},
      {"Kolvo 5 of 5: all", kTwoThemes, "", "da", 0, "5", {}, "Q1 Q2 Q3 Q4 Q5", "", 0},
      {"Kolvo 10 of 5: all", kTwoThemes, "", "yes", 0, "10", kShuffle, "Q1 Q3 Q4 Q2 Q5", "", 1},
      {"Random yes: shuffled, then reduced at random", kTwoThemes, "", "yes", 0, "3",
       Then(kShuffle, {4, 1}), "Q1 Q4 Q2", "", 2},
      {"other Random: reduced at random in file order",
       kTwoThemes,
       "",
       "da",
       0,
       "4",
       {0},
       "Q2 Q3 Q4 Q5",
       "",
       1},
      {"KolvoType 2: shuffled, never reduced", kTwoThemes, "", "yes", 2, "3", kShuffle,
       "Q1 Q3 Q4 Q2 Q5", "", 1},
      {"counts add up: file order",
       kTwoThemes,
       "[Themes]\r\nA=2\r\nB=3\r\n",
       "",
       1,
       "",
       {},
       "Q1 Q2 Q3 Q4 Q5",
       "A B",
       0},
      {"counts add up: shuffled, not grouped", kTwoThemes, "[Themes]\r\nA=2\r\nB=3\r\n", "yes", 1,
       "", kShuffle, "Q1 Q3 Q4 Q2 Q5", "A B", 1},
      {"smaller sum: grouped by theme",
       kTwoThemes,
       "[Themes]\r\na=1\r\nB=2\r\n",
       "",
       1,
       "",
       {2, 2, 4, 4, 1},
       "Q3 Q5 Q2",
       "A B",
       1},
      {"missing theme takes the count before it",
       kTwoThemes,
       "[Themes]\r\nA=1\r\n",
       "",
       1,
       "",
       {0, 1},
       "Q1 Q2",
       "A B",
       1},
      {"first theme without a count: nothing",
       kTwoThemes,
       "[Themes]\r\nB=2\r\n",
       "",
       1,
       "",
       {},
       "",
       "A B",
       0},
      {"count no integer: nothing",
       kTwoThemes,
       "[Themes]\r\nA=1\r\nB=x\r\n",
       "",
       1,
       "",
       {},
       "",
       "A B",
       0},
      {"too many asked: the theme takes all it has",
       kTwoThemes,
       "[Themes]\r\nA=5\r\nB=1\r\n",
       "",
       1,
       "",
       {1},
       "Q1 Q3 Q2",
       "A B",
       1},
      {"counts 0 and below: each theme takes all",
       kTwoThemes,
       "[Themes]\r\nA=0\r\nB=-1\r\n",
       "",
       1,
       "",
       {},
       "Q1 Q3 Q2 Q4 Q5",
       "A B",
       1},
      {"names differing in case are one; exact theme; a question without one takes the last",
       kSpellings,
       "[Themes]\r\nA=2\r\nB=1\r\n",
       "",
       1,
       "",
       {1, 0, 4, 3},
       "q1 Q4 Q3",
       "A B",
       1},
      {"too few distinct names of the exact theme",
       kSpellings,
       "[Themes]\r\nA=3\r\nB=1\r\n",
       "",
       1,
       "",
       {3},
       "Q1 Q4 Q3",
       "A B",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The [Themes] lines follow the questions in the same scrambled file, which is where the theme
    // counts are read from.
    const run::TestFileSource test = WriteTest(std::string(c.questions) + c.themes);
    TStringList voprosy = QuestionsOf(test);
    // Installed after the questions are read, so the reseed count covers the selection alone.
    Script(c.script);
    run::SelectQuestions(test, {c.random, c.kolvoType, c.kolvo}, voprosy, themelist_, TBalls_,
                         NewTestList_);
    EXPECT_EQ(Joined(voprosy), c.expected);
    // The theme list follows the questions' own themes in order of first appearance, so a [Themes]
    // key spelled a still gives A B; it stays empty unless KolvoType is 1.
    EXPECT_EQ(Joined(themelist_), c.expectedThemes);
    EXPECT_EQ(TBalls_.Count(), themelist_.Count());
    // One points entry per theme, each starting at 0.
    for (int i = 0; i < TBalls_.Count(); ++i) EXPECT_EQ(TBalls_[i], "0");
    EXPECT_EQ(reseeds_, c.reseeds);
  }
}

// Kolvo must be a whole integer: a decimal number or trailing letters raise EConvertError, just as
// plain text does.
TEST_F(QuestionSelection, KolvoThatIsNoIntegerFailsTheStart) {
  const run::TestFileSource test = WriteTest(kTwoThemes);
  for (const char* kolvo : {"abc", "3.5", "4x"}) {
    TStringList voprosy = QuestionsOf(test);
    EXPECT_THROW(
        run::SelectQuestions(test, {"", 0, kolvo}, voprosy, themelist_, TBalls_, NewTestList_),
        rtl::EConvertError)
        << kolvo;
  }
}

// A missing file matters only where themes are drawn. KolvoType 0 with Kolvo 3 keeps the first
// three of the list already given, while KolvoType 1 must read the file and throws EFOpenError.
TEST_F(QuestionSelection, UnreadableTestFailsOnlyTheDrawPerTheme) {
  const run::TestFileSource test = WriteTest(kTwoThemes);
  TStringList voprosy = QuestionsOf(test);
  const run::TestFileSource gone(
      rtl::FromUtf8((std::filesystem::path(testing::TempDir()) / "no such test.qv").string()), "");
  run::SelectQuestions(gone, {"", 0, "3"}, voprosy, themelist_, TBalls_, NewTestList_);
  EXPECT_EQ(Joined(voprosy), "Q1 Q2 Q3");
  EXPECT_THROW(run::SelectQuestions(gone, {"", 1, ""}, voprosy, themelist_, TBalls_, NewTestList_),
               rtl::EFOpenError);
}

// Both attempts must give the same five questions and two themes. A points count of 2, not 4, on
// the second attempt shows the outputs are replaced each time.
TEST_F(QuestionSelection, StartTriedAgainSelectsAfresh) {
  const run::TestFileSource test =
      WriteTest(std::string(kTwoThemes) + "[Themes]\r\nA=2\r\nB=3\r\n");
  for (int attempt = 0; attempt < 2; ++attempt) {
    TStringList voprosy = QuestionsOf(test);
    run::SelectQuestions(test, {"", 1, ""}, voprosy, themelist_, TBalls_, NewTestList_);
    EXPECT_EQ(Joined(voprosy), "Q1 Q2 Q3 Q4 Q5") << attempt;
    EXPECT_EQ(Joined(themelist_), "A B") << attempt;
    EXPECT_EQ(TBalls_.Count(), 2) << attempt;
  }
}

}  // namespace
