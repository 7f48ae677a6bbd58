#include "formats/protocol_lines.h"

#include "rtl/convert.h"

namespace formats::protocol {

rtl::AnsiString QuestionLabel(int question) { return "Вопрос № "_a + rtl::IntToStr(question); }

rtl::AnsiString RightMark() { return " верно"_a; }

rtl::AnsiString QuestionResultLine(int question, bool right, int percent, std::string_view points) {
  // The spacing is read back by the end of the run and by the viewer.
  return QuestionLabel(question) + (right ? " = верно ( "_a : " = неверно ( "_a) +
         rtl::IntToStr(percent) + "% ) [" + rtl::AnsiString(points) + "]";
}

rtl::AnsiString SurveyResultLine(int question, std::string_view answers) {
  return QuestionLabel(question) + " = " + rtl::AnsiString(answers);
}

void AppendAnswerBlock(rtl::TStringList& answers, int question,
                       const std::vector<rtl::AnsiString>& items) {
  answers.Add(QuestionLabel(question));
  for (const rtl::AnsiString& item : items) answers.Add(item);
  answers.Add(rtl::AnsiString(kAnswerBlockEnd));
}

void RemoveAnswerBlock(rtl::TStringList& answers, std::string_view header) {
  int first = 0;
  while (first < answers.Count() && !rtl::SameText(answers[first], header)) ++first;
  for (int last = first; last < answers.Count(); ++last) {
    if (rtl::Contains(answers[last], kAnswerBlockEnd)) {
      for (int i = last; i >= first; --i) answers.Delete(i);
      return;
    }
  }
}

}  // namespace formats::protocol
