// The report line of a question and the block of the answer given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/protocol_lines.h"
#include "support/lists.h"

namespace formats::protocol {
namespace {

// Each case pins the exact spacing of a question line: "№", the number, "=", the verdict word, the
// percent inside "( " and "% )", and the points in brackets. The points are copied as stored, so
// "" gives "[]" and " 07" keeps its space and leading zero.
TEST(QuestionResultLineTest, FixedSpacingAroundPercentAndPoints) {
  struct Case {
    int question;
    bool right;
    int percent;
    std::string points;
    std::string line;  // UTF-8
  } cases[] = {
      {3, true, 100, "2", "Вопрос № 3 = верно ( 100% ) [2]"},
      {1, false, 0, "0", "Вопрос № 1 = неверно ( 0% ) [0]"},
      {12, true, 50, "2", "Вопрос № 12 = верно ( 50% ) [2]"},
      {2, true, 100, "", "Вопрос № 2 = верно ( 100% ) []"},        // no "Ball"
      {4, true, 100, " 07", "Вопрос № 4 = верно ( 100% ) [ 07]"},  // "Ball" as stored
  };
  // Expected lines are written in UTF-8 and converted before comparing; streaming the line names
  // the failing case.
  for (const Case& c : cases) {
    EXPECT_EQ(QuestionResultLine(c.question, c.right, c.percent, c.points), rtl::FromUtf8(c.line))
        << c.line;
  }
  // The right mark follows the verdict, not the percent: a right answer worth only 1% still
  // carries it.
  EXPECT_TRUE(rtl::Contains(QuestionResultLine(1, true, 1, "1"), RightMark()));
  EXPECT_FALSE(rtl::Contains(QuestionResultLine(1, false, 0, "0"), RightMark()));
  // A survey line has no verdict, percent or brackets; the given text follows "=".
  EXPECT_EQ(SurveyResultLine(5, "3,1"), "Вопрос № 5 = 3,1"_a);
}

using support::Lines;

using support::ListOf;

// A block is the header, one line per item, then a lone "#". An empty item list still writes the
// header and the "#".
TEST(AnswerBlockTest, AppendWritesHeaderItemsAndEnd) {
  rtl::TStringList answers;
  AppendAnswerBlock(answers, 2, {"Москва"_a, "Париж"_a});
  AppendAnswerBlock(answers, 3, {});
  EXPECT_EQ(Lines(answers),
            (std::vector{"Вопрос № 2"_a, "Москва"_a, "Париж"_a, "#"_a, "Вопрос № 3"_a, "#"_a}));
}

// Removal starts at the header, matched regardless of case, and stops at the first line containing
// "#". An item such as "C#" therefore ends the block early and leaves "Java" behind. A header with
// no such line after it leaves the list untouched.
TEST(AnswerBlockTest, RemoveDeletesFromHeaderThroughFirstLineWithHash) {
  const auto q1 = "Вопрос № 1"_a, q2 = "Вопрос № 2"_a;
  struct Case {
    const char* what;
    std::vector<rtl::AnsiString> before;
    rtl::AnsiString header;
    std::vector<rtl::AnsiString> after;
  } cases[] = {
      {"middle block",
       {q1, "a", "#", q2, "b", "#", "Вопрос № 3"_a, "#"},
       q2,
       {q1, "a", "#", "Вопрос № 3"_a, "#"}},
      {"header without regard to case", {"вопрос № 2"_a, "b", "#"}, q2, {}},
      {"item holding # ends the block early", {q2, "C#", "Java", "#"}, q2, {"Java", "#"}},
      {"no such header", {q1, "a", "#"}, q2, {q1, "a", "#"}},
      {"header without an end", {q1, "a", "#", q2, "b"}, q2, {q1, "a", "#", q2, "b"}},
      {"empty", {}, q2, {}},
  };
  for (const Case& c : cases) {
    rtl::TStringList answers = ListOf(c.before);
    RemoveAnswerBlock(answers, c.header);
    EXPECT_EQ(Lines(answers), c.after) << c.what;
  }
}

}  // namespace
}  // namespace formats::protocol
