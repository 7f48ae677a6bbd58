// Whether the labels of the program's windows show their whole captions.
#pragma once

#include <string>
#include <vector>

namespace ui {
class TControl;
}

namespace ui::testing {

// Every label of every window of the application that is too narrow for its caption, or lies
// too near the right edge of what holds it to show it, a line each:
// "window: caption (width W, room R < N)"; and every group box whose title runs past its
// right edge: "window: title (group width W < N)". Empty when every caption shows whole.
// A label or group counts when it is not hidden itself, so those of a window or panel shown
// later count too; a word-wrapped label breaks its caption into its width and is left out.
// Each window is laid out first as showing it would, so the panels of a status bar have their
// shown widths.
std::string NarrowLabels();

// The captions of the labels placed straight on holder as the user reads them, in UTF-8: a line
// for each row of labels from the top down, a row's labels left to right with a space between.
std::vector<std::string> LabelLines(const TControl& holder);

}  // namespace ui::testing
