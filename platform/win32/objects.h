// Inside the window layer: handle numbers and the device contexts that the windows use.
#pragma once

#include <cstdint>

#include "desktop.h"
#include "windows.h"

namespace win32::detail {

// A number never handed out before, for any kind of handle.
uintptr_t NewHandleId();

// The device context of a window's client area, as BeginPaint hands it out.
HDC CreateWindowDC(HWND hwnd);
// The window of such a context; null for any other handle.
HWND WindowOfDC(HDC dc);
// The rows of a width x height block at (x, y) of the 32-bit bitmap selected into a memory
// context; false when there is none or the block does not lie inside it.
bool SourceRows(HDC dc, int x, int y, int width, int height, PixelRows& rows);

}  // namespace win32::detail
