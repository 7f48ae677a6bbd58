// The rules that judge answers, the scales of a multi-scale test and the points of themes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rtl/errors.h"
#include "run/scoring.h"
#include "support/lists.h"

namespace run {
namespace {

using support::ListOf;

using support::Lines;

// The score is the right ticks less the wrong ones, never below zero, divided by the total and
// multiplied by the scale, with halves rounded to even. 1 of 2 at scale 3 gives 1.5, so 2; 1 of 8
// at scale 100 gives 12.5, so 12; 3 of 8 gives 37.5, so 38; 2 of 3 gives 66.7, so 67.
TEST(PartialScoreTest, DividesFirstAndRoundsHalvesToEven) {
  struct Case {
    int right, wrong, total, scale, score;
  } cases[] = {
      {1, 0, 2, 100, 50}, {1, 0, 2, 3, 2},      // 1.5 gives 2
      {1, 0, 8, 100, 12}, {1, 0, 8, 1, 0},      // 12.5 gives 12, 0.125 gives 0
      {3, 0, 8, 100, 38}, {5, 0, 8, 100, 62},   // 37.5 gives 38, 62.5 gives 62
      {1, 1, 2, 100, 0},  {2, 2, 4, 100, 0},    // wrong ticks cancel right ones
      {0, 3, 2, 100, 0},  {4, 0, 4, 100, 100},  // never below 0
      {2, 0, 3, 100, 67}, {1, 0, 3, 5, 2},      // thirds
  };
  for (const Case& c : cases)
    EXPECT_EQ(PartialScore(c.right, c.wrong, c.total, c.scale), c.score)
        << c.right << "-" << c.wrong << " of " << c.total << " x " << c.scale;
}

// The area spans 10 to 20 on both axes: 10 and 20 are inside, while 9 and 21 are outside.
TEST(AnswerAreaTest, EveryBoundIsInclusive) {
  const AnswerArea area{10, 10, 20, 20};
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{10, 10, true}, {20, 20, true}, {15, 15, true},  {21, 15, false},
               {9, 15, false}, {15, 9, false}, {15, 21, false}, {1, 1, false}};
  for (const Case& c : cases)
    EXPECT_EQ(PointInAnswerArea(area, c.x, c.y), c.inside) << c.x << "," << c.y;
}

// The given text is upper-cased, Ё included, and must then equal the right text whole: a trailing
// blank or a mere prefix fails, and two empty texts match.
TEST(AnswerTextTest, ComparedUpperCasedAndWhole) {
  struct Case {
    const char* given;
    const char* right;
    bool same;
  } cases[] = {
      {"москва", "МОСКВА", true},   {"Ёлка", "ЁЛКА", true},    {"Paris", "PARIS", true},
      {"москва ", "МОСКВА", false}, {"моск", "МОСКВА", false}, {"", "", true},
      {"", "МОСКВА", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameAnswerText(rtl::FromUtf8(c.given), rtl::FromUtf8(c.right)), c.same) << c.given;
}

// CommaAnswer drops the last character, whatever it is, and turns each remaining # into a comma;
// MatchingRowText joins the item and that form with " = ".
TEST(OrderAndMatchingTextTest, HashTerminatedAndCommaForms) {
  EXPECT_EQ(HashTerminated({"Б"_a, "В"_a}), "Б#В#"_a);
  EXPECT_EQ(HashTerminated({}), ""_a);
  EXPECT_EQ(CommaAnswer("Б#В#"_a), "Б,В"_a);
  EXPECT_EQ(CommaAnswer("Б#В"_a), "Б,"_a);  // the last character goes, whatever it is
  EXPECT_EQ(CommaAnswer(""), ""_a);
  EXPECT_EQ(MatchingRowText("Кит"_a, "Млекопитающее#"_a), "Кит = Млекопитающее"_a);
  EXPECT_EQ(MatchingRowText("Кит"_a, ""), "Кит = "_a);
}

// Counts the rows whose item is found in the key without regard to case and whose answer equals
// the key's answer exactly. КИТ finds Кит, but млекопитающее#, or a partial Рыба# against
// Рыба#Пресноводная#, fails. An item missing from the key throws EListError.
TEST(MatchingTest, RowsAreFoundWithoutCaseAndAnswersCompareExactly) {
  const rtl::TStringList keyItems = ListOf({"Кит"_a, "Орёл"_a, "Карп"_a});
  const rtl::TStringList keyAnswers =
      ListOf({"Млекопитающее#"_a, "Птица#"_a, "Рыба#Пресноводная#"_a});
  struct Case {
    const char* what;
    std::vector<rtl::AnsiString> items, answers;
    int right;
  } cases[] = {
      {"all right",
       {"Карп"_a, "Кит"_a, "Орёл"_a},
       {"Рыба#Пресноводная#"_a, "Млекопитающее#"_a, "Птица#"_a},
       3},
      {"two of three answered", {"Кит"_a, "Орёл"_a}, {"Млекопитающее#"_a, "Птица#"_a}, 2},
      {"item in another case", {"КИТ"_a}, {"Млекопитающее#"_a}, 1},
      {"answer in another case", {"Кит"_a}, {"млекопитающее#"_a}, 0},
      {"one of two items", {"Карп"_a}, {"Рыба#"_a}, 0},
      {"emptied row", {"Кит"_a}, {""_a}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RightMatchingRows(keyItems, keyAnswers, ListOf(c.items), ListOf(c.answers)), c.right)
        << c.what;
  EXPECT_THROW(RightMatchingRows(keyItems, keyAnswers, ListOf({"Акула"_a}), ListOf({"Рыба#"_a})),
               rtl::EListError);
}

TEST(ScalesTest, SnapshotPrecedesEachValueWithHash) {
  EXPECT_EQ(ScaleSnapshot(ListOf({"0", "3", "-1"})), "#0#3#-1");
  EXPECT_EQ(ScaleSnapshot(ListOf({})), "");
}

// Delta i is added to value i: 2 and -1 on 0, 0 give 2, -1. 5-3 on 4 gives 1, and --2 on 1 gives
// 3. Fewer deltas leave the later values alone.
TEST(ScalesTest, DeltasChangeTheScalesInOrder) {
  struct Case {
    std::vector<rtl::AnsiString> before, deltas, after;
  } cases[] = {
      {{"0", "0"}, {"2", "-1"}, {"2", "-1"}},
      {{"4"}, {"5-3"}, {"1"}},                     // after a "-" only the rest counts
      {{"1", "1", "1"}, {"+2"}, {"3", "1", "1"}},  // fewer pieces leave the rest
      {{"1"}, {"--2"}, {"3"}},
      {{"0", "0"}, {}, {"0", "0"}},
  };
  for (const Case& c : cases) {
    rtl::TStringList values = ListOf(c.before);
    ApplyScaleDeltas(values, ListOf(c.deltas));
    EXPECT_EQ(Lines(values), c.after);
  }
}

// More deltas than values throw EListError; a delta that is not an integer, or whose part after
// the - is not one, throws EConvertError.
TEST(ScalesTest, BadDeltasThrow) {
  rtl::TStringList values = ListOf({"0"});
  EXPECT_THROW(ApplyScaleDeltas(values, ListOf({"1", "1"})), rtl::EListError);
  EXPECT_THROW(ApplyScaleDeltas(values, ListOf({"x"})), rtl::EConvertError);
  EXPECT_THROW(ApplyScaleDeltas(values, ListOf({"1-y"})), rtl::EConvertError);
}

// One press of "Далее->" on question: its lines in order, each with its award.
void Press(ThemeAwards& awards, rtl::TStringList& totals, int question,
           std::vector<std::optional<ThemeAwards::Award>> lines) {
  // Each line of the press goes through WriteLine with a write step that does nothing.
  awards.StartPress(question);
  for (const auto& award : lines) awards.WriteLine(totals, award, [] {});
}

// An Award gives a theme index and points. Each press takes back what the question's previous
// press gave before adding its own: question 1 again moves its 3 from theme 0 to a 0 on theme 1,
// leaving 0 and 5. Question 2's two lines, 1 + 4, then replace its old 5.
TEST(ThemeAwardsTest, AnsweringAgainReplacesWhatTheQuestionGave) {
  rtl::TStringList totals = ListOf({"0", "0"});
  ThemeAwards awards;
  Press(awards, totals, 1, {ThemeAwards::Award{0, 3}});
  Press(awards, totals, 2, {ThemeAwards::Award{1, 5}});
  EXPECT_EQ(Lines(totals), (std::vector<rtl::AnsiString>{"3", "5"}));

  // Question 1 again, now scored under the other theme, and wrong.
  Press(awards, totals, 1, {ThemeAwards::Award{1, 0}});
  EXPECT_EQ(Lines(totals), (std::vector<rtl::AnsiString>{"0", "5"}));

  // Two lines of one press add up, and are taken back together.
  Press(awards, totals, 2, {ThemeAwards::Award{1, 1}, ThemeAwards::Award{1, 4}});
  EXPECT_EQ(Lines(totals), (std::vector<rtl::AnsiString>{"0", "5"}));
  // A press whose only line carries no award takes back everything the question gave.
  Press(awards, totals, 2, {std::nullopt});
  EXPECT_EQ(Lines(totals), (std::vector<rtl::AnsiString>{"0", "0"}));
  Press(awards, totals, 7, {std::nullopt});  // a question that never gave anything
  EXPECT_EQ(Lines(totals), (std::vector<rtl::AnsiString>{"0", "0"}));
}

// A theme index beyond the totals throws EListError, and a total that is not an integer throws
// EConvertError; both happen before the write step runs and before any total changes.
TEST(ThemeAwardsTest, FailuresChangeNothing) {
  rtl::TStringList totals = ListOf({"2", "x"});
  ThemeAwards awards;
  bool written = false;
  auto write = [&] { written = true; };
  awards.StartPress(1);
  EXPECT_THROW(awards.WriteLine(totals, ThemeAwards::Award{2, 3}, write), rtl::EListError);
  EXPECT_THROW(awards.WriteLine(totals, ThemeAwards::Award{1, 3}, write), rtl::EConvertError);
  EXPECT_FALSE(written);
  EXPECT_EQ(Lines(totals), (std::vector<rtl::AnsiString>{"2", "x"}));
  awards.WriteLine(totals, ThemeAwards::Award{0, 3}, write);
  EXPECT_TRUE(written);
  EXPECT_EQ(Lines(totals), (std::vector<rtl::AnsiString>{"5", "x"}));

  // A line that cannot be written leaves the earlier press's points, which the next written
  // line of the question then replaces.
  awards.StartPress(1);
  // Here the write step itself throws, and the totals keep the earlier 3. The next line then takes
  // that 3 back and adds 1: 5 - 3 + 1 = 3.
  EXPECT_THROW(
      awards.WriteLine(totals, ThemeAwards::Award{0, 10}, [] { throw rtl::EListError("no line"); }),
      rtl::EListError);
  EXPECT_EQ(Lines(totals), (std::vector<rtl::AnsiString>{"5", "x"}));
  awards.WriteLine(totals, ThemeAwards::Award{0, 1}, [] {});
  EXPECT_EQ(Lines(totals), (std::vector<rtl::AnsiString>{"3", "x"}));
}

TEST(AnswerBoxTest, WrongBoxListsTheRightAnswerAfterTwoLineBreaks) {
  // The right answers follow a blank line and are joined by \r\n; with no answers, only the first
  // sentence remains.
  EXPECT_EQ(WrongAnswerBoxText({"Москва"_a, "Париж"_a}),
            "Вы ответили неверно! Верный ответ:\r\n\r\nМосква\r\nПариж"_a);
  EXPECT_EQ(WrongAnswerBoxText(), "Вы ответили неверно!"_a);
  EXPECT_EQ(RightAnswerBoxText(), "Вы ответили верно!"_a);
}

}  // namespace
}  // namespace run
