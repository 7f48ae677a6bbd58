#include "windows/Unit9.h"

#include "program/shell_program.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"

namespace shell {

TForm9::TForm9(ShellProgram& program) : program_(program) {
  Caption = "Блокировка паролем"_a;
  BorderStyle = ui::bsSingle;
  BorderIcons = ui::biSystemMenu;
  Position = ui::poMainFormCenter;
  SetBounds(0, 0, 400, 100);

  Label1 = Add<ui::TLabel>();
  Label1->Caption = "Введите пароль для того чтобы начать тестирование:"_a;
  Label1->SetBounds(10, 10, 0, 16);
  pass = Add<ui::TEdit>();
  pass->PasswordChar = '*';
  pass->SetBounds(10, 34, 380, 21);
  Button1 = Add<ui::TButton>();
  Button1->Caption = "Принять"_a;
  Button1->SetBounds(300, 64, 90, 27);

  OnClose = [this](ui::TCloseAction& action) { FormClose(action); };
  pass->OnKeyDown = [this](int& key, ui::TShiftState) { passKeyDown(key); };
  Button1->OnClick = [this] { Button1Click(); };
}

void TForm9::AskPassword() {
  pass->Clear();
  if (!program_.Packed()) {
    ShowModal();
    return;
  }
  Show();
  program_.Form2->Hide();
}

// The packed shell has nothing to go back to: closing the window, by a wrong password too,
// ends it.
void TForm9::FormClose(ui::TCloseAction&) {
  if (program_.Packed()) program_.EndAtOnce();
}

void TForm9::passKeyDown(int& key) {
  if (key == ui::VK_RETURN) Button1->Click();
}

// Exactly, with case. A wrong password leads back to the test list.
void TForm9::Button1Click() {
  if (pass->Text() != program_.StartPassword) {
    Close();
    return;
  }
  Hide();
  if (program_.Packed()) {
    program_.Form2->Reveal();
    return;
  }
  program_.Form1->Hide();
  program_.Form2->Show();
}

}  // namespace shell
