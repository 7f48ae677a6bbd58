/*
 * Asks for the exit password. Both "Принять" and Enter in the field compare the typed text with
 * the run state's ExitPassword. A match ends the program at once. Anything else just closes this
 * box, and the program keeps running.
 */
#include "windows/Unit6.h"

#include "program/shell_program.h"
#include "windows/Unit3.h"

namespace shell {

TForm6::TForm6(ShellProgram& program) : program_(program) {
  Caption = "Выход из программы"_a;
  BorderStyle = ui::bsSingle;
  BorderIcons = ui::biSystemMenu;
  Position = ui::poScreenCenter;
  Font->Name = "Tahoma"_a;
  Font->Size = 8;  // 11 pixels on a 96 dpi screen
  // Wider than on Windows: the fonts that stand in for Tahoma here need the room.
  SetBounds(0, 0, 270, 78);

  Label1 = Add<ui::TLabel>();
  Label1->Caption = "Введите пароль для выхода из программы:"_a;
  Label1->SetBounds(8, 8, 0, 0);
  pass = Add<ui::TEdit>();
  pass->PasswordChar = '*';
  pass->SetBounds(8, 26, 254, 21);
  Button1 = Add<ui::TButton>();
  Button1->Caption = "Принять"_a;
  Button1->SetBounds(270 - 8 - 75, 51, 75, 23);

  OnActivate = [this] { FormActivate(); };
  Button1->OnClick = [this] { Button1Click(); };
  pass->OnKeyDown = [this](int& key, ui::TShiftState shift) { passKeyDown(key, shift); };
}

void TForm6::FormActivate() { HideTaskbarButton(); }

void TForm6::Button1Click() {
  // The comparison is exact, with no trimming or case folding.
  if (pass->Text == program_.State.ExitPassword)
    program_.EndAtOnce();
  else
    Close();
}

void TForm6::passKeyDown(int& key, ui::TShiftState) {
  // Enter goes through Button1's own click, so both ways run the same check.
  if (key == ui::VK_RETURN) Button1->Click();
}

}  // namespace shell
