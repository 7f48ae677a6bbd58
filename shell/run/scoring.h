// The parts of scoring an answer that need no window: the rules that judge each answer type,
// the partial score of choices, the scale changes of a multi-scale answer, the points of the
// themes and the texts of the immediate right-or-wrong box.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "rtl/stringlist.h"
#include "rtl/text.h"

namespace run {

// ---- Area on a picture
// Widens the right rectangle on every side.
inline constexpr int kAnswerAreaMargin = 0;

struct AnswerArea {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// Every bound is inclusive.
bool PointInAnswerArea(const AnswerArea& area, int x, int y);

// ---- Choices and pictures
// Round(Max(0, right - wrong) / total * scale) in extended precision, dividing first, halves
// to even: the percent with scale 100, the points with the question's "Ball". total > 0.
int PartialScore(int right, int wrong, int total, int scale);

// ---- Typed answer and phrase completion
// Both texts upper-cased as UTF-16, then equal.
bool SameAnswerText(std::string_view given, std::string_view right);

// ---- Ordering and matching
// Every piece followed by "#": an order as "Str" writes it, a matching row's answer.
rtl::AnsiString HashTerminated(const std::vector<rtl::AnsiString>& pieces);
// A "#"-terminated answer as the taker reads it: "#" becomes "," and the last character goes
// ("Б#В#" gives "Б,В").
rtl::AnsiString CommaAnswer(std::string_view hashTerminated);
// "item = answer", the answer written with CommaAnswer.
rtl::AnsiString MatchingRowText(std::string_view item, std::string_view hashTerminated);
// The answered rows that are right: row i of given is right when the row of the key whose
// item is the same text (without regard to case) holds exactly answers[i]. A given row that
// the key lacks throws rtl::EListError.
int RightMatchingRows(const rtl::TStringList& keyItems, const rtl::TStringList& keyAnswers,
                      const rtl::TStringList& givenItems, const rtl::TStringList& givenAnswers);

// ---- Scales of a multi-scale test
// The values, each preceded by "#" (0, 3 and -1 give "#0#3#-1").
rtl::AnsiString ScaleSnapshot(const rtl::TStringList& values);
// Applies the changes of one option: piece j changes scale j, by minus the text after its
// first "-" when it holds one, else by plus the piece. Throws rtl::EConvertError for a value
// or change that is not an integer and rtl::EListError for a piece beyond the last scale;
// values may then be changed in part, so callers work on a copy.
void ApplyScaleDeltas(rtl::TStringList& values, const rtl::TStringList& deltas);

// ---- Theme points
// The points the questions of a run have given their themes. A press of "Далее->" gives its
// points with the question's line: the line that replaces an earlier press's line takes back
// what that press gave in the same step, so the totals agree with the report lines and a press
// that fails before its line changes no total. Totals are the decimal texts of TBalls, parallel
// to the run's themes.
class ThemeAwards {
 public:
  struct Award {
    int themeIndex;
    int points;
  };
  // A press scoring question begins.
  void StartPress(int question);
  // Writes a line of the press through writeLine, with the points it gives a theme (none for a
  // line that gives none). Once the line is written the totals hold what every line of this
  // press has given and nothing of the question's earlier presses. All or nothing: a theme
  // index outside totals throws rtl::EListError and a total that is not an integer
  // rtl::EConvertError before writeLine runs; when writeLine throws, nothing changes either.
  void WriteLine(rtl::TStringList& totals, std::optional<Award> award,
                 const std::function<void()>& writeLine);

 private:
  // question -> theme index -> points the totals hold from it.
  std::map<int, std::map<int, long long>> given_;
  int question_ = 0;
  bool lineWritten_ = false;  // a line of the press under way stands
};

// ---- The immediate box
// "Вы ответили верно!"
rtl::AnsiString RightAnswerBoxText();
// "Вы ответили неверно!" alone.
rtl::AnsiString WrongAnswerBoxText();
// "Вы ответили неверно! Верный ответ:", two line breaks and the right answer's lines, one per
// line.
rtl::AnsiString WrongAnswerBoxText(const std::vector<rtl::AnsiString>& rightAnswer);

}  // namespace run
