#include "formats/live_result_message.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using namespace formats::live;
using rtl::AnsiString;

TEST(LiveResultMessage, TextsByteForByte) {
  const AnsiString name = "Иванов И.И."_a;
  const struct {
    AnsiString text;
    AnsiString expected;
  } cases[] = {
      {NewTakerMessage(name), "17915Иванов И.И."_a},
      {TestNameMessage("Алгебра 7"_a), "19315Алгебра 7"_a},
      {QuestionCountMessage(12), "num1\\12"},
      {QuestionForwardMessage(name, 2, 12), "Иванов И.И.+2\\12"_a},
      {QuestionBackMessage(name, 1, 12), "Иванов И.И.-1\\12"_a},
      {RightAnswersMessage(name, 0), "Иванов И.И.@0"_a},
      {WrongAnswersMessage(name, 12), "Иванов И.И.$12"_a},
      {PointsMessage(name, -3), "Иванов И.И.^-3"_a},
      {PercentMessage(name, 83), "Иванов И.И.&83"_a},
      {GradeMessage(name, 4.15L), "Иванов И.И.#4.15"_a},
      {GradeMessage(name, 5), "Иванов И.И.#5.00"_a},
      // Names go out unchanged, whatever tags or prefixes they hold.
      {NewTakerMessage("17915+-@$^&#\\"), "1791517915+-@$^&#\\"},
      {QuestionForwardMessage("num1\\2", 3, 4), "num1\\2+3\\4"},
      {PercentMessage("a&b#", 50), "a&b#&50"},
      {NewTakerMessage(""), "17915"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(LiveResultMessage, GradeTakesTheLocaleDecimalSeparator) {
  ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr)
      << "ru_RU.UTF-8 is missing; run scripts/install-deps";
  const AnsiString grade = GradeMessage("Петров"_a, 8.3L);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(grade, "Петров#8,30"_a);
}

}  // namespace
