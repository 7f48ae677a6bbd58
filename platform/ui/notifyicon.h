// An icon in the desktop's notification area, over Qt's tray icon. The program hands the
// whole icon record over to add, modify or delete the icon, and gets the mouse messages of
// the icon back, numbered as the window messages of the system the programs come from.
//
// Qt reports presses, not movement: a left click arrives as a left button down and up, a
// double click as a double click and up, a right or middle click as that button's down and
// up; no move messages arrive.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "bitmap.h"
#include "controls.h"

class QSystemTrayIcon;

namespace ui {

inline constexpr int WM_MOUSEMOVE = 512;
inline constexpr int WM_LBUTTONDOWN = 513;
inline constexpr int WM_LBUTTONUP = 514;
inline constexpr int WM_LBUTTONDBLCLK = 515;
inline constexpr int WM_RBUTTONDOWN = 516;
inline constexpr int WM_RBUTTONUP = 517;
inline constexpr int WM_RBUTTONDBLCLK = 518;
inline constexpr int WM_MBUTTONDOWN = 519;
inline constexpr int WM_MBUTTONUP = 520;
inline constexpr int WM_MBUTTONDBLCLK = 521;

inline constexpr std::size_t kNotifyTipLength = 128;

// What the notification area shows of one icon.
struct TNotifyIconData {
  TBitmap icon;  // empty: an empty icon
  // UTF-16 units up to the first zero; kept whole as the program filled it.
  std::array<char16_t, kNotifyTipLength> tip{};
};

struct TPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// The mouse cursor's position on the screen and the state of the modifier keys and buttons.
TPoint CursorPos();
TShiftState KeyboardShiftState();
// The system's double-click time in milliseconds.
int DoubleClickTime();

class TNotifyIcon {
 public:
  TNotifyIcon();
  ~TNotifyIcon();
  TNotifyIcon(const TNotifyIcon&) = delete;
  TNotifyIcon& operator=(const TNotifyIcon&) = delete;

  // Whether the desktop has a notification area now.
  static bool Available();

  // Each returns whether the notification area took it. An added icon is kept even where
  // there is no notification area yet, and appears when one starts (also again after the
  // desktop's panel restarts). Modify and Delete of an icon not added do nothing.
  bool Add(const TNotifyIconData& data);
  bool Modify(const TNotifyIconData& data);
  bool Delete();
  // Added and not deleted.
  bool Present() const { return present_; }
  const TNotifyIconData& Data() const { return data_; }

  // A mouse message of the icon (WM_LBUTTONDOWN, ...).
  std::function<void(int message)> OnMouseMessage;

 private:
  void Show(const TNotifyIconData& data);
  void Activated(int reason);
  std::unique_ptr<QSystemTrayIcon> icon_;
  TNotifyIconData data_;
  bool present_ = false;
};

}  // namespace ui
