/*
 * Opens the X display, checks for XTest and starts the window manager, then waits in two stages:
 * first until it sets its check window on the root, then until it takes in a probe window. Only
 * after both does it park the pointer. Keys are then faked through XTest. A window holds the
 * keyboard only when the X input focus and Qt's active window agree. End stops and reaps the
 * manager before closing the display. WhenReady polls a condition from a 5 ms Qt timer and runs
 * its action once.
 */
#include "support/desktop.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "support/wait.h"

extern char** environ;

namespace ui::testing {

namespace {

// The window manager's check window on the root window: set once it manages the screen.
bool Managed(Display* display) {
  // Only a property of type WINDOW holding exactly one window id counts as set.
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool set =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && count == 1;
  // The property buffer is freed whether or not it matched.
  if (data) XFree(data);
  return set;
}

// The window carries WM_STATE: the window manager has taken it in.
bool TakenIn(Display* display, Window window) {
  Atom state = XInternAtom(display, "WM_STATE", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // WM_STATE has its own atom as type; up to two items are asked for and at least one must be
  // there.
  const bool set = XGetWindowProperty(display, window, state, 0, 2, False, state, &type, &format,
                                      &count, &after, &data) == Success &&
                   type == state && count >= 1;
  if (data) XFree(data);
  return set;
}

}  // namespace

Desktop::Desktop() {
  display_ = XOpenDisplay(nullptr);
  if (!display_) throw std::runtime_error("no X display: run the test under xvfb-run");
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
    // The display is closed here because the destructor does not run when the constructor throws.
    XCloseDisplay(display_);
    throw std::runtime_error("the X server has no XTest extension");
  }
  std::string program = "openbox";
  char* argv[] = {program.data(), nullptr};
  if (::posix_spawnp(&manager_, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    XCloseDisplay(display_);
    throw std::runtime_error("openbox did not start: run scripts/install-deps");
  }
  bool exited = false;
  const bool managed = rtl::testing::PollUntil(
      [&] {
        XSync(display_, False);
        // Reaping without blocking on each poll lets a manager that exits early end the wait at
        // once instead of after 30 seconds.
        exited = ::waitpid(manager_, nullptr, WNOHANG) == manager_;
        return exited || Managed(display_);
      },
      std::chrono::seconds(30));
  // A reaped process must not be signalled or waited on again in End.
  if (exited) manager_ = 0;  // reaped already
  if (!managed || exited) {
    End();
    throw std::runtime_error("openbox did not take the screen");
  }
  // The manager claims the screen before it takes in new windows, and a window mapped while
  // it starts may stay unmanaged, never to get the keyboard. Probe windows, each given a second,
  // show when it takes them in.
  const bool ready = rtl::testing::PollUntil(
      [&] {
        // A fresh probe on every attempt, destroyed after its second whether or not it was taken
        // in.
        const Window probe =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(display_, probe);
        const bool taken = rtl::testing::PollUntil(
            [&] {
              XSync(display_, False);
              return TakenIn(display_, probe);
            },
            std::chrono::seconds(1));
        XDestroyWindow(display_, probe);
        XSync(display_, False);
        return taken;
      },
      std::chrono::seconds(30));
  if (!ready) {
    End();
    throw std::runtime_error("openbox did not take in a window");
  }
  const Screen* screen = DefaultScreenOfDisplay(display_);
  // Screen -1 means the current screen; the pointer goes to its last pixel, e.g. (1023, 767) on a
  // 1024 x 768 screen.
  XTestFakeMotionEvent(display_, -1, screen->width - 1, screen->height - 1, CurrentTime);
  XSync(display_, False);
}

Desktop::~Desktop() { End(); }

void Desktop::End() {
  if (manager_ > 0) {
    ::kill(manager_, SIGTERM);
    ::waitpid(manager_, nullptr, 0);
    manager_ = 0;
  }
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
}

void Desktop::Type(unsigned long keysym) {
  const KeyCode key = XKeysymToKeycode(display_, keysym);
  XTestFakeKeyEvent(display_, key, True, CurrentTime);
  XTestFakeKeyEvent(display_, key, False, CurrentTime);
  XSync(display_, False);
}

bool Desktop::HoldsKeyboard(const QWidget* window) const {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  // Both views must agree: the X server's focus window and Qt's active window.
  return window && window->isActiveWindow() && focus == window->winId();
}

bool Desktop::HasKeyboard(const QWidget* field) const {
  return HoldsKeyboard(field->window()) && QApplication::focusWidget() == field;
}

WhenReady::WhenReady(std::function<bool()> condition, std::function<void()> action) {
  timer_.setInterval(5);
  // The timer is stopped before action runs, so an action that opens a nested event loop cannot be
  // fired a second time from inside it.
  QObject::connect(&timer_, &QTimer::timeout, [this, condition, action] {
    if (!condition()) return;
    timer_.stop();
    done_ = true;
    action();
  });
  timer_.start();
}

}  // namespace ui::testing
