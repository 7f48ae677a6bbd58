// The option text window: one option of a choice or multi-scale question, whole.
#pragma once

#include "rtl/text.h"
#include "run/run_state.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace shell {

class TForm15 : public ui::TForm {
 public:
  TForm15();

  ui::TMemo* Variant;

  // Shows text in Variant, modally.
  void ShowText(const rtl::AnsiString& text);
  // The test's font on the option text.
  void ApplyTestFont(const run::TestFont& font, ui::TColor color);
};

}  // namespace shell
