/*
 * Copies the test's font name and size, and the given colour, onto each control's font, then ORs
 * in bold, italic and underline as the test sets them, starting from the font's current style, so
 * no style the control already had is ever removed.
 */
#include "windows/test_font.h"

namespace shell {

void ApplyTestFontTo(const std::vector<ui::TControl*>& controls, const run::TestFont& test,
                     ui::TColor color) {
  for (ui::TControl* control : controls) {
    ui::TFont& font = *control->Font;
    font.Name = test.TextFontName;
    font.Color = color;
    font.Size = test.TextFontSize;
    AddTestFontStyles(font, test);
  }
}

void AddTestFontStyles(ui::TFont& font, const run::TestFont& test) {
  ui::TFontStyles style = font.Style;
  if (test.TextBold) style |= ui::fsBold;
  if (test.TextItalic) style |= ui::fsItalic;
  if (test.TextUnderline) style |= ui::fsUnderline;
  font.Style = style;
}

}  // namespace shell
