// The exit password dialog: the program ends only when the test's exit password is typed.
#pragma once

#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace shell {

class ShellProgram;

class TForm6 : public ui::TForm {
 public:
  explicit TForm6(ShellProgram& program);

  ui::TLabel* Label1;  // "Введите пароль для выхода из программы:"
  ui::TEdit* pass;
  ui::TButton* Button1;  // "Принять"

  void FormActivate();
  // The right password ends the program at once; a wrong one closes the dialog, silently.
  void Button1Click();
  void passKeyDown(int& key, ui::TShiftState shift);

 private:
  ShellProgram& program_;
};

}  // namespace shell
