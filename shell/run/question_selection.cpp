#include "run/question_selection.h"

#include <optional>
#include <vector>

#include "formats/crypt_mem_ini_file.h"
#include "formats/test_file_model.h"
#include "rtl/clock.h"
#include "rtl/convert.h"
#include "rtl/errors.h"

namespace run {
namespace {

namespace key = formats::testfile;
using rtl::AnsiString;
using rtl::TStringList;

constexpr int kDrawPerTheme = 1;
constexpr int kReduce = 0;
constexpr int kSmallestReduction = 3;

// The question's own "Theme", or nothing when it has none.
std::optional<AnsiString> OwnTheme(const formats::TCryptMemIniFile& ini,
                                   const AnsiString& question) {
  TStringList keys;
  ini.ReadSection(question, keys);
  if (keys.IndexOf(key::kTheme) < 0) return std::nullopt;
  return ini.ReadString(question, key::kTheme, "");
}

// The questions not yet drawn that the draw can still give this theme, once each, in voprosy
// order. A question without a theme of its own reads as the theme read before it, so it can
// join any theme that some question names exactly.
TStringList QuestionsLeftFor(const formats::TCryptMemIniFile& ini, const TStringList& voprosy,
                             const AnsiString& theme, const TStringList& drawn) {
  std::vector<std::optional<AnsiString>> themes;
  bool themeNamed = false;
  for (int i = 0; i < voprosy.Count(); ++i) {
    themes.push_back(OwnTheme(ini, voprosy[i]));
    themeNamed = themeNamed || themes.back() == theme;
  }
  TStringList left;
  for (int i = 0; i < voprosy.Count(); ++i) {
    const AnsiString& question = voprosy[i];
    if (drawn.IndexOf(question) >= 0 || left.IndexOf(question) >= 0) continue;
    if (themes[i] ? *themes[i] == theme : themeNamed) left.Add(question);
  }
  return left;
}

// Draws count questions of the theme; lastTheme is the theme read last in the draw, which a
// question without a theme of its own takes.
void DrawTheme(const formats::TCryptMemIniFile& ini, const TStringList& voprosy,
               const AnsiString& theme, int count, AnsiString& lastTheme,
               TStringList& NewTestList) {
  const TStringList left = QuestionsLeftFor(ini, voprosy, theme, NewTestList);
  if (count <= 0 || count > left.Count()) {
    // Drawing could never reach the count: the theme gets all it has.
    for (int i = 0; i < left.Count(); ++i) NewTestList.Add(left[i]);
    return;
  }
  for (int appended = 0; appended < count;) {
    const AnsiString& question = voprosy[rtl::Random(voprosy.Count())];
    lastTheme = ini.ReadString(question, key::kTheme, lastTheme);
    if (lastTheme == theme && NewTestList.IndexOf(question) < 0) {
      NewTestList.Add(question);
      ++appended;
    }
  }
}

}  // namespace

void ShuffleQuestions(TStringList& voprosy) {
  rtl::Randomize();
  const int n = voprosy.Count();
  for (int i = 0; i < n; ++i) {
    const int a = rtl::Random(n);
    const int b = rtl::Random(n);
    voprosy.Exchange(a, b);
  }
}

void ReduceQuestions(TStringList& voprosy, const AnsiString& random, const AnsiString& kolvo) {
  if (kolvo.empty()) return;
  const int keep = rtl::StrToInt(kolvo);
  const int n = voprosy.Count();
  if (keep < kSmallestReduction || keep >= n) return;
  if (random.empty()) {
    while (voprosy.Count() > keep) voprosy.Delete(voprosy.Count() - 1);
    return;
  }
  rtl::Randomize();
  for (int i = 0; i < n - keep; ++i) voprosy.Delete(rtl::Random(voprosy.Count()));
}

void BuildThemeList(const TestSource& test, const TStringList& voprosy, TStringList& themelist,
                    TStringList& TBalls) {
  formats::TCryptMemIniFile ini;
  test.Load(ini);
  AnsiString theme;
  for (int i = 0; i < voprosy.Count(); ++i) {
    theme = ini.ReadString(voprosy[i], key::kTheme, theme);
    if (!theme.empty() && themelist.IndexOf(theme) < 0) {
      themelist.Add(theme);
      TBalls.Add("0");
    }
  }
}

void PickQuestionsByTheme(const TestSource& test, const TStringList& voprosy,
                          const TStringList& themelist, TStringList& NewTestList) {
  // A bad count or an unreadable test ends the draw without a word; what was drawn stays.
  rtl::DropErrors([&] {
    formats::TCryptMemIniFile ini;
    test.Load(ini);
    // A theme missing in [Themes] asks for what the theme before it asked for.
    std::vector<int> counts;
    long long total = 0;
    AnsiString countText;
    for (int i = 0; i < themelist.Count(); ++i) {
      countText = ini.ReadString(key::kThemes, themelist[i], countText);
      counts.push_back(rtl::StrToInt(countText));
      total += counts.back();
    }
    if (total == voprosy.Count()) {
      for (int i = 0; i < voprosy.Count(); ++i) NewTestList.Add(voprosy[i]);
      return;
    }
    rtl::Randomize();
    AnsiString lastTheme;
    for (int i = 0; i < themelist.Count(); ++i)
      DrawTheme(ini, voprosy, themelist[i], counts[i], lastTheme, NewTestList);
  });
}

void SelectQuestions(const TestSource& test, const SelectionSettings& settings,
                     TStringList& voprosy, TStringList& themelist, TStringList& TBalls,
                     TStringList& NewTestList) {
  themelist.Clear();
  TBalls.Clear();
  NewTestList.Clear();
  if (settings.Random == key::kYes) ShuffleQuestions(voprosy);
  if (settings.KolvoType == kReduce) ReduceQuestions(voprosy, settings.Random, settings.Kolvo);
  if (settings.KolvoType == kDrawPerTheme) {
    BuildThemeList(test, voprosy, themelist, TBalls);
    PickQuestionsByTheme(test, voprosy, themelist, NewTestList);
    voprosy.Clear();
    for (int i = 0; i < NewTestList.Count(); ++i) voprosy.Add(NewTestList[i]);
  }
}

}  // namespace run
