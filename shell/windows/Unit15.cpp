/*
 * Builds the option window, a read-only memo that fills the window. ShowText puts one option's
 * full text in the memo and shows it modally. ApplyTestFont gives the memo the test's font.
 */
#include "windows/Unit15.h"

#include "windows/test_font.h"

namespace shell {

TForm15::TForm15() {
  Caption = "Вариант ответа"_a;
  Position = ui::poMainFormCenter;
  Constraints->MinWidth = 471;
  Constraints->MinHeight = 225;
  SetBounds(0, 0, 471, 225);

  Variant = Add<ui::TMemo>();
  Variant->ReadOnly = true;
  Variant->ScrollBars = ui::ssVertical;
  Variant->Align = ui::alClient;
}

void TForm15::ShowText(const rtl::AnsiString& text) {
  // The memo is cleared before the new text is set.
  Variant->Clear();
  Variant->Text = text;
  ShowModal();
}

void TForm15::ApplyTestFont(const run::TestFont& font, ui::TColor color) {
  ApplyTestFontTo({Variant}, font, color);
}

}  // namespace shell
