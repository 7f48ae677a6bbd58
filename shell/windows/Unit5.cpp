#include "windows/Unit5.h"

#include "program/shell_program.h"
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
  about::ContactGroupLayout contacts;
};
constexpr AboutLayout kTestShellAbout{
    213, 8, 20, {.top = 76, .height = 92, .lineLeft = 8, .firstLineTop = 22, .lineSpacing = 22}};
constexpr AboutLayout kPackedAbout{
    137, 6, 16, {.top = 56, .height = 77, .lineLeft = 8, .firstLineTop = 22, .lineSpacing = 17}};

}  // namespace

TForm5::TForm5(ShellProgram& program) : TAboutBox(ui::poScreenCenter) {
  const AboutLayout& layout = program.Packed() ? kPackedAbout : kTestShellAbout;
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

  AddContactGroup(layout.contacts);
  GroupBox1->Font->Color = ui::clBlue;
  for (ui::TLabel* plain : {Label4, Label5, Label7, Label8}) plain->Font->Color = ui::clBlack;

  if (!program.Packed()) {
    BitBtn2 = Add<ui::TButton>();
    BitBtn2->Caption = "Закрыть "_a;
    BitBtn2->SetBounds(229 - 8 - 81, layout.height - 8 - 25, 81, 25);
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
  }

  OnActivate = [this] { FormActivate(); };
}

void TForm5::FormActivate() { HideTaskbarButton(); }

void TForm5::BitBtn2Click() { Close(); }

}  // namespace shell
