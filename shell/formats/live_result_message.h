// The result messages of a live test: one Windows-1251 line each, sent without its CR LF here
// (the client adds it), and the server's reading of a received line with the same constants.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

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

// The order in which the server looks for the tags in a line.
inline constexpr std::array<char, 7> kTagOrder = {kForwardTag, kBackTag,    kRightTag, kWrongTag,
                                                  kPointsTag,  kPercentTag, kGradeTag};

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

// What a received line says. Nothing is escaped in the messages, so a line may say several
// things at once: every reading below is made on every line, and the server applies them in
// the order of the fields, then of tagged.
struct ReceivedMessage {
  struct Tagged {
    rtl::AnsiString takerName;  // the text before the tag's first occurrence (may be empty)
    char tag = 0;
    rtl::AnsiString value;  // the text after it
  };
  std::optional<rtl::AnsiString> newTaker;          // after kNewTakerPrefix
  std::optional<rtl::AnsiString> testName;          // after kTestNamePrefix
  std::optional<rtl::AnsiString> questionPosition;  // after kQuestionCountTag: "1\N"
  std::vector<Tagged> tagged;                       // in kTagOrder, one per tag present
};

ReceivedMessage ReadReceivedMessage(std::string_view line);

}  // namespace formats::live
