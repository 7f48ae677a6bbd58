// The test's font on the controls of the run's windows.
#pragma once

#include <vector>

#include "run/run_state.h"
#include "ui/controls.h"
#include "ui/graphics.h"

namespace shell {

// Name, colour and size replace the control's; the styles only add to its own.
void ApplyTestFontTo(const std::vector<ui::TControl*>& controls, const run::TestFont& font,
                     ui::TColor color);
// The test's bold, italic and underline added to the font's own styles.
void AddTestFontStyles(ui::TFont& font, const run::TestFont& test);

}  // namespace shell
