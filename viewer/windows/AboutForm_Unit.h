// The viewer's about box: the logo, the program's name, the maker's lines and contacts.
#pragma once

#include "rtl/text.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace viewer {

class ViewerProgram;

class TAboutForm : public ui::TForm {
 public:
  static rtl::AnsiString HomePage();
  static rtl::AnsiString SupportEmail();

  explicit TAboutForm(ViewerProgram& program);

  ui::TImage* Image1;
  ui::TLabel* Label1;        // "Программа - Scorvane"
  ui::TLabel* Label2;        // the author line
  ui::TLabel* Label3;        // the copyright line
  ui::TGroupBox* GroupBox1;  // "Контактная информация"
  ui::TLabel* Label4;        // "Home Page  - "
  ui::TLabel* Label6;        // the home-page link
  ui::TLabel* Label5;        // "EmailSupport -"
  ui::TLabel* Label9;        // the e-mail link
  ui::TLabel* Label7;        // "ICQ Support - "
  ui::TLabel* Label8;        // the messenger number

  void Label6Click();
  void Label9Click();
};

}  // namespace viewer
