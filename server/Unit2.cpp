#include "Unit2.h"

#include <algorithm>

#include "pictures.h"
#include "rtl/process.h"
#include "server_program.h"
#include "ui/bitmap.h"

namespace server {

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
  Label1 = ui::AddLabel(*this, 88, 14, "Quivora Server"_a);
  Label1->Font->Size = 11;
  Label1->Font->Style = ui::fsBold;
  Label2 = ui::AddLabel(*this, 88, 40, "Автор: разработчики Quivora"_a);
  Label3 = ui::AddLabel(*this, 88, 60, "© Quivora, 2026. Все права защищены."_a);

  // As wide as its longest line, in whatever font stands in for the one it was drawn for.
  Width = std::max({300, Label1->Left + Label1->Width, Label3->Left + Label3->Width}) + 12;
  GroupBox1 = Add<ui::TGroupBox>();
  GroupBox1->Caption = "Контактная информация"_a;
  GroupBox1->SetBounds(8, 88, Width - 16, 100);
  Label4 = ui::AddLabel(*GroupBox1, 10, 24, "Home Page  - "_a);
  Label6 = ui::AddLink(*GroupBox1, *Label4, HomePage());
  Label5 = ui::AddLabel(*GroupBox1, 10, 48, "EmailSupport -"_a);
  Label9 = ui::AddLink(*GroupBox1, *Label5, SupportEmail());
  Label7 = ui::AddLabel(*GroupBox1, 10, 72, "ICQ Support - "_a);
  Label8 = ui::AddLabel(*GroupBox1, Label7->Left + Label7->Width + 4, 72, "000-000-000"_a);

  Label6->OnClick = [this] { Label6Click(); };
  Label9->OnClick = [this] { Label9Click(); };
}

// What the desktop does with a link is its own affair; a failure is not reported.
void TForm2::Label6Click() { rtl::OpenWithDesktop(HomePage()); }

void TForm2::Label9Click() { rtl::OpenWithDesktop("mailto:"_a + SupportEmail()); }

}  // namespace server
