/*
 * Checks the lines the shell sends for the server's live table and how ReadReceivedMessage reads
 * them back. Each builder puts a fixed prefix or a one-character tag with the taker's name, and
 * the reader tries every reading on each line, so one line can yield a new taker, a test name, a
 * question position and several tagged values at once. The round trip at the end ties the builders
 * to the reader.
 */
#include "formats/live_result_message.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using namespace formats::live;
using rtl::AnsiString;

// Names are never escaped, so a name holding a prefix or tag characters goes out as it is, and an
// empty name leaves only the prefix.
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

// The grade is written with two decimals and the locale's separator, so 8.3 under ru_RU gives
// "8,30"; the locale goes back to "C" before the check, so a failing check leaves it restored.
TEST(LiveResultMessage, GradeTakesTheLocaleDecimalSeparator) {
  ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr)
      << "ru_RU.UTF-8 is missing; run scripts/install-deps";
  const AnsiString grade = GradeMessage("Петров"_a, 8.3L);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(grade, "Петров#8,30"_a);
}

}  // namespace

namespace {

using Tagged = ReceivedMessage::Tagged;

// Writes a whole reading as one string, "none" for a reading not made, so each case compares in a
// single check.
std::string Show(const ReceivedMessage& m) {
  auto text = [](const std::optional<AnsiString>& s) {
    return s ? "\"" + rtl::ToUtf8(*s) + "\"" : std::string("none");
  };
  std::string shown = "taker " + text(m.newTaker) + ", test " + text(m.testName) + ", position " +
                      text(m.questionPosition);
  for (const Tagged& t : m.tagged)
    shown += ", [" + rtl::ToUtf8(t.takerName) + "|" + t.tag + "|" + rtl::ToUtf8(t.value) + "]";
  return shown;
}

// Tagged values come out in tag order, one per tag, split at that tag's first occurrence: a
// hyphenated name followed by "+3\10" gives a '+' entry with the full name and a '-' entry split
// at the hyphen, and a start line whose name holds '-' gives both a taker and a '-' entry. "num"
// reads as an empty position and "17915" as an empty taker.
TEST(ReceivedMessage, EveryReadingIsMadeOnEveryLine) {
  struct Case {
    const char* line;
    const char* read;
  };
  const Case cases[] = {
      {"17915Иванов", "taker \"Иванов\", test none, position none"},
      {"19315Физика", "taker none, test \"Физика\", position none"},
      {"num1\\10", "taker none, test none, position \"1\\10\""},
      {"Иванов+3\\10", "taker none, test none, position none, [Иванов|+|3\\10]"},
      {"Иванов-2\\10", "taker none, test none, position none, [Иванов|-|2\\10]"},
      {"Иванов@7", "taker none, test none, position none, [Иванов|@|7]"},
      {"Иванов$3", "taker none, test none, position none, [Иванов|$|3]"},
      {"Иванов^7", "taker none, test none, position none, [Иванов|^|7]"},
      {"Иванов&70", "taker none, test none, position none, [Иванов|&|70]"},
      {"Иванов#3.50", "taker none, test none, position none, [Иванов|#|3.50]"},
      // The first occurrence of each tag, in the tag order, whatever the name holds.
      {"Петров-Водкин+3\\10",
       "taker none, test none, position none, [Петров-Водкин|+|3\\10], [Петров|-|Водкин+3\\10]"},
      {"17915Петров-Водкин",
       "taker \"Петров-Водкин\", test none, position none, [17915Петров|-|Водкин]"},
      {"#5", "taker none, test none, position none, [|#|5]"},
      {"num", "taker none, test none, position \"\""},
      {"17915", "taker \"\", test none, position none"},
      // Prefixes compare with case and only at the start.
      {"Num1\\10", "taker none, test none, position none"},
      {" 17915Иванов", "taker none, test none, position none"},
      {"", "taker none, test none, position none"},
      {"привет", "taker none, test none, position none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Show(ReadReceivedMessage(rtl::FromUtf8(c.line))), c.read);
  }
}

// Each builder's output reads back to the value it was built from, with the forward tag and "2\12"
// as the position.
TEST(ReceivedMessage, ReadsWhatTheShellSends) {
  const AnsiString name = "Сидоров"_a;
  EXPECT_EQ(ReadReceivedMessage(NewTakerMessage(name)).newTaker, name);
  EXPECT_EQ(ReadReceivedMessage(TestNameMessage("Химия"_a)).testName, "Химия"_a);
  EXPECT_EQ(ReadReceivedMessage(QuestionCountMessage(12)).questionPosition, "1\\12");
  const ReceivedMessage forward = ReadReceivedMessage(QuestionForwardMessage(name, 2, 12));
  ASSERT_EQ(forward.tagged.size(), 1u);
  EXPECT_EQ(forward.tagged[0].takerName, name);
  EXPECT_EQ(forward.tagged[0].tag, kForwardTag);
  EXPECT_EQ(forward.tagged[0].value, "2\\12");
}

}  // namespace
