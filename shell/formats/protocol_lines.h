// The lines a run writes about each question: its line in the report, which the end of the run
// and the results viewer read back, and the block of the answer given, which the answer review
// reads. Texts are Windows-1251.
#pragma once

#include <string_view>
#include <vector>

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
