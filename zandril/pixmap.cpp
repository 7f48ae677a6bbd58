/*
 * Backs a surface with a Windows DIB section selected into a memory device context, so GDI and the
 * surface code draw into the same 32-bit pixels; release deletes that bitmap and context and
 * clears the pixmap.
 */
#include "report.h"
#include "win32/windows.h"
#include "zandril/window.h"

using namespace win32;

ZANDRIL_API int32_t ctl_pixmap_create(ctl_pixmap_t* pixmap, int32_t width, int32_t height) {
  *pixmap = ctl_pixmap_t{};
  pixmap->dc = CreateCompatibleDC(nullptr);
  if (!pixmap->dc) {
    Z_FAIL("CreateCompatibleDC");
    Z_EXIT();
    return 0;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows top down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * 4u * static_cast<DWORD>(height);
  pixmap->surface.width = width;
  pixmap->surface.height = height;
  pixmap->surface.bpp = 4;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(pixmap->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) {
    Z_FAIL("CreateDIBSection");
    DeleteDC(pixmap->dc);
    *pixmap = ctl_pixmap_t{};
    Z_EXIT();
    return 0;
  }
  // The pixels belong to the DIB section, not to malloc, so sf_release must never free them.
  pixmap->surface.pixels = static_cast<uint8_t*>(bits);
  SelectObject(pixmap->dc, bitmap);
  return 1;
}

ZANDRIL_API void ctl_pixmap_release(ctl_pixmap_t* pixmap) {
  // A pixmap that was zeroed or never created holds no memory DC and is left untouched.
  if (GetObjectType(pixmap->dc) != OBJ_MEMDC) return;
  DeleteObject(GetCurrentObject(pixmap->dc, OBJ_BITMAP));
  DeleteDC(pixmap->dc);
  pixmap->surface.pixels = nullptr;  // they were the bitmap's
  sf_release(&pixmap->surface);
  *pixmap = ctl_pixmap_t{};
}
