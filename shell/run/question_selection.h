// The question list of a run: shuffle, reduction and draw per theme, over the hidden lists of
// the testing window. voprosy holds the section names of the questions (in file order on
// entry, in run order on exit); themelist the run's themes and TBalls, parallel to it, the
// points scored in each.
#pragma once

#include "rtl/stringlist.h"
#include "rtl/text.h"
#include "run/test_source.h"

namespace run {

// The settings of [Questions] that steer the selection, as the run's start read them.
struct SelectionSettings {
  rtl::AnsiString Random;  // "yes": shuffle; any non-empty value: reduce at random
  int KolvoType = 0;       // 0: reduce to Kolvo; 1: draw per theme; other: every question
  rtl::AnsiString Kolvo;   // the number of questions with KolvoType 0; empty or below 3: all
};

// N exchanges of two positions drawn independently.
void ShuffleQuestions(rtl::TStringList& voprosy);

// Cuts voprosy down to Kolvo questions when Kolvo is 3 or more and below the count: from the
// end when random is empty, else at random positions. EConvertError when Kolvo is not empty
// and no integer.
void ReduceQuestions(rtl::TStringList& voprosy, const rtl::AnsiString& random,
                     const rtl::AnsiString& kolvo);

// Appends to themelist every non-empty theme of the questions not yet in it (without regard to
// case), with "0" in TBalls. A question without "Theme" has the theme of the one before it.
// The test's load errors propagate.
void BuildThemeList(const TestSource& test, const rtl::TStringList& voprosy,
                    rtl::TStringList& themelist, rtl::TStringList& TBalls);

// Appends to NewTestList the questions of each theme in turn, as many as [Themes] asks of it,
// drawn at random; when the counts add up to the number of questions, every question in its
// order instead. A theme that asks for 0 or fewer, or for more than it has left, takes every
// question left to it. A count that is no integer, or a test that cannot be read, ends the draw
// silently with what it has.
void PickQuestionsByTheme(const TestSource& test, const rtl::TStringList& voprosy,
                          const rtl::TStringList& themelist, rtl::TStringList& NewTestList);

// The selection of the run's start, in order: shuffle, reduction, draw per theme. Each start
// begins with empty theme lists, so a start tried again after a failure selects afresh.
// Throws what ReduceQuestions and BuildThemeList throw.
void SelectQuestions(const TestSource& test, const SelectionSettings& settings,
                     rtl::TStringList& voprosy, rtl::TStringList& themelist,
                     rtl::TStringList& TBalls, rtl::TStringList& NewTestList);

}  // namespace run
