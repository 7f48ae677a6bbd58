// The about box: the program's name and the maker's contact links.
#pragma once

#include "about/about_box.h"
#include "ui/stdctrls.h"

namespace shell {

class ShellProgram;

class TForm5 : public about::TAboutBox {
 public:
  explicit TForm5(ShellProgram& program);

  ui::TButton* BitBtn2 = nullptr;  // "Закрыть "; the packed shell's box has none

  void FormActivate();
  void BitBtn2Click();
};

}  // namespace shell
