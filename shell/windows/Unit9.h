// The start-password window, shown over the test list when the chosen test has a password.
#pragma once

#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace shell {

class ShellProgram;

class TForm9 : public ui::TForm {
 public:
  explicit TForm9(ShellProgram& program);

  ui::TLabel* Label1;
  ui::TEdit* pass;
  ui::TButton* Button1;  // "Принять"

  // Shows the window with an empty password field: modally over the test list, or in the
  // packed shell in place of its personal data.
  void AskPassword();

  void FormClose(ui::TCloseAction& action);
  void passKeyDown(int& key);
  void Button1Click();

 private:
  ShellProgram& program_;
};

}  // namespace shell
