// The answer review's reading of protocol lines, given-answer blocks and right answers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/crypt_mem_ini_file.h"
#include "rtl/convert.h"
#include "rtl/stringlist.h"
#include "run/answer_review.h"

namespace {

using Lines = std::vector<std::string>;
using rtl::AnsiString;

// Converting back to UTF-8 lets the cases be plain literals and prints mismatches readably.
Lines Utf8(const std::vector<AnsiString>& lines) {
  Lines out;
  for (const AnsiString& line : lines) out.push_back(rtl::ToUtf8(line));
  return out;
}

// Lines starting with the question word count as questions, and the key is the text before " =". A
// number is read only after "№", so "Вопрос 7" gives a key but no number. Other lines, including
// the empty one, give nothing.
TEST(ReviewedLineOf, TakesTheKeyAndTheNumberOfAQuestionLine) {
  struct Case {
    const char* line;
    bool question;
    const char* key;
    std::optional<int> number;
  };
  const std::vector<Case> cases = {
      {"Вопрос № 3 = верно ( 100% ) [2]", true, "Вопрос № 3", 3},
      {"Вопрос № 12 = неверно ( 0% ) [0]", true, "Вопрос № 12", 12},
      {"Вопрос 7 = верно", true, "Вопрос 7", std::nullopt},
      {"Количество вопросов = 8", false, "", std::nullopt},
      {"Результаты тестирования по тесту: Физика", false, "", std::nullopt},
      {"", false, "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto reviewed = run::ReviewedLineOf(rtl::FromUtf8(c.line));
    ASSERT_EQ(reviewed.has_value(), c.question);
    if (!reviewed) continue;
    EXPECT_EQ(rtl::ToUtf8(reviewed->key), c.key);
    EXPECT_EQ(reviewed->number, c.number);
  }
  // After "№" digits are required: a non-number there throws instead of giving an empty number.
  EXPECT_ANY_THROW(run::ReviewedLineOf("Вопрос № x = верно"_a));
}

// Headers match regardless of case, as with "ВОПРОС № 2". Items are the lines up to the next "#".
// A block with no closing "#", or a header that is absent, gives no items.
TEST(GivenAnswerLines, GivesTheItemsOfTheBlockUnderItsHeader) {
  rtl::TStringList answers;
  for (const char* line :
       {"Вопрос № 1", "Москва", "#", "ВОПРОС № 2", "а", "б", "#", "Вопрос № 3", "без конца"})
    answers.Add(rtl::FromUtf8(line));
  // Block 3 runs to the end without a "#", so its lone line is not returned.
  EXPECT_EQ(Utf8(run::GivenAnswerLines(answers, "Вопрос № 1"_a)), Lines{"Москва"});
  EXPECT_EQ(Utf8(run::GivenAnswerLines(answers, "Вопрос № 2"_a)), (Lines{"а", "б"}));
  EXPECT_EQ(Utf8(run::GivenAnswerLines(answers, "Вопрос № 3"_a)), Lines{});
  EXPECT_EQ(Utf8(run::GivenAnswerLines(answers, "Вопрос № 4"_a)), Lines{});
  EXPECT_EQ(Utf8(run::GivenAnswerLines(rtl::TStringList(), "Вопрос № 1"_a)), Lines{});
}

// Each case writes keys into section "В1" of an in-memory test file and reads that question's
// right answers.
TEST(RightAnswerLines, ReadsTheRightAnswerOfEachAnswerType) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> keys;
    Lines right;
  };
  // For choice, TrueOtvet lists option numbers separated by commas, and each one is looked up as a
  // key: "2,4" gives "б" and "г", a missing option gives "", and text without digits gives
  // nothing. Types 9 and 7 read the same way. Ordering splits Str on "#" and drops the empty
  // parts. Matching pairs each "&" item of VOtvetStr with the same item of VSootStr, whose "#"
  // become "," with the trailing one dropped ("a#b#" gives "a,b"). Area gives nothing.
  const std::vector<Case> cases = {
      {"choice of two",
       {{"TrueOtvet", "2,4"}, {"1", "а"}, {"2", "б"}, {"3", "в"}, {"4", "г"}},
       {"б", "г"}},
      {"choice of option 12", {{"TrueOtvet", "12"}, {"1", "а"}, {"12", "м"}}, {"м"}},
      {"choice without digits", {{"TrueOtvet", "нет"}, {"1", "а"}}, {}},
      {"missing option", {{"TrueOtvet", "5"}, {"1", "а"}}, {""}},
      {"unknown type as choice", {{"TypeOtvet", "9"}, {"TrueOtvet", "1"}, {"1", "а"}}, {"а"}},
      {"multi-scale", {{"TypeOtvet", "7"}, {"TrueOtvet", "1"}, {"1", "а"}}, {"а"}},
      {"typed", {{"TypeOtvet", "1"}, {"KeyBoard", "Москва"}}, {"Москва"}},
      {"ordering", {{"TypeOtvet", "2"}, {"Str", "раз#два##три#"}}, {"раз", "два", "три"}},
      {"matching",
       {{"TypeOtvet", "3"}, {"VOtvetStr", "Москва&Париж"}, {"VSootStr", "Россия#&Франция#"}},
       {"Москва = Россия", "Париж = Франция"}},
      {"matching of two items",
       {{"TypeOtvet", "3"}, {"VOtvetStr", "ab"}, {"VSootStr", "a#b#"}},
       {"ab = a,b"}},
      {"phrase", {{"TypeOtvet", "4"}, {"TextEnd", "конец фразы"}}, {"конец фразы"}},
      {"gallery", {{"TypeOtvet", "5"}, {"ImgOtvet", "1,3"}}, {"1", "3"}},
      {"area", {{"TypeOtvet", "6"}, {"TrueOtvet", "1"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    formats::TCryptMemIniFile test;
    for (const auto& [name, value] : c.keys)
      test.WriteString("В1"_a, rtl::FromUtf8(name), rtl::FromUtf8(value));
    EXPECT_EQ(Utf8(run::RightAnswerLines(test, "В1"_a)), c.right);
  }
  formats::TCryptMemIniFile shortMatching;
  shortMatching.WriteString("В1"_a, "TypeOtvet", "3");
  shortMatching.WriteString("В1"_a, "VOtvetStr", "Москва&Париж"_a);
  shortMatching.WriteString("В1"_a, "VSootStr", "Россия#"_a);
  // VSootStr has one item where VOtvetStr has two, and the missing partner throws.
  EXPECT_ANY_THROW(run::RightAnswerLines(shortMatching, "В1"_a));
}

}  // namespace
