// The settings window: the base folder of the tests and the testing server's address, written
// to "settings.ini".
#pragma once

#include "rtl/text.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace shell {

class ShellProgram;

class TForm11 : public ui::TForm {
 public:
  explicit TForm11(ShellProgram& program);

  ui::TLabel* Label1;
  ui::TEdit* LanPath;
  ui::TLabel* Label2;
  ui::TEdit* ip;
  ui::TLabel* Label3;
  ui::TEdit* Port;
  ui::TButton* Button1;  // "Сохранить"

  rtl::AnsiString AppDir;

  // Shows the window modally with the values of "settings.ini"; a missing key keeps the field.
  void ShowSettings();

  void FormCreate();
  void Button1Click();

 private:
  ShellProgram& program_;
};

}  // namespace shell
