/*
 * Checks how test file sections and question keys are filtered. RemoveFirstOfEach deletes, for
 * each reserved name, only the first entry matching it regardless of case, and later repeats stay.
 * AnswerTypeOf maps a type number to an answer type and falls back to Choice.
 */
#include "formats/test_file_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/lists.h"

namespace {

namespace tf = formats::testfile;

using support::Lines;

// "questions" takes the place of "Questions" and "Themes" that of "THEMES", so the later spellings
// survive. "%", "Version", "SList", "Diapazon" and "ThemesColor" are removed as reserved too.
TEST(TestFileModel, OnlyTheFirstSectionOfEachReservedNameLeavesTheQuestions) {
  rtl::TStringList sections;
  for (const char* s : {"questions", "Вопрос 1", "Themes", "%", "Вопрос 2", "THEMES", "Version",
                        "SList", "Diapazon", "ThemesColor", "Questions"})
    sections.Add(rtl::FromUtf8(s));
  tf::RemoveFirstOfEach(sections, tf::kReservedSections);
  EXPECT_EQ(Lines(sections),
            (std::vector<std::string>{"Вопрос 1"_a, "Вопрос 2"_a, "THEMES", "Questions"}));
}

// "slist" and "votvetstr" match their reserved keys regardless of case. "ball" stays because
// "Ball" already took that name's single removal.
TEST(TestFileModel, ReservedKeysAreNoMultiScaleOptions) {
  rtl::TStringList keys;
  for (const char* k : {"Vopros", "TypeOtvet", "Рисовать", "votvetstr", "slist", "H", "w", "Ball",
                        "Собирать модели", "ball", "Bottom", "Color"})
    keys.Add(rtl::FromUtf8(k));
  tf::RemoveFirstOfEach(keys, tf::kReservedQuestionKeys);
  EXPECT_EQ(Lines(keys),
            (std::vector<std::string>{"Рисовать"_a, "Собирать модели"_a, "ball", "Color"}));
}

// 8 is past the mapped numbers and -1 is below them; both fall back to Choice rather than failing.
TEST(TestFileModel, AnswerTypesOutsideTheTableAreChoices) {
  EXPECT_EQ(tf::AnswerTypeOf(3), tf::AnswerType::Matching);
  EXPECT_EQ(tf::AnswerTypeOf(7), tf::AnswerType::MultiScale);
  EXPECT_EQ(tf::AnswerTypeOf(8), tf::AnswerType::Choice);
  EXPECT_EQ(tf::AnswerTypeOf(-1), tf::AnswerType::Choice);
}

}  // namespace
