/*
 * Scores answers without a window: hits inside an area, partial scores, text comparisons, the
 * "#"-separated forms of orders and matching rows, and scale changes. ThemeAwards records, per
 * question, what each press gave each theme, so a repeated press replaces the earlier points
 * instead of adding to them.
 */
#include "run/scoring.h"

#include <algorithm>
#include <utility>

#include "rtl/convert.h"

namespace run {

bool PointInAnswerArea(const AnswerArea& area, int x, int y) {
  // In 64 bits, so that bounds near the ends of int widen without overflow.
  const long long m = kAnswerAreaMargin;
  // The margin is a long long, so the sums and comparisons run in 64 bits and Right + m cannot
  // overflow. With margin 0 and Right 20, x = 20 is still inside.
  return area.Left - m <= x && x <= area.Right + m && area.Top - m <= y && y <= area.Bottom + m;
}

int PartialScore(int right, int wrong, int total, int scale) {
  // More wrong ticks than right ones floor at 0. Halves go to even: 1 right of 8 at scale 4 gives
  // 0.5 and rounds to 0, while 3 right and 1 wrong of 4 at scale 100 give 50.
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
    // The sum is kept in long long before it is written back as text. Piece "-3" on value "4"
    // gives "1", and piece "2" gives "6".
    long long v = rtl::StrToInt(values[j]);
    const int minus = rtl::Pos("-", piece);
    if (minus > 0)
      v -= rtl::StrToInt(rtl::Copy(piece, minus + 1, int(piece.size())));
    else
      v += rtl::StrToInt(piece);
    values[j] = rtl::IntToStr(v);
  }
}

void ThemeAwards::StartPress(int question) {
  question_ = question;
  // Clearing lineWritten_ makes the press's first line replace the question's earlier awards.
  lineWritten_ = false;
}

void ThemeAwards::WriteLine(rtl::TStringList& totals, std::optional<Award> award,
                            const std::function<void()>& writeLine) {
  const std::map<int, long long>& before = given_[question_];
  // The press's earlier lines stay given; an earlier press's are taken back.
  std::map<int, long long> after = lineWritten_ ? before : std::map<int, long long>{};
  if (award) after[award->themeIndex] += award->points;
  // Suppose an earlier press gave theme 0 five points. A new first line awarding 3 there has
  // before {0:5}, after {0:3} and change {0:-2}, so the total drops by 2. A second line of the
  // same press keeps {0:3} and adds its own award.
  std::map<int, long long> change;
  for (const auto& [theme, points] : before) change[theme] -= points;
  for (const auto& [theme, points] : after) change[theme] += points;
  // Totals are built on a copy and committed only after writeLine returns.
  rtl::TStringList updated = totals;
  for (const auto& [theme, delta] : change)
    updated[theme] = rtl::IntToStr(rtl::StrToInt(totals[theme]) + delta);
  writeLine();
  totals = std::move(updated);
  given_[question_] = std::move(after);
  lineWritten_ = true;
}

rtl::AnsiString RightAnswerBoxText() { return "Вы ответили верно!"_a; }

rtl::AnsiString WrongAnswerBoxText() { return "Вы ответили неверно!"_a; }

rtl::AnsiString WrongAnswerBoxText(const std::vector<rtl::AnsiString>& rightAnswer) {
  return "Вы ответили неверно! Верный ответ:"_a + "\r\n\r\n" + rtl::Join(rightAnswer, "\r\n");
}

}  // namespace run
