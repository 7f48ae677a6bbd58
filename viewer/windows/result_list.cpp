#include "result_list.h"

#include <QFontMetrics>
#include <QTableView>

#include <algorithm>

namespace viewer {

namespace {

// A column at least as wide as the widest text it holds in the list's font, so that a date
// and a time are never cut, whatever font stands in for the one the widths were chosen for.
int FittedWidth(const ui::TListView& list, int width, const char* widest) {
  const QFontMetrics metrics(list.View()->font());
  return std::max(width, metrics.horizontalAdvance(QString::fromUtf8(widest)) + 12);
}

}  // namespace

void PrepareResultList(ui::TListView& list, int nameWidth) {
  list.GridLines = true;
  list.SortType = ui::stText;
  struct Column {
    const char* caption;
    int width;
  };
  for (const Column& c :
       {Column{"ФИО", nameWidth}, Column{"Группа", 90}, Column{"Название теста", 165},
        Column{"Дата", FittedWidth(list, 70, "00.00.0000")},
        Column{"Время", FittedWidth(list, 70, "00:00:00")}, Column{"Верно", 60},
        Column{"Неверно", 60}, Column{"%", 50}}) {
    ui::TListColumn* column = list.Columns->Add();
    column->Caption = rtl::FromUtf8(c.caption);
    column->Width = c.width;
  }
}

void AddResultRow(ui::TListView& list, const ResultRow& row) {
  ui::TListItem* item = list.Items->Add();
  item->Caption = row.name;
  for (const rtl::AnsiString& cell : row.cells) item->SubItems->Add(cell);
}

ResultRow ResultRowOf(const ui::TListItem& item) {
  ResultRow row{item.Caption, {}};
  for (int c = 0; c < kResultCells && c < item.SubItems->Count; ++c)
    row.cells[std::size_t(c)] = item.SubItems->Strings[c];
  return row;
}

}  // namespace viewer
