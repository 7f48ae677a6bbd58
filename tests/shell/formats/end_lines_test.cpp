/*
 * Checks the lines a run's report ends with: the percent and points read back from a question
 * result line, and the exact text of each closing line and of the suffix that dates a report.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "formats/protocol_lines.h"

namespace {

namespace protocol = formats::protocol;

// Points are read from the text the line was given: "$1F" reads as 31, while an empty or
// blank-padded value reads as none; survey, time-out and empty lines give neither value.
TEST(QuestionLineValues, PercentAndPointsAreReadBackFromTheLine) {
  struct Case {
    std::string line;
    std::optional<int> percent, points;
  } cases[] = {
      {protocol::QuestionResultLine(3, true, 100, "2"), 100, 2},
      {protocol::QuestionResultLine(12, false, 0, "0"), 0, 0},
      {protocol::QuestionResultLine(1, true, 50, "-3"), 50, -3},
      {protocol::QuestionResultLine(1, true, 50, "$1F"), 50, 31},
      // A typed answer's "Ball" left empty: the percent still reads.
      {protocol::QuestionResultLine(4, true, 100, ""), 100, std::nullopt},
      {protocol::QuestionResultLine(4, true, 100, "2 "), 100, std::nullopt},
      {protocol::SurveyResultLine(2, "1,3"), std::nullopt, std::nullopt},
      {protocol::TimeOutLine(), std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(protocol::QuestionLinePercent(c.line), c.percent) << c.line;
    EXPECT_EQ(protocol::QuestionLinePoints(c.line), c.points) << c.line;
  }
}

// Values passed as text appear as given, so "$10" and "4,15" stay; the percent threshold gains a
// '%', the points threshold a note in words, and the suffix pads day, month and time fields to two
// digits.
TEST(EndLines, KeepTheFormTheViewerReads) {
  rtl::TDateTime moment{2011, 3, 5, 9, 7, 3, 0};
  struct Case {
    std::string line, expected;
  } cases[] = {
      {protocol::QuestionCountLine(3), "Количество вопросов = 3"_a},
      {protocol::RightAnswersLine(2), "Верные ответы = 2"_a},
      {protocol::WrongAnswersLine(1), "Неверные ответы = 1"_a},
      {protocol::PointsLine(-4), "Количество баллов = -4"_a},
      {protocol::PercentLine(83), "Баллы в процентах = 83 %"_a},
      {protocol::ThemeLine("Механика"_a, "7"), "Механика = 7"_a},
      {protocol::GradeLine("4,15"), "ОЦЕНКА = 4,15"_a},
      {protocol::PercentThresholdLine("60"), "ПОРОГ ДЛЯ ЗАЧЁТА = 60%"_a},
      {protocol::PointsThresholdLine("$10"), "ПОРОГ ДЛЯ ЗАЧЁТА = $10 (значение в баллах)"_a},
      {protocol::ResultLine(true), "РЕЗУЛЬТАТ: ЗАЧТЕНО!"_a},
      {protocol::ResultLine(false), "РЕЗУЛЬТАТ: НЕЗАЧТЕНО!"_a},
      {protocol::CommentLine("Спасибо"_a), "Комментарий тестирующегося: Спасибо"_a},
      {protocol::EndMomentSuffix(moment), " от (05.03.2011\\09:07:03)"_a},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, c.expected);
}

}  // namespace
