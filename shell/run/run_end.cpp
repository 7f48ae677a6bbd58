/*
 * Derives the end of a run from the finished report. CountTotals reads the right count, points and
 * percent back from the report's lines. TopGrade and Grade turn the percent into a grade, which
 * GradeText formats. PassThreshold picks the percent or the points threshold from the settings,
 * and the range helpers give range texts. BuildEndLines then lays these facts out as end lines,
 * choosing its sections by the end kind and by whether the test is a survey.
 */
#include "run/run_end.h"

#include <cstdint>

#include "formats/protocol_lines.h"
#include "formats/test_file_model.h"
#include "rtl/convert.h"

namespace run {

namespace protocol = formats::protocol;
namespace key = formats::testfile;

RunTotals CountTotals(const rtl::TStrings& report, int questions) {
  RunTotals totals;
  int percentSum = 0;
  // Only lines from kFirstQuestionLine on are summed, so header lines add no points or percent.
  // For example, question percents 100, 50 and 0 over 3 questions sum to 150 and give a percent of
  // 50.
  for (int i = kFirstQuestionLine; i < report.Count(); ++i) {
    percentSum += protocol::QuestionLinePercent(report[i]).value_or(0);
    totals.points += protocol::QuestionLinePoints(report[i]).value_or(0);
  }
  totals.percent = questions > 0 ? rtl::TruncDiv(percentSum, questions) : 0;
  for (int i = 0; i < report.Count(); ++i)
    if (rtl::Contains(report[i], protocol::RightMark())) ++totals.right;
  totals.wrong = questions - totals.right;
  return totals;
}

int TopGrade(std::string_view otmetka) {
  int top = 0;
  // Empty or non-integer text falls back to the default key's integer, while "10" gives 10.
  if (otmetka.empty() || !rtl::TryStrToInt(otmetka, top))
    return rtl::StrToInt(key::kDefaultTopGrade);
  return top;
}

long double Grade(int topGrade, int percent) {
  // The product wraps as the 32-bit original did, instead of overflowing.
  const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(topGrade) *
                                                 static_cast<std::uint32_t>(percent));
  // For example, top grade 5 and percent 83 give a product of 415 and a grade of 4.15.
  return static_cast<long double>(product) / 100;
}

rtl::AnsiString GradeText(long double grade) { return rtl::FormatFloat("0.00", grade); }

namespace {

// The threshold's integer when it applies: non-empty integer text other than 0.
std::optional<int> ThresholdValue(std::string_view text) {
  int value = 0;
  // A threshold of "0" counts as none, so a zero threshold writes no pass lines.
  if (text.empty() || !rtl::TryStrToInt(text, value) || value == 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<PassResult> PassThreshold(const GradeSettings& settings, int percent, int points) {
  // A percent threshold that is unset or not an integer falls through to PointsThreshold, which
  // gives nullopt unless the option is the points one. Passing uses <=, so a percent of 60 against
  // a threshold of 60 passes.
  if (settings.zachetOptions == key::kThresholdPercent) {
    if (const std::optional<int> zachet = ThresholdValue(settings.zachet))
      return PassResult{protocol::PercentThresholdLine(settings.zachet),
                        protocol::ResultLine(*zachet <= percent)};
  }
  return PointsThreshold(settings, points);
}

std::optional<PassResult> PointsThreshold(const GradeSettings& settings, int points) {
  if (settings.zachetOptions == key::kThresholdPoints) {
    if (const std::optional<int> zachet = ThresholdValue(settings.zachetBalls))
      return PassResult{protocol::PointsThresholdLine(settings.zachetBalls),
                        protocol::ResultLine(*zachet <= points)};
  }
  return std::nullopt;
}

std::optional<rtl::AnsiString> FirstMatchingRange(const Ranges& ranges, int value) {
  for (const auto& [bounds, text] : ranges) {
    const int dash = rtl::Pos("-", bounds);
    int lower = 0, upper = 0;
    // Pos is 1-based and gives 0 when there is no dash. For "10-20" dash is 3, lower is read from
    // "10" and upper from "20", so 10 and 20 themselves match. A key with no dash is always
    // skipped. The first range that holds value wins, so an earlier overlapping range hides a
    // later one.
    if (!rtl::TryStrToInt(rtl::Copy(bounds, 1, dash - 1), lower) || lower > value) continue;
    if (dash == 0 || !rtl::TryStrToInt(rtl::Copy(bounds, dash + 1, int(bounds.size())), upper) ||
        upper < value)
      continue;
    return text;
  }
  return std::nullopt;
}

rtl::AnsiString PsyRangeText(std::string_view value) {
  return rtl::Join(rtl::Split(value, '#'), "");
}

EndLines BuildEndLines(const EndFacts& facts) {
  EndLines lines;
  rtl::TStringList& report = lines.report;
  const bool timeOut = facts.kind == EndKind::TimeOut;
  // The time-out end reports the totals of every kind of test.
  const bool graded = timeOut || !facts.survey;
  if (timeOut) {
    report.Add(protocol::TimeOutLine());
    report.Add("");
  }
  report.Add("");
  report.Add(protocol::QuestionCountLine(facts.questions));
  // Only a normal end writes the question count into the hidden list, so after a time-out hidden
  // stays empty.
  if (!timeOut) {
    lines.hidden.Add("");
    lines.hidden.Add(protocol::QuestionCountLine(facts.questions));
  }
  if (graded) {
    report.Add(protocol::RightAnswersLine(facts.totals.right));
    report.Add(protocol::WrongAnswersLine(facts.totals.wrong));
    report.Add("");
    report.Add(protocol::PointsLine(facts.totals.points));
    report.Add(protocol::PercentLine(facts.totals.percent));
    if (facts.rangeText) {
      report.Add("");
      report.Add(*facts.rangeText);
    }
  }
  if (!timeOut && graded && !facts.themes.empty()) {
    report.Add("");
    report.Add(protocol::ThemesHeading());
    for (const auto& [theme, points] : facts.themes) report.Add(protocol::ThemeLine(theme, points));
  }
  if (graded) {
    report.Add("");
    report.Add(protocol::GradeLine(facts.grade));
  }
  // The pass lines do not depend on graded, so a survey's normal end still shows them.
  if (facts.pass) {
    report.Add("");
    report.Add(facts.pass->thresholdLine);
    report.Add(facts.pass->resultLine);
  }
  if (!timeOut && !facts.comment.empty()) {
    report.Add("");
    report.Add(protocol::CommentLine(facts.comment));
  }
  return lines;
}

}  // namespace run
