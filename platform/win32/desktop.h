// Inside the window layer: the windows as the core keeps them, and the backend that shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "windows.h"

namespace win32::detail {

struct Window {
  uintptr_t id = 0;
  WNDPROC proc = nullptr;
  LONG style = 0;
  LONG ex_style = 0;
  LONG_PTR user_data = 0;
  RECT outer{};  // screen coordinates
  RECT frame{};  // thickness of the frame on each side, fixed at the last frame change
  bool minimized = false;
  bool destroying = false;
  std::u16string caption;
  RECT update{};  // the invalid part of the client area; empty when left >= right
  bool erase = false;

  HWND handle() const { return reinterpret_cast<HWND>(id); }
  bool visible() const { return style & WS_VISIBLE; }
  int client_width() const;
  int client_height() const;
  RECT client_on_screen() const;
};

// 32-bit pixels of a bitmap, the first row at `pixels`, rows `stride` pixels apart (negative for
// a bottom-up bitmap).
struct PixelRows {
  const uint32_t* pixels;
  intptr_t stride;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // The native window, hidden, over the window's client area.
  virtual bool Create(Window& w) = 0;
  virtual void Destroy(Window& w) = 0;
  virtual void Place(Window& w) = 0;  // after the outer rectangle or the frame changed
  virtual void Show(Window& w) = 0;   // after the visibility changed
  virtual void Caption(Window& w) = 0;
  virtual void Frame(Window& w) = 0;  // after the style, the extended style or the frame changed
  // Puts a width x height block of pixels onto the client area at (x, y).
  virtual void Blit(Window& w, int x, int y, int width, int height, PixelRows rows) = 0;
  // Replaces a layered window's whole content, alpha included.
  virtual bool Layered(Window& w, int width, int height, PixelRows rows) = 0;
  virtual void Grab(Window* w) = 0;  // null ends the grab
  virtual bool Screen(int& width, int& height) = 0;
  // Turns waiting native events into messages; with wait, first waits for one. False when no
  // event can ever come.
  virtual bool Pump(bool wait) = 0;
};

std::unique_ptr<Backend> MakeNullBackend();
std::unique_ptr<Backend> MakeX11Backend();

// What the backends report back to the core.
Window* FindWindow(HWND hwnd);
void PostInput(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, std::u16string text = {});
void NativeConfigured(HWND hwnd, int client_x, int client_y, int width, int height);
void NativeExposed(HWND hwnd, const RECT& rect);
void NativeMinimized(HWND hwnd, bool minimized);
void NativeDestroyed(HWND hwnd);
void DisplayLost();

}  // namespace win32::detail
