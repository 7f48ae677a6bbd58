// The name completion: text added to a taker's name, written into the protocol's name line
// and its file name.
#pragma once

#include "rtl/text.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace viewer {

class ViewerProgram;

class TAddForm : public ui::TForm {
 public:
  explicit TAddForm(ViewerProgram& program);

  ui::TLabel* fio_label;
  ui::TEdit* add_edit;
  ui::TButton* add_btn;
  ui::TButton* close_btn;

  // Shows the window modally for a row of this name, the added text cleared.
  void ShowFor(const rtl::AnsiString& name);
  void FormActivate();
  void add_editChange();
  void add_editKeyDown(int& key, ui::TShiftState shift);
  void add_btnClick();
  void close_btnClick();

 private:
  static constexpr int kNarrowest = 420;  // the width for names that fit it
  void FitToName();

  ViewerProgram& program_;
  rtl::AnsiString name_;  // the row's name as it is
};

}  // namespace viewer
