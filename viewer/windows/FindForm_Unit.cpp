/*
 * Runs the search window. The user picks a criterion, a comparison and a value, and find_btnClick
 * passes the main window's result rows through a RowFilter into Find_List. parametrChange swaps
 * the value controls to suit the criterion: the date picker for dates, and for numbers the
 * comparison box beside a narrowed edit. A search counter, checked each time messages run between
 * rows, lets a newer search or the program's end abandon an older one. A found row's protocol
 * opens through the main window.
 */
#include "FindForm_Unit.h"

#include <optional>
#include <vector>

#include "MainForm_Unit.h"
#include "result_list.h"
#include "rtl/clock.h"
#include "rtl/convert.h"
#include "rtl/errors.h"
#include "search/result_search.h"
#include "viewer_program.h"

namespace viewer {

namespace {

// Thrown out of a search that a newer search or the program's end has overtaken.
struct SearchOvertaken {};

}  // namespace

TFindForm::TFindForm(ViewerProgram& program) : program_(program) {
  Caption = "Поиск"_a;
  BorderStyle = ui::bsSingle;
  BorderIcons = ui::biSystemMenu;
  Position = ui::poMainFormCenter;
  SetBounds(0, 0, 792, 440);

  // The prompts above the controls they are for; the value controls stand where the criterion
  // puts them.
  Label1 = ui::AddLabel(*this, 8, 10, "Выберите параметр для поиска:"_a);
  parametr = Add<ui::TComboBox>();
  parametr->SetBounds(8, 30, 200, 24);
  // Added in SearchCriterion order, so ItemIndex casts straight to the enum; the comparisons below
  // follow SearchComparison the same way.
  for (const char* criterion : {"ФИО", "Группа", "Название теста", "Дата", "Верно", "Неверно", "%"})
    parametr->Items->Add(rtl::FromUtf8(criterion));
  parametr->ItemIndex = kByName;
  Label2 = ui::AddLabel(*this, 533, 10, "Введите значение для поиска:"_a);
  znak = Add<ui::TComboBox>();
  znak->SetBounds(533, 30, 52, 24);
  for (const char* comparison : {"=", "<", ">", "<=", ">="}) znak->Items->Add(comparison);
  znak->ItemIndex = kEqual;
  znak->Visible = false;
  find_edit = Add<ui::TEdit>();
  find_edit->SetBounds(533, 30, 148, 24);
  date = Add<ui::TDateTimePicker>();
  date->SetBounds(533, 30, 148, 24);
  date->Visible = false;
  find_btn = Add<ui::TButton>();
  find_btn->Caption = "Найти!"_a;
  find_btn->SetBounds(690, 29, 94, 26);

  Find_List = Add<ui::TListView>();
  Find_List->SetBounds(8, 64, 776, 312);
  PrepareResultList(*Find_List, kFoundNameColumnWidth);

  log_btn = Add<ui::TButton>();
  log_btn->Caption = "Протокол"_a;
  log_btn->SetBounds(590, 384, 94, 26);
  close_btn = Add<ui::TButton>();
  close_btn->Caption = "Закрыть"_a;
  close_btn->SetBounds(690, 384, 94, 26);

  st_bar = Add<ui::TStatusBar>();
  st_bar->Panels->Add();
  // The panel added above must exist before the count is written into Panels->Items[0].
  ShowFoundCount();

  OnCreate = [this] { FormCreate(); };
  parametr->OnChange = [this] { parametrChange(); };
  find_btn->OnClick = [this] { find_btnClick(); };
  find_edit->OnKeyDown = [this](int& key, ui::TShiftState shift) { find_editKeyDown(key, shift); };
  date->OnKeyDown = [this](int& key, ui::TShiftState shift) { find_editKeyDown(key, shift); };
  log_btn->OnClick = [this] { log_btnClick(); };
  Find_List->OnDblClick = [this] { log_btnClick(); };
  Find_List->OnKeyDown = [this](int& key, ui::TShiftState shift) { Find_ListKeyDown(key, shift); };
  close_btn->OnClick = [this] { close_btnClick(); };
}

void TFindForm::FormCreate() { date->DateTime = rtl::Now(); }

void TFindForm::ShowSearch() {
  Find_List->Items->Clear();
  parametr->ItemIndex = kByName;
  find_edit->Clear();
  // Lays the value controls out for the name criterion just set.
  parametrChange();
  ShowModal();
}

void TFindForm::parametrChange() {
  const int criterion = parametr->ItemIndex;
  const bool byDate = criterion == kByDate;
  const bool byNumber = criterion == kByRight || criterion == kByWrong || criterion == kByPercent;
  date->Visible = byDate;
  znak->Visible = byNumber;
  find_edit->Visible = !byDate;
  // For numbers the edit narrows to sit right of the comparison box, which spans 533 to 585.
  if (byNumber)
    find_edit->SetBounds(589, 30, 92, 24);
  else
    find_edit->SetBounds(533, 30, 148, 24);
  find_edit->Clear();
}

// A numeric search whose value or one of whose cells is no integer finds nothing.
void TFindForm::find_btnClick() {
  // Each click takes a new number; when messages run and a click made meanwhile has changed it,
  // this search gives up.
  const int search = ++searches_;
  auto letMessagesRun = [&] {
    program_.Application.ProcessMessages();
    // Thrown so that it leaves both loops at once and is caught below.
    if (searches_ != search || program_.Application.Terminated()) throw SearchOvertaken{};
  };
  Find_List->Items->Clear();
  const ui::TListItems& rows = *program_.MainForm->Logs_List->Items;
  std::vector<ResultRow> found;
  try {
    SearchQuery query;
    query.criterion = SearchCriterion(parametr->ItemIndex());
    query.comparison = SearchComparison(znak->ItemIndex());
    query.value = find_edit->Text;
    query.date = date->DateTime;
    // Built inside the try: a numeric value that is no integer throws EConvertError here, and the
    // search finds nothing.
    const RowFilter filter(query);
    for (int i = 0; i < rows.Count; ++i) {
      letMessagesRun();
      ResultRow row = ResultRowOf(*rows.Item[i]());
      if (filter.Matches(row)) found.push_back(std::move(row));
    }
    // Matches are gathered first and then added in one update, so the list redraws once.
    Find_List->Items->BeginUpdate();
    for (const ResultRow& row : found) {
      letMessagesRun();
      AddResultRow(*Find_List, row);
    }
    Find_List->Items->EndUpdate();
  } catch (const SearchOvertaken&) {
    Find_List->Items->EndUpdate();
    return;
  } catch (const rtl::EConvertError&) {
    // Find_List was cleared before the try, so a failed conversion leaves it empty and the count
    // reads 0.
    found.clear();
  }
  Find_List->SetFocus();
  // Selecting the first match lets Enter or the Protocol button open it at once.
  if (Find_List->Items->Count > 0) Find_List->Selected = Find_List->Items->Item[0];
  ShowFoundCount();
}

void TFindForm::find_editKeyDown(int& key, ui::TShiftState) {
  if (key == ui::VK_RETURN) find_btnClick();
}

void TFindForm::log_btnClick() {
  if (Find_List->Items->Count == 0) return;
  Find_List->SetFocus();
  // Nothing opens when no row is selected.
  if (const ui::TListItem* selected = Find_List->Selected)
    program_.MainForm->ShowProtocolOf(ResultRowOf(*selected));
}

void TFindForm::Find_ListKeyDown(int& key, ui::TShiftState) {
  if (key == ui::VK_RETURN) log_btnClick();
}

void TFindForm::close_btnClick() { Close(); }

void TFindForm::ShowFoundCount() {
  // For example, three matches show "Найдено: 3".
  st_bar->Panels->Items[0]()->Text = "Найдено: "_a + rtl::IntToStr(Find_List->Items->Count);
}

}  // namespace viewer
