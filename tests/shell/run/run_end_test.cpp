/*
 * Tests the end of a run: the totals counted back from the report's question lines, the grade and
 * its two-decimal text, and the pass threshold by percent or by points. It also covers the first
 * range that holds a value, the PSY range text and the assembly of the end lines. Report puts the
 * usual five header lines in front, so CountTotals sees the same shape as in a real run.
 * BuildEndLines is compared with lines put together from the same blocks, for each kind of end and
 * with parts left out. The grade test runs under a Russian UTF-8 locale, which supplies the
 * decimal comma.
 */
#include "run/run_end.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include "formats/protocol_lines.h"

namespace {

namespace protocol = formats::protocol;
using rtl::AnsiString;
using rtl::TStringList;

// The five header lines, then the given lines.
TStringList Report(const std::vector<AnsiString>& lines) {
  TStringList report;
  // The second and fifth header lines are empty, and the others carry no right mark, so they add
  // nothing to the totals.
  for (const AnsiString& line : {"Результаты тестирования по тесту: Физика"_a, AnsiString(),
                                 "Ф.И.О = Иванов"_a, "Группа = 9А"_a, AnsiString()})
    report.Add(line);
  for (const AnsiString& line : lines) report.Add(line);
  return report;
}

// Points are passed as text, so an empty string gives a line with empty brackets.
AnsiString Right(int question, int percent, const char* points) {
  return protocol::QuestionResultLine(question, true, percent, points);
}
AnsiString Wrong(int question, int percent, const char* points) {
  return protocol::QuestionResultLine(question, false, percent, points);
}

std::vector<AnsiString> All(const TStringList& list) {
  std::vector<AnsiString> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

// The locale is set for the whole process, so TearDown resets it to C for the tests that follow. A
// missing locale stops the test in SetUp instead of letting it compare wrong separators.
class RussianLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr)
        << "ru_RU.UTF-8 is missing; run scripts/install-deps";
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

// Percent is the sum of the lines' percents over the number of questions: (100 + 100 + 50) / 3
// gives 83. Wrong is the number of questions less the right lines, so one right of four leaves 3
// wrong, and 100 / 4 gives 25. With no questions, every total is 0.
TEST(CountTotals, SumsTheQuestionLinesAndCountsRightLines) {
  struct Case {
    const char* what;
    TStringList report;
    int questions;
    run::RunTotals totals;  // right, wrong, points, percent
  } cases[] = {
      {"100, 100 and 50 percent",
       Report({Right(1, 100, "2"), Right(2, 100, "2"), Wrong(3, 50, "1")}),
       3,
       {2, 1, 5, 83}},
      {"unanswered questions count as wrong and add nothing",
       Report({Right(1, 100, "4")}),
       4,
       {1, 3, 4, 25}},
      {"a line with empty brackets adds its percent only",
       Report({Right(1, 100, ""), Right(2, 100, "3")}),
       2,
       {2, 0, 3, 100}},
      {"a line that holds no value adds nothing",
       Report({protocol::TimeOutLine(), "", Right(1, 100, "1")}),
       1,
       {1, 0, 1, 100}},
      {"the header counts when it holds a right mark",
       [] {
         // The name line of the header is rewritten to carry the right mark, and it counts as the
         // one right answer even though the only question line is wrong.
         TStringList report = Report({Wrong(1, 0, "0")});
         report[2] = "Ф.И.О = Иван верно"_a;
         return report;
       }(),
       1,
       {1, 0, 0, 0}},
      {"no questions", Report({}), 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const run::RunTotals totals = run::CountTotals(c.report, c.questions);
    EXPECT_EQ(totals.right, c.totals.right) << c.what;
    EXPECT_EQ(totals.wrong, c.totals.wrong) << c.what;
    EXPECT_EQ(totals.points, c.totals.points) << c.what;
    EXPECT_EQ(totals.percent, c.totals.percent) << c.what;
  }
}

// The grade is the top grade times percent / 100: 5 at 83% gives 4,15, and 10 at 83% gives 8,30.
// An empty or non-integer setting, including one with a trailing blank or a decimal point, counts
// as 5. A leading blank, a minus sign and the $ hex form are all read: $A at 50% gives 5,00, and
// -5 at 40% gives -2,00.
TEST_F(RussianLocale, GradeIsTopGradeTimesPercentShownWithTwoDecimals) {
  struct Case {
    std::string otmetka;
    int percent;
    const char* shown;
  } cases[] = {
      {"5", 83, "4,15"},
      {"", 83, "4,15"},
      {"10", 83, "8,30"},
      {"5", 0, "0,00"},
      {"5", 100, "5,00"},
      {"5", 90, "4,50"},
      {"$A", 50, "5,00"},
      {" 12", 25, "3,00"},
      {"-5", 40, "-2,00"},
      // A setting that is no integer counts as absent.
      {"пять"_a, 83, "4,15"},
      {"5 ", 83, "4,15"},
      {"4.5", 100, "5,00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run::GradeText(run::Grade(run::TopGrade(c.otmetka), c.percent)), c.shown)
        << c.otmetka << " " << c.percent;
}

// Sets only the three threshold fields; the rest keep their defaults.
run::GradeSettings Settings(const char* zachet, const char* zachetBalls, const char* options) {
  run::GradeSettings settings;
  settings.zachet = zachet;
  settings.zachetBalls = zachetBalls;
  settings.zachetOptions = options;
  return settings;
}

// procent compares the percent with Zachet, and balls compares the points with ZachetBalls; both
// pass at equality, so 60 passes at 60 and fails at 59. The threshold line shows the setting as
// stored, so " $3C", read as 60, keeps its blank. A zero, empty or non-integer value, an option in
// other case, or no option gives no result.
TEST(PassThreshold, AppliesByPercentOrByPointsAtAndAroundTheValue) {
  struct Case {
    const char* what;
    run::GradeSettings settings;
    int percent, points;
    std::optional<std::string> threshold, result;
  } cases[] = {
      {"percent equal passes", Settings("60", "", "procent"), 60, 0, "ПОРОГ ДЛЯ ЗАЧЁТА = 60%"_a,
       "РЕЗУЛЬТАТ: ЗАЧТЕНО!"_a},
      {"percent one short fails", Settings("60", "", "procent"), 59, 0, "ПОРОГ ДЛЯ ЗАЧЁТА = 60%"_a,
       "РЕЗУЛЬТАТ: НЕЗАЧТЕНО!"_a},
      {"percent above passes", Settings("60", "", "procent"), 61, 0, "ПОРОГ ДЛЯ ЗАЧЁТА = 60%"_a,
       "РЕЗУЛЬТАТ: ЗАЧТЕНО!"_a},
      {"stored form shown", Settings(" $3C", "", "procent"), 60, 0, "ПОРОГ ДЛЯ ЗАЧЁТА =  $3C%"_a,
       "РЕЗУЛЬТАТ: ЗАЧТЕНО!"_a},
      {"points equal pass", Settings("", "12", "balls"), 0, 12,
       "ПОРОГ ДЛЯ ЗАЧЁТА = 12 (значение в баллах)"_a, "РЕЗУЛЬТАТ: ЗАЧТЕНО!"_a},
      {"points one short fail", Settings("", "12", "balls"), 100, 11,
       "ПОРОГ ДЛЯ ЗАЧЁТА = 12 (значение в баллах)"_a, "РЕЗУЛЬТАТ: НЕЗАЧТЕНО!"_a},
      {"zero", Settings("0", "", "procent"), 60, 0, std::nullopt, std::nullopt},
      {"empty", Settings("", "", "procent"), 60, 0, std::nullopt, std::nullopt},
      {"option in other case", Settings("60", "", "Procent"), 60, 0, std::nullopt, std::nullopt},
      {"percent option reads only Zachet", Settings("", "5", "procent"), 60, 5, std::nullopt,
       std::nullopt},
      {"no integer counts as absent", Settings("60%", "", "procent"), 60, 0, std::nullopt,
       std::nullopt},
      {"no option", Settings("60", "", ""), 60, 0, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<run::PassResult> pass = run::PassThreshold(c.settings, c.percent, c.points);
    // ASSERT, since the lines are read only when a result exists.
    ASSERT_EQ(pass.has_value(), c.threshold.has_value()) << c.what;
    if (!pass) continue;
    EXPECT_EQ(pass->thresholdLine, *c.threshold) << c.what;
    EXPECT_EQ(pass->resultLine, *c.result) << c.what;
  }
}

// Bounds are inclusive and the first range in order wins: 45 and 50 lie in both overlapping ranges
// and give low, while 51 lies only in high. Malformed ranges, including one with a negative lower
// bound, are skipped, so 5 matches only the last range of odd.
TEST(FirstMatchingRange, TakesTheFirstRangeInFileOrderWithInclusiveBounds) {
  const run::Ranges overlapping = {{"0-50", "low"}, {"40-100", "high"}};
  const run::Ranges odd = {{"x-10", "bad lower"},
                           {"0-y", "bad upper"},
                           {"10", "no dash"},
                           {"-5-20", "negative lower"},
                           {"0-100", "all"}};
  struct Case {
    const run::Ranges& ranges;
    int value;
    std::optional<std::string> text;
  } cases[] = {
      {overlapping, 45, "low"},        {overlapping, 50, "low"},
      {overlapping, 51, "high"},       {overlapping, 0, "low"},
      {overlapping, 100, "high"},      {overlapping, 101, std::nullopt},
      {overlapping, -1, std::nullopt}, {odd, 5, "all"},
      {{}, 5, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(run::FirstMatchingRange(c.ranges, c.value), c.text);
}

// Every # is dropped, and the pieces are joined with nothing between them.
TEST(PsyRangeText, RunsThePiecesTogether) {
  EXPECT_EQ(run::PsyRangeText("Высокая#тревожность"_a), "Высокаятревожность"_a);
  EXPECT_EQ(run::PsyRangeText("##a##b#"), "ab");
  EXPECT_EQ(run::PsyRangeText(""), "");
}

// The facts carry every part, and each check removes or changes one of them; the expected reports
// are assembled from the same blocks that BuildEndLines writes.
TEST(BuildEndLines, EachKindOfTestAtBothEnds) {
  const run::RunTotals totals{2, 1, 5, 83};
  const run::PassResult pass{protocol::PercentThresholdLine("60"), protocol::ResultLine(true)};
  auto facts = [&](run::EndKind kind, bool survey) {
    run::EndFacts f;
    f.kind = kind;
    f.survey = survey;
    f.questions = 3;
    f.totals = totals;
    f.rangeText = "Хорошо"_a;
    f.themes = {{"Механика"_a, "3"}, {"Оптика"_a, "2"}};
    f.grade = "4,15";
    f.pass = pass;
    f.comment = "Спасибо"_a;
    return f;
  };
  // The totals block: a blank, the counts, a blank, the points and percent, a blank, then the
  // range text; bare drops the last two lines.
  const std::vector<AnsiString> totalsLines = {
      "",        "Количество вопросов = 3"_a, "Верные ответы = 2"_a,        "Неверные ответы = 1"_a,
      "",        "Количество баллов = 5"_a,   "Баллы в процентах = 83 %"_a, "",
      "Хорошо"_a};
  const std::vector<AnsiString> passLines = {"", "ПОРОГ ДЛЯ ЗАЧЁТА = 60%"_a,
                                             "РЕЗУЛЬТАТ: ЗАЧТЕНО!"_a};
  // The grade line is followed directly by the pass lines.
  const std::vector<AnsiString> gradeLines = {"", "ОЦЕНКА = 4,15"_a, passLines[0], passLines[1],
                                              passLines[2]};
  const std::vector<AnsiString> themeLines = {"", "Результаты тестирования по темам:"_a,
                                              "Механика = 3"_a, "Оптика = 2"_a};
  const std::vector<AnsiString> commentLines = {"", "Комментарий тестирующегося: Спасибо"_a};
  auto join = [](std::initializer_list<std::vector<AnsiString>> parts) {
    std::vector<AnsiString> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const std::vector<AnsiString> timeOut = {protocol::TimeOutLine(), ""};
  const std::vector<AnsiString> count = {"", "Количество вопросов = 3"_a};

  // Graded kinds ("", "OPR", "PSY", "M") write the same lines.
  const run::EndLines normal = run::BuildEndLines(facts(run::EndKind::Normal, false));
  // A normal end writes the totals, the themes, the grade with its threshold and the comment,
  // while the hidden report gets only the question count.
  EXPECT_EQ(All(normal.report), join({totalsLines, themeLines, gradeLines, commentLines}));
  EXPECT_EQ(All(normal.hidden), count);

  // A survey has no grade; a threshold that applies to it (the packed shell's by points) still
  // stands before the comment.
  run::EndFacts surveyFacts = facts(run::EndKind::Normal, true);
  const run::EndLines survey = run::BuildEndLines(surveyFacts);
  // A survey writes only the count, any threshold and the comment.
  EXPECT_EQ(All(survey.report), join({count, passLines, commentLines}));
  EXPECT_EQ(All(survey.hidden), count);
  surveyFacts.pass.reset();
  EXPECT_EQ(All(run::BuildEndLines(surveyFacts).report), join({count, commentLines}));

  // At time-out the survey flag makes no difference: the time-out line, the totals and the grade
  // are written, without themes or comment, and the hidden report stays empty.
  for (bool isSurvey : {false, true}) {
    const run::EndLines late = run::BuildEndLines(facts(run::EndKind::TimeOut, isSurvey));
    EXPECT_EQ(All(late.report), join({timeOut, totalsLines, gradeLines})) << isSurvey;
    EXPECT_EQ(late.hidden.Count(), 0);
  }

  // With no range text, themes, threshold or comment, the totals lose their last blank and range
  // line, and the grade stands alone.
  run::EndFacts bare = facts(run::EndKind::Normal, false);
  bare.rangeText.reset();
  bare.themes.clear();
  bare.pass.reset();
  bare.comment.clear();
  EXPECT_EQ(All(run::BuildEndLines(bare).report),
            join({{totalsLines.begin(), totalsLines.end() - 2}, {"", "ОЦЕНКА = 4,15"_a}}));
}

}  // namespace
