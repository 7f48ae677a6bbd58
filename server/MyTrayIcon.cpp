/*
 * Keeps a notification-area icon in step with its hint and image, and turns the icon's mouse
 * messages into events. Setting the hint or icon rebuilds iconData_ in PrepareIconData and hands
 * it to notifyIcon_ through UpdateTrayIcon. TrayWindowProc routes each mouse message to a handler,
 * and these handlers share leftDown_, clickPending_ and dblClickSeen_ with the click timer. A left
 * click therefore waits out the double-click time only when OnDblClick is set and double clicks
 * are wanted. The enter-exit timer compares the cursor with the last move's position to tell when
 * the mouse has left the icon.
 */
#include "MyTrayIcon.h"

#include <algorithm>

#include "ui/dispatcher.h"

namespace server {

TMyTrayIcon::TMyTrayIcon() {
  enterExitTimer_.Interval = kEnterExitInterval;
  clickTimer_.OnTimer = [this] { ClickTimerTick(); };
  enterExitTimer_.OnTimer = [this] { EnterExitTimerTick(); };
  notifyIcon_.OnMouseMessage = [this](int message) { TrayWindowProc(message); };
}

// kDelete does not check enabled_, so the icon is always removed here, whether it was shown or
// not.
TMyTrayIcon::~TMyTrayIcon() { SetIconVisible(false); }

void TMyTrayIcon::SetHint(const std::u16string& hint) {
  hint_ = hint;
  UpdateTrayIcon(kModify);
}

void TMyTrayIcon::SetIcon(const ui::TBitmap& icon) {
  icon_ = icon;
  UpdateTrayIcon(kModify);
}

void TMyTrayIcon::SetIconVisible(bool visible) {
  UpdateTrayIcon(visible ? kAdd : kDelete);
  // Written whatever the call returned, so it reads true even when a disabled component added
  // nothing.
  iconVisible_ = visible;
}

void TMyTrayIcon::SetWantEnterExitEvents(bool want) {
  wantEnterExitEvents_ = want;
  enterExitTimer_.Enabled = want;
}

bool TMyTrayIcon::UpdateTrayIcon(Operation operation) {
  switch (operation) {
    case kAdd:
      return PrepareIconData() && notifyIcon_.Add(iconData_);
    case kModify:
      return PrepareIconData() && notifyIcon_.Modify(iconData_);
    case kDelete:
      break;
  }
  return notifyIcon_.Delete();
}

bool TMyTrayIcon::PrepareIconData() {
  if (!enabled_) return false;
  iconData_.icon = icon_;
  iconData_.tip.fill(u'\0');
  if (!hint_.empty()) CopyWideText(iconData_.tip.data(), hint_, kTipLimit);
  return true;
}

void TMyTrayIcon::CopyWideText(char16_t* destination, const std::u16string& text,
                               std::size_t limit) {
  // With limit 10, "abc" copies min(10, 4) = 4 characters including the zero; a 15-character text
  // copies 10 and no zero, so the later slots keep the zeros from fill.
  const std::size_t count = std::min(limit, text.size() + 1);
  // c_str() ends in the terminating zero, so the count may take it.
  std::copy_n(text.c_str(), count, destination);
}

void TMyTrayIcon::TrayWindowProc(int mouseMessage) {
  switch (mouseMessage) {
    case ui::WM_MOUSEMOVE:
      return HandleMouseMove();
    case ui::WM_LBUTTONDOWN:
      return HandleButtonDown(ui::mbLeft);
    case ui::WM_RBUTTONDOWN:
      return HandleButtonDown(ui::mbRight);
    case ui::WM_MBUTTONDOWN:
      return HandleButtonDown(ui::mbMiddle);
    case ui::WM_LBUTTONUP:
      return HandleButtonUp(ui::mbLeft);
    case ui::WM_RBUTTONUP:
      return HandleButtonUp(ui::mbRight);
    case ui::WM_MBUTTONUP:
      return HandleButtonUp(ui::mbMiddle);
    case ui::WM_LBUTTONDBLCLK:
      return HandleDoubleClick();
    case ui::WM_MBUTTONDBLCLK:
      // A middle double click reports one click and, unlike the left one, does not depend on
      // wantDoubleClicks_; right double clicks are dropped.
      if (enabled_) DoClick();
      return;
    default:
      return;
  }
}

void TMyTrayIcon::HandleButtonDown(ui::TMouseButton button) {
  if (!enabled_) return;
  const ui::TPoint at = CursorPos();
  // Without a double-click handler, or with double clicks unwanted, the timer stays off and
  // HandleButtonUp clicks at the release.
  if (button == ui::mbLeft && OnDblClick && wantDoubleClicks_) {
    clickTimer_.Interval = ui::DoubleClickTime();
    clickTimer_.Enabled = true;
  }
  DoMouseDown(button, ui::KeyboardShiftState(), at.x, at.y);
  if (button == ui::mbLeft) leftDown_ = true;
  if (button == ui::mbRight) ShowTrayPopup();
}

void TMyTrayIcon::HandleButtonUp(ui::TMouseButton button) {
  if (!enabled_) return;
  const ui::TPoint at = CursorPos();
  if (button == ui::mbLeft) {
    // A press seen here with a running timer only marks the click pending for ClickTimerTick; with
    // the timer off, the click fires now.
    if (leftDown_) clickPending_ = true;
    if (leftDown_ && !clickTimer_.Enabled) {
      leftDown_ = false;
      clickPending_ = false;
      DoClick();
    }
    leftDown_ = false;
  }
  DoMouseUp(button, ui::KeyboardShiftState(), at.x, at.y);
}

void TMyTrayIcon::HandleDoubleClick() {
  if (!enabled_ || !wantDoubleClicks_) return;
  // Dropping the pending click and marking the double click keep the running timer's tick from
  // also reporting a click.
  clickPending_ = false;
  dblClickSeen_ = true;
  DoDblClick();
}

void TMyTrayIcon::ClickTimerTick() {
  clickTimer_.Enabled = false;
  if (!dblClickSeen_ && clickPending_) {
    clickPending_ = false;
    DoClick();
  }
  dblClickSeen_ = false;
}

void TMyTrayIcon::HandleMouseMove() {
  if (!enabled_) return;
  const ui::TPoint at = CursorPos();
  if (wantEnterExitEvents_ && mouseOutside_) {
    DoMouseEnter();
    mouseOutside_ = false;
  }
  lastX_ = at.x;
  lastY_ = at.y;
  DoMouseMove(ui::KeyboardShiftState(), at.x, at.y);
}

// The notification area reports moves over the icon only: a cursor found elsewhere at a tick
// has left the icon.
void TMyTrayIcon::EnterExitTimerTick() {
  if (mouseOutside_) return;
  const ui::TPoint at = CursorPos();
  // Any change counts: a last move at (100, 50) and a cursor at (101, 50) at the tick report an
  // exit, and the next move reports an enter again.
  if (at.x != lastX_ || at.y != lastY_) {
    mouseOutside_ = true;
    DoMouseExit();
  }
}

void TMyTrayIcon::ShowTrayPopup() {
  if (!popupMenu_ || !popupMenu_->AutoPopup) return;
  const ui::TPoint at = CursorPos();
  popupMenu_->Popup(at.x, at.y);
}

void TMyTrayIcon::DoClick() { ui::Fire(OnClick); }
void TMyTrayIcon::DoDblClick() { ui::Fire(OnDblClick); }
void TMyTrayIcon::DoMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  ui::Fire(OnMouseDown, button, shift, x, y);
}
void TMyTrayIcon::DoMouseEnter() { ui::Fire(OnMouseEnter); }
void TMyTrayIcon::DoMouseExit() { ui::Fire(OnMouseExit); }
void TMyTrayIcon::DoMouseMove(ui::TShiftState shift, int x, int y) {
  ui::Fire(OnMouseMove, shift, x, y);
}
void TMyTrayIcon::DoMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  ui::Fire(OnMouseUp, button, shift, x, y);
}

}  // namespace server
