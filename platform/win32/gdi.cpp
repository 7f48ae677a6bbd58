// Drawing objects: memory and window device contexts, 32-bit DIB sections, brushes, icons and
// cursors, all behind handle numbers in one table.
#include <cstdlib>
#include <map>

#include "objects.h"
#include "windows.h"

namespace win32 {
namespace detail {
namespace {

// Longest side a DIB section may have; the same as the largest client width or height the windows
// accept.
constexpr LONG kLongestSide = 32767;

// One entry of the handle table. `type` is an OBJ_ value, and only the fields for that kind are
// used. Icons and cursors are entries of type 0.
struct DrawObject {
  DWORD type = 0;
  // A bitmap: its bits and the context it is selected into.
  uint32_t* bits = nullptr;
  LONG width = 0;
  LONG height = 0;  // rows, whatever the direction
  bool top_down = false;
  // The memory context that holds this bitmap, 0 when none. SelectObject keeps a bitmap in at most
  // one context at a time.
  uintptr_t selected_into = 0;
  // A context: the bitmap selected into it (0: the stock one), or the window it paints.
  uintptr_t bitmap = 0;
  HWND window = nullptr;
};

// A function-local static, so the table exists before the first handle is made, whatever the order
// of static initialisation.
std::map<uintptr_t, DrawObject>& Objects() {
  static std::map<uintptr_t, DrawObject> objects;
  return objects;
}

uintptr_t IdOf(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }

// Gives null both for an unknown handle and for a handle of another kind, so callers may pass any
// handle.
DrawObject* Find(const void* handle, DWORD type) {
  auto it = Objects().find(IdOf(handle));
  return it == Objects().end() || it->second.type != type ? nullptr : &it->second;
}

// What a new memory context holds before anything is selected into it.
uintptr_t StockBitmap() {
  // Made on first use and never freed: DeleteObject keeps it and SelectObject never marks it as
  // selected. It has no bits, so SourceRows fails for a context that still holds it.
  static const uintptr_t id = [] {
    const uintptr_t stock = NewHandleId();
    DrawObject bitmap;
    bitmap.type = OBJ_BITMAP;
    Objects().emplace(stock, bitmap);
    return stock;
  }();
  return id;
}

template <class Handle>
Handle Add(const DrawObject& object) {
  const uintptr_t id = NewHandleId();
  Objects().emplace(id, object);
  return reinterpret_cast<Handle>(id);
}

}  // namespace

// Windows and drawing objects share this counter, so their handles never collide. The first call
// gives 0x14, the next 0x18.
uintptr_t NewHandleId() {
  static uintptr_t next = 0x10;
  return next += 4;
}

HDC CreateWindowDC(HWND hwnd) {
  DrawObject dc;
  dc.type = OBJ_DC;
  dc.window = hwnd;
  return Add<HDC>(dc);
}

HWND WindowOfDC(HDC dc) {
  const DrawObject* o = Find(dc, OBJ_DC);
  return o ? o->window : nullptr;
}

// Example: for a bottom-up bitmap 10 wide and 5 high, (2, 1) starts at stored row 5 - 1 - 1 = 3,
// so pixels = bits + 32 and stride = -10. The bounds test subtracts the block's size from the
// bitmap's instead of adding it to x or y, so the sum cannot overflow.
bool SourceRows(HDC dc, int x, int y, int width, int height, PixelRows& rows) {
  const DrawObject* context = Find(dc, OBJ_MEMDC);
  if (!context) return false;
  const DrawObject* bitmap = Find(reinterpret_cast<void*>(context->bitmap), OBJ_BITMAP);
  if (!bitmap || !bitmap->bits || x < 0 || y < 0 || width < 0 || height < 0 ||
      x > bitmap->width - width || y > bitmap->height - height)
    return false;
  const intptr_t stride = bitmap->width;
  const intptr_t row = bitmap->top_down ? y : bitmap->height - 1 - y;
  rows.pixels = bitmap->bits + row * stride + x;
  rows.stride = bitmap->top_down ? stride : -stride;
  return true;
}

}  // namespace detail

using namespace detail;

// The given context is ignored; every memory context starts out holding the stock bitmap.
HDC CreateCompatibleDC(HDC) {
  DrawObject dc;
  dc.type = OBJ_MEMDC;
  dc.bitmap = StockBitmap();
  return Add<HDC>(dc);
}

// Also ends the window contexts made by BeginPaint. A bitmap selected here is released, not freed.
BOOL DeleteDC(HDC dc) {
  auto it = Objects().find(IdOf(dc));
  if (it == Objects().end() || (it->second.type != OBJ_MEMDC && it->second.type != OBJ_DC))
    return FALSE;
  if (DrawObject* bitmap = Find(reinterpret_cast<void*>(it->second.bitmap), OBJ_BITMAP))
    bitmap->selected_into = 0;
  Objects().erase(it);
  return TRUE;
}

// *bits is cleared first, so it reads null on every failure. Only 32-bit uncompressed sections in
// memory this table allocates are made. INT32_MIN is refused because its negation would overflow.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD) {
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biBitCount != 32 ||
      h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
    return nullptr;
  DrawObject bitmap;
  bitmap.type = OBJ_BITMAP;
  bitmap.width = h.biWidth;
  bitmap.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  bitmap.top_down = h.biHeight < 0;
  // No side may be longer than a window's client area can be.
  if (bitmap.width > kLongestSide || bitmap.height > kLongestSide) return nullptr;
  const size_t count = static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height);
  // The bits of a new section read as zero.
  bitmap.bits = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
  if (!bitmap.bits) return nullptr;
  if (bits) *bits = bitmap.bits;
  return Add<HBITMAP>(bitmap);
}

// Only hollow brushes are made, and their entries carry no colour.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush || brush->lbStyle != BS_NULL) return nullptr;
  DrawObject object;
  object.type = OBJ_BRUSH;
  return Add<HBRUSH>(object);
}

// One shared handle per process, made on the first accepted call.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (instance || name != IDI_APPLICATION) return nullptr;
  static const HICON icon = Add<HICON>(DrawObject{});
  return icon;
}

// One shared handle per process, made on the first accepted call.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (instance || name != IDC_ARROW) return nullptr;
  static const HCURSOR cursor = Add<HCURSOR>(DrawObject{});
  return cursor;
}

// Returns the bitmap held before (the stock one for a fresh context). Returns null when the
// context or the bitmap is unknown, or when another context holds the bitmap. Selecting a bitmap
// again into the context that holds it succeeds.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DrawObject* context = Find(dc, OBJ_MEMDC);
  DrawObject* bitmap = Find(object, OBJ_BITMAP);
  if (!context || !bitmap) return nullptr;
  const uintptr_t id = IdOf(object);
  if (bitmap->selected_into && bitmap->selected_into != IdOf(dc)) return nullptr;
  const uintptr_t old = context->bitmap;
  if (DrawObject* previous = Find(reinterpret_cast<void*>(old), OBJ_BITMAP))
    previous->selected_into = 0;
  context->bitmap = id;
  if (id != StockBitmap()) bitmap->selected_into = IdOf(dc);
  return reinterpret_cast<HGDIOBJ>(old);
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  const DrawObject* context = Find(dc, OBJ_MEMDC);
  if (!context || type != OBJ_BITMAP) return nullptr;
  return reinterpret_cast<HGDIOBJ>(context->bitmap);
}

DWORD GetObjectType(HGDIOBJ object) {
  auto it = Objects().find(IdOf(object));
  return it == Objects().end() ? 0 : it->second.type;
}

// Contexts are refused here and go through DeleteDC. For the stock bitmap this reports success and
// keeps it.
BOOL DeleteObject(HGDIOBJ object) {
  auto it = Objects().find(IdOf(object));
  if (it == Objects().end() || it->second.type == OBJ_DC || it->second.type == OBJ_MEMDC)
    return FALSE;
  const uintptr_t id = it->first;
  if (id == StockBitmap()) return TRUE;
  // A bitmap deleted while selected leaves its context holding the stock bitmap.
  if (DrawObject* context = Find(reinterpret_cast<void*>(it->second.selected_into), OBJ_MEMDC))
    context->bitmap = StockBitmap();
  std::free(it->second.bits);
  Objects().erase(id);
  return TRUE;
}

}  // namespace win32
