/*
 * Builds each live-test message as one text line and splits a received line back into its parts
 * with the same prefixes and tags. A message is either a prefix followed by a name, or a taker's
 * name, one tag character and a value, the value being a number or a position "question\count".
 * ReadReceivedMessage tries every prefix and every tag on the same line independently, so it never
 * rejects a line and may report several readings at once.
 */
#include "formats/live_result_message.h"

#include "rtl/convert.h"

namespace formats::live {
namespace {

// Position(3, 10) gives "3\10".
rtl::AnsiString Position(int question, int questionCount) {
  return rtl::IntToStr(question) + kPositionSeparator + rtl::IntToStr(questionCount);
}

// Tagged("Ann", kForwardTag, "3\10") gives "Ann+3\10"; the name is copied unchanged.
rtl::AnsiString Tagged(std::string_view takerName, char tag, std::string_view value) {
  rtl::AnsiString text(takerName);
  text += tag;
  text += value;
  return text;
}

}  // namespace

rtl::AnsiString NewTakerMessage(std::string_view takerName) {
  return rtl::AnsiString(kNewTakerPrefix) + rtl::AnsiString(takerName);
}

rtl::AnsiString TestNameMessage(std::string_view testName) {
  return rtl::AnsiString(kTestNamePrefix) + rtl::AnsiString(testName);
}

rtl::AnsiString QuestionCountMessage(int questionCount) {
  // The question number is fixed at 1, so only the count carries information: 12 questions give
  // "num1\12".
  return rtl::AnsiString(kQuestionCountTag) + Position(1, questionCount);
}

rtl::AnsiString QuestionForwardMessage(std::string_view takerName, int question,
                                       int questionCount) {
  return Tagged(takerName, kForwardTag, Position(question, questionCount));
}

rtl::AnsiString QuestionBackMessage(std::string_view takerName, int question, int questionCount) {
  return Tagged(takerName, kBackTag, Position(question, questionCount));
}

rtl::AnsiString RightAnswersMessage(std::string_view takerName, int rightAnswers) {
  return Tagged(takerName, kRightTag, rtl::IntToStr(rightAnswers));
}

rtl::AnsiString WrongAnswersMessage(std::string_view takerName, int wrongAnswers) {
  return Tagged(takerName, kWrongTag, rtl::IntToStr(wrongAnswers));
}

rtl::AnsiString PointsMessage(std::string_view takerName, int points) {
  return Tagged(takerName, kPointsTag, rtl::IntToStr(points));
}

rtl::AnsiString PercentMessage(std::string_view takerName, int percent) {
  return Tagged(takerName, kPercentTag, rtl::IntToStr(percent));
}

rtl::AnsiString GradeMessage(std::string_view takerName, long double grade) {
  return Tagged(takerName, kGradeTag, rtl::FormatFloat(kGradeFormat, grade));
}

ReceivedMessage ReadReceivedMessage(std::string_view line) {
  ReceivedMessage message;
  auto after = [&](std::string_view prefix) -> std::optional<rtl::AnsiString> {
    if (!line.starts_with(prefix)) return std::nullopt;
    return rtl::AnsiString(line.substr(prefix.size()));
  };
  message.newTaker = after(kNewTakerPrefix);
  message.testName = after(kTestNamePrefix);
  message.questionPosition = after(kQuestionCountTag);
  // Each tag is found by its first occurrence only, so a line gives at most one entry per tag. A
  // tag inside a name splits early: "Mary-Ann+2\5" yields {"Mary-Ann", '+', "2\5"} and also
  // {"Mary", '-', "Ann+2\5"}.
  for (char tag : kTagOrder) {
    const std::size_t at = line.find(tag);
    if (at == std::string_view::npos) continue;
    message.tagged.push_back(
        {rtl::AnsiString(line.substr(0, at)), tag, rtl::AnsiString(line.substr(at + 1))});
  }
  return message;
}

}  // namespace formats::live
