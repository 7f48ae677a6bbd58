// The protocol window: the report lines of the run and the grade page. The start of a run
// writes the header lines and the settings of the report here.
#pragma once

#include <vector>

#include "rtl/stringlist.h"
#include "rtl/text.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace shell {

class ShellProgram;

class TForm4 : public ui::TForm {
 public:
  // The protocol window reaches no other window yet.
  explicit TForm4(ShellProgram&);

  ui::TPanel* GradePanel;
  ui::TLabel* Label1;  // "Тестирование завершено!"
  ui::TLabel* Label2;
  ui::TLabel* fio;
  ui::TLabel* group;
  ui::TLabel* Label3;  // "Баллы в процентах ="
  ui::TLabel* porog;
  ui::TLabel* res;
  ui::TListBox* Report;       // the report lines; question lines carry their number
  ui::TMemo* psyreport;       // the range text of a "PSY" test, in Report's place
  ui::TListBox* MTestReport;  // the scales of an "M" test, in Report's place

  // The second line list of "MARKETING" tests.
  rtl::TStringList Hide_Report;

  // Settings of the run, each kept when a test lacks its key.
  bool WrongLinesColored = false;      // "Svet"
  rtl::AnsiString WrongLineColorText;  // "ColorProtocol"
  bool AnswerReviewOn = false;         // "Protocol" is "da"
  rtl::AnsiString AutoSaveFolder;      // "AutoSavePath"

  // The controls that take the test's font.
  std::vector<ui::TControl*> TestFontControls() const;

  void FormClose(ui::TCloseAction& action);
  void FormActivate();
};

}  // namespace shell
