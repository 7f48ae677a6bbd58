// The HTML statement of a run: a table of one header row and one data row, a Windows-1251
// text of lines each followed by CR LF. Captions and values come from people and files, so
// they are HTML-escaped.
#pragma once

#include <string_view>

#include "rtl/stringlist.h"
#include "rtl/text.h"

namespace formats::statement {

// "&", "<", ">" and '"' as character references; every other byte as it is.
rtl::AnsiString HtmlEscape(std::string_view text);

// The eleven values of the data row, in the order of the header cells.
struct StatementRow {
  rtl::AnsiString date, time;
  rtl::AnsiString discipline;  // "неизвестно" when empty
  rtl::AnsiString testName, takerName, group;
  int right = 0, wrong = 0, points = 0;
  rtl::AnsiString grade;
  rtl::AnsiString author;  // "отсутствует" when empty
};
// The row's values as lines, the defaults put in.
rtl::TStringList StatementValues(const StatementRow& row);

// The statement's lines for the captions of the name and group fields and the values of the
// data row (one cell per line).
rtl::TStringList StatementLines(std::string_view nameCaption, std::string_view groupCaption,
                                const rtl::TStringList& values);

}  // namespace formats::statement
