// The matching dialog: the right-hand items chosen for one left item of a matching question.
#pragma once

#include "rtl/stringlist.h"
#include "rtl/text.h"
#include "run/run_state.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace shell {

class TForm13 : public ui::TForm {
 public:
  TForm13();

  ui::TPanel* TopPanel;
  ui::TLabel* Label1;  // "Укажите соответствия для варианта ответа:"
  ui::TLabel* variant;  // the left item
  ui::TCheckListBox* CheckListBox;
  ui::TPanel* BottomPanel;
  ui::TButton* Button1;  // "OK"
  ui::TEdit* trueline;   // hidden

  // Opens the dialog for the left item: offered are the right-hand items, rows and answers
  // the rows answered so far and their answers ("#"-terminated), which "OK" updates.
  void ShowFor(const rtl::AnsiString& item, const rtl::TStringList& offered, rtl::TStringList& rows,
               rtl::TStringList& answers);

  // The test's font on the list of right-hand items.
  void ApplyTestFont(const run::TestFont& font, ui::TColor color);

  void Button1Click();

 private:
  rtl::TStringList* rows_ = nullptr;
  rtl::TStringList* answers_ = nullptr;
};

}  // namespace shell
