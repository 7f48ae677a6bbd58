// The search window: the rows of the main list that match one criterion, copied into a list
// of their own, from which a protocol opens as from the main list.
#pragma once

#include "rtl/text.h"
#include "ui/comctrls.h"
#include "ui/forms.h"
#include "ui/listview.h"
#include "ui/statusbar.h"
#include "ui/stdctrls.h"

namespace viewer {

class ViewerProgram;

class TFindForm : public ui::TForm {
 public:
  explicit TFindForm(ViewerProgram& program);

  ui::TLabel* Label1;
  ui::TComboBox* parametr;
  ui::TLabel* Label2;
  ui::TEdit* find_edit;
  ui::TComboBox* znak;
  ui::TDateTimePicker* date;
  ui::TButton* find_btn;
  ui::TListView* Find_List;
  ui::TButton* log_btn;
  ui::TButton* close_btn;
  ui::TStatusBar* st_bar;

  // Clears the results, the value and the criterion ("ФИО") and shows the window modally;
  // the comparison, the date and the status keep what they held.
  void ShowSearch();
  void FormCreate();
  void parametrChange();
  void find_btnClick();
  void find_editKeyDown(int& key, ui::TShiftState shift);
  void log_btnClick();
  void Find_ListKeyDown(int& key, ui::TShiftState shift);
  void close_btnClick();

 private:
  void ShowFoundCount();

  ViewerProgram& program_;
  // Counts the searches begun; a search that sees a newer one begun stops.
  int searches_ = 0;
};

}  // namespace viewer
