// A picture of a form for a person to look at, saved by window tests.
#pragma once

#include <string>

namespace ui {
class TForm;
}

namespace ui::testing {

// Renders the form as it would be shown and writes a PNG; false when it cannot be written.
bool SaveScreenshot(const TForm& form, const std::string& pngPath);

}  // namespace ui::testing
