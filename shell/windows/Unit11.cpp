/*
 * Builds the settings window and moves three values between its edits and the settings file in the
 * program's folder. ShowSettings reads the file into the edits and then shows the window modally;
 * the save button writes all three back and closes it. Both find the file through AppDir, which
 * FormCreate copies from the program, so neither works as meant before the form is created.
 */
#include "windows/Unit11.h"

#include "program/shell_program.h"
#include "rtl/errors.h"
#include "rtl/ini.h"
#include "windows/shell_settings.h"

namespace shell {

TForm11::TForm11(ShellProgram& program) : program_(program) {
  Caption = "Настройки тестовой оболочки"_a;
  BorderStyle = ui::bsSingle;
  BorderIcons = ui::biSystemMenu;
  Position = ui::poMainFormCenter;
  SetBounds(0, 0, 360, 172);

  Label1 = Add<ui::TLabel>();
  Label1->Caption = "Путь к сетевой папке:"_a;
  Label1->Left = 12;
  Label1->Top = 12;
  LanPath = Add<ui::TEdit>();
  LanPath->SetBounds(12, 32, 336, 24);
  Label2 = Add<ui::TLabel>();
  Label2->Caption = "IP адрес сервера:"_a;
  Label2->Left = 12;
  Label2->Top = 66;
  ip = Add<ui::TEdit>();
  ip->SetBounds(12, 86, 220, 24);
  Label3 = Add<ui::TLabel>();
  Label3->Caption = "Порт:"_a;
  Label3->Left = 244;
  Label3->Top = 66;
  Port = Add<ui::TEdit>();
  Port->SetBounds(244, 86, 104, 24);
  Button1 = Add<ui::TButton>();
  Button1->Caption = "Сохранить"_a;
  Button1->SetBounds(238, 132, 110, 28);

  OnCreate = [this] { FormCreate(); };
  Button1->OnClick = [this] { Button1Click(); };
}

void TForm11::FormCreate() { AppDir = program_.AppDir; }

void TForm11::ShowSettings() {
  // A failing read is dropped. Each key's default is the edit's current text, so a missing file or
  // key leaves that field as it was.
  rtl::DropErrors([&] {
    rtl::TIniFile file(settings::FileIn(AppDir));
    LanPath->Text = file.ReadString(settings::kSection, settings::kLanPath, LanPath->Text());
    ip->Text = file.ReadString(settings::kSection, settings::kIp, ip->Text());
    Port->Text = file.ReadString(settings::kSection, settings::kPort, Port->Text());
  });
  // The window opens even when reading failed, showing whatever the edits held.
  ShowModal();
}

void TForm11::Button1Click() {
  // Nothing is reported: a folder that cannot be written keeps the file as it was.
  rtl::DropErrors([&] {
    rtl::TIniFile file(settings::FileIn(AppDir));
    file.WriteString(settings::kSection, settings::kLanPath, LanPath->Text());
    file.WriteString(settings::kSection, settings::kIp, ip->Text());
    file.WriteString(settings::kSection, settings::kPort, Port->Text());
  });
  Close();
}

}  // namespace shell
