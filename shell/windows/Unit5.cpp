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

// Where the lines of the box stand. The packed shell's box has no button and is shorter, so its
// lines stand closer.
struct AboutLayout {
  int height;
  int titleTop, titleStep;
  int groupTop, groupHeight;
  int contactTop, contactStep;
};
constexpr AboutLayout kTestShellAbout{213, 8, 20, 76, 92, 22, 22};
constexpr AboutLayout kPackedAbout{137, 6, 16, 56, 77, 22, 17};

}  // namespace

rtl::AnsiString TForm5::HomePage() { return "https://quivora.test/"_a; }
rtl::AnsiString TForm5::SupportEmail() { return "help@quivora.test"_a; }

TForm5::TForm5(ShellProgram& program) {
  const AboutLayout& layout = program.Packed() ? kPackedAbout : kTestShellAbout;
  Caption = "О программе"_a;
  BorderStyle = ui::bsSingle;
  BorderIcons = ui::biSystemMenu;
  Position = ui::poScreenCenter;
  Font->Name = "Tahoma"_a;
  Font->Size = kTextPoints;
  SetBounds(0, 0, 229, layout.height);

  Image1 = Add<ui::TImage>();
  Image1->SetBounds(8, layout.titleTop + 2, 32, 32);
  Image1->Picture = ui::DecodeImage(pictures::kAbout);
  auto title = [&](int line, const rtl::AnsiString& caption) {
    ui::TLabel* label = ui::AddLabel(*this, 48, layout.titleTop + line * layout.titleStep, caption);
    label->Font->Size = kTitlePoints;
    label->Font->Style = ui::fsBold;
    return label;
  };
  Label1 = title(0, "Программа - Quivora"_a);
  Label2 = title(1, "Тестовая оболочка"_a);
  Label3 = title(2, "Версия 0.1"_a);

  GroupBox1 = Add<ui::TGroupBox>();
  GroupBox1->Caption = "Контактная информация"_a;
  GroupBox1->Font->Color = ui::clBlue;
  GroupBox1->SetBounds(8, layout.groupTop, 213, layout.groupHeight);
  auto contact = [&](int line, const rtl::AnsiString& caption) {
    return ui::AddLabel(*GroupBox1, 8, layout.contactTop + line * layout.contactStep, caption);
  };
  Label4 = contact(0, "Home Page  - "_a);
  Label6 = ui::AddLink(*GroupBox1, *Label4, "quivora.test"_a);
  Label5 = contact(1, "EmailSupport -"_a);
  Label9 = ui::AddLink(*GroupBox1, *Label5, SupportEmail());
  Label7 = contact(2, "ICQ Support - "_a);
  Label8 = ui::AddLabel(*GroupBox1, Label7->Left + Label7->Width + 4, Label7->Top, "000-000-000"_a);
  for (ui::TLabel* plain : {Label4, Label5, Label7, Label8}) plain->Font->Color = ui::clBlack;

  if (!program.Packed()) {
    BitBtn2 = Add<ui::TButton>();
    BitBtn2->Caption = "Закрыть "_a;
    BitBtn2->SetBounds(229 - 8 - 81, layout.height - 8 - 25, 81, 25);
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
  }

  OnActivate = [this] { FormActivate(); };
  Label6->OnClick = [this] { Label6Click(); };
  Label9->OnClick = [this] { Label9Click(); };
}

void TForm5::FormActivate() { HideTaskbarButton(); }

// What the desktop does with a link is its own affair; a failure is not reported.
void TForm5::Label6Click() { rtl::OpenWithDesktop(HomePage()); }

void TForm5::Label9Click() { rtl::OpenWithDesktop("mailto:"_a + SupportEmail()); }

void TForm5::BitBtn2Click() { Close(); }

}  // namespace shell
