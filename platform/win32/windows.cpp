// Windows, classes, the message queue and painting. One desktop per process, used from one
// thread; a window procedure may destroy any window, its own included, so after every call into
// a procedure the window is looked up again by its handle.
#include "windows.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "desktop.h"
#include "objects.h"

namespace win32 {
namespace detail {
namespace {

// Client sizes stay within what the 16-bit words of WM_SIZE carry.
constexpr int kLargestClient = 32767;

// A registered class: its name, and the procedure that each window of the class is created with.
struct WindowClass {
  std::u16string name;
  WNDPROC proc;
};

// When `text` is not empty, Enqueue gives the message a serial number in lPrivate.
// TranslateMessage uses that number to find the characters.
struct Queued {
  MSG msg;
  std::u16string text;  // the characters of a key press, for TranslateMessage
};

// All state of the window layer. The windows are keyed by handle number in an ordered map. Handle
// numbers grow, so Take offers paint messages in the order the windows were created. next_key
// starts at 1, leaving 0 for messages without characters.
struct Desktop {
  std::map<uintptr_t, std::unique_ptr<Window>> windows;
  std::vector<WindowClass> classes;
  std::deque<Queued> queue;
  bool quit = false;
  int quit_code = 0;
  HWND capture = nullptr;
  DWORD next_key = 1;
  DWORD last_key = 0;  // the key message removed last, and its characters
  std::u16string last_key_text;
  std::unique_ptr<Backend> backend;

  // The backend is chosen once. The environment variable set to "null" gives the null backend; any
  // other value, or none, gives the X11 one.
  Desktop() {
    const char* choice = std::getenv("QUIVORA_WIN32");
    backend = choice && std::strcmp(choice, "null") == 0 ? MakeNullBackend() : MakeX11Backend();
  }
};

// Built on the first call into this layer.
Desktop& TheDesktop() {
  static Desktop desktop;
  return desktop;
}

// Copies up to the terminating zero; a null pointer gives an empty string.
std::u16string TextOf(LPCWSTR text) {
  std::u16string s;
  if (text)
    for (; *text; ++text) s.push_back(*text);
  return s;
}

// Also holds for Intersect results of rectangles that do not overlap, where left may exceed right.
bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Intersect(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// The bounding box, to which an empty side adds nothing. For example, {0,0,10,10} with
// {20,5,30,15} gives {0,0,30,15}.
RECT Union(const RECT& a, const RECT& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The system draws no frame around a layered window: its whole rectangle is client area.
RECT FrameFor(LONG style, LONG ex_style) {
  // Example: WS_THICKFRAME with the full WS_CAPTION gives {8, 31, 8, 8}. WS_CAPTION without
  // WS_THICKFRAME carries the WS_DLGFRAME bit, giving {3, 26, 3, 3}.
  if (ex_style & WS_EX_LAYERED) return {0, 0, 0, 0};
  const LONG border = style & WS_THICKFRAME ? 8
                      : style & WS_DLGFRAME ? 3
                      : style & WS_BORDER   ? 1
                                            : 0;
  const LONG caption = (style & WS_CAPTION) == WS_CAPTION ? 23 : 0;
  return {border, border + caption, border, border};
}

// Takes 64-bit input so int arguments widen without loss, and the result always fits a LONG.
LONG Clamp(int64_t v, int64_t low, int64_t high) {
  return static_cast<LONG>(std::clamp<int64_t>(v, low, high));
}

// Calls the procedure directly and gives 0 for an unknown handle. The procedure may destroy
// windows, so callers look theirs up again afterwards.
LRESULT Send(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* w = FindWindow(hwnd);
  return w ? w->proc(hwnd, message, wparam, lparam) : 0;
}

// Steady-clock milliseconds cut to 32 bits, so the value wraps.
DWORD Now() {
  using namespace std::chrono;
  return static_cast<DWORD>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A minimized window gets SIZE_MINIMIZED with a zero size. Otherwise the client width and height
// go in the low and high words.
void SendSize(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (!w) return;
  if (w->minimized)
    Send(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
  else
    Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->client_width(), w->client_height()));
}

// Sets the outer rectangle, letting the window limit its size first, and tells the window when
// its client size changed.
void Place(HWND hwnd, int x, int y, int width, int height) {
  // The default largest tracking size is the screen plus 32 each way. The window may change it in
  // WM_GETMINMAXINFO. The result of Screen is not checked.
  Window* w = FindWindow(hwnd);
  if (!w) return;
  int screen_width = 0, screen_height = 0;
  TheDesktop().backend->Screen(screen_width, screen_height);
  MINMAXINFO limits{};
  limits.ptMaxTrackSize = {screen_width + 32, screen_height + 32};
  Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  if (!(w = FindWindow(hwnd))) return;
  const LONG cw = w->client_width(), ch = w->client_height();
  const LONG high = kLargestClient;
  // Example: a width of 50000 on a 1920-wide screen, limits left as they are, is clamped to 1952.
  // A maximum above 32767 is cut to 32767.
  width = Clamp(width, std::max<LONG>(0, limits.ptMinTrackSize.x),
                std::clamp<LONG>(limits.ptMaxTrackSize.x, 0, high));
  height = Clamp(height, std::max<LONG>(0, limits.ptMinTrackSize.y),
                 std::clamp<LONG>(limits.ptMaxTrackSize.y, 0, high));
  x = Clamp(x, -high, high);
  y = Clamp(y, -high, high);
  w->outer = {x, y, x + width, y + height};
  TheDesktop().backend->Place(*w);
  // Compared with the client size read before the move, so WM_SIZE goes out only on a real change.
  if (w->client_width() != cw || w->client_height() != ch) SendSize(hwnd);
}

void Validate(Window& w) {
  w.update = {};
  w.erase = false;
}

// The next message, taken from the queue, or the quit message, or a paint message for a window
// that needs one, in this order.
bool Take(MSG* msg, HWND filter, bool remove) {
  // Paint messages are never removed: Take offers one until BeginPaint validates the window. The
  // quit message comes only without a filter. Removing a message records its key number for
  // TranslateMessage; peeking without removal leaves the record alone.
  Desktop& d = TheDesktop();
  for (auto it = d.queue.begin(); it != d.queue.end(); ++it) {
    if (filter && it->msg.hwnd != filter) continue;
    *msg = it->msg;
    if (remove) {
      d.last_key = msg->lPrivate;
      d.last_key_text = std::move(it->text);
      d.queue.erase(it);
    }
    return true;
  }
  if (d.quit && !filter) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(d.quit_code), 0, Now(), {}, 0};
    if (remove) d.quit = false;
    return true;
  }
  for (auto& [id, w] : d.windows) {
    if (filter && w->handle() != filter) continue;
    if (w->visible() && !w->minimized && !IsEmpty(w->update)) {
      *msg = MSG{w->handle(), WM_PAINT, 0, 0, Now(), {}, 0};
      return true;
    }
  }
  return false;
}

// `front` is used for WM_CHAR, so characters come before any message queued later.
void Enqueue(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, std::u16string text,
             bool front) {
  Desktop& d = TheDesktop();
  Queued q{MSG{hwnd, message, wparam, lparam, Now(), {}, 0}, std::move(text)};
  if (!q.text.empty()) q.msg.lPrivate = d.next_key++;
  if (front)
    d.queue.push_front(std::move(q));
  else
    d.queue.push_back(std::move(q));
}

}  // namespace

// Zero while minimized. Never negative when the frame is thicker than the outer rectangle.
int Window::client_width() const {
  if (minimized) return 0;
  return std::max<LONG>(0, outer.right - outer.left - frame.left - frame.right);
}

int Window::client_height() const {
  if (minimized) return 0;
  return std::max<LONG>(0, outer.bottom - outer.top - frame.top - frame.bottom);
}

RECT Window::client_on_screen() const {
  const LONG x = outer.left + frame.left, y = outer.top + frame.top;
  return {x, y, x + client_width(), y + client_height()};
}

Window* FindWindow(HWND hwnd) {
  Desktop& d = TheDesktop();
  auto it = d.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == d.windows.end() ? nullptr : it->second.get();
}

void PostInput(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, std::u16string text) {
  Enqueue(hwnd, message, wparam, lparam, std::move(text), false);
}

// The backend reports the client rectangle, and the outer one is rebuilt around it with the
// current frame. Example: frame {8,31,8,8}, client at (100,100), 640 x 480, gives outer
// {92,69,748,588}.
void NativeConfigured(HWND hwnd, int client_x, int client_y, int width, int height) {
  Window* w = FindWindow(hwnd);
  if (!w) return;
  const LONG cw = w->client_width(), ch = w->client_height();
  width = std::clamp(width, 0, kLargestClient);
  height = std::clamp(height, 0, kLargestClient);
  w->outer = {client_x - w->frame.left, client_y - w->frame.top, client_x + width + w->frame.right,
              client_y + height + w->frame.bottom};
  if (w->client_width() != cw || w->client_height() != ch) SendSize(hwnd);
}

// Marked for erasing as well as painting.
void NativeExposed(HWND hwnd, const RECT& rect) { InvalidateRect(hwnd, &rect, TRUE); }

// A report with no change is ignored. The WS_MINIMIZE bit is kept in step with the flag.
void NativeMinimized(HWND hwnd, bool minimized) {
  Window* w = FindWindow(hwnd);
  if (!w || w->minimized == minimized) return;
  w->minimized = minimized;
  w->style = minimized ? w->style | WS_MINIMIZE : w->style & ~WS_MINIMIZE;
  SendSize(hwnd);
}

void NativeDestroyed(HWND hwnd) { DestroyWindow(hwnd); }

// The handles are gathered first because DestroyWindow erases from the map, and a procedure may
// destroy other windows. For those, DestroyWindow just returns FALSE.
void DisplayLost() {
  Desktop& d = TheDesktop();
  std::vector<HWND> all;
  for (auto& [id, w] : d.windows) all.push_back(w->handle());
  for (HWND hwnd : all) DestroyWindow(hwnd);
  PostQuitMessage(0);
}

}  // namespace detail

using namespace detail;

// Fails with 0 on a missing procedure, an empty name, or a name already registered. Class numbers
// start at 0xC000 in order of registration.
ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || !*wc->lpszClassName) return 0;
  Desktop& d = TheDesktop();
  const std::u16string name = TextOf(wc->lpszClassName);
  for (const WindowClass& c : d.classes)
    if (c.name == name) return 0;
  d.classes.push_back({name, wc->lpfnWndProc});
  return static_cast<ATOM>(0xC000 + d.classes.size() - 1);
}

// The parent, menu, instance and creation parameter are ignored. `width` and `height` size the
// outer rectangle. The window is entered in the map before WM_CREATE, so the procedure can use its
// handle. The result is null if WM_CREATE returns -1, or if the procedure destroyed the window
// while it was created or shown.
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, void*) {
  Desktop& d = TheDesktop();
  const std::u16string name = TextOf(class_name);
  auto c = std::find_if(d.classes.begin(), d.classes.end(),
                        [&](const WindowClass& wc) { return wc.name == name; });
  if (c == d.classes.end()) return nullptr;
  auto w = std::make_unique<Window>();
  w->id = NewHandleId();
  w->proc = c->proc;
  // The window starts hidden and restored. The backend creates it hidden, and ShowWindow shows it
  // after WM_CREATE when WS_VISIBLE was asked for.
  w->style = static_cast<LONG>(style) & ~(WS_VISIBLE | WS_MINIMIZE);
  w->ex_style = static_cast<LONG>(ex_style);
  w->frame = FrameFor(w->style, w->ex_style);
  w->caption = TextOf(title);
  const LONG high = kLargestClient;
  x = Clamp(x, -high, high);
  y = Clamp(y, -high, high);
  w->outer = {x, y, x + Clamp(width, 0, high), y + Clamp(height, 0, high)};
  // On failure the window is freed here and nothing is recorded.
  if (!d.backend->Create(*w)) return nullptr;
  const HWND hwnd = w->handle();
  const bool shown = style & WS_VISIBLE;
  d.windows.emplace(w->id, std::move(w));
  if (Send(hwnd, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (shown) ShowWindow(hwnd, SW_SHOWNORMAL);
  return FindWindow(hwnd) ? hwnd : nullptr;
}

BOOL IsWindow(HWND hwnd) { return FindWindow(hwnd) != nullptr; }

// The `destroying` flag makes nested calls from WM_DESTROY or WM_NCDESTROY return FALSE instead of
// sending the messages twice. Capture is released before the procedure hears of the destruction.
BOOL DestroyWindow(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (!w || w->destroying) return FALSE;
  w->destroying = true;
  Desktop& d = TheDesktop();
  if (d.capture == hwnd) ReleaseCapture();
  Send(hwnd, WM_DESTROY, 0, 0);
  Send(hwnd, WM_NCDESTROY, 0, 0);
  if (!(w = FindWindow(hwnd))) return TRUE;
  d.backend->Destroy(*w);
  // Drops the window's queued messages, so none is later dispatched to a dead handle.
  std::erase_if(d.queue, [&](const Queued& q) { return q.msg.hwnd == hwnd; });
  d.windows.erase(w->id);
  return TRUE;
}

// WM_CLOSE destroys the window. WM_PAINT validates it, so Take stops offering paint messages.
// Every other message gives 0, which BeginPaint reads as "erase" for WM_ERASEBKGND.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (!FindWindow(hwnd)) return 0;
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      // The class brush is hollow: erasing leaves the background as it is.
      return 0;
  }
}

LONG GetWindowLongW(HWND hwnd, int index) {
  const Window* w = FindWindow(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE:
      return w->style;
    case GWL_EXSTYLE:
      return w->ex_style;
    case GWLP_USERDATA:
      // User data is cut to 32 bits here; GetWindowLongPtrW returns it whole.
      return static_cast<LONG>(w->user_data);
    default:
      return 0;
  }
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  Window* w = FindWindow(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: {
      // Visibility and minimisation stay as ShowWindow left them.
      const LONG old = w->style, kept = WS_VISIBLE | WS_MINIMIZE;
      w->style = (value & ~kept) | (old & kept);
      // `frame` is not recomputed here; SetWindowPos with SWP_FRAMECHANGED does that.
      TheDesktop().backend->Frame(*w);
      return old;
    }
    case GWL_EXSTYLE: {
      const LONG old = w->ex_style;
      w->ex_style = value;
      // Example: frame {8,31,8,8} and outer {0,0,656,511} hold a 640 x 472 client. Turning layered
      // sets the frame to zero and outer to {0,0,640,472}. The client size is unchanged, so no
      // WM_SIZE is sent.
      if ((old ^ value) & WS_EX_LAYERED) {
        // A layered window has no frame: its whole rectangle is client area. The client area
        // keeps its size and the window its top-left corner, where the layered content goes.
        const RECT& r = w->outer;
        const LONG inner_w = r.right - r.left - w->frame.left - w->frame.right;
        const LONG inner_h = r.bottom - r.top - w->frame.top - w->frame.bottom;
        w->frame = FrameFor(w->style, w->ex_style);
        w->outer.right = r.left + w->frame.left + std::max<LONG>(0, inner_w) + w->frame.right;
        w->outer.bottom = r.top + w->frame.top + std::max<LONG>(0, inner_h) + w->frame.bottom;
        TheDesktop().backend->Frame(*w);
        TheDesktop().backend->Place(*w);
      }
      return old;
    }
    case GWLP_USERDATA:
      return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
    default:
      return 0;
  }
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  const Window* w = FindWindow(hwnd);
  if (!w) return 0;
  // Only user data is pointer-sized; other indexes go through the 32-bit accessor.
  return index == GWLP_USERDATA ? w->user_data : GetWindowLongW(hwnd, index);
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = FindWindow(hwnd);
  if (!w) return 0;
  // Only user data is pointer-sized; other indexes go through the 32-bit accessor.
  if (index != GWLP_USERDATA) return SetWindowLongW(hwnd, index, static_cast<LONG>(value));
  const LONG_PTR old = w->user_data;
  w->user_data = value;
  return old;
}

BOOL ShowWindow(HWND hwnd, int command) {
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  const BOOL was_visible = w->visible();
  Backend& backend = *TheDesktop().backend;
  // Returns the earlier visibility. Any command other than SW_HIDE shows the window restored.
  if (command == SW_HIDE) {
    w->style &= ~WS_VISIBLE;
    backend.Show(*w);
    return was_visible;
  }
  // Shown in the restored state.
  const bool was_minimized = w->minimized;
  w->minimized = false;
  w->style = (w->style | WS_VISIBLE) & ~WS_MINIMIZE;
  backend.Show(*w);
  // WM_SIZE is needed only when leaving the minimized state, where the client size jumps from
  // zero. The full invalidation that follows makes Take offer a paint message.
  if (was_minimized) SendSize(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
  return was_visible;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  w->caption = TextOf(text);
  TheDesktop().backend->Caption(*w);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  if (!FindWindow(hwnd)) return FALSE;
  Place(hwnd, x, y, width, height);
  if (repaint) InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

// The z-order window is ignored. SWP_FRAMECHANGED recomputes the frame and keeps the outer
// rectangle, so the client size may change. After that, a missing position or size is taken from
// the current outer rectangle.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags) {
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  if (flags & SWP_FRAMECHANGED) {
    const LONG cw = w->client_width(), ch = w->client_height();
    w->frame = FrameFor(w->style, w->ex_style);
    TheDesktop().backend->Frame(*w);
    TheDesktop().backend->Place(*w);
    if (w->client_width() != cw || w->client_height() != ch) SendSize(hwnd);
    if (!(w = FindWindow(hwnd))) return TRUE;
  }
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    if (flags & SWP_NOMOVE) x = w->outer.left, y = w->outer.top;
    if (flags & SWP_NOSIZE)
      width = w->outer.right - w->outer.left, height = w->outer.bottom - w->outer.top;
    Place(hwnd, x, y, width, height);
  }
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  const Window* w = FindWindow(hwnd);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->client_width(), w->client_height()};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  const Window* w = FindWindow(hwnd);
  if (!w || !rect) return FALSE;
  *rect = w->outer;
  return TRUE;
}

int GetSystemMetrics(int index) {
  int width = 0, height = 0;
  // Gives 0 when the backend cannot report the screen.
  if (!TheDesktop().backend->Screen(width, height)) return 0;
  return index == SM_CXSCREEN ? width : index == SM_CYSCREEN ? height : 0;
}

// An unknown window leaves the capture as it was; the previous holder is returned in every case.
HWND SetCapture(HWND hwnd) {
  Desktop& d = TheDesktop();
  Window* w = FindWindow(hwnd);
  const HWND old = d.capture;
  if (!w) return old;
  d.capture = hwnd;
  d.backend->Grab(w);
  return old;
}

BOOL ReleaseCapture() {
  Desktop& d = TheDesktop();
  if (d.capture) {
    d.capture = nullptr;
    d.backend->Grab(nullptr);
  }
  return TRUE;
}

HWND GetCapture() {
  Desktop& d = TheDesktop();
  // A captured window that has since gone is forgotten here.
  if (d.capture && !FindWindow(d.capture)) d.capture = nullptr;
  return d.capture;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT, UINT) {
  Desktop& d = TheDesktop();
  // -1 for a filter window that no longer exists.
  if (hwnd && !FindWindow(hwnd)) return -1;
  for (;;) {
    // Native events already waiting are turned into messages before the queue is read. Only when
    // nothing is found does the loop block in Pump(true).
    d.backend->Pump(false);
    if (Take(msg, hwnd, true)) return msg->message != WM_QUIT;
    // Losing the display posts the quit message, so look once more before giving up.
    if (!d.backend->Pump(true)) return Take(msg, hwnd, true) ? msg->message != WM_QUIT : -1;
  }
}

// Without PM_REMOVE the message stays. Paint messages stay either way, until BeginPaint validates
// the window.
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT, UINT, UINT remove) {
  TheDesktop().backend->Pump(false);
  return Take(msg, hwnd, remove & PM_REMOVE);
}

BOOL TranslateMessage(const MSG* msg) {
  Desktop& d = TheDesktop();
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP)) return FALSE;
  // Only the key-down removed last, and only once, since last_key is cleared. The characters go to
  // the front in reverse, so "ab" ends up as 'a' then 'b'.
  if (msg->message == WM_KEYDOWN && msg->lPrivate && msg->lPrivate == d.last_key) {
    // The characters come next, before any later key message.
    const std::u16string text = std::move(d.last_key_text);
    d.last_key = 0;
    for (auto c = text.rbegin(); c != text.rend(); ++c)
      Enqueue(msg->hwnd, WM_CHAR, *c, msg->lParam, {}, true);
  }
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  // Messages posted without a window are not dispatched.
  if (!msg || !msg->hwnd) return 0;
  return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // A null window is accepted and queues a message without a window.
  if (hwnd && !FindWindow(hwnd)) return FALSE;
  Enqueue(hwnd, message, wparam, lparam, {}, false);
  return TRUE;
}

void PostQuitMessage(int exit_code) {
  Desktop& d = TheDesktop();
  // Only raises a flag. Take makes WM_QUIT once the queue is empty, and a later call replaces the
  // exit code.
  d.quit = true;
  d.quit_code = exit_code;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  Window* w = FindWindow(hwnd);
  if (!w || !paint) return nullptr;
  *paint = PAINTSTRUCT{};
  // The erase comes first. fErase is true when the procedure left WM_ERASEBKGND to return 0.
  if (w->erase) {
    w->erase = false;
    paint->fErase = Send(hwnd, WM_ERASEBKGND, 0, 0) == 0;
    if (!(w = FindWindow(hwnd))) return nullptr;
  }
  const RECT client{0, 0, w->client_width(), w->client_height()};
  // The update area is cut to the current client area, then the whole window is validated. Each
  // call makes a new window context, which EndPaint deletes.
  paint->rcPaint = Intersect(w->update, client);
  if (IsEmpty(paint->rcPaint)) paint->rcPaint = {};
  Validate(*w);
  paint->hdc = CreateWindowDC(hwnd);
  return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint && paint->hdc) DeleteDC(paint->hdc);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  const RECT client{0, 0, w->client_width(), w->client_height()};
  // Only the part inside the client area counts, so a minimized window, with zero client size,
  // records nothing. `update` grows as a bounding box, and the erase flag only ever gets set here;
  // BeginPaint clears it.
  const RECT part = rect ? Intersect(*rect, client) : client;
  if (IsEmpty(part)) return TRUE;
  w->update = Union(w->update, part);
  if (erase) w->erase = true;
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, void*, UINT flags) {
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0);
  // Paints right away, under the same conditions for which Take would offer a paint message.
  if ((flags & RDW_UPDATENOW) && w->visible() && !w->minimized && !IsEmpty(w->update))
    Send(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC, const POINT* position, const SIZE* size, HDC source_dc,
                         const POINT* source_position, COLORREF, const BLENDFUNCTION* blend,
                         DWORD flags) {
  Window* w = FindWindow(hwnd);
  // Only per-pixel alpha with full constant alpha is accepted.
  if (!w || !(w->ex_style & WS_EX_LAYERED) || flags != ULW_ALPHA || !blend ||
      blend->BlendOp != AC_SRC_OVER || blend->AlphaFormat != AC_SRC_ALPHA ||
      blend->SourceConstantAlpha != 255)
    return FALSE;
  // A missing position or size is taken from the outer rectangle. A layered window has no frame,
  // so its client area then equals the size.
  const LONG x = position ? position->x : w->outer.left;
  const LONG y = position ? position->y : w->outer.top;
  const LONG width = size ? size->cx : w->outer.right - w->outer.left;
  const LONG height = size ? size->cy : w->outer.bottom - w->outer.top;
  if (width <= 0 || height <= 0) return FALSE;
  if (x != w->outer.left || y != w->outer.top || width != w->outer.right - w->outer.left ||
      height != w->outer.bottom - w->outer.top) {
    Place(hwnd, x, y, width, height);
    if (!(w = FindWindow(hwnd))) return FALSE;
  }
  // The placement may have sent WM_SIZE, which may have replaced the source.
  const POINT from = source_position ? *source_position : POINT{0, 0};
  PixelRows rows{};
  // The source must hold the whole client area, starting at the source position.
  if (!SourceRows(source_dc, from.x, from.y, w->client_width(), w->client_height(), rows))
    return FALSE;
  return TheDesktop().backend->Layered(*w, w->client_width(), w->client_height(), rows);
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y,
            DWORD rop) {
  // The destination must be a window context from BeginPaint, and only SRCCOPY is done.
  Window* w = FindWindow(WindowOfDC(dst));
  if (!w || rop != SRCCOPY || width <= 0 || height <= 0) return FALSE;
  // Clip to the client area, moving the source with the destination.
  const RECT client{0, 0, w->client_width(), w->client_height()};
  const RECT target = Intersect({x, y, x + width, y + height}, client);
  if (IsEmpty(target)) return TRUE;
  // Example: x = -5 with width 20 on a 10-wide client clips to 0..10, and src_x grows by 5.
  src_x += target.left - x;
  src_y += target.top - y;
  PixelRows rows{};
  if (!SourceRows(src, src_x, src_y, target.right - target.left, target.bottom - target.top, rows))
    return FALSE;
  TheDesktop().backend->Blit(*w, target.left, target.top, target.right - target.left,
                             target.bottom - target.top, rows);
  return TRUE;
}

}  // namespace win32
