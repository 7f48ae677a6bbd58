#include "Unit2.h"

#include "pictures.h"
#include "rtl/process.h"
#include "server_program.h"
#include "ui/bitmap.h"

namespace server {

namespace {

ui::TLabel* AddLabel(ui::TControl& parent, int left, int top, const rtl::AnsiString& caption) {
  auto* label = parent.Add<ui::TLabel>();
  label->Caption = caption;
  label->Left = left;
  label->Top = top;
  return label;
}

// A link right of its label.
ui::TLabel* AddLink(ui::TControl& parent, const ui::TLabel& label, const rtl::AnsiString& caption) {
  ui::TLabel* link = AddLabel(parent, label.Left + label.Width + 4, label.Top, caption);
  link->Font->Color = ui::clBlue;
  link->Cursor = ui::crHandPoint;
  return link;
}

}  // namespace

rtl::AnsiString TForm2::HomePage() { return "https://quivora.test/"_a; }
rtl::AnsiString TForm2::SupportEmail() { return "help@quivora.test"_a; }

TForm2::TForm2(ServerProgram&) {
  Caption = "О программе"_a;
  BorderStyle = ui::bsSingle;
  BorderIcons = ui::biSystemMenu;
  Position = ui::poMainFormCenter;
  SetBounds(0, 0, 300, 200);

  Image1 = Add<ui::TImage>();
  Image1->SetBounds(12, 12, 64, 64);
  Image1->Picture = ui::DecodeImage(pictures::kLogo);
  Label1 = AddLabel(*this, 88, 14, "Quivora Server"_a);
  Label1->Font->Size = 11;
  Label1->Font->Style = ui::fsBold;
  Label2 = AddLabel(*this, 88, 40, "Автор: разработчики Quivora"_a);
  Label3 = AddLabel(*this, 88, 60, "© Quivora, 2026. Все права защищены."_a);

  GroupBox1 = Add<ui::TGroupBox>();
  GroupBox1->Caption = "Контактная информация"_a;
  GroupBox1->SetBounds(8, 88, 284, 100);
  Label4 = AddLabel(*GroupBox1, 10, 24, "Home Page  - "_a);
  Label6 = AddLink(*GroupBox1, *Label4, HomePage());
  Label5 = AddLabel(*GroupBox1, 10, 48, "EmailSupport -"_a);
  Label9 = AddLink(*GroupBox1, *Label5, SupportEmail());
  Label7 = AddLabel(*GroupBox1, 10, 72, "ICQ Support - "_a);
  Label8 = AddLabel(*GroupBox1, Label7->Left + Label7->Width + 4, 72, "000-000-000"_a);

  Label6->OnClick = [this] { Label6Click(); };
  Label9->OnClick = [this] { Label9Click(); };
}

// What the desktop does with a link is its own affair; a failure is not reported.
void TForm2::Label6Click() { rtl::OpenWithDesktop(HomePage()); }

void TForm2::Label9Click() { rtl::OpenWithDesktop("mailto:"_a + SupportEmail()); }

}  // namespace server
