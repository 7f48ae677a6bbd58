// One X window per window, placed over the client area (the window manager draws its own frame).
// Keys come as Windows gives them: a held key repeats its press, and letter keys have their
// Latin virtual keys whatever the layout.
// Layered windows get a 32-bit visual and keep their last content for exposures. Protocol errors
// are ignored, and a lost connection ends every window and posts the quit message instead of
// ending the process.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop.h"

namespace win32::detail {
namespace {

int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Xlib calls this, then the exit handler below, when the connection breaks.
int NoteIOError(Display*) { return 0; }

struct Native {
  ::Window xid = 0;
  XIC ic = nullptr;
  GC gc = nullptr;
  bool argb = false;
  std::vector<uint32_t> layered;  // a layered window's content, width x height
  int layered_width = 0;
  int layered_height = 0;
  // The serial of the last request that placed the window: what the server reported before
  // processing it is out of date.
  unsigned long placed = 0;
};

std::u16string Utf16(const char* s, int n) {
  std::u16string out;
  for (int i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(s[i]);
    char32_t c;
    int more;
    if (b < 0x80)
      c = b, more = 0;
    else if ((b & 0xE0) == 0xC0)
      c = b & 0x1F, more = 1;
    else if ((b & 0xF0) == 0xE0)
      c = b & 0x0F, more = 2;
    else if ((b & 0xF8) == 0xF0)
      c = b & 0x07, more = 3;
    else {
      ++i;
      continue;
    }
    if (i + more >= n) break;
    for (int k = 1; k <= more; ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += more + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string Utf8(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The virtual-key code of a key, from the key's unshifted symbol.
WPARAM VirtualKey(KeySym k) {
  if (k >= XK_a && k <= XK_z) return k - XK_a + 'A';
  if (k >= XK_A && k <= XK_Z) return k;
  if (k >= XK_0 && k <= XK_9) return k;
  if (k >= XK_F1 && k <= XK_F24) return VK_F1 + (k - XK_F1);
  if (k >= XK_KP_0 && k <= XK_KP_9) return VK_NUMPAD0 + (k - XK_KP_0);
  switch (k) {
    case XK_BackSpace:
      return VK_BACK;
    case XK_Tab:
    case XK_ISO_Left_Tab:
      return VK_TAB;
    case XK_Return:
    case XK_KP_Enter:
      return VK_RETURN;
    case XK_Shift_L:
    case XK_Shift_R:
      return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
      return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
      return VK_MENU;
    case XK_Pause:
      return VK_PAUSE;
    case XK_Caps_Lock:
      return VK_CAPITAL;
    case XK_Escape:
      return VK_ESCAPE;
    case XK_space:
      return VK_SPACE;
    case XK_Prior:
    case XK_KP_Prior:
      return VK_PRIOR;
    case XK_Next:
    case XK_KP_Next:
      return VK_NEXT;
    case XK_End:
    case XK_KP_End:
      return VK_END;
    case XK_Home:
    case XK_KP_Home:
      return VK_HOME;
    case XK_Left:
    case XK_KP_Left:
      return VK_LEFT;
    case XK_Up:
    case XK_KP_Up:
      return VK_UP;
    case XK_Right:
    case XK_KP_Right:
      return VK_RIGHT;
    case XK_Down:
    case XK_KP_Down:
      return VK_DOWN;
    case XK_Insert:
    case XK_KP_Insert:
      return VK_INSERT;
    case XK_Delete:
    case XK_KP_Delete:
      return VK_DELETE;
    case XK_KP_Multiply:
      return VK_MULTIPLY;
    case XK_KP_Add:
      return VK_ADD;
    case XK_KP_Subtract:
      return VK_SUBTRACT;
    case XK_KP_Decimal:
    case XK_KP_Separator:
      return VK_DECIMAL;
    case XK_KP_Divide:
      return VK_DIVIDE;
    case XK_semicolon:
      return VK_OEM_1;
    case XK_equal:
      return VK_OEM_PLUS;
    case XK_comma:
      return VK_OEM_COMMA;
    case XK_minus:
      return VK_OEM_MINUS;
    case XK_period:
      return VK_OEM_PERIOD;
    case XK_slash:
      return VK_OEM_2;
    case XK_grave:
      return VK_OEM_3;
    case XK_bracketleft:
      return VK_OEM_4;
    case XK_backslash:
      return VK_OEM_5;
    case XK_bracketright:
      return VK_OEM_6;
    case XK_apostrophe:
      return VK_OEM_7;
    case XK_Menu:
      return VK_APPS;
    case XK_Num_Lock:
      return VK_NUMLOCK;
    default:
      return 0;
  }
}

// The virtual key the US layout gives a key of the main block, by the key's position name (row
// and column, as "AC01" for the key of A): what Windows gives such a key on a layout of other
// letters.
WPARAM PositionKey(const char* name) {
  if (std::strncmp(name, "TLDE", XkbKeyNameLength) == 0) return VK_OEM_3;
  if (std::strncmp(name, "BKSL", XkbKeyNameLength) == 0) return VK_OEM_5;
  static constexpr struct {
    char row;
    WPARAM keys[12];
  } kRows[] = {
      {'E', {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', VK_OEM_MINUS, VK_OEM_PLUS}},
      {'D', {'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', VK_OEM_4, VK_OEM_6}},
      {'C', {'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', VK_OEM_1, VK_OEM_7, VK_OEM_5}},
      {'B', {'Z', 'X', 'C', 'V', 'B', 'N', 'M', VK_OEM_COMMA, VK_OEM_PERIOD, VK_OEM_2, 0, 0}},
  };
  const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : -1; };
  const int tens = digit(name[2]), ones = digit(name[3]);
  if (name[0] != 'A' || tens < 0 || ones < 0) return 0;
  const int column = tens * 10 + ones;
  for (const auto& row : kRows)
    if (row.row == name[1] && column >= 1 && column <= 12) return row.keys[column - 1];
  return 0;
}

bool LatinLetterOrDigit(WPARAM vk) { return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'); }

WPARAM MouseKeys(unsigned state) {
  WPARAM keys = 0;
  if (state & Button1Mask) keys |= MK_LBUTTON;
  if (state & Button2Mask) keys |= MK_MBUTTON;
  if (state & Button3Mask) keys |= MK_RBUTTON;
  if (state & ShiftMask) keys |= MK_SHIFT;
  if (state & ControlMask) keys |= MK_CONTROL;
  return keys;
}

class X11Backend final : public Backend {
 public:
  ~X11Backend() override {
    // After a lost connection Xlib drops every request, so the same clean-up frees what the
    // client side holds.
    if (!display_) return;
    for (auto& [id, n] : natives_) DropNative(n);
    if (im_) XCloseIM(im_);
    XCloseDisplay(display_);
  }

  bool Create(Window& w) override {
    if (!Open()) return false;
    Native n;
    n.argb = (w.ex_style & WS_EX_LAYERED) && argb_visual_;
    if (!MakeNative(w, n)) return false;
    natives_[w.id] = n;
    by_xid_[n.xid] = w.id;
    Caption(w);
    Frame(w);
    return true;
  }

  void Destroy(Window& w) override {
    auto it = natives_.find(w.id);
    if (it == natives_.end()) return;
    DropNative(it->second);
    by_xid_.erase(it->second.xid);
    natives_.erase(it);
  }

  void Place(Window& w) override {
    Native* n = NativeOf(w);
    if (!n) return;
    const RECT c = w.client_on_screen();
    const int width = Extent(c.right - c.left), height = Extent(c.bottom - c.top);
    n->placed = NextRequest(display_);
    XMoveResizeWindow(display_, n->xid, c.left, c.top, width, height);
    SizeHints(w, *n);
    XFlush(display_);
  }

  void Show(Window& w) override {
    Native* n = NativeOf(w);
    if (!n) return;
    if (w.visible())
      XMapRaised(display_, n->xid);
    else
      XUnmapWindow(display_, n->xid);
    XFlush(display_);
  }

  void Caption(Window& w) override {
    Native* n = NativeOf(w);
    if (!n) return;
    const std::string text = Utf8(w.caption);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const int length = static_cast<int>(text.size());
    XChangeProperty(display_, n->xid, net_wm_name_, utf8_string_, 8, PropModeReplace, bytes,
                    length);
    XChangeProperty(display_, n->xid, XA_WM_NAME, utf8_string_, 8, PropModeReplace, bytes, length);
    XFlush(display_);
  }

  void Frame(Window& w) override {
    Native* n = NativeOf(w);
    if (!n) return;
    const bool argb = (w.ex_style & WS_EX_LAYERED) && argb_visual_;
    if (argb != n->argb) {
      // The visual is fixed when an X window is made: make a new one in place of the old.
      Native fresh;
      fresh.argb = argb;
      if (!MakeNative(w, fresh)) return;
      by_xid_.erase(n->xid);
      DropNative(*n);
      *n = fresh;
      by_xid_[n->xid] = w.id;
      Caption(w);
      if (w.visible()) Show(w);
    }
    // Decorations follow the caption bits, as a frameless layered window has none.
    const bool decorated = (w.style & WS_CAPTION) == WS_CAPTION && !(w.ex_style & WS_EX_LAYERED);
    const long hints[5] = {2 /* decorations given */, 0, decorated ? 1 : 0, 0, 0};
    XChangeProperty(display_, n->xid, motif_hints_, motif_hints_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
    SizeHints(w, *n);
    XFlush(display_);
  }

  void Blit(Window& w, int x, int y, int width, int height, PixelRows rows) override {
    Native* n = NativeOf(w);
    if (!n || n->argb) return;
    Put(*n, x, y, width, height, rows);
  }

  bool Layered(Window& w, int width, int height, PixelRows rows) override {
    Native* n = NativeOf(w);
    if (!n) return false;
    n->layered.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int r = 0; r < height; ++r)
      std::memcpy(n->layered.data() + static_cast<size_t>(r) * width, rows.pixels + r * rows.stride,
                  static_cast<size_t>(width) * 4);
    n->layered_width = width;
    n->layered_height = height;
    PutLayered(*n);
    return !lost_;
  }

  void Grab(Window* w) override {
    if (!display_ || lost_) return;
    if (Native* n = w ? NativeOf(*w) : nullptr)
      XGrabPointer(display_, n->xid, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    else
      XUngrabPointer(display_, CurrentTime);
    XFlush(display_);
  }

  bool Screen(int& width, int& height) override {
    if (!Open()) return false;
    width = DisplayWidth(display_, DefaultScreen(display_));
    height = DisplayHeight(display_, DefaultScreen(display_));
    return true;
  }

  bool Pump(bool wait) override {
    if (!display_ || lost_) return false;
    if (wait && !XPending(display_) && !lost_) {
      pollfd p{ConnectionNumber(display_), POLLIN, 0};
      poll(&p, 1, -1);
    }
    while (!lost_ && XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (!lost_) Handle(e);
    }
    if (lost_ && !reported_lost_) {
      reported_lost_ = true;
      DisplayLost();
    }
    return !lost_;
  }

  static void ConnectionLost(Display*, void* backend) {
    static_cast<X11Backend*>(backend)->lost_ = true;
  }

 private:
  static constexpr unsigned kGroupBits = 3u << 13;  // the keyboard group in an event's state

  static int Extent(LONG v) { return std::clamp<LONG>(v, 1, 32767); }

  bool Open() {
    if (tried_) return display_ && !lost_;
    tried_ = true;
    display_ = XOpenDisplay(nullptr);
    if (!display_) return false;
    XSetErrorHandler(IgnoreError);
    XSetIOErrorHandler(NoteIOError);
    XSetIOErrorExitHandler(display_, ConnectionLost, this);
    wm_protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    wm_delete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    wm_state_ = XInternAtom(display_, "WM_STATE", False);
    net_wm_name_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8_string_ = XInternAtom(display_, "UTF8_STRING", False);
    motif_hints_ = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
    XVisualInfo info;
    if (XMatchVisualInfo(display_, DefaultScreen(display_), 32, TrueColor, &info)) {
      argb_visual_ = info.visual;
      argb_colormap_ =
          XCreateColormap(display_, DefaultRootWindow(display_), argb_visual_, AllocNone);
    }
    // A held key then sends presses without releases between them.
    XkbSetDetectableAutoRepeat(display_, True, nullptr);
    if (XkbDescPtr keyboard = XkbGetMap(display_, 0, XkbUseCoreKbd)) {
      if (XkbGetNames(display_, XkbKeyNamesMask, keyboard) == Success && keyboard->names &&
          keyboard->names->keys)
        for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code)
          position_keys_[code] =
              static_cast<uint8_t>(PositionKey(keyboard->names->keys[code].name));
      XkbFreeKeyboard(keyboard, 0, True);
    }
    XSetLocaleModifiers("");
    im_ = XOpenIM(display_, nullptr, nullptr, nullptr);
    return true;
  }

  Native* NativeOf(const Window& w) {
    if (!display_ || lost_) return nullptr;
    auto it = natives_.find(w.id);
    return it == natives_.end() ? nullptr : &it->second;
  }

  bool MakeNative(const Window& w, Native& n) {
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes a{};
    a.background_pixmap = None;  // the class brush is hollow: nothing erases the background
    a.border_pixel = 0;
    a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | ExposureMask | StructureNotifyMask | PropertyChangeMask |
                   FocusChangeMask;
    unsigned long mask = CWBackPixmap | CWBorderPixel | CWEventMask;
    Visual* visual = DefaultVisual(display_, screen);
    int depth = DefaultDepth(display_, screen);
    if (n.argb) {
      visual = argb_visual_;
      depth = 32;
      a.colormap = argb_colormap_;
      mask |= CWColormap;
    }
    const RECT c = w.client_on_screen();
    n.xid = XCreateWindow(display_, DefaultRootWindow(display_), c.left, c.top,
                          Extent(c.right - c.left), Extent(c.bottom - c.top), 0, depth, InputOutput,
                          visual, mask, &a);
    if (!n.xid || lost_) return false;
    XSetWMProtocols(display_, n.xid, &wm_delete_, 1);
    n.gc = XCreateGC(display_, n.xid, 0, nullptr);
    if (im_)
      n.ic = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                       n.xid, XNFocusWindow, n.xid, nullptr);
    XFlush(display_);
    return !lost_;
  }

  void DropNative(Native& n) {
    if (n.ic) XDestroyIC(n.ic);
    if (n.gc) XFreeGC(display_, n.gc);
    if (n.xid) XDestroyWindow(display_, n.xid);
    XFlush(display_);
  }

  // A window without the sizing border keeps the size it was given.
  void SizeHints(const Window& w, const Native& n) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    hints->flags = PPosition | PSize;
    if (!(w.style & WS_THICKFRAME)) {
      hints->flags |= PMinSize | PMaxSize;
      hints->min_width = hints->max_width = Extent(w.client_width());
      hints->min_height = hints->max_height = Extent(w.client_height());
    }
    XSetWMNormalHints(display_, n.xid, hints);
    XFree(hints);
  }

  void Put(const Native& n, int x, int y, int width, int height, PixelRows rows) {
    const int screen = DefaultScreen(display_);
    Visual* visual = n.argb ? argb_visual_ : DefaultVisual(display_, screen);
    const int depth = n.argb ? 32 : DefaultDepth(display_, screen);
    // Rows run top down in memory; a bottom-up source is put row by row.
    const bool top_down = rows.stride > 0;
    const int lines = top_down ? height : 1;
    for (int r = 0; r < height; r += lines) {
      const uint32_t* first = rows.pixels + r * rows.stride;
      XImage* image =
          XCreateImage(display_, visual, depth, ZPixmap, 0,
                       const_cast<char*>(reinterpret_cast<const char*>(first)), width, lines, 32,
                       static_cast<int>((top_down ? rows.stride : width) * 4));
      if (!image) return;
      image->byte_order = LSBFirst;  // the words are little-endian 0xAARRGGBB
      XPutImage(display_, n.xid, n.gc, image, 0, 0, x, y + r, width, lines);
      image->data = nullptr;  // the pixels belong to the bitmap
      XDestroyImage(image);
    }
    XFlush(display_);
  }

  void PutLayered(const Native& n) {
    if (n.layered.empty()) return;
    Put(n, 0, 0, n.layered_width, n.layered_height, {n.layered.data(), n.layered_width});
  }

  void Handle(XEvent& e) {
    if (XFilterEvent(&e, None)) return;
    auto it = by_xid_.find(e.xany.window);
    if (it == by_xid_.end()) return;
    const HWND hwnd = reinterpret_cast<HWND>(it->second);
    Native& n = natives_[it->second];
    switch (e.type) {
      case KeyPress:
      case KeyRelease: {
        const WPARAM vk = KeyOf(e.xkey);
        const unsigned code = e.xkey.keycode & 0xFF;
        const LPARAM flags = 1 | static_cast<LPARAM>(code) << 16;
        if (e.type == KeyRelease) {
          held_.reset(code);
          PostInput(hwnd, WM_KEYUP, vk, flags | LPARAM{3} << 30);
          break;
        }
        // A held key repeats its press alone; the repeats carry the previous-state bit.
        const LPARAM repeat = held_.test(code) ? LPARAM{1} << 30 : 0;
        held_.set(code);
        std::u16string text = KeyText(e.xkey, n);
        std::erase(text, u'\x7f');  // Delete types nothing on Windows
        PostInput(hwnd, WM_KEYDOWN, vk, flags | repeat, std::move(text));
        break;
      }
      case ButtonPress:
      case ButtonRelease: {
        const bool down = e.type == ButtonPress;
        const unsigned b = e.xbutton.button;
        if (b == Button4 || b == Button5) {
          if (!down) break;
          const int delta = b == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
          const WPARAM w =
              MouseKeys(e.xbutton.state) | static_cast<WPARAM>(static_cast<WORD>(delta)) << 16;
          PostInput(hwnd, WM_MOUSEWHEEL, w, MAKELPARAM(e.xbutton.x_root, e.xbutton.y_root));
          break;
        }
        static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
        static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
        if (b < Button1 || b > Button3) break;
        PostInput(hwnd, down ? kDown[b - Button1] : kUp[b - Button1], MouseKeys(e.xbutton.state),
                  MAKELPARAM(e.xbutton.x, e.xbutton.y));
        break;
      }
      case MotionNotify:
        PostInput(hwnd, WM_MOUSEMOVE, MouseKeys(e.xmotion.state),
                  MAKELPARAM(e.xmotion.x, e.xmotion.y));
        break;
      case Expose:
        if (n.argb)
          PutLayered(n);
        else
          NativeExposed(hwnd, {e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
                               e.xexpose.y + e.xexpose.height});
        break;
      case ConfigureNotify: {
        // The answer to the last placement itself has the size the window already has; what
        // comes after it is the window manager's or the user's.
        if (e.xconfigure.serial < n.placed) break;
        int x = 0, y = 0;
        ::Window child;
        XTranslateCoordinates(display_, n.xid, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        if (!lost_) NativeConfigured(hwnd, x, y, e.xconfigure.width, e.xconfigure.height);
        break;
      }
      case PropertyNotify:
        if (e.xproperty.atom == wm_state_) NativeMinimized(hwnd, Iconic(n.xid));
        break;
      case ClientMessage:
        if (e.xclient.message_type == wm_protocols_ &&
            static_cast<Atom>(e.xclient.data.l[0]) == wm_delete_)
          PostInput(hwnd, WM_CLOSE, 0, 0);
        break;
      case FocusIn:
        if (n.ic) XSetICFocus(n.ic);
        break;
      case FocusOut:
        if (n.ic) XUnsetICFocus(n.ic);
        held_.reset();  // their releases go to another window
        break;
      case DestroyNotify:
        // Destroyed by someone else: the window ends as if it had been closed.
        if (e.xdestroywindow.window == n.xid) {
          n.xid = 0;
          NativeDestroyed(hwnd);
        }
        break;
      default:
        break;
    }
  }

  // The virtual key of a key event. The keypad follows NumLock as its symbols do; a letter or a
  // digit of the active group gives its own key; other keys of the main block give the key of
  // their position on the US layout, as Windows gives them on a Russian one; the rest go by
  // their symbol in the active group, or else in any group.
  WPARAM KeyOf(const XKeyEvent& key) {
    const auto code = static_cast<KeyCode>(key.keycode);
    unsigned consumed = 0;
    KeySym typed = NoSymbol, plain = NoSymbol;
    XkbLookupKeySym(display_, code, key.state, &consumed, &typed);
    if (IsKeypadKey(typed)) return VirtualKey(typed);
    XkbLookupKeySym(display_, code, key.state & kGroupBits, &consumed, &plain);
    const WPARAM own = VirtualKey(plain);
    if (LatinLetterOrDigit(own)) return own;
    if (const WPARAM position = position_keys_[code]) return position;
    if (own) return own;
    for (int group = 0; group < XkbNumKbdGroups; ++group)
      if (const WPARAM other = VirtualKey(XkbKeycodeToKeysym(display_, code, group, 0)))
        return other;
    return 0;
  }

  // The text a key press types, through the input method when there is one.
  std::u16string KeyText(XKeyEvent& key, const Native& n) {
    char buffer[64];
    KeySym keysym = 0;
    if (n.ic) {
      Status status = 0;
      const int length = Xutf8LookupString(n.ic, &key, buffer, sizeof buffer, &keysym, &status);
      if (status == XLookupChars || status == XLookupBoth) return Utf16(buffer, length);
      return {};
    }
    const int length = XLookupString(&key, buffer, sizeof buffer, &keysym, nullptr);
    std::u16string text;
    for (int i = 0; i < length; ++i) text.push_back(static_cast<unsigned char>(buffer[i]));
    return text;
  }

  bool Iconic(::Window xid) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(display_, xid, wm_state_, 0, 1, False, wm_state_, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1 && format == 32)
      iconic = *reinterpret_cast<long*>(data) == IconicState;
    if (data) XFree(data);
    return iconic;
  }

  Display* display_ = nullptr;
  bool tried_ = false;
  bool lost_ = false;
  bool reported_lost_ = false;
  XIM im_ = nullptr;
  Visual* argb_visual_ = nullptr;
  Colormap argb_colormap_ = 0;
  Atom wm_protocols_ = 0, wm_delete_ = 0, wm_state_ = 0, net_wm_name_ = 0, utf8_string_ = 0,
       motif_hints_ = 0;
  std::array<uint8_t, 256> position_keys_{};  // by keycode, 0 off the main block
  std::bitset<256> held_;                     // keycodes pressed and not yet released
  std::unordered_map<uintptr_t, Native> natives_;
  std::unordered_map<::Window, uintptr_t> by_xid_;
};

}  // namespace

std::unique_ptr<Backend> MakeX11Backend() { return std::make_unique<X11Backend>(); }

}  // namespace win32::detail
