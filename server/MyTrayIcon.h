// The server's notification-area icon: the icon, its tip and its popup menu, and the mouse on
// it told apart as clicks, double clicks, presses, releases, moves and the mouse entering and
// leaving. A click is reported only once the double-click time has passed without a double
// click when a double-click handler wants double clicks; otherwise at the release.
#pragma once

#include <functional>
#include <string>

#include "ui/bitmap.h"
#include "ui/controls.h"
#include "ui/menus.h"
#include "ui/notifyicon.h"
#include "ui/property.h"
#include "ui/timer.h"

namespace server {

using TMouseMoveEvent = std::function<void(ui::TShiftState shift, int x, int y)>;

class TMyTrayIcon : public ui::TComponent {
 public:
  enum Operation { kAdd = 0, kModify = 1, kDelete = 2 };
  // The tip holds at most this many characters and always ends in a zero character.
  static constexpr std::size_t kTipLimit = ui::kNotifyTipLength - 1;
  static constexpr int kEnterExitInterval = 200;

  TMyTrayIcon();
  ~TMyTrayIcon() override;

  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  std::u16string GetHint() const { return hint_; }
  void SetHint(const std::u16string& hint);
  int GetIcoIndex() const { return icoIndex_; }
  void SetIcoIndex(int index) { icoIndex_ = index; }
  ui::TBitmap GetIcon() const { return icon_; }
  void SetIcon(const ui::TBitmap& icon);
  bool GetIconVisible() const { return iconVisible_; }
  void SetIconVisible(bool visible);
  ui::TPopupMenu* GetPopupMenu() const { return popupMenu_; }
  void SetPopupMenu(ui::TPopupMenu* menu) { popupMenu_ = menu; }
  bool GetWantDoubleClicks() const { return wantDoubleClicks_; }
  void SetWantDoubleClicks(bool want) { wantDoubleClicks_ = want; }
  bool GetWantEnterExitEvents() const { return wantEnterExitEvents_; }
  void SetWantEnterExitEvents(bool want);

  // While false the icon is neither added nor updated and the mouse on it is ignored;
  // writing it changes nothing at once.
  ui::Property<&TMyTrayIcon::GetEnabled, &TMyTrayIcon::SetEnabled> Enabled{this};
  ui::Property<&TMyTrayIcon::GetHint, &TMyTrayIcon::SetHint> Hint{this};
  // Kept, read by nothing.
  ui::Property<&TMyTrayIcon::GetIcoIndex, &TMyTrayIcon::SetIcoIndex> IcoIndex{this};
  ui::Property<&TMyTrayIcon::GetIcon, &TMyTrayIcon::SetIcon> Icon{this};
  ui::Property<&TMyTrayIcon::GetIconVisible, &TMyTrayIcon::SetIconVisible> IconVisible{this};
  // Not owned; shown on a right button press.
  ui::Property<&TMyTrayIcon::GetPopupMenu, &TMyTrayIcon::SetPopupMenu> PopupMenu{this};
  ui::Property<&TMyTrayIcon::GetWantDoubleClicks, &TMyTrayIcon::SetWantDoubleClicks>
      WantDoubleClicks{this};
  ui::Property<&TMyTrayIcon::GetWantEnterExitEvents, &TMyTrayIcon::SetWantEnterExitEvents>
      WantEnterExitEvents{this};

  ui::TNotifyEvent OnClick;
  ui::TNotifyEvent OnDblClick;
  // x and y are the cursor's screen position.
  ui::TMouseEvent OnMouseDown;
  ui::TMouseEvent OnMouseUp;
  ui::TNotifyEvent OnMouseEnter;
  ui::TNotifyEvent OnMouseExit;
  TMouseMoveEvent OnMouseMove;

  // Hands the icon record to the notification area; true when it took it. Add and modify
  // need an enabled component.
  virtual bool UpdateTrayIcon(Operation operation);
  // The mouse message of the icon (ui::WM_MOUSEMOVE ...), as the notification area sends it.
  void TrayWindowProc(int mouseMessage);
  // Copies at most limit characters of text extended by its terminating zero to destination.
  static void CopyWideText(char16_t* destination, const std::u16string& text, std::size_t limit);

  // The record as last prepared, and the notification area's side of the icon.
  const ui::TNotifyIconData& IconData() const { return iconData_; }
  const ui::TNotifyIcon& NotifyIcon() const { return notifyIcon_; }
  // The timers, which tests tick instead of waiting.
  ui::TTimer& ClickTimer() { return clickTimer_; }
  ui::TTimer& EnterExitTimer() { return enterExitTimer_; }
  // Where the cursor is; tests replace it.
  std::function<ui::TPoint()> CursorPos = ui::CursorPos;

 protected:
  virtual void DoClick();
  virtual void DoDblClick();
  virtual void DoMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
  virtual void DoMouseEnter();
  virtual void DoMouseExit();
  virtual void DoMouseMove(ui::TShiftState shift, int x, int y);
  virtual void DoMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y);

 private:
  bool PrepareIconData();
  void HandleButtonDown(ui::TMouseButton button);
  void HandleButtonUp(ui::TMouseButton button);
  void HandleDoubleClick();
  void HandleMouseMove();
  void ClickTimerTick();
  void EnterExitTimerTick();
  void ShowTrayPopup();

  ui::TNotifyIcon notifyIcon_;
  ui::TNotifyIconData iconData_;
  ui::TTimer clickTimer_;
  ui::TTimer enterExitTimer_;
  ui::TBitmap icon_;
  std::u16string hint_;
  ui::TPopupMenu* popupMenu_ = nullptr;
  int icoIndex_ = 0;
  bool enabled_ = false;
  bool iconVisible_ = false;
  bool wantDoubleClicks_ = true;
  bool wantEnterExitEvents_ = false;
  bool leftDown_ = false;
  bool clickPending_ = false;
  bool dblClickSeen_ = false;
  bool mouseOutside_ = true;
  int lastX_ = 0;
  int lastY_ = 0;
};

}  // namespace server
