/*
 * Produces the statement table as a list of HTML lines. StatementValues puts a row's eleven values
 * in column order and fills in defaults for an empty discipline or author. StatementLines writes
 * eleven header cells, then one data cell per value, with every text passed through HtmlEscape.
 * Cells are placed by position only, so the values must come in the header's column order.
 */
#include "formats/statement.h"

#include "rtl/convert.h"

namespace formats::statement {

rtl::AnsiString HtmlEscape(std::string_view text) {
  rtl::AnsiString escaped;
  // The input size is only a lower bound, since each escaped character adds several bytes.
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        // Apostrophes and every other byte, Cyrillic ones included, pass through unchanged.
        escaped += c;
    }
  }
  return escaped;
}

rtl::TStringList StatementValues(const StatementRow& row) {
  rtl::TStringList values;
  values.Add(row.date);
  values.Add(row.time);
  values.Add(row.discipline.empty() ? "неизвестно"_a : row.discipline);
  values.Add(row.testName);
  values.Add(row.takerName);
  values.Add(row.group);
  values.Add(rtl::IntToStr(row.right));
  values.Add(rtl::IntToStr(row.wrong));
  values.Add(rtl::IntToStr(row.points));
  values.Add(row.grade);
  values.Add(row.author.empty() ? "отсутствует"_a : row.author);
  return values;
}

rtl::TStringList StatementLines(std::string_view nameCaption, std::string_view groupCaption,
                                const rtl::TStringList& values) {
  auto cell = [](std::string_view tag, std::string_view text) {
    return "<" + rtl::AnsiString(tag) + ">" + HtmlEscape(text) + "</" + rtl::AnsiString(tag) + ">";
  };
  rtl::TStringList lines;
  lines.Add("<title>Ведомость</title>"_a);
  lines.Add("<table border=\"1\">");
  lines.Add("<TR>");
  for (const rtl::AnsiString& heading : {"Дата"_a, "Время"_a, "Дисциплина"_a, "Тема"_a})
    lines.Add(cell("TH", heading));
  // The caller's name and group captions fill the fifth and sixth columns, matching takerName and
  // group in the data row.
  lines.Add(cell("TH", nameCaption));
  lines.Add(cell("TH", groupCaption));
  for (const rtl::AnsiString& heading :
       {"Верные ответы"_a, "Неверные ответы"_a, "Баллы"_a, "Оценка"_a, "Преподаватель"_a})
    lines.Add(cell("TH", heading));
  lines.Add("</TR>");
  lines.Add("<TR ALIGN=center>");
  for (int i = 0; i < values.Count(); ++i) lines.Add(cell("TD", values[i]));
  lines.Add("</TR>");
  lines.Add("</TABLE>");
  return lines;
}

}  // namespace formats::statement
