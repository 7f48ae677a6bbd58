/*
 * Builds the Windows-1251 report lines of a run and the answer blocks, and reads the percent and
 * points back out of a question line. Readers find values by fixed punctuation ("(", ")", "[",
 * "]", "= "), so the builders' spacing and brackets are part of the format. Answer blocks live in
 * a TStringList as a QuestionLabel header, the item lines and a kAnswerBlockEnd line, and
 * RemoveAnswerBlock relies on that shape.
 */
#include "formats/protocol_lines.h"

#include "rtl/convert.h"

namespace formats::protocol {

rtl::AnsiString QuestionLabel(int question) { return "Вопрос № "_a + rtl::IntToStr(question); }

// The leading space matters: " = неверно ( " contains "верно" but not " верно", so only right
// lines match.
rtl::AnsiString RightMark() { return " верно"_a; }

rtl::AnsiString QuestionResultLine(int question, bool right, int percent, std::string_view points) {
  // The spacing is read back by the end of the run and by the viewer.
  return QuestionLabel(question) + (right ? " = верно ( "_a : " = неверно ( "_a) +
         rtl::IntToStr(percent) + "% ) [" + rtl::AnsiString(points) + "]";
}

rtl::AnsiString SurveyResultLine(int question, std::string_view answers) {
  return QuestionLabel(question) + " = " + rtl::AnsiString(answers);
}

namespace {

// The text between the first open and the first close, as the lines were always read.
rtl::AnsiString Between(std::string_view line, std::string_view open, std::string_view close) {
  // Positions are 1-based: the copy starts just after the first open and runs up to the first
  // close. For "Вопрос № 3 = верно ( 100% ) [2]" with "(" and ")" it yields " 100% ".
  const int from = rtl::Pos(open, line);
  return rtl::Copy(line, from + 1, rtl::Pos(close, line) - from - 1);
}

std::optional<int> IntegerOf(std::string_view text) {
  int value = 0;
  if (!rtl::TryStrToInt(text, value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> QuestionLinePercent(std::string_view line) {
  const rtl::AnsiString percent = Between(line, "(", ")");
  // Drops the last two characters, so " 100% " becomes " 100" before the integer conversion.
  return IntegerOf(rtl::Copy(percent, 1, int(percent.size()) - 2));
}

std::optional<int> QuestionLinePoints(std::string_view line) {
  return IntegerOf(Between(line, "[", "]"));
}

rtl::AnsiString TimeOutLine() { return "Время отведенное на тестирование истекло!"_a; }

rtl::AnsiString QuestionCountLine(int questions) {
  return "Количество вопросов = "_a + rtl::IntToStr(questions);
}

rtl::AnsiString RightAnswersLine(int right) { return "Верные ответы = "_a + rtl::IntToStr(right); }

rtl::AnsiString WrongAnswersLine(int wrong) {
  return "Неверные ответы = "_a + rtl::IntToStr(wrong);
}

rtl::AnsiString PointsLine(int points) { return "Количество баллов = "_a + rtl::IntToStr(points); }

rtl::AnsiString PercentLine(int percent) {
  return "Баллы в процентах = "_a + rtl::IntToStr(percent) + " %";
}

rtl::AnsiString ThemesHeading() { return "Результаты тестирования по темам:"_a; }

rtl::AnsiString ThemeLine(std::string_view theme, std::string_view points) {
  return rtl::AnsiString(theme) + " = " + rtl::AnsiString(points);
}

rtl::AnsiString GradeLine(std::string_view grade) { return "ОЦЕНКА = "_a + rtl::AnsiString(grade); }

rtl::AnsiString PercentThresholdLine(std::string_view zachet) {
  return "ПОРОГ ДЛЯ ЗАЧЁТА = "_a + rtl::AnsiString(zachet) + "%";
}

rtl::AnsiString PointsThresholdLine(std::string_view zachetBalls) {
  return "ПОРОГ ДЛЯ ЗАЧЁТА = "_a + rtl::AnsiString(zachetBalls) + " (значение в баллах)"_a;
}

rtl::AnsiString ResultLine(bool passed) {
  return passed ? "РЕЗУЛЬТАТ: ЗАЧТЕНО!"_a : "РЕЗУЛЬТАТ: НЕЗАЧТЕНО!"_a;
}

rtl::AnsiString CommentLine(std::string_view comment) {
  return "Комментарий тестирующегося: "_a + rtl::AnsiString(comment);
}

rtl::AnsiString EndMomentSuffix(const rtl::TDateTime& moment) {
  // The date and the time are joined by a backslash inside the parentheses.
  return " от ("_a + rtl::DateText(moment) + "\\" + rtl::TimeText(moment) + ")";
}

void AppendAnswerBlock(rtl::TStringList& answers, int question,
                       const std::vector<rtl::AnsiString>& items) {
  answers.Add(QuestionLabel(question));
  for (const rtl::AnsiString& item : items) answers.Add(item);
  answers.Add(rtl::AnsiString(kAnswerBlockEnd));
}

void RemoveAnswerBlock(rtl::TStringList& answers, std::string_view header) {
  // When no line matches, first equals Count and the loop below finds nothing, so the list stays
  // as it is.
  int first = 0;
  while (first < answers.Count() && !rtl::SameText(answers[first], header)) ++first;
  for (int last = first; last < answers.Count(); ++last) {
    if (rtl::Contains(answers[last], kAnswerBlockEnd)) {
      // Deleting from the end backwards keeps valid the indexes of the lines still to be deleted.
      for (int i = last; i >= first; --i) answers.Delete(i);
      return;
    }
  }
}

}  // namespace formats::protocol
