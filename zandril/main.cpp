#include "win32/windows.h"
#include "zandril/window.h"

using namespace win32;

// GetMessageW gives -1 when no message can ever come (the display is gone); the loop ends then
// as it does on the quit message, instead of spinning.
ZANDRIL_API void ctl_main(void) {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

ZANDRIL_API void ctl_main_onidle(ctl_idle_t idle) {
  MSG msg{};
  while (msg.message != WM_QUIT) {
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    } else {
      idle();
    }
  }
}

ZANDRIL_API int32_t ctl_do_events(void) {
  int32_t quits = 0;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) ++quits;
    if (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Put the quit back, so that the caller's own loop still ends.
  if (quits) PostQuitMessage(0);
  return quits;
}

ZANDRIL_API void ctl_main_quit(void) { PostQuitMessage(0); }
