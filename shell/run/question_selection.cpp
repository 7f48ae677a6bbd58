#include "run/question_selection.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <unordered_set>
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

// What the theme steps need of one question name (names compare without case): its own
// "Theme", read once however often the name occurs, so that the steps take time that grows
// with the test's size.
struct QuestionTheme {
  int firstPosition = 0;
  std::optional<AnsiString> own;
  bool drawn = false;                 // in NewTestList
  std::vector<int>* group = nullptr;  // the draw's questions of its own theme
};

class QuestionThemes {
 public:
  QuestionThemes(const formats::TCryptMemIniFile& ini, const TStringList& voprosy) {
    byPosition_.reserve(static_cast<std::size_t>(voprosy.Count()));
    for (int i = 0; i < voprosy.Count(); ++i) {
      auto [it, added] = byName_.try_emplace(rtl::UpperCase(voprosy[i]));
      if (added) {
        it->second.firstPosition = i;
        if (ini.ValueExists(voprosy[i], key::kTheme))
          it->second.own = ini.ReadString(voprosy[i], key::kTheme, "");
      }
      byPosition_.push_back(&it->second);
    }
  }

  QuestionTheme& At(int position) { return *byPosition_[static_cast<std::size_t>(position)]; }
  int Count() const { return static_cast<int>(byPosition_.size()); }

 private:
  std::unordered_map<AnsiString, QuestionTheme> byName_;
  std::vector<QuestionTheme*> byPosition_;
};

// The draw per theme: positions of voprosy drawn at random until the theme has its count, a
// question taken when the theme read for it is the theme and it is not drawn yet. A question
// without a theme of its own reads as the theme read before it. Drawing at random stays cheap
// while most draws hit; once the draws of the whole operation pass a budget that grows with the
// number of questions, each further question is chosen among those the theme can still take,
// so that a test of many small themes is drawn in time that grows with its size.
class ThemeDraw {
 public:
  ThemeDraw(QuestionThemes& themes, const TStringList& voprosy)
      : themes_(themes), voprosy_(voprosy), budget_(16LL * themes.Count() + 1024) {
    for (int i = 0; i < themes.Count(); ++i) {
      QuestionTheme& q = themes.At(i);
      if (q.firstPosition != i) continue;
      if (q.own) {
        q.group = &groups_[*q.own];
        q.group->push_back(i);
      } else {
        themeless_.push_back(i);
      }
    }
    themelessLeft_ = themeless_.size();
  }

  void Draw(const AnsiString& theme, int count, TStringList& NewTestList) {
    const auto group = groups_.find(theme);
    if (group == groups_.end()) return;  // nobody names it, so nobody can take it
    // Only this theme takes the questions of its own group.
    std::vector<int>& own = group->second;
    const std::size_t left = own.size() + themelessLeft_;
    if (count <= 0 || static_cast<std::size_t>(count) > left) {
      // Drawing could never reach the count: the theme gets all it has, in voprosy order.
      std::erase_if(themeless_, [&](int position) { return themes_.At(position).drawn; });
      std::sort(themeless_.begin(), themeless_.end());
      std::vector<int> all;
      std::merge(own.begin(), own.end(), themeless_.begin(), themeless_.end(),
                 std::back_inserter(all));
      for (const int position : all) Take(position, NewTestList);
      own.clear();
      themeless_.clear();
      return;
    }
    for (int appended = 0; appended < count; ++appended) {
      const int drawn = DrawAtRandom(own);
      Take(drawn >= 0 ? drawn : ChooseAmong(own), NewTestList);
    }
  }

 private:
  // A position whose question the theme takes, drawn from all of them, or -1 when the budget
  // ran out first.
  // The theme read is told by the group of its questions, the same group for the same text.
  int DrawAtRandom(const std::vector<int>& theme) {
    while (budget_ > 0) {
      --budget_;
      const int position = rtl::Random(themes_.Count());
      const QuestionTheme& q = themes_.At(position);
      if (q.own) lastTheme_ = q.group;
      if (lastTheme_ == &theme && !q.drawn) return position;
    }
    return -1;
  }

  int ChooseAmong(std::vector<int>& own) {
    for (;;) {
      const std::size_t pick =
          static_cast<std::size_t>(rtl::Random(static_cast<int>(own.size() + themeless_.size())));
      std::vector<int>& from = pick < own.size() ? own : themeless_;
      const std::size_t at = pick < own.size() ? pick : pick - own.size();
      const int position = from[at];
      from[at] = from.back();
      from.pop_back();
      if (!themes_.At(position).drawn) return position;
    }
  }

  void Take(int position, TStringList& NewTestList) {
    QuestionTheme& q = themes_.At(position);
    q.drawn = true;
    if (!q.own) --themelessLeft_;
    NewTestList.Add(voprosy_[position]);
  }

  QuestionThemes& themes_;
  const TStringList& voprosy_;
  long long budget_;
  const std::vector<int>* lastTheme_ = nullptr;              // the group of the theme read last
  std::unordered_map<AnsiString, std::vector<int>> groups_;  // own theme, exactly: positions
  std::vector<int> themeless_;  // positions, some of them drawn already
  std::size_t themelessLeft_ = 0;
};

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
  // A question without a theme of its own carries one that was looked at already, and a name
  // met again has the theme it had.
  QuestionThemes themes(ini, voprosy);
  std::unordered_set<AnsiString> listed;
  for (int i = 0; i < themelist.Count(); ++i) listed.insert(rtl::UpperCase(themelist[i]));
  for (int i = 0; i < themes.Count(); ++i) {
    const QuestionTheme& q = themes.At(i);
    if (q.firstPosition != i || !q.own) continue;
    if (!q.own->empty() && listed.insert(rtl::UpperCase(*q.own)).second) {
      themelist.Add(*q.own);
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
    for (int i = 0; i < themelist.Count(); ++i) {
      if (i == 0 || ini.ValueExists(key::kThemes, themelist[i]))
        counts.push_back(rtl::StrToInt(ini.ReadString(key::kThemes, themelist[i], "")));
      else
        counts.push_back(counts.back());
      total += counts.back();
    }
    if (total == voprosy.Count()) {
      for (int i = 0; i < voprosy.Count(); ++i) NewTestList.Add(voprosy[i]);
      return;
    }
    rtl::Randomize();
    QuestionThemes themes(ini, voprosy);
    ThemeDraw draw(themes, voprosy);
    for (int i = 0; i < themelist.Count(); ++i) draw.Draw(themelist[i], counts[i], NewTestList);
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
