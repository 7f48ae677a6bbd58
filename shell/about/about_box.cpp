/*
 * Builds the parts that each program's about box shares. The constructor fixes the border and
 * where the box opens. AddMakerHeading lays out the logo, the name and the maker lines and sets
 * the box's width. AddContactGroup then spans that width with the contact lines and wires the two
 * links. AddContactGroup must come after AddMakerHeading, because the group's width is taken from
 * Width.
 */
#include "about/about_box.h"

#include <algorithm>

#include "rtl/process.h"
#include "ui/bitmap.h"

namespace about {

rtl::AnsiString HomePage() { return "https://quivora.test/"_a; }
rtl::AnsiString SupportEmail() { return "help@quivora.test"_a; }

TAboutBox::TAboutBox(ui::TPosition position) {
  Caption = "О программе"_a;
  BorderStyle = ui::bsSingle;
  BorderIcons = ui::biSystemMenu;
  Position = position;
}

void TAboutBox::AddMakerHeading(std::string_view logo, const rtl::AnsiString& name, int minWidth) {
  Image1 = Add<ui::TImage>();
  Image1->SetBounds(12, 12, 64, 64);
  Image1->Picture = ui::DecodeImage(logo);
  Label1 = ui::AddLabel(*this, 88, 14, name);
  Label1->Font->Size = 11;
  Label1->Font->Style = ui::fsBold;
  Label2 = ui::AddLabel(*this, 88, 40, "Автор: разработчики Quivora"_a);
  Label3 = ui::AddLabel(*this, 88, 60, "© Quivora, 2026. Все права защищены."_a);
  // As wide as its longest line, in whatever font stands in for the one it was drawn for.
  Width = std::max({minWidth, Label1->Left + Label1->Width, Label3->Left + Label3->Width}) + 12;
}

void TAboutBox::AddContactGroup(const ContactGroupLayout& layout) {
  GroupBox1 = Add<ui::TGroupBox>();
  GroupBox1->Caption = "Контактная информация"_a;
  // With Width 360, the group runs from 8 to 352.
  GroupBox1->SetBounds(8, layout.top, Width - 16, layout.height);
  auto line = [&](int index, const rtl::AnsiString& caption) {
    return ui::AddLabel(*GroupBox1, layout.lineLeft,
                        layout.firstLineTop + index * layout.lineSpacing, caption);
  };
  Label4 = line(0, "Home Page  - "_a);
  Label6 = ui::AddLink(*GroupBox1, *Label4, HomePage());
  Label5 = line(1, "EmailSupport -"_a);
  Label9 = ui::AddLink(*GroupBox1, *Label5, SupportEmail());
  Label7 = line(2, "ICQ Support - "_a);
  // The value sits 4 pixels right of its caption, on the same top.
  Label8 = ui::AddLabel(*GroupBox1, Label7->Left + Label7->Width + 4, Label7->Top, "000-000-000"_a);

  Label6->OnClick = [this] { Label6Click(); };
  Label9->OnClick = [this] { Label9Click(); };
}

// What the desktop does with a link is its own affair; a failure is not reported.
void TAboutBox::Label6Click() { rtl::OpenWithDesktop(HomePage()); }

// The mailto: prefix makes the desktop open a new message to the support address.
void TAboutBox::Label9Click() { rtl::OpenWithDesktop("mailto:"_a + SupportEmail()); }

}  // namespace about
