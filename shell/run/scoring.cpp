#include "run/scoring.h"

#include <algorithm>
#include <utility>

#include "rtl/convert.h"

namespace run {

bool PointInAnswerArea(const AnswerArea& area, int x, int y) {
  // In 64 bits, so that bounds near the ends of int widen without overflow.
  const long long m = kAnswerAreaMargin;
  return area.Left - m <= x && x <= area.Right + m && area.Top - m <= y && y <= area.Bottom + m;
}

int PartialScore(int right, int wrong, int total, int scale) {
  const long double share = static_cast<long double>(std::max(0, right - wrong)) / total;
  return static_cast<int>(rtl::RoundHalfEven(share * scale));
}

bool SameAnswerText(std::string_view given, std::string_view right) {
  return rtl::UpperCaseUtf16(given) == rtl::UpperCaseUtf16(right);
}

rtl::AnsiString HashTerminated(const std::vector<rtl::AnsiString>& pieces) {
  rtl::AnsiString text;
  for (const rtl::AnsiString& piece : pieces) text += piece + "#";
  return text;
}

rtl::AnsiString CommaAnswer(std::string_view hashTerminated) {
  rtl::AnsiString text(hashTerminated);
  std::replace(text.begin(), text.end(), '#', ',');
  if (!text.empty()) text.pop_back();
  return text;
}

rtl::AnsiString MatchingRowText(std::string_view item, std::string_view hashTerminated) {
  return rtl::AnsiString(item) + " = " + CommaAnswer(hashTerminated);
}

int RightMatchingRows(const rtl::TStringList& keyItems, const rtl::TStringList& keyAnswers,
                      const rtl::TStringList& givenItems, const rtl::TStringList& givenAnswers) {
  int right = 0;
  for (int i = 0; i < givenItems.Count(); ++i) {
    const int row = keyItems.IndexOf(givenItems[i]);
    if (row < 0) throw rtl::EListError("Answered row is not in the key");
    if (keyAnswers[row] == givenAnswers[i]) ++right;
  }
  return right;
}

rtl::AnsiString ScaleSnapshot(const rtl::TStringList& values) {
  rtl::AnsiString text;
  for (int i = 0; i < values.Count(); ++i) text += "#" + values[i];
  return text;
}

void ApplyScaleDeltas(rtl::TStringList& values, const rtl::TStringList& deltas) {
  for (int j = 0; j < deltas.Count(); ++j) {
    const rtl::AnsiString& piece = deltas[j];
    long long v = rtl::StrToInt(values[j]);
    const int minus = rtl::Pos("-", piece);
    if (minus > 0)
      v -= rtl::StrToInt(rtl::Copy(piece, minus + 1, int(piece.size())));
    else
      v += rtl::StrToInt(piece);
    values[j] = rtl::IntToStr(v);
  }
}

void ThemeAwards::TakeBack(int question, rtl::TStringList& totals) {
  auto found = given_.find(question);
  if (found == given_.end()) return;
  std::vector<std::pair<int, long long>> updated;
  for (const auto& [theme, points] : found->second)
    updated.emplace_back(theme, rtl::StrToInt(totals[theme]) - points);
  for (const auto& [theme, total] : updated) totals[theme] = rtl::IntToStr(total);
  given_.erase(found);
}

void ThemeAwards::Add(int question, int themeIndex, int points, rtl::TStringList& totals) {
  const long long total = rtl::StrToInt(totals[themeIndex]) + static_cast<long long>(points);
  totals[themeIndex] = rtl::IntToStr(total);
  given_[question][themeIndex] += points;
}

rtl::AnsiString RightAnswerBoxText() { return "Вы ответили верно!"_a; }

rtl::AnsiString WrongAnswerBoxText() { return "Вы ответили неверно!"_a; }

rtl::AnsiString WrongAnswerBoxText(const std::vector<rtl::AnsiString>& rightAnswer) {
  return "Вы ответили неверно! Верный ответ:"_a + "\r\n\r\n" + rtl::Join(rightAnswer, "\r\n");
}

}  // namespace run
