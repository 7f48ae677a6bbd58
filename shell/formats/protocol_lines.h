// The lines a run writes about each question: its line in the report, which the end of the run
// and the results viewer read back, and the block of the answer given, which the answer review
// reads. Texts are Windows-1251.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "rtl/clock.h"

#include "rtl/stringlist.h"
#include "rtl/text.h"

namespace formats::protocol {

// "Вопрос № 3": the start of a question's report line and the header of its answer block.
rtl::AnsiString QuestionLabel(int question);

// "Вопрос № 3 = верно ( 100% ) [2]" or "Вопрос № 3 = неверно ( 0% ) [0]". points stands
// between the brackets as given (a question's "Ball" exactly as stored, or a number).
rtl::AnsiString QuestionResultLine(int question, bool right, int percent, std::string_view points);
// What the end of the run looks for in a right line.
rtl::AnsiString RightMark();
// A survey's line: "Вопрос № 3 = " followed by the answers as given.
rtl::AnsiString SurveyResultLine(int question, std::string_view answers);

// The values a question line carries: the percent between "(" and ")" (before its "% "), the
// points between "[" and "]". nullopt where the text there is no integer text.
std::optional<int> QuestionLinePercent(std::string_view line);
std::optional<int> QuestionLinePoints(std::string_view line);

// ---- The end lines of a run. The viewer reads the values after "= " of the right, wrong and
// percent lines, so their form stays as it is.
rtl::AnsiString TimeOutLine();  // "Время отведенное на тестирование истекло!"
rtl::AnsiString QuestionCountLine(int questions);
rtl::AnsiString RightAnswersLine(int right);
rtl::AnsiString WrongAnswersLine(int wrong);
rtl::AnsiString PointsLine(int points);
rtl::AnsiString PercentLine(int percent);  // "Баллы в процентах = 83 %"
rtl::AnsiString ThemesHeading();
rtl::AnsiString ThemeLine(std::string_view theme, std::string_view points);
rtl::AnsiString GradeLine(std::string_view grade);
// The thresholds as stored in the test file.
rtl::AnsiString PercentThresholdLine(std::string_view zachet);
rtl::AnsiString PointsThresholdLine(std::string_view zachetBalls);
rtl::AnsiString ResultLine(bool passed);
rtl::AnsiString CommentLine(std::string_view comment);
// What line 0 receives at the end: " от (05.03.2011\10:05:33)".
rtl::AnsiString EndMomentSuffix(const rtl::TDateTime& moment);

// Ends every answer block.
inline constexpr std::string_view kAnswerBlockEnd = "#";

// Appends the block of question: its header, the items, the end line.
void AppendAnswerBlock(rtl::TStringList& answers, int question,
                       const std::vector<rtl::AnsiString>& items);
// Deletes the lines from the first line equal to header (without regard to case) through the
// first line after it that contains "#" anywhere; nothing when either is missing. An item
// that itself holds "#" therefore ends its block early.
void RemoveAnswerBlock(rtl::TStringList& answers, std::string_view header);

}  // namespace formats::protocol
