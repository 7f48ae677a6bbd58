/*
 * Wraps a Win32 top-level window in a record that holds callbacks, a back-buffer pixmap, button
 * states and a layout. ctl_window_create allocates the record, registers the class once, creates
 * the window and stores the record in the window's user data, where ctl_window_proc finds it for
 * each message. The procedure rebuilds the back buffer on WM_SIZE, then offers the message to
 * on_message, on_mouse, the key handling and on_event in that order. It reads the record again
 * after each callback, so a callback that releases the window ends the handling. Sizing calls turn
 * a wanted client size into an outer size, and the update calls show the back buffer either by
 * repainting or as a layered window.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "report.h"
#include "win32/windows.h"
#include "zandril/window.h"

using namespace win32;

// Sixteen characters plus the terminating null give the length of 17; the same name is used both
// to register and to create.
ZANDRIL_API const char16_t ctl_window_class[17] = u"ctl_window_class";

namespace {

// The class atom, once registered; the class is never unregistered.
ATOM already = 0;

// The record of a live window. A callback may release its own window, so every step after a
// callback looks the record up again and stops when it is gone.
ctl_window_t* Record(HWND hwnd) {
  return reinterpret_cast<ctl_window_t*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Once an atom is held this returns true at once; a failed registration leaves the atom at zero,
// so the next call tries again. The hollow brush keeps the system from filling the background with
// a colour.
bool Register() {
  if (already) return true;
  const LOGBRUSH hollow{BS_HOLLOW, 0, 0};
  WNDCLASSW wc{};
  wc.lpfnWndProc = ctl_window_proc;
  wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = CreateBrushIndirect(&hollow);
  wc.lpszClassName = ctl_window_class;
  already = RegisterClassW(&wc);
  return already != 0;
}

// The press point is in client coordinates; capture lets the matching release reach this window
// even when the pointer has left it.
void mouse_down(ctl_window_t* w, LPARAM lparam) {
  w->press_x = GET_X_LPARAM(lparam);
  w->press_y = GET_Y_LPARAM(lparam);
  SetCapture(w->hwnd);
}

// Any button release drops the capture, even while another button is still held.
void mouse_up() { ReleaseCapture(); }

// Any button value other than left or right maps to the middle state.
uint8_t* ButtonState(ctl_window_t* w, int32_t button) {
  return button == CTL_BUTTON_LEFT    ? &w->button_left
         : button == CTL_BUTTON_RIGHT ? &w->button_right
                                      : &w->button_middle;
}

// Mouse messages for on_mouse; false when the window went away inside the callback.
bool HandleMouse(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Only called when on_mouse is set, and ctl_window_proc has already checked that the record
  // exists.
  ctl_window_t* w = Record(hwnd);
  const int32_t x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
  int32_t button = 0;
  bool down = false;
  // Each down message sets down and falls through to its up case to share the button choice;
  // WM_RBUTTONDOWN gives down true and CTL_BUTTON_RIGHT.
  switch (message) {
    case WM_LBUTTONDOWN:
      down = true;
      [[fallthrough]];
    case WM_LBUTTONUP:
      button = CTL_BUTTON_LEFT;
      break;
    case WM_RBUTTONDOWN:
      down = true;
      [[fallthrough]];
    case WM_RBUTTONUP:
      button = CTL_BUTTON_RIGHT;
      break;
    case WM_MBUTTONDOWN:
      down = true;
      [[fallthrough]];
    case WM_MBUTTONUP:
      button = CTL_BUTTON_MIDDLE;
      break;
    case WM_MOUSEMOVE:
      w->on_mouse(w, CTL_MOUSE_MOVED, 0, x, y);
      return Record(hwnd) != nullptr;
    case WM_MOUSEWHEEL:
      // The delta is stored before the callback so on_mouse can read it from the record.
      w->wheel = GET_WHEEL_DELTA_WPARAM(wparam);
      w->on_mouse(w, CTL_WHEEL, 0, x, y);
      return Record(hwnd) != nullptr;
    default:
      return true;
  }
  // Capture and the stored state change before the callback, so on_mouse already sees the new
  // state through ctl_window_mouse_state.
  if (down)
    mouse_down(w, lparam);
  else
    mouse_up();
  *ButtonState(w, button) = down ? 1 : 0;
  w->on_mouse(w, down ? CTL_PRESSED : CTL_RELEASED, button, x, y);
  return Record(hwnd) != nullptr;
}

// Key messages for on_key, or, without it, the quit on close and Escape.
bool HandleKeys(HWND hwnd, UINT message, WPARAM wparam) {
  ctl_window_t* w = Record(hwnd);
  const int32_t code = static_cast<int32_t>(wparam);
  // With on_key set, messages other than these three make no call but still check the record
  // again.
  if (w->on_key) {
    if (message == WM_KEYUP)
      w->on_key(w, CTL_RELEASED, code);
    else if (message == WM_KEYDOWN)
      w->on_key(w, CTL_PRESSED, code);
    else if (message == WM_CHAR)
      w->on_key(w, CTL_CHARACTER, code);
    return Record(hwnd) != nullptr;
  }
  // Without on_key, close or Escape posts a quit message that ends the message loop; WM_CLOSE
  // still goes on to the rest of the procedure.
  if (message == WM_CLOSE || (message == WM_KEYDOWN && wparam == VK_ESCAPE)) PostQuitMessage(0);
  return true;
}

bool HandleEvents(HWND hwnd, UINT message) {
  ctl_window_t* w = Record(hwnd);
  // Only close, paint and size map to an event; any other message gives 0 and no call.
  const int32_t event = message == WM_CLOSE   ? CTL_CLOSE
                        : message == WM_PAINT ? CTL_REPAINT
                        : message == WM_SIZE  ? CTL_RESIZED
                                              : 0;
  if (!event) return true;
  w->on_event(w, event);
  return Record(hwnd) != nullptr;
}

// Copies only the invalid rectangle, at the same offsets, from the back buffer's memory DC; an
// rcPaint of (10,20)-(50,60) blits 40 by 40 pixels from (10,20).
void Repaint(ctl_window_t* w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w->hwnd, &ps);
  if (!dc) return;
  const RECT& r = ps.rcPaint;
  BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, w->back_buffer.dc, r.left, r.top,
         SRCCOPY);
  EndPaint(w->hwnd, &ps);
}

// Moves the window to x, y with an outer size that gives the client size w x h: first with the
// client size as outer size, then with the frame's share added. A frame as large as the window
// leaves no client area to read its share from; it is then read from a screen-sized window.
void Fit(ctl_window_t* window, int32_t w, int32_t h, bool centre, int32_t x, int32_t y) {
  // Sizes are held in 64 bits so that adding the frame cannot overflow before narrow clamps the
  // result to the int range.
  const int64_t screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  auto at = [&](int64_t size, int64_t screen, int32_t given) {
    // Centring puts the window at screen/2 - size/2; with a 1920 screen and an 800 size, x is 560.
    return static_cast<int>(centre ? screen / 2 - size / 2 : given);
  };
  auto narrow = [](int64_t v) {
    return static_cast<int>(v < 0 ? 0 : v > INT32_MAX ? INT32_MAX : v);
  };
  // The first move uses the client size as the outer size and does not repaint.
  MoveWindow(window->hwnd, at(w, screen_w, x), at(h, screen_h, y), w, h, FALSE);
  RECT client{};
  GetClientRect(window->hwnd, &client);
  int64_t probe_w = w, probe_h = h;
  // A client extent of zero or less after a positive size was asked means the frame took all of
  // it.
  const bool no_width = client.right <= 0 && w > 0, no_height = client.bottom <= 0 && h > 0;
  if (no_width || no_height) {
    if (no_width) probe_w = std::max(probe_w, screen_w);
    if (no_height) probe_h = std::max(probe_h, screen_h);
    MoveWindow(window->hwnd, at(probe_w, screen_w, x), at(probe_h, screen_h, y), narrow(probe_w),
               narrow(probe_h), FALSE);
    GetClientRect(window->hwnd, &client);
  }
  // The frame's share is the probe size minus the client size; asking 800 by 600 and getting a
  // client of 784 by 561 gives an outer size of 816 by 639.
  const int64_t outer_w = w + probe_w - client.right, outer_h = h + probe_h - client.bottom;
  MoveWindow(window->hwnd, at(outer_w, screen_w, x), at(outer_h, screen_h, y), narrow(outer_w),
             narrow(outer_h), TRUE);
}

}  // namespace

// Returns 1 on success; on failure returns 0 and leaves *handle null. User data is set only after
// CreateWindowExW returns, so messages sent during creation find no record and go to
// DefWindowProcW.
ZANDRIL_API int32_t ctl_window_create(ctl_window_t** handle) {
  ctl_window_t* w = static_cast<ctl_window_t*>(std::calloc(1, sizeof(ctl_window_t)));
  *handle = w;
  if (!w) {
    Z_FAIL("mallco");
    Z_EXIT();
    return 0;
  }
  if (!Register()) {
    Z_FAIL("RegisterClass");
    std::free(w);
    *handle = nullptr;
    Z_EXIT();
    return 0;
  }
  w->hwnd = CreateWindowExW(0, ctl_window_class, nullptr, static_cast<DWORD>(WS_OVERLAPPEDWINDOW),
                            0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (!w->hwnd) {
    Z_FAIL("CreateWindowEx");
    std::free(w);
    *handle = nullptr;
    Z_EXIT();
    return 0;
  }
  SetWindowLongPtrW(w->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
  // The layout comes last, so its failure has to destroy the window already made.
  if (!ctl_layout_create(&w->layout)) {
    Z_FAIL("");
    DestroyWindow(w->hwnd);
    std::free(w);
    *handle = nullptr;
    Z_EXIT();
    return 0;
  }
  return 1;
}

// *handle is written only on success. The returned surface sits inside the record, and its pixmap
// is rebuilt on every WM_SIZE, including the one caused by ctl_window_move here.
ZANDRIL_API surface_t* ctl_window(ctl_window_t** handle, const char16_t* caption, int32_t width,
                                  int32_t height) {
  ctl_window_t* w = nullptr;
  if (!ctl_window_create(&w)) {
    Z_FAIL("");
    Z_EXIT();
    return nullptr;
  }
  ctl_window_caption(w, caption);
  ctl_window_move(w, width, height);
  *handle = w;
  return &w->back_buffer.surface;
}

ZANDRIL_API intptr_t ctl_window_proc(HWND__* hwnd, uint32_t message, uintptr_t wparam,
                                     intptr_t lparam) {
  ctl_window_t* w = Record(hwnd);
  if (!w) return DefWindowProcW(hwnd, message, wparam, lparam);
  // The back buffer is rebuilt to the new client size before any callback sees WM_SIZE; a zero
  // width or height leaves it without a DC, which skips the painting below.
  if (message == WM_SIZE) {
    ctl_pixmap_release(&w->back_buffer);
    const int32_t width = GET_X_LPARAM(lparam), height = GET_Y_LPARAM(lparam);
    if (width && height) ctl_pixmap_create(&w->back_buffer, width, height);
  }
  if (w->on_message) {
    w->on_message(w, message, wparam, lparam);
    if (!(w = Record(hwnd))) return 0;
  }
  // Mouse, keys and events run in that order, and each step checks the record again before the
  // next one.
  if (w->on_mouse && !HandleMouse(hwnd, message, wparam, lparam)) return 0;
  if (!(w = Record(hwnd)) || !HandleKeys(hwnd, message, wparam)) return 0;
  if (!(w = Record(hwnd))) return 0;
  if (w->on_event && !HandleEvents(hwnd, message)) return 0;
  if (!(w = Record(hwnd))) return 0;
  // Painting only takes over while a back buffer exists; WM_ERASEBKGND invalidates instead of
  // erasing, and WM_GETMINMAXINFO returns 0 without default processing.
  if (w->back_buffer.dc) {
    switch (message) {
      case WM_ERASEBKGND:
        InvalidateRect(hwnd, nullptr, FALSE);
        break;
      case WM_PAINT:
        Repaint(w);
        break;
      case WM_GETMINMAXINFO:
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// *handle must point to a live record. The back buffer is released before DestroyWindow, so
// messages sent during destruction find no DC and skip the painting.
ZANDRIL_API void ctl_window_release(ctl_window_t** handle) {
  ctl_window_t* w = *handle;
  // Only on_message sees what the destruction sends.
  w->on_key = nullptr;
  w->on_mouse = nullptr;
  w->on_event = nullptr;
  ctl_pixmap_release(&w->back_buffer);
  DestroyWindow(w->hwnd);
  ctl_layout_release(&w->layout);
  std::free(w);
  *handle = nullptr;
}

ZANDRIL_API void ctl_window_show(ctl_window_t* window) { ShowWindow(window->hwnd, SW_SHOWNORMAL); }

ZANDRIL_API void ctl_window_hide(ctl_window_t* window) { ShowWindow(window->hwnd, SW_HIDE); }

ZANDRIL_API void ctl_window_caption(ctl_window_t* window, const char16_t* text) {
  SetWindowTextW(window->hwnd, text);
}

ZANDRIL_API void ctl_window_move(ctl_window_t* window, int32_t width, int32_t height) {
  Fit(window, width, height, true, 0, 0);
}

ZANDRIL_API void ctl_window_movc(ctl_window_t* window, int32_t width, int32_t height, int32_t x,
                                 int32_t y) {
  Fit(window, width, height, false, x, y);
}

// A client rectangle always starts at 0,0, so right is the width and bottom the height.
ZANDRIL_API int32_t ctl_window_width(ctl_window_t* window) {
  RECT r{};
  GetClientRect(window->hwnd, &r);
  return r.right;
}

ZANDRIL_API int32_t ctl_window_height(ctl_window_t* window) {
  RECT r{};
  GetClientRect(window->hwnd, &r);
  return r.bottom;
}

// Any other button value reports whether any button is held, as 1 or 0.
ZANDRIL_API int32_t ctl_window_mouse_state(ctl_window_t* window, int32_t button) {
  if (button == CTL_BUTTON_LEFT || button == CTL_BUTTON_RIGHT || button == CTL_BUTTON_MIDDLE)
    return *ButtonState(window, button);
  return window->button_left || window->button_right || window->button_middle;
}

// A window that is not layered is redrawn at once through WM_PAINT. A layered window instead gets
// the back buffer pushed at its screen position, using per-pixel alpha at full constant alpha, and
// nothing happens while its client area is empty.
ZANDRIL_API void ctl_window_update(ctl_window_t* window) {
  if (!(GetWindowLongW(window->hwnd, GWL_EXSTYLE) & WS_EX_LAYERED)) {
    RedrawWindow(window->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return;
  }
  RECT outer{}, client{};
  GetWindowRect(window->hwnd, &outer);
  GetClientRect(window->hwnd, &client);
  if (client.right == 0 || client.bottom == 0) return;
  const POINT position{outer.left, outer.top}, origin{0, 0};
  const SIZE size{client.right, client.bottom};
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  if (!UpdateLayeredWindow(window->hwnd, nullptr, &position, &size, window->back_buffer.dc, &origin,
                           0, &blend, ULW_ALPHA)) {
    std::printf("fail to update layered window\n");
    std::fflush(stdout);
  }
}

// A null r redraws the whole window; x1, y1, x2, y2 become left, top, right, bottom.
ZANDRIL_API void ctl_window_update_rect(ctl_window_t* window, const rect_t* r) {
  const RECT part = r ? RECT{r->x1, r->y1, r->x2, r->y2} : RECT{};
  RedrawWindow(window->hwnd, r ? &part : nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

ZANDRIL_API int32_t ctl_window_style_get(ctl_window_t* window, int32_t index) {
  return GetWindowLongW(window->hwnd, index);
}

// SWP_FRAMECHANGED applies the new frame styles without moving, sizing or reordering the window.
ZANDRIL_API void ctl_window_style_set(ctl_window_t* window, int32_t index, int32_t value) {
  SetWindowLongW(window->hwnd, index, value);
  SetWindowPos(window->hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

ZANDRIL_API void ctl_window_sizeable(ctl_window_t* window, int32_t on) {
  const int32_t style = ctl_window_style_get(window, GWL_STYLE);
  // A thick frame allows resizing by dragging, and the maximize box is toggled with it.
  const int32_t bits = WS_THICKFRAME | WS_MAXIMIZEBOX;
  ctl_window_style_set(window, GWL_STYLE, on ? style | bits : style & ~bits);
}

ZANDRIL_API void ctl_window_header(ctl_window_t* window, int32_t on) {
  const int32_t style = ctl_window_style_get(window, GWL_STYLE);
  if (on)
    ctl_window_style_set(window, GWL_STYLE, style | WS_CAPTION);
  else if (style & WS_CAPTION)
    ctl_window_style_set(window, GWL_STYLE, style ^ WS_CAPTION);
}

// Setting WS_EX_LAYERED switches ctl_window_update to the UpdateLayeredWindow path.
ZANDRIL_API void ctl_window_layered(ctl_window_t* window, int32_t on) {
  const int32_t ex_style = ctl_window_style_get(window, GWL_EXSTYLE);
  ctl_window_style_set(window, GWL_EXSTYLE,
                       on ? ex_style | WS_EX_LAYERED : ex_style & ~WS_EX_LAYERED);
}
