// What the main window's list and the search window's list of results share: their columns,
// their look, and the way a result row goes in and comes out.
#pragma once

#include "protocols/protocol_folder.h"
#include "ui/listview.h"

namespace viewer {

inline constexpr int kMainNameColumnWidth = 250;
inline constexpr int kFoundNameColumnWidth = 183;

// Grid lines, rows kept in the order of their names, and the eight columns "ФИО" (nameWidth
// wide), "Группа", "Название теста", "Дата", "Время", "Верно", "Неверно" and "%".
void PrepareResultList(ui::TListView& list, int nameWidth);
// A new row of the list: the name, then the cells.
void AddResultRow(ui::TListView& list, const ResultRow& row);
// The row that a list item shows; cells it lacks are empty.
ResultRow ResultRowOf(const ui::TListItem& item);

}  // namespace viewer
