// The keyboard given back when a box or a modal form closes. The programs keep their windows
// off the taskbar, and window managers hand the focus back only to windows on it: without
// this, no window has the keyboard after a box, and typed keys are lost until a click.
#pragma once

#include <QPointer>
#include <QWidget>

namespace ui {

// Starts following which windows get the keyboard (once, by the application).
void FollowKeyboardFocus();

// Lives while a box or a modal form is open. At its end the window that had the keyboard
// before is activated again, when it is still shown and no other shown window has taken the
// keyboard meanwhile.
class KeyboardReturn {
 public:
  KeyboardReturn();
  ~KeyboardReturn();
  KeyboardReturn(const KeyboardReturn&) = delete;
  KeyboardReturn& operator=(const KeyboardReturn&) = delete;

 private:
  QPointer<QWidget> window_;
};

}  // namespace ui
