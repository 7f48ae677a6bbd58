// A desktop for the window tests where the keyboard matters: Debian's openbox managing the
// virtual X server that the test program runs under (xvfb-run), and keys and the pointer
// moved as a user moves them, through the XTest extension, so that every key reaches the
// window that the X server gives the keyboard to.
#pragma once

#include <sys/types.h>

typedef struct _XDisplay Display;

namespace ui::testing {

class Desktop {
 public:
  // Starts the window manager on $DISPLAY and waits until it manages the screen, with the
  // pointer in the screen's corner, away from the centred windows. Throws std::runtime_error
  // when it cannot.
  Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;
  // Ends the window manager.
  ~Desktop();

  // Presses and releases the key of an X key symbol (XK_x, XK_Return, ...).
  void Type(unsigned long keysym);
  // The X window that the server sends typed keys to now.
  unsigned long KeyboardWindow() const;

 private:
  void End();

  Display* display_ = nullptr;
  pid_t manager_ = 0;
};

}  // namespace ui::testing
