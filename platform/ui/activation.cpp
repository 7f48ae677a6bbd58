#include "activation.h"

#include <QApplication>
#include <QWindow>

#include <vector>

namespace ui {

namespace {

// The windows in the order they last got the keyboard, the latest first. The active window
// alone does not do: after a box, the window below is asked to take the keyboard again, and a
// box opened before the window manager has answered must still find it.
std::vector<QPointer<QWidget>>& Recent() {
  static std::vector<QPointer<QWidget>> windows;
  return windows;
}

bool Shown(const QWidget* window) {
  return window && window->isVisible() && !window->isMinimized();
}

}  // namespace

void FollowKeyboardFocus() {
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [] {
    QWidget* active = QApplication::activeWindow();
    if (!active) return;
    std::vector<QPointer<QWidget>>& recent = Recent();
    std::erase_if(recent, [active](const QPointer<QWidget>& w) { return !w || w == active; });
    recent.insert(recent.begin(), active);
  });
}

KeyboardReturn::KeyboardReturn() {
  for (const QPointer<QWidget>& window : Recent())
    if (Shown(window)) {
      window_ = window;
      return;
    }
}

KeyboardReturn::~KeyboardReturn() {
  if (!Shown(window_)) return;
  const QWidget* active = QApplication::activeWindow();
  if (Shown(active) && active != window_) return;
  window_->activateWindow();
}

}  // namespace ui
