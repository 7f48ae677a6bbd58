// The part of the Windows window and drawing interface that Zandril calls, with the Windows
// names, types and numbers, over an X11 display or, for tests, over no display at all.
// Handles are numbers looked up in tables, so a handle that is gone is refused, never
// followed into freed memory.
#pragma once

#include <cstdint>

// Handle types, declared outside the namespace so that Zandril's C header can name them.
struct HWND__;
// HWND__ and HDC__ are declared but never defined, so HWND and HDC are opaque pointers that can be
// stored, compared and passed but not dereferenced.
struct HDC__;

namespace win32 {

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = uint32_t;
using ATOM = uint16_t;
using WCHAR = char16_t;
using LPCWSTR = const WCHAR*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using COLORREF = DWORD;
using HWND = HWND__*;
using HDC = HDC__*;
// HBITMAP, HBRUSH and HICON are distinct pointer types, while HGDIOBJ is void*, so any of them
// converts to HGDIOBJ for SelectObject or DeleteObject, but a result must be cast back.
struct HBITMAP__;
struct HBRUSH__;
struct HICON__;
using HGDIOBJ = void*;
using HBITMAP = HBITMAP__*;
using HBRUSH = HBRUSH__*;
using HICON = HICON__*;
using HCURSOR = HICON__*;
using HMENU = void*;
using HINSTANCE = void*;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// Messages.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;

// WM_SIZE kinds, mouse key flags, the wheel's unit.
constexpr WPARAM SIZE_RESTORED = 0;
// WM_SIZE passes one of these in wParam and the new client width and height in the low and high
// words of lParam.
constexpr WPARAM SIZE_MINIMIZED = 1;
// The MK_ flags are separate bits and combine: the left button with Control held is 0x0001 |
// 0x0008 = 0x0009.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
// One notch of the wheel; a delta of 240 is two notches away from the user and -120 is one notch
// toward the user.
constexpr int WHEEL_DELTA = 120;

// Window styles, extended styles and window-long indexes.
constexpr LONG WS_OVERLAPPED = 0x00000000;
constexpr LONG WS_MAXIMIZEBOX = 0x00010000;
constexpr LONG WS_MINIMIZEBOX = 0x00020000;
constexpr LONG WS_THICKFRAME = 0x00040000;
constexpr LONG WS_SYSMENU = 0x00080000;
constexpr LONG WS_DLGFRAME = 0x00400000;
constexpr LONG WS_BORDER = 0x00800000;
constexpr LONG WS_CAPTION = 0x00C00000;
constexpr LONG WS_VISIBLE = 0x10000000;
constexpr LONG WS_MINIMIZE = 0x20000000;
// Worked out, 0x00C00000 | 0x00080000 | 0x00040000 | 0x00020000 | 0x00010000 gives 0x00CF0000.
constexpr LONG WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// An extended style for GWL_EXSTYLE; its value equals WS_SYSMENU, so written into GWL_STYLE it
// would set the system menu bit instead.
constexpr LONG WS_EX_LAYERED = 0x00080000;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
// These indexes are negative offsets; GWLP_USERDATA holds a pointer-sized value, so it goes
// through the Ptr functions, since LONG is 32 bits and would cut a 64-bit pointer.
constexpr int GWLP_USERDATA = -21;

// ShowWindow, SetWindowPos, RedrawWindow, PeekMessage and GetSystemMetrics arguments.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
// SWP_ flags combine; SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED is 0x0027, the
// usual call to make a style written with SetWindowLongW take effect.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// Virtual-key codes with no character of their own name.
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_MENU = 0x12;
constexpr WPARAM VK_PAUSE = 0x13;
constexpr WPARAM VK_CAPITAL = 0x14;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_PRIOR = 0x21;
constexpr WPARAM VK_NEXT = 0x22;
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_INSERT = 0x2D;
constexpr WPARAM VK_DELETE = 0x2E;
constexpr WPARAM VK_APPS = 0x5D;
// The numeric keypad runs from VK_NUMPAD0 to 0x69, so keypad digit n is VK_NUMPAD0 + n.
constexpr WPARAM VK_NUMPAD0 = 0x60;
constexpr WPARAM VK_MULTIPLY = 0x6A;
constexpr WPARAM VK_ADD = 0x6B;
constexpr WPARAM VK_SUBTRACT = 0x6D;
constexpr WPARAM VK_DECIMAL = 0x6E;
constexpr WPARAM VK_DIVIDE = 0x6F;
constexpr WPARAM VK_F1 = 0x70;
constexpr WPARAM VK_NUMLOCK = 0x90;
constexpr WPARAM VK_OEM_1 = 0xBA;
constexpr WPARAM VK_OEM_PLUS = 0xBB;
constexpr WPARAM VK_OEM_COMMA = 0xBC;
constexpr WPARAM VK_OEM_MINUS = 0xBD;
constexpr WPARAM VK_OEM_PERIOD = 0xBE;
constexpr WPARAM VK_OEM_2 = 0xBF;
constexpr WPARAM VK_OEM_3 = 0xC0;
constexpr WPARAM VK_OEM_4 = 0xDB;
constexpr WPARAM VK_OEM_5 = 0xDC;
constexpr WPARAM VK_OEM_6 = 0xDD;
constexpr WPARAM VK_OEM_7 = 0xDE;

// Drawing objects and bitmaps.
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_MEMDC = 10;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;
// The raster operation that copies the source pixels to the destination unchanged.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr BYTE AC_SRC_OVER = 0x00;
// AC_SRC_ALPHA makes UpdateLayeredWindow use each pixel's own alpha, which must then be
// premultiplied into the colour channels.
constexpr BYTE AC_SRC_ALPHA = 0x01;
constexpr DWORD ULW_ALPHA = 0x00000002;

// Resource names for LoadIconW and LoadCursorW.
inline LPCWSTR MAKEINTRESOURCEW(uintptr_t id) { return reinterpret_cast<LPCWSTR>(id); }
inline const LPCWSTR IDI_APPLICATION = MAKEINTRESOURCEW(32512);
inline const LPCWSTR IDC_ARROW = MAKEINTRESOURCEW(32512);

struct POINT {
  LONG x;
  LONG y;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

// right and bottom lie just outside the rectangle, so the width is right - left: a 640-pixel-wide
// client rect runs from 0 to 640.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
  DWORD lPrivate;  // here: the key's text for TranslateMessage, by number
};

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  uintptr_t lbHatch;
};

// biSize must be sizeof(BITMAPINFOHEADER); a negative biHeight makes rows run top to bottom, and
// at 32 bits per pixel with BI_RGB a 640 by 480 image takes 640 * 480 * 4 = 1228800 bytes.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};

inline WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// For 0x00F00280, LOWORD gives 0x0280 = 640 and HIWORD gives 0x00F0 = 240.
inline WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// The cast to int16_t keeps positions left of or above the origin negative: a low word of 0xFFFB
// gives -5, not 65531.
inline int GET_X_LPARAM(LPARAM l) {
  return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l)));
}
inline int GET_Y_LPARAM(LPARAM l) {
  return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(l)));
}
// A wParam of 0xFF880000 gives HIWORD 0xFF88, read as -120.
inline int16_t GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<int16_t>(HIWORD(w)); }
// Each half is cut to 16 bits and the result is zero-extended from 32 bits: MAKELPARAM(-5, 10) is
// 0x000AFFFB, and GET_X_LPARAM turns it back into -5.
inline LPARAM MAKELPARAM(int low, int high) {
  return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<WORD>(low)) |
                             static_cast<uint32_t>(static_cast<WORD>(high)) << 16);
}

// Windows, classes and window longs.
ATOM RegisterClassW(const WNDCLASSW* wc);
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LONG GetWindowLongW(HWND hwnd, int index);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
BOOL ShowWindow(HWND hwnd, int command);
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
int GetSystemMetrics(int index);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// The message queue of the thread.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT first, UINT last);
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);

// Painting.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, void* region, UINT flags);
BOOL UpdateLayeredWindow(HWND hwnd, HDC screen_dc, const POINT* position, const SIZE* size,
                         HDC source_dc, const POINT* source_position, COLORREF key,
                         const BLENDFUNCTION* blend, DWORD flags);

// Device contexts and drawing objects.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// bits receives a pointer to the pixels, which belong to the bitmap and stay valid until
// DeleteObject.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD offset);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// Returns the object that was selected before, which is put back before the DC or the new object
// is deleted.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
DWORD GetObjectType(HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop);

}  // namespace win32
