// The export of the live table as a text report or an HTML table.
#include "Unit1.h"
#include "formats/live_result_message.h"
#include "formats/statement.h"
#include "rtl/stringlist.h"
#include "server_program.h"

namespace server {

namespace {

// Values of the save dialog's FilterIndex, counted from 1 in the order of the Filter text: text,
// then HTML.
enum ExportFilter { kTextFilter = 1, kHtmlFilter = 2 };

void Saved(const ui::TForm* owner) {
  ui::Application->Dialogs().MessageBox(owner, "Успешно сохранено!"_a, ServerBoxCaption(),
                                        ui::BoxKind::Information);
}

}  // namespace

// For a position such as "3\10" this returns "10"; a cell with no separator is returned whole.
rtl::AnsiString TForm1::QuestionCountOf(const ui::TListItem& row) {
  const rtl::AnsiString position = row.SubItems->Strings[kQuestionCell];
  const std::size_t separator = position.find(formats::live::kPositionSeparator);
  return separator == rtl::AnsiString::npos ? position : position.substr(separator + 1);
}

void TForm1::exportClick() {
  // An empty table gets a warning and no save dialog.
  if (List->Items->Count == 0) {
    ui::Application->Dialogs().MessageBox(this, "Внимание! База пуста !"_a, ServerBoxCaption(),
                                          ui::BoxKind::Warning);
    return;
  }
  if (!save->Execute()) return;
  // The filter chosen decides, whatever the name's extension.
  if (save->FilterIndex == kTextFilter) ExportToText(save->FileName);
  // Only indexes 1 and 2 are handled; any other index writes nothing and shows no message.
  if (save->FilterIndex == kHtmlFilter) ExportToHtml(save->FileName);
}

void TForm1::ExportToText(const rtl::AnsiString& fileName) {
  rtl::TStringList buffer;
  // Lines handed over meanwhile are applied between the rows; a row they add is not exported.
  const int rows = List->Items->Count;
  for (int i = 0; i < rows; ++i) {
    // Each row gives waiting events a chance to run, so clicks and posted turns carry on during a
    // long export.
    ui::Application->ProcessMessages();
    const ui::TListItem& row = *List->Items->Item[i]();
    const ui::TStrings& cells = *row.SubItems;
    buffer.Add("ФИО = "_a + row.Caption());
    buffer.Add("Название теста = "_a + cells.Strings[kTestNameCell]);
    buffer.Add("Количество вопросов = "_a + QuestionCountOf(row));
    buffer.Add("Верные ответы = "_a + cells.Strings[kRightCell]);
    buffer.Add("Неверные ответы = "_a + cells.Strings[kWrongCell]);
    buffer.Add("Количество баллов = "_a + cells.Strings[kPointsCell]);
    // The percent cell holds the bare number; the sign is added here, as in the HTML cell.
    buffer.Add("Баллы в процентах = "_a + cells.Strings[kPercentCell] + "%");
    buffer.Add("Оценка = "_a + cells.Strings[kGradeCell]);
    buffer.Add("------------------------");
  }
  buffer.SaveToFile(fileName);
  Saved(this);
}

void TForm1::ExportToHtml(const rtl::AnsiString& fileName) {
  rtl::TStringList buffer;
  // The header names the same eight columns, in the same order, as each data row below.
  for (const char* line :
       {"<title>Quivora - Server</title>", "<table border=\"1\">", "<TR>", "<TH>ФИО</TH>",
        "<TH>Название теста</TH>", "<TH>Количество вопросов</TH>", "<TH>Верные ответы</TH>",
        "<TH>Неверные ответы</TH>", "<TH>Количество баллов</TH>", "<TH>Баллы в процентах</TH>",
        "<TH>Оценка</TH>", "</TR>"})
    buffer.Add(rtl::FromUtf8(line));
  // Names and cells come from the peers: escaped, so that none is taken for markup.
  auto cell = [](std::string_view text, std::string_view after = {}) {
    // after is appended unescaped, so only fixed text such as "%" belongs there.
    return "<TD>" + formats::statement::HtmlEscape(text) + rtl::AnsiString(after) + "</TD>";
  };
  for (int i = 0; i < List->Items->Count; ++i) {
    const ui::TListItem& row = *List->Items->Item[i]();
    const ui::TStrings& cells = *row.SubItems;
    buffer.Add("<TR ALIGN=center>");
    buffer.Add(cell(row.Caption()));
    buffer.Add(cell(cells.Strings[kTestNameCell]()));
    buffer.Add(cell(QuestionCountOf(row)));
    buffer.Add(cell(cells.Strings[kRightCell]()));
    buffer.Add(cell(cells.Strings[kWrongCell]()));
    buffer.Add(cell(cells.Strings[kPointsCell]()));
    buffer.Add(cell(cells.Strings[kPercentCell](), "%"));
    buffer.Add(cell(cells.Strings[kGradeCell]()));
    buffer.Add("</TR>");
  }
  buffer.Add("</TABLE>");
  // The whole report is built in memory and written in one call, and Saved confirms it afterwards.
  buffer.SaveToFile(fileName);
  Saved(this);
}

}  // namespace server
