// A desktop for the window tests where the keyboard matters: Debian's openbox managing the
// virtual X server that the test program runs under (xvfb-run), and keys and the pointer
// moved as a user moves them, through the XTest extension, so that every key reaches the
// window that the X server gives the keyboard to.
#pragma once

#include <sys/types.h>

#include <QTimer>

#include <functional>

class QWidget;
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
  // The window holds the keyboard: the X server sends the keys to it, and Qt has taken it as
  // its active window.
  bool HoldsKeyboard(const QWidget* window) const;
  // The window of field holds the keyboard, and the field has the focus in it.
  bool HasKeyboard(const QWidget* field) const;

 private:
  void End();

  Display* display_ = nullptr;
  pid_t manager_ = 0;
};

// Runs action once, as soon as condition holds, checked from the event loop every few
// milliseconds: inside the nested loop of a box or a modal window as well.
class WhenReady {
 public:
  WhenReady(std::function<bool()> condition, std::function<void()> action);
  bool Done() const { return done_; }

 private:
  QTimer timer_;
  bool done_ = false;
};

}  // namespace ui::testing
