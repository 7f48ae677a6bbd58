/*
 * Checks the HTML statement. StatementValues turns a StatementRow into eleven cell texts and puts
 * fixed words in place of an empty discipline or author. StatementLines then places two column
 * headings and those values in a fixed page, which is compared byte for byte against a golden
 * file. Escaping of names and headings is checked at fixed line positions.
 */
#include "formats/statement.h"

#include <gtest/gtest.h>

#include <string>

#include "rtl/files.h"
#include "support/source_path.h"

namespace {

using rtl::AnsiString;

// Golden files are found by their path inside the source tree, so the result does not depend on
// the folder the tests run from.
std::string Golden(const char* name) {
  return rtl::ReadWholeFile(
      support::SourceFileName(std::string("tests/shell/formats/golden/") + name));
}

formats::statement::StatementRow SampleRow() {
  return {"05.03.2011", "10:05:33", "Физика"_a,      "Механика"_a, "Иванов И.И."_a, "9А"_a, 7, 3,
          12,           "4,15"_a,   "Петрова А.П."_a};
}

TEST(Statement, OneHeaderRowAndOneDataRowMatchTheGoldenFile) {
  const rtl::TStringList lines = formats::statement::StatementLines(
      "Ф.И.О"_a, "Группа"_a, formats::statement::StatementValues(SampleRow()));
  EXPECT_EQ(lines.Text(), Golden("statement.htm"));
  // Sixteen lines before the cells, two after them.
  ASSERT_EQ(lines.Count(), 16 + 11 + 2);
  EXPECT_EQ(lines[15], "<TR ALIGN=center>");
  EXPECT_EQ(lines[16], "<TD>05.03.2011</TD>");
  EXPECT_EQ(lines[27], "</TR>");
}

TEST(Statement, EmptyDisciplineAndTeacherGetTheirWords) {
  formats::statement::StatementRow row = SampleRow();
  row.discipline = "";
  row.author = "";
  const rtl::TStringList values = formats::statement::StatementValues(row);
  ASSERT_EQ(values.Count(), 11);
  // Index 2 is the discipline and index 10 the author; each has its own fallback word.
  EXPECT_EQ(values[2], "неизвестно"_a);
  EXPECT_EQ(values[10], "отсутствует"_a);
}

TEST(Statement, TextsFromPeopleAndFilesAreEscapedNeverMarkup) {
  formats::statement::StatementRow row = SampleRow();
  row.takerName = "<script>alert(\"x\")</script> & Co"_a;
  const rtl::TStringList lines = formats::statement::StatementLines(
      "<b>Имя</b>"_a, "Группа"_a, formats::statement::StatementValues(row));
  EXPECT_EQ(lines[7], "<TH>&lt;b&gt;Имя&lt;/b&gt;</TH>"_a);
  EXPECT_EQ(lines[20], "<TD>&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; Co</TD>");
}

}  // namespace
