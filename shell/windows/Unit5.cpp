#include "windows/Unit5.h"

#include "program/shell_program.h"
#include "rtl/process.h"
#include "ui/bitmap.h"
#include "windows/pictures.h"

namespace shell {

namespace {

// The fonts of the box are given in pixels: 11 px is 8 points on a 96 dpi screen, 13 px 10.
constexpr int kTextPoints = 8;
constexpr int kTitlePoints = 10;

}  // namespace

rtl::AnsiString TForm5::HomePage() { return "https://quivora.test/"_a; }
rtl::AnsiString TForm5::SupportEmail() { return "help@quivora.test"_a; }

TForm5::TForm5(ShellProgram&) {
  Caption = "О программе"_a;
  BorderStyle = ui::bsSingle;
  BorderIcons = ui::biSystemMenu;
  Position = ui::poScreenCenter;
  Font->Name = "Tahoma"_a;
  Font->Size = kTextPoints;
  SetBounds(0, 0, 229, 213);

  Image1 = Add<ui::TImage>();
  Image1->SetBounds(8, 10, 32, 32);
  Image1->Picture = ui::DecodeImage(pictures::kAbout);
  auto titleFont = [](ui::TLabel* label) {
    label->Font->Size = kTitlePoints;
    label->Font->Style = ui::fsBold;
  };
  Label1 = ui::AddLabel(*this, 48, 8, "Программа - Quivora"_a);
  titleFont(Label1);
  Label2 = ui::AddLabel(*this, 48, 28, "Тестовая оболочка"_a);
  titleFont(Label2);
  Label3 = ui::AddLabel(*this, 48, 48, "Версия 0.1"_a);
  titleFont(Label3);

  GroupBox1 = Add<ui::TGroupBox>();
  GroupBox1->Caption = "Контактная информация"_a;
  GroupBox1->Font->Color = ui::clBlue;
  GroupBox1->SetBounds(8, 76, 213, 92);
  Label4 = ui::AddLabel(*GroupBox1, 8, 22, "Home Page  - "_a);
  Label6 = ui::AddLink(*GroupBox1, *Label4, "quivora.test"_a);
  Label5 = ui::AddLabel(*GroupBox1, 8, 44, "EmailSupport -"_a);
  Label9 = ui::AddLink(*GroupBox1, *Label5, SupportEmail());
  Label7 = ui::AddLabel(*GroupBox1, 8, 66, "ICQ Support - "_a);
  Label8 = ui::AddLabel(*GroupBox1, Label7->Left + Label7->Width + 4, 66, "000-000-000"_a);
  for (ui::TLabel* plain : {Label4, Label5, Label7, Label8}) plain->Font->Color = ui::clBlack;

  BitBtn2 = Add<ui::TButton>();
  BitBtn2->Caption = "Закрыть "_a;
  BitBtn2->SetBounds(229 - 8 - 81, 213 - 8 - 25, 81, 25);

  OnActivate = [this] { FormActivate(); };
  Label6->OnClick = [this] { Label6Click(); };
  Label9->OnClick = [this] { Label9Click(); };
  BitBtn2->OnClick = [this] { BitBtn2Click(); };
}

void TForm5::FormActivate() { HideTaskbarButton(); }

// What the desktop does with a link is its own affair; a failure is not reported.
void TForm5::Label6Click() { rtl::OpenWithDesktop(HomePage()); }

void TForm5::Label9Click() { rtl::OpenWithDesktop("mailto:"_a + SupportEmail()); }

void TForm5::BitBtn2Click() { Close(); }

}  // namespace shell
