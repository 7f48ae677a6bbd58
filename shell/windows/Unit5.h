// The about box: the program's name and the maker's contact links.
#pragma once

#include "rtl/text.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace shell {

class ShellProgram;

class TForm5 : public ui::TForm {
 public:
  // The contact addresses of the deliverable.
  static rtl::AnsiString HomePage();
  static rtl::AnsiString SupportEmail();

  explicit TForm5(ShellProgram& program);

  ui::TImage* Image1;
  ui::TLabel* Label1;  // "Программа - Quivora"
  ui::TLabel* Label2;
  ui::TLabel* Label3;
  ui::TGroupBox* GroupBox1;        // "Контактная информация"
  ui::TLabel* Label4;              // "Home Page  - "
  ui::TLabel* Label6;              // the home-page link
  ui::TLabel* Label5;              // "EmailSupport -"
  ui::TLabel* Label9;              // the e-mail link
  ui::TLabel* Label7;              // "ICQ Support - "
  ui::TLabel* Label8;              // the messenger number
  ui::TButton* BitBtn2 = nullptr;  // "Закрыть "; the packed shell's box has none

  void FormActivate();
  void Label6Click();
  void Label9Click();
  void BitBtn2Click();
};

}  // namespace shell
