// The parts of a run's end that need no window: the totals read back from the report lines,
// the grade, the pass threshold, the range texts and the end lines of each kind of end.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/stringlist.h"
#include "rtl/strings.h"
#include "rtl/text.h"

namespace run {

enum class EndKind { Normal, TimeOut };

// The report's lines 0 to 4 are its header; question lines follow.
inline constexpr int kFirstQuestionLine = 5;

struct RunTotals {
  int right = 0;    // report lines holding " верно", header lines included
  int wrong = 0;    // questions - right
  int points = 0;   // the sum of the question lines' points
  int percent = 0;  // the sum of their percents div questions
};
// A line whose percent or points is no integer text adds nothing of that value and the other
// lines still count, so one odd line never takes the end of the run with it. questions is
// the run's number of questions (0 gives a percent of 0).
RunTotals CountTotals(const rtl::TStrings& report, int questions);

// The settings of "Questions" that the grading reads, as stored.
struct GradeSettings {
  rtl::AnsiString zachet;     // pass threshold in percent
  rtl::AnsiString avtorName;  // the teacher
  rtl::AnsiString discipline;
  rtl::AnsiString zachetBalls;    // pass threshold in points
  rtl::AnsiString otmetka;        // the top grade
  rtl::AnsiString zachetOptions;  // "procent" or "balls"
};

// "Otmetka" as an integer; 5 when it is empty or no integer text.
int TopGrade(std::string_view otmetka);
// topGrade * percent / 100, the product in 32-bit integers, the quotient in extended precision.
long double Grade(int topGrade, int percent);
// "0.00" with the locale's decimal separator (4,15 under ru_RU).
rtl::AnsiString GradeText(long double grade);

struct PassResult {
  rtl::AnsiString thresholdLine;  // also the caption of the threshold label
  rtl::AnsiString resultLine;     // also the caption of the result label
};
// The threshold that applies: by percent when "ZachetOptions" is "procent" and "Zachet" a
// non-zero integer; by points when it is "balls" and "ZachetBalls" a non-zero integer.
// nullopt otherwise, a threshold that is no integer text included. Passing means the threshold
// is at most the percent, or the points.
std::optional<PassResult> PassThreshold(const GradeSettings& settings, int percent, int points);
// The threshold by points alone.
std::optional<PassResult> PointsThreshold(const GradeSettings& settings, int points);

// The keys ("lo-hi", inclusive bounds) and values of a section of ranges, in file order.
using Ranges = std::vector<std::pair<rtl::AnsiString, rtl::AnsiString>>;
// The value of the first range that holds value; a range whose bounds are no integer text
// holds nothing.
std::optional<rtl::AnsiString> FirstMatchingRange(const Ranges& ranges, int value);
// The text a "Diapazon" value shows: its pieces between "#" run together.
rtl::AnsiString PsyRangeText(std::string_view value);

// What the end lines are built from.
struct EndFacts {
  EndKind kind = EndKind::Normal;
  bool survey = false;  // a "MARKETING" test
  int questions = 0;
  RunTotals totals;
  std::optional<rtl::AnsiString> rangeText;                         // of section "%"
  std::vector<std::pair<rtl::AnsiString, rtl::AnsiString>> themes;  // name, points
  rtl::AnsiString grade;                                            // GradeText
  std::optional<PassResult> pass;  // written after the grade, also where no grade is
  rtl::AnsiString comment;         // the taker's comment as typed
};

struct EndLines {
  rtl::TStringList report;  // appended to the report
  rtl::TStringList hidden;  // appended to the second list of a survey
};
// The lines each end appends, in their order. A survey's normal end writes only the question
// count (and the comment); the time-out end writes the totals for every kind, and no themes
// and no comment.
EndLines BuildEndLines(const EndFacts& facts);

}  // namespace run
