// The result messages of a live test: one Windows-1251 line each, sent without its CR LF here
// (the client adds it). The server's parser reads them with the same constants.
#pragma once

#include <string_view>

#include "rtl/text.h"

namespace formats::live {

// A taker's name or a test name follows these.
inline constexpr std::string_view kNewTakerPrefix = "17915";
inline constexpr std::string_view kTestNamePrefix = "19315";
// The question count travels as the position "1\N" after this tag.
inline constexpr std::string_view kQuestionCountTag = "num";
// Between the question number and the question count of a position.
inline constexpr char kPositionSeparator = '\\';

// The tags that follow the taker's name.
inline constexpr char kForwardTag = '+';
inline constexpr char kBackTag = '-';
inline constexpr char kRightTag = '@';
inline constexpr char kWrongTag = '$';
inline constexpr char kPointsTag = '^';
inline constexpr char kPercentTag = '&';
inline constexpr char kGradeTag = '#';

inline constexpr std::string_view kGradeFormat = "0.00";

// Names are sent as they are, tags and prefixes inside them included.
rtl::AnsiString NewTakerMessage(std::string_view takerName);
rtl::AnsiString TestNameMessage(std::string_view testName);
rtl::AnsiString QuestionCountMessage(int questionCount);
// question is the 1-based number of the question shown after the move.
rtl::AnsiString QuestionForwardMessage(std::string_view takerName, int question, int questionCount);
rtl::AnsiString QuestionBackMessage(std::string_view takerName, int question, int questionCount);
rtl::AnsiString RightAnswersMessage(std::string_view takerName, int rightAnswers);
rtl::AnsiString WrongAnswersMessage(std::string_view takerName, int wrongAnswers);
rtl::AnsiString PointsMessage(std::string_view takerName, int points);
rtl::AnsiString PercentMessage(std::string_view takerName, int percent);
// The grade with two decimals and the locale's decimal separator.
rtl::AnsiString GradeMessage(std::string_view takerName, long double grade);

}  // namespace formats::live
