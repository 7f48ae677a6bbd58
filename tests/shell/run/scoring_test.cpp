// The rules that judge answers, the scales of a multi-scale test and the points of themes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/errors.h"
#include "run/scoring.h"
#include "support/lists.h"

namespace run {
namespace {

using support::ListOf;

using support::Lines;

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

TEST(OrderAndMatchingTextTest, HashTerminatedAndCommaForms) {
  EXPECT_EQ(HashTerminated({"Б"_a, "В"_a}), "Б#В#"_a);
  EXPECT_EQ(HashTerminated({}), ""_a);
  EXPECT_EQ(CommaAnswer("Б#В#"_a), "Б,В"_a);
  EXPECT_EQ(CommaAnswer("Б#В"_a), "Б,"_a);  // the last character goes, whatever it is
  EXPECT_EQ(CommaAnswer(""), ""_a);
  EXPECT_EQ(MatchingRowText("Кит"_a, "Млекопитающее#"_a), "Кит = Млекопитающее"_a);
  EXPECT_EQ(MatchingRowText("Кит"_a, ""), "Кит = "_a);
}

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

TEST(ScalesTest, BadDeltasThrow) {
  rtl::TStringList values = ListOf({"0"});
  EXPECT_THROW(ApplyScaleDeltas(values, ListOf({"1", "1"})), rtl::EListError);
  EXPECT_THROW(ApplyScaleDeltas(values, ListOf({"x"})), rtl::EConvertError);
  EXPECT_THROW(ApplyScaleDeltas(values, ListOf({"1-y"})), rtl::EConvertError);
}

TEST(ThemeAwardsTest, AnsweringAgainReplacesWhatTheQuestionGave) {
  rtl::TStringList totals = ListOf({"0", "0"});
  ThemeAwards awards;
  awards.Add(1, 0, 3, totals);
  awards.Add(2, 1, 5, totals);
  EXPECT_EQ(Lines(totals), (std::vector<rtl::AnsiString>{"3", "5"}));

  // Question 1 again, now scored under the other theme, and wrong.
  awards.TakeBack(1, totals);
  awards.Add(1, 1, 0, totals);
  EXPECT_EQ(Lines(totals), (std::vector<rtl::AnsiString>{"0", "5"}));

  // Two steps of one press add up, and are taken back together.
  awards.TakeBack(2, totals);
  awards.Add(2, 1, 1, totals);
  awards.Add(2, 1, 4, totals);
  awards.TakeBack(2, totals);
  EXPECT_EQ(Lines(totals), (std::vector<rtl::AnsiString>{"0", "0"}));
  awards.TakeBack(7, totals);  // a question never scored
  EXPECT_EQ(Lines(totals), (std::vector<rtl::AnsiString>{"0", "0"}));
}

TEST(ThemeAwardsTest, FailuresChangeNothing) {
  rtl::TStringList totals = ListOf({"2", "x"});
  ThemeAwards awards;
  EXPECT_THROW(awards.Add(1, 2, 3, totals), rtl::EListError);
  EXPECT_THROW(awards.Add(1, 1, 3, totals), rtl::EConvertError);
  awards.Add(1, 0, 3, totals);
  EXPECT_EQ(Lines(totals), (std::vector<rtl::AnsiString>{"5", "x"}));

  // A take-back that cannot finish leaves the good total as it was, and can be tried again.
  rtl::TStringList split = ListOf({"4", "4"});
  ThemeAwards both;
  both.Add(1, 0, 1, split);
  both.Add(1, 1, 1, split);
  split[1] = "bad";
  EXPECT_THROW(both.TakeBack(1, split), rtl::EConvertError);
  EXPECT_EQ(Lines(split), (std::vector<rtl::AnsiString>{"5", "bad"}));
  split[1] = "5";
  both.TakeBack(1, split);
  EXPECT_EQ(Lines(split), (std::vector<rtl::AnsiString>{"4", "4"}));
}

TEST(AnswerBoxTest, WrongBoxListsTheRightAnswerAfterTwoLineBreaks) {
  EXPECT_EQ(WrongAnswerBoxText({"Москва"_a, "Париж"_a}),
            "Вы ответили неверно! Верный ответ:\r\n\r\nМосква\r\nПариж"_a);
  EXPECT_EQ(WrongAnswerBoxText(), "Вы ответили неверно!"_a);
  EXPECT_EQ(RightAnswerBoxText(), "Вы ответили верно!"_a);
}

}  // namespace
}  // namespace run
