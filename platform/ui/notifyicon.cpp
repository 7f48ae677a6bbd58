/*
 * Wraps one QSystemTrayIcon, along with helpers that read the cursor, the modifier keys, the mouse
 * buttons and the double-click interval from Qt. Add, Modify and Delete keep a present_ flag and
 * the last record; Show turns the record's bitmap and tip into the Qt icon and tool tip. Qt's
 * activation signals become pairs of window-numbered messages that reach OnMouseMessage through
 * Dispatch.
 */
#include "notifyicon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QStyleHints>
#include <QSystemTrayIcon>

#include <algorithm>

#include "dispatcher.h"

namespace ui {

TPoint CursorPos() {
  const QPoint at = QCursor::pos();
  return {at.x(), at.y()};
}

TShiftState KeyboardShiftState() {
  // queryKeyboardModifiers asks for the keys held now, not the state of the last event.
  const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  TShiftState shift = 0;
  if (keys & Qt::ShiftModifier) shift |= ssShift;
  if (keys & Qt::AltModifier) shift |= ssAlt;
  if (keys & Qt::ControlModifier) shift |= ssCtrl;
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

int DoubleClickTime() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

TNotifyIcon::TNotifyIcon() : icon_(std::make_unique<QSystemTrayIcon>()) {
  // The icon is the context object, so the connection ends when icon_ is destroyed.
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                   [this](QSystemTrayIcon::ActivationReason reason) { Activated(reason); });
}

TNotifyIcon::~TNotifyIcon() = default;

bool TNotifyIcon::Available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TNotifyIcon::Show(const TNotifyIconData& data) {
  data_ = data;
  icon_->setIcon(data.icon.Empty() ? QIcon() : QIcon(QPixmap::fromImage(data.icon.Image())));
  // The tip ends at the first zero unit, or after all 128 units when there is none; a tip starting
  // "Hi" then a zero gives 2 units.
  const auto end = std::find(data.tip.begin(), data.tip.end(), u'\0');
  icon_->setToolTip(QString::fromUtf16(data.tip.data(), end - data.tip.begin()));
}

bool TNotifyIcon::Add(const TNotifyIconData& data) {
  Show(data);
  present_ = true;
  // The icon is shown whether or not a notification area exists; the result only reports whether
  // one is there now.
  icon_->show();
  return Available();
}

bool TNotifyIcon::Modify(const TNotifyIconData& data) {
  if (!present_) return false;
  Show(data);
  return Available();
}

bool TNotifyIcon::Delete() {
  if (!present_) return false;
  present_ = false;
  icon_->hide();
  return true;
}

void TNotifyIcon::Activated(int reason) {
  auto send = [this](int message) {
    // Nothing is dispatched when no handler is set.
    if (OnMouseMessage) Dispatch([&] { OnMouseMessage(message); });
  };
  switch (reason) {
    // Qt gives a single signal per click, so the down and up messages are sent together, in that
    // order.
    case QSystemTrayIcon::Trigger:
      send(WM_LBUTTONDOWN);
      send(WM_LBUTTONUP);
      break;
    case QSystemTrayIcon::DoubleClick:
      send(WM_LBUTTONDBLCLK);
      send(WM_LBUTTONUP);
      break;
    case QSystemTrayIcon::Context:
      send(WM_RBUTTONDOWN);
      send(WM_RBUTTONUP);
      break;
    case QSystemTrayIcon::MiddleClick:
      send(WM_MBUTTONDOWN);
      send(WM_MBUTTONUP);
      break;
    // Any other reason sends no message.
    default:
      break;
  }
}

}  // namespace ui
