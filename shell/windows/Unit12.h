// The instruction window: the test's instruction as plain text or HTML, and the tick that lets
// the taker start.
#pragma once

#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"
#include "ui/webbrowser.h"

namespace shell {

class ShellProgram;

class TForm12 : public ui::TForm {
 public:
  explicit TForm12(ShellProgram& program);

  ui::TPanel* BottomPanel;
  ui::TCheckBox* yes;  // "С инструкцией ознакомлен (а)"
  ui::TButton* closebutton;
  ui::TButton* Load;  // hidden: writes Ins into InsHtml
  ui::TMemo* Ins;
  ui::TWebBrowser* InsHtml;

  // The test's instruction ("Ins", lines separated by "#") in the test's font; shown as HTML
  // when the test's "HTML" is 1.
  void PrepareInstruction(const rtl::AnsiString& ins, int htmlMode);

  void yesClick();
  void closebuttonClick();
  void LoadClick();

 private:
  ShellProgram& program_;
};

}  // namespace shell
