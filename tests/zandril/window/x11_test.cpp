// Zandril windows on a real X server: what reaches the screen, and what the user's keys, the
// close box and the window manager's resizing do. The test speaks to the server over its own
// connection, as another program would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/error_lines.h"
#include "support/wait.h"
#include "zandril.h"

// After GoogleTest, whose names X11's macros (None, Bool) would replace.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// The same message numbers as the null-backend tests, for calls made directly to ctl_window_proc.
constexpr uint32_t kKeyDown = 0x0100, kLeftDown = 0x0201, kLeftUp = 0x0202;
// kResized is the event number on_event gets after a resize; OnResize records only those.
constexpr int32_t kStyle = -16, kResized = 10;

class X11Test : public testing::Test {
 protected:
  // Each test opens its own connection, from the DISPLAY environment. Without a display the test
  // stops with a hint on how to run it.
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display: run under xvfb-run";
    root = DefaultRootWindow(display);
  }
  void TearDown() override {
    // Releases a window the test left open. Then, if ctl_do_events finds a quit pending, ctl_main
    // takes the one it put back, so no quit outlives the test.
    if (window) ctl_window_release(&window);
    if (ctl_do_events()) ctl_main();
    XCloseDisplay(display);
  }

  // Opens into the fixture's window, so TearDown releases it. EXPECT is used because ASSERT cannot
  // be used in a function that returns a value.
  surface_t* Open(const char16_t* caption, int width, int height) {
    surface_t* s = ctl_window(&window, caption, width, height);
    EXPECT_NE(s, nullptr);
    return s;
  }

  // Runs the window's messages until the condition holds or the patience runs out.
  bool Eventually(const std::function<bool()>& condition) {
    // On each poll, zandril first handles its pending messages. XSync then makes this connection's
    // requests reach the server and waits for them, so the condition reads the current state.
    return rtl::testing::PollUntil([&] {
      ctl_do_events();
      XSync(display, False);
      return condition();
    });
  }

  // The X window whose name is the caption, or 0.
  ::Window Find(const std::string& caption) {
    ::Window root_back, parent, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    // Created if missing (only_if_exists is False), so the lookup works even before any window has
    // set its name.
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    // Looks only at the root's direct children and compares their _NET_WM_NAME with the caption's
    // bytes exactly. The first match wins, and 0 means no such window yet. The property and the
    // child list are both freed with XFree.
    if (!XQueryTree(display, root, &root_back, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      Atom type;
      int format;
      unsigned long length = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, children[i], name, 0, 256, False, AnyPropertyType, &type,
                             &format, &length, &after, &data) == Success &&
          data && caption == std::string(reinterpret_cast<char*>(data), length))
        found = children[i];
      if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
  }

  // The pixels of a rectangle of a drawable, as 0xAARRGGBB words.
  std::vector<uint32_t> Pixels(Drawable d, int x, int y, int width, int height, uint32_t mask) {
    std::vector<uint32_t> out;
    // On failure the result stays empty, which never equals a non-empty expected vector, so
    // Eventually keeps polling. The mask lets callers drop the alpha byte, as 0xFFFFFF does.
    XImage* image = XGetImage(display, d, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return out;
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c)
        out.push_back(static_cast<uint32_t>(XGetPixel(image, c, r)) & mask);
    XDestroyImage(image);
    return out;
  }

  // Resizes the X window as a window manager would, until the window has that client size: a
  // request of the window's own still on its way may be carried out after the first one.
  bool ResizeFromOutside(::Window xid, int width, int height) {
    // The resize is sent again on every poll until zandril reports the asked-for client size, so
    // one request undone by the window's own earlier one does not end the wait.
    return Eventually([&] {
      if (ctl_window_width(window) == width && ctl_window_height(window) == height) return true;
      XResizeWindow(display, xid, width, height);
      return false;
    });
  }

  // Takes the keycode that the current mapping gives the keysym, and sends it with no modifiers.
  void SendKey(::Window xid, KeySym key) { SendKey(xid, XKeysymToKeycode(display, key), 0); }

  // A synthetic key press sent with XSendEvent. Only a press is ever sent, never a release, so
  // tests using it expect key down and character calls but no key up. XFlush sends it without
  // waiting for a reply.
  void SendKey(::Window xid, unsigned keycode, unsigned state) {
    XEvent e{};
    e.xkey.type = KeyPress;
    e.xkey.display = display;
    e.xkey.window = xid;
    e.xkey.root = root;
    e.xkey.same_screen = True;
    e.xkey.keycode = keycode;
    e.xkey.state = state;
    XSendEvent(display, xid, True, KeyPressMask, &e);
    XFlush(display);
  }

  std::vector<std::string> Typed(::Window xid,
                                 const std::vector<std::pair<unsigned, unsigned>>& presses,
                                 size_t expected);

  // The close box as a window manager reports it: a WM_PROTOCOLS client message carrying
  // WM_DELETE_WINDOW in its first data word. With NoEventMask it goes to the client that created
  // the window.
  void SendClose(::Window xid) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xid;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, xid, False, NoEventMask, &e);
    XFlush(display);
  }

  Display* display = nullptr;
  ::Window root = 0;
  ctl_window_t* window = nullptr;
};

void Fill(surface_t* s, rect_t r, uint32_t color) {
  s->color = color;
  sf_fill(s, &r);
}

// The drawn frame is copied without its alpha byte before show and update. It is then compared
// with the root's pixels under the client area, whose origin comes from translating the window's
// 0,0 into root coordinates. Eventually allows for the time the server needs to show it.
TEST_F(X11Test, TheDrawnFrameReachesTheScreen) {
  surface_t* s = Open(u"frame 320x240", 320, 240);
  ASSERT_EQ(s->width, 320);
  ASSERT_EQ(s->height, 240);
  Fill(s, {0, 0, 320, 240}, 0xFF102030);
  Fill(s, {10, 10, 50, 40}, 0xFFC08040);
  Fill(s, {300, 220, 320, 240}, 0xFFFFFFFF);
  std::vector<uint32_t> drawn(reinterpret_cast<uint32_t*>(s->pixels),
                              reinterpret_cast<uint32_t*>(s->pixels) + 320 * 240);
  for (uint32_t& p : drawn) p &= 0xFFFFFF;
  ctl_window_show(window);
  ctl_window_update(window);
  const ::Window xid = Find("frame 320x240");
  ASSERT_NE(xid, 0u);
  EXPECT_TRUE(Eventually([&] {
    int x = 0, y = 0;
    ::Window child;
    XTranslateCoordinates(display, xid, root, 0, 0, &x, &y, &child);
    return Pixels(root, x, y, 320, 240, 0xFFFFFF) == drawn;
  }));
}

TEST_F(X11Test, ALayeredWindowKeepsItsAlpha) {
  Open(u"layered", 100, 80);
  ctl_window_header(window, 0);
  ctl_window_sizeable(window, 0);
  ctl_window_layered(window, 1);
  // From the earlier swap case, the first two values are the client width and height; the last two
  // place the window.
  ctl_window_movc(window, 100, 80, 40, 40);
  surface_t* s = &window->back_buffer.surface;
  ASSERT_EQ(s->width, 100);
  ASSERT_EQ(s->height, 80);
  // Colour within its alpha, as the screen takes it; a clear corner.
  auto* pixels = reinterpret_cast<uint32_t*>(s->pixels);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) pixels[y * 100 + x] = x < 10 && y < 10 ? 0 : 0x80402010;
  ctl_window_show(window);
  EXPECT_EQ(PrintedBy([&] { ctl_window_update(window); }), "");
  const ::Window xid = Find("layered");
  ASSERT_NE(xid, 0u);
  const std::vector<uint32_t> expected(pixels, pixels + 100 * 80);
  // Read from the X window itself with every bit kept, so the alpha bytes, including the clear
  // corner's zeros, must reach the server unchanged.
  EXPECT_TRUE(Eventually([&] { return Pixels(xid, 0, 0, 100, 80, 0xFFFFFFFF) == expected; }));
}

TEST_F(X11Test, WindowsSmallerThanTheirFrameAndTheLayeredSwitchKeepTheClientSize) {
  // Sizes smaller than a frame must give an X window of exactly that size, both before and after
  // layered is turned on, and the layered update must print nothing.
  for (const auto& [width, height] : {std::pair{200, 30}, std::pair{1, 1}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    surface_t* s = Open(u"small", width, height);
    ASSERT_EQ(s->width, width);
    ASSERT_EQ(s->height, height);
    ctl_window_show(window);
    // The X window over the client area, at that size, before and after the switch.
    auto shown = [&] {
      const ::Window xid = Find("small");
      ::Window back;
      int x, y;
      unsigned w = 0, h = 0, border, depth;
      return xid && XGetGeometry(display, xid, &back, &x, &y, &w, &h, &border, &depth) &&
             w == static_cast<unsigned>(width) && h == static_cast<unsigned>(height);
    };
    EXPECT_TRUE(Eventually(shown));
    ctl_window_layered(window, 1);
    EXPECT_EQ(PrintedBy([&] { ctl_window_update(window); }), "");
    EXPECT_TRUE(Eventually(shown));
    EXPECT_EQ(ctl_window_width(window), width);
    EXPECT_EQ(ctl_window_height(window), height);
    EXPECT_EQ(s->width, width);
    EXPECT_EQ(s->height, height);
    ctl_window_release(&window);
  }
}

// Without on_key, Escape ends ctl_main but leaves the window open. The close message also ends the
// loop, and the window is destroyed; Eventually waits for that to reach the server.
TEST_F(X11Test, EscapeAndTheCloseBoxEndTheLoop) {
  Open(u"closing", 120, 90);
  ctl_window_show(window);
  const ::Window xid = Find("closing");
  ASSERT_NE(xid, 0u);
  SendKey(xid, XK_Escape);
  ctl_main();  // returns: the test would time out otherwise
  EXPECT_NE(Find("closing"), 0u);

  SendClose(xid);
  ctl_main();
  // The default handling destroyed it.
  EXPECT_TRUE(Eventually([&] { return Find("closing") == 0; }));
}

std::vector<std::string> keys;

int32_t OnKey(ctl_window_t*, int32_t action, int32_t code) {
  keys.push_back(std::to_string(action) + " " + std::to_string(code));
  return 0;
}

// With on_key set, Escape makes its key and character calls as 'q' does and posts no quit. 'q'
// gives down 81 and character 113, Escape down 27 and character 27. The exact comparison after the
// wait shows that no more calls came.
TEST_F(X11Test, WithOnKeyEscapeIsAKeyLikeAnyOther) {
  Open(u"keys", 120, 90);
  window->on_key = OnKey;
  ctl_window_show(window);
  const ::Window xid = Find("keys");
  ASSERT_NE(xid, 0u);
  keys.clear();
  SendKey(xid, XK_q);
  SendKey(xid, XK_Escape);
  const std::vector<std::string> expected{"2 81", "3 113", "2 27", "3 27"};
  EXPECT_TRUE(Eventually([&] { return keys.size() >= expected.size(); }));
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(ctl_do_events(), 0);
}

TEST_F(X11Test, ACyrillicKeyTypesItsLetter) {
  // The P key of a keyboard with a Latin and a Russian group, typed in the Russian one.
  int low = 0, high = 0;
  // The highest keycode gets four keysyms: p and P in the first group and Cyrillic ze and ZE in
  // the second. State bit 13 then selects the second group. The expected key down carries the
  // Latin key's code 80, and the character is з.
  XDisplayKeycodes(display, &low, &high);
  KeySym groups[] = {XK_p, XK_P, XK_Cyrillic_ze, XK_Cyrillic_ZE};
  XChangeKeyboardMapping(display, high, 4, groups, 1);
  XSync(display, False);
  Open(u"cyrillic", 120, 90);
  window->on_key = OnKey;
  ctl_window_show(window);
  const ::Window xid = Find("cyrillic");
  ASSERT_NE(xid, 0u);
  keys.clear();
  SendKey(xid, high, 1 << 13 /* second group */);
  EXPECT_TRUE(Eventually([&] { return keys.size() >= 2; }));
  EXPECT_EQ(keys, (std::vector<std::string>{"2 80", "3 " + std::to_string(u'з')}));
}

// Sends the keys to a window with on_key and gives the calls they make.
std::vector<std::string> X11Test::Typed(::Window xid,
                                        const std::vector<std::pair<unsigned, unsigned>>& presses,
                                        size_t expected) {
  // All presses are sent at once. The wait lasts until at least the expected number of calls, and
  // one more ctl_do_events lets any extra call into the result, so the comparison would catch it.
  keys.clear();
  for (const auto& [keycode, state] : presses) SendKey(xid, keycode, state);
  Eventually([&] { return keys.size() >= expected; });
  ctl_do_events();
  return keys;
}

// Each key keeps only its Russian symbols. Key down must still give the code in vk, the Latin
// key's code, and the character must be the Russian one. The slash key, carrying period and comma,
// types '.'.
TEST_F(X11Test, LetterKeysOfARussianOnlyLayoutGiveTheirLatinKeys) {
  struct Key {
    KeySym us, russian, russian_shifted;
    int vk;
    char16_t typed;
  };
  const Key table[] = {
      {XK_q, XK_Cyrillic_shorti, XK_Cyrillic_SHORTI, 'Q', u'й'},
      {XK_f, XK_Cyrillic_a, XK_Cyrillic_A, 'F', u'а'},
      {XK_m, XK_Cyrillic_softsign, XK_Cyrillic_SOFTSIGN, 'M', u'ь'},
      {XK_semicolon, XK_Cyrillic_zhe, XK_Cyrillic_ZHE, 0xBA, u'ж'},
      {XK_bracketleft, XK_Cyrillic_ha, XK_Cyrillic_HA, 0xDB, u'х'},
      {XK_grave, XK_Cyrillic_io, XK_Cyrillic_IO, 0xC0, u'ё'},
      {XK_period, XK_Cyrillic_yu, XK_Cyrillic_YU, 0xBE, u'ю'},
      {XK_slash, XK_period, XK_comma, 0xBF, u'.'},
  };
  // The keys get Russian symbols in a single group; their old ones are put back at the end.
  std::vector<std::pair<unsigned, std::vector<KeySym>>> old;
  std::vector<std::pair<unsigned, unsigned>> presses;
  std::vector<std::string> expected;
  for (const Key& k : table) {
    const KeyCode code = XKeysymToKeycode(display, k.us);
    ASSERT_NE(code, 0);
    int per_code = 0;
    // The key's current keysyms are copied, and Xlib's array freed, so the mapping can be put back
    // after typing.
    KeySym* syms = XGetKeyboardMapping(display, code, 1, &per_code);
    old.emplace_back(code, std::vector<KeySym>(syms, syms + per_code));
    XFree(syms);
    KeySym russian[] = {k.russian, k.russian_shifted};
    // Two keysyms for the code replace all its old ones, so the Russian symbols form the key's
    // only group.
    XChangeKeyboardMapping(display, code, 2, russian, 1);
    presses.emplace_back(code, 0);
    expected.insert(expected.end(), {"2 " + std::to_string(k.vk), "3 " + std::to_string(k.typed)});
  }
  // The new mapping must be on the server before the window opens and the keys are sent.
  XSync(display, False);
  Open(u"russian", 120, 90);
  window->on_key = OnKey;
  ctl_window_show(window);
  const ::Window xid = Find("russian");
  ASSERT_NE(xid, 0u);
  EXPECT_EQ(Typed(xid, presses, expected.size()), expected);
  for (auto& [code, syms] : old)
    XChangeKeyboardMapping(display, code, static_cast<int>(syms.size()), syms.data(), 1);
  XSync(display, False);
}

// Num Lock's modifier mask from XKB. Without one the keypad cases cannot be set up, so the test
// stops.
TEST_F(X11Test, KeypadDeleteMenuAndNumLockGiveTheKeysAndCharactersOfWindows) {
  const unsigned num_lock = XkbKeysymToModifiers(display, XK_Num_Lock);
  ASSERT_NE(num_lock, 0u);
  struct Key {
    KeySym key;
    unsigned state;
    std::vector<std::string> calls;
  };
  // With Num Lock, keypad 7 and 0 give codes 103 and 96 with characters 55 and 48. Without it, or
  // with Shift added, keypad 7 gives only 36. Delete, Menu and Num Lock give only 46, 93 and 144.
  const Key table[] = {
      {XK_KP_7, num_lock, {"2 103", "3 55"}},
      {XK_KP_0, num_lock, {"2 96", "3 48"}},
      {XK_KP_7, 0, {"2 36"}},
      {XK_KP_7, num_lock | ShiftMask, {"2 36"}},
      {XK_Delete, 0, {"2 46"}},
      {XK_Menu, 0, {"2 93"}},
      {XK_Num_Lock, 0, {"2 144"}},
  };
  std::vector<std::pair<unsigned, unsigned>> presses;
  std::vector<std::string> expected;
  for (const Key& k : table) {
    const KeyCode code = XKeysymToKeycode(display, k.key);
    ASSERT_NE(code, 0);
    presses.emplace_back(code, k.state);
    expected.insert(expected.end(), k.calls.begin(), k.calls.end());
  }
  Open(u"keypad", 120, 90);
  window->on_key = OnKey;
  ctl_window_show(window);
  const ::Window xid = Find("keypad");
  ASSERT_NE(xid, 0u);
  EXPECT_EQ(Typed(xid, presses, expected.size()), expected);
}

TEST_F(X11Test, AResizeFromOutsideRebuildsTheBackBuffer) {
  surface_t* s = Open(u"resized", 160, 120);
  ctl_window_show(window);
  const ::Window xid = Find("resized");
  ASSERT_NE(xid, 0u);
  // ResizeFromOutside returns once zandril reports 200x150. By then the back buffer must have been
  // rebuilt at that size, with pixels.
  EXPECT_TRUE(ResizeFromOutside(xid, 200, 150));
  EXPECT_EQ(s->width, 200);
  EXPECT_EQ(s->height, 150);
  EXPECT_NE(s->pixels, nullptr);
}

std::vector<std::string> resizes;

int32_t OnResize(ctl_window_t* w, int32_t event) {
  const surface_t& s = w->back_buffer.surface;
  if (event == kResized)
    resizes.push_back(std::to_string(s.width) + "x" + std::to_string(s.height));
  return 0;
}

// After each change that asks again for the unchanged size, resizes from outside to 200x150 and
// back to 160x120 must both reach the window. The second returns to the very size the window
// itself asked for.
TEST_F(X11Test, AResizeBackToASizeTheWindowAskedForReachesIt) {
  // Each asks the server for the size the window already has, which the server does not answer.
  const std::pair<const char*, void (*)(ctl_window_t*)> unchanged[] = {
      {"the same style",
       [](ctl_window_t* w) { ctl_window_style_set(w, kStyle, ctl_window_style_get(w, kStyle)); }},
      {"sizeable again", [](ctl_window_t* w) { ctl_window_sizeable(w, 1); }},
      {"not layered again", [](ctl_window_t* w) { ctl_window_layered(w, 0); }},
  };
  for (const auto& [name, change] : unchanged) {
    SCOPED_TRACE(name);
    surface_t* s = Open(u"resized back", 160, 120);
    window->on_event = OnResize;
    ctl_window_show(window);
    const ::Window xid = Find("resized back");
    ASSERT_NE(xid, 0u);
    change(window);
    resizes.clear();
    EXPECT_TRUE(ResizeFromOutside(xid, 200, 150));
    EXPECT_TRUE(ResizeFromOutside(xid, 160, 120));
    // Exactly one resize event per resize, and none left over from the change.
    EXPECT_EQ(resizes, (std::vector<std::string>{"200x150", "160x120"}));
    EXPECT_EQ(s->width, 160);
    EXPECT_EQ(s->height, 120);
    ctl_window_release(&window);
  }
}

// The key presses as the window procedure got them, each with its previous-state bit.
std::vector<std::string> presses;

// Only key downs are recorded; wparam is the key's code, 65 for A.
int32_t OnKeyMessage(ctl_window_t*, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (message == kKeyDown)
    presses.push_back(std::to_string(wparam) + (lparam & 1 << 30 ? " again" : " first"));
  return 0;
}

TEST_F(X11Test, AHeldKeyRepeatsItsPressAndIsReleasedOnce) {
  Open(u"held", 120, 90);
  window->on_key = OnKey;
  window->on_message = OnKeyMessage;
  ctl_window_show(window);
  const ::Window xid = Find("held");
  ASSERT_NE(xid, 0u);
  // XSetInputFocus only works on a viewable window, so the test waits for it to be mapped.
  ASSERT_TRUE(Eventually([&] {
    XWindowAttributes a{};
    return XGetWindowAttributes(display, xid, &a) && a.map_state == IsViewable;
  }));
  XSetInputFocus(display, xid, RevertToParent, CurrentTime);
  unsigned delay = 0, interval = 0;
  XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval);
  // A short delay and interval make the held key repeat quickly. The old rate is read first and
  // put back after the release.
  XkbSetAutoRepeatRate(display, XkbUseCoreKbd, 100, 20);
  keys.clear();
  presses.clear();
  // The A key held until it has repeated, through the server as a real keyboard's would be.
  const KeyCode a = XKeysymToKeycode(display, XK_a);
  // A real press through XTest, so the server's auto-repeat applies, unlike with XSendEvent.
  XTestFakeKeyEvent(display, a, True, CurrentTime);
  XFlush(display);
  EXPECT_TRUE(Eventually([&] { return presses.size() >= 3; }));
  XTestFakeKeyEvent(display, a, False, CurrentTime);
  XFlush(display);
  EXPECT_TRUE(Eventually([&] { return !keys.empty() && keys.back() == "1 65"; }));
  XkbSetAutoRepeatRate(display, XkbUseCoreKbd, delay, interval);
  ASSERT_GE(presses.size(), 3u);
  // Each press, the first and every repeat, must give down 65 and character 97, with only the
  // first lacking the previous-state bit. The single release at the end gives up 65.
  std::vector<std::string> expected_keys, expected_presses;
  for (size_t i = 0; i < presses.size(); ++i) {
    expected_keys.insert(expected_keys.end(), {"2 65", "3 97"});
    expected_presses.push_back(i == 0 ? "65 first" : "65 again");
  }
  expected_keys.push_back("1 65");
  EXPECT_EQ(keys, expected_keys);
  EXPECT_EQ(presses, expected_presses);
}

// Does nothing; on_mouse only has to be set, since button states are kept only when it is.
int32_t OnMouse(ctl_window_t*, int32_t, int32_t, int32_t, int32_t) { return 0; }

// While the left button is held, the window holds the pointer grab, so another client's
// XGrabPointer fails. After the release a grab succeeds again. others_can_grab ungrabs at once
// when it succeeds, so it never keeps the pointer itself.
TEST_F(X11Test, AHeldButtonCapturesThePointer) {
  Open(u"capture", 120, 90);
  window->on_mouse = OnMouse;
  ctl_window_show(window);
  ASSERT_NE(Find("capture"), 0u);
  auto others_can_grab = [&] {
    const int result = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess) XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    return result == GrabSuccess;
  };
  // 0x00050005 is the point 5,5, packed as Point packs it.
  ctl_window_proc(window->hwnd, kLeftDown, 1, 0x00050005);
  EXPECT_TRUE(Eventually([&] { return !others_can_grab(); }));
  ctl_window_proc(window->hwnd, kLeftUp, 0, 0x00050005);
  EXPECT_TRUE(Eventually(others_can_grab));
}

}  // namespace
