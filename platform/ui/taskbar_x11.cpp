// Keeping a window off the taskbar: the window manager's skip-taskbar state, asked for with a
// client message to the root window. Without an X11 display (offscreen, Wayland) nothing
// happens.
#include <qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWidget>

#include <X11/Xlib.h>

#include "forms.h"

namespace ui {

void TForm::HideTaskbarButton() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->display()) return;
  Display* display = x11->display();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = Window(Widget()->winId());
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // add
  event.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False));
  event.xclient.data.l[3] = 1;  // from a normal application
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

}  // namespace ui
