// Zandril windows on the window layer's null backend: messages go in through ctl_window_proc,
// and the callbacks, the back buffer, the posted quit and the printed lines come out.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/error_lines.h"
#include "zandril.h"

namespace {

// Message numbers given straight to ctl_window_proc; the tables below show which callback and
// action each one reaches.
constexpr uint32_t kSize = 0x0005, kClose = 0x0010, kKeyDown = 0x0100, kKeyUp = 0x0101,
                   kChar = 0x0102, kMouseMove = 0x0200, kLeftDown = 0x0201, kLeftUp = 0x0202,
                   kRightDown = 0x0204, kRightUp = 0x0205, kMiddleDown = 0x0207, kMiddleUp = 0x0208,
                   kWheel = 0x020A;
// kStyle is the index handed to ctl_window_style_get and ctl_window_style_set for the style word;
// kCaptionBits are the bits that header-off must clear and header-on must put back.
constexpr int32_t kStyle = -16, kCaptionBits = 0x00C00000;

// Packs x into the low 16 bits and y into the high 16 bits of an lparam, as the mouse and size
// messages carry them. Point(-5, 7) is 0x0007FFFB, and the move case expects x back as -5, so the
// procedure reads each word as signed.
intptr_t Point(int x, int y) {
  return static_cast<intptr_t>(static_cast<uint16_t>(x) |
                               static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}

// Shared log of the three callbacks. A case compares it with the one line it expects, so it is
// cleared in SetUp and before each send.
std::vector<std::string> calls;

int32_t OnKey(ctl_window_t*, int32_t action, int32_t code) {
  calls.push_back("key " + std::to_string(action) + " " + std::to_string(code));
  return 0;
}

int32_t OnMouse(ctl_window_t*, int32_t action, int32_t button, int32_t x, int32_t y) {
  calls.push_back("mouse " + std::to_string(action) + " " + std::to_string(button) + " " +
                  std::to_string(x) + " " + std::to_string(y));
  return 0;
}

// Logs the back buffer's size as it is when on_event runs, plus "no pixels" when the buffer has no
// memory. The resize tests use this to see that the buffer is rebuilt before the event is raised.
int32_t OnEvent(ctl_window_t* w, int32_t event) {
  const surface_t& s = w->back_buffer.surface;
  calls.push_back("event " + std::to_string(event) + " " + std::to_string(s.width) + "x" +
                  std::to_string(s.height) + (s.pixels ? "" : " no pixels"));
  return 0;
}

// The quit messages a loop finds pending; the loop that follows takes the one put back.
int32_t PendingQuits() {
  const int32_t quits = ctl_do_events();
  ctl_main();
  return quits;
}

class WindowTest : public testing::Test {
 protected:
  // Each test gets an empty log and its own 320x240 window. The ASSERT ends the test if creation
  // fails, so test bodies can use window without checking it for null.
  void SetUp() override {
    calls.clear();
    surface = ctl_window(&window, u"test", 320, 240);
    ASSERT_NE(surface, nullptr);
  }
  void TearDown() override {
    // Tests that release window themselves leave it null, so it is only released here when still
    // open.
    if (window) ctl_window_release(&window);
    // Takes any quit still pending, so a quit posted in one test cannot end a loop in the next.
    PendingQuits();
  }
  // Calls the window procedure directly with the window's handle, so each test chooses exactly
  // which messages arrive and in what order.
  intptr_t Send(uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return ctl_window_proc(window->hwnd, message, wparam, lparam);
  }

  ctl_window_t* window = nullptr;
  surface_t* surface = nullptr;
};

TEST_F(WindowTest, HasTheClientSizeItWasGivenWhileStillHidden) {
  EXPECT_EQ(surface, &window->back_buffer.surface);
  EXPECT_EQ(surface->width, 320);
  EXPECT_EQ(surface->height, 240);
  EXPECT_EQ(surface->bpp, 4);
  EXPECT_NE(surface->pixels, nullptr);
  EXPECT_EQ(ctl_window_width(window), 320);
  EXPECT_EQ(ctl_window_height(window), 240);
  EXPECT_EQ(ctl_window_style_get(window, kStyle) & 0x10000000, 0);  // not visible
}

// With all three callbacks set, each message must make exactly one call. Per the table, key down,
// up and character give actions 2, 1 and 3; the left, right and middle buttons are 6, 7 and 8; a
// move is action 4 with button 0. A size is event 10 and a close is event 9, each showing the back
// buffer's size at that moment.
TEST_F(WindowTest, PassesMessagesToTheCallbacks) {
  struct Case {
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
    const char* call;
  };
  const Case cases[] = {
      {kKeyDown, 27, 0, "key 2 27"},
      {kKeyUp, 'A', 0, "key 1 65"},
      {kChar, u'ж', 0, "key 3 1078"},
      {kLeftDown, 1, Point(10, 20), "mouse 2 6 10 20"},
      {kLeftUp, 0, Point(11, 21), "mouse 1 6 11 21"},
      {kRightDown, 2, Point(3, 4), "mouse 2 7 3 4"},
      {kRightUp, 0, Point(3, 4), "mouse 1 7 3 4"},
      {kMiddleDown, 16, Point(5, 6), "mouse 2 8 5 6"},
      {kMiddleUp, 0, Point(5, 6), "mouse 1 8 5 6"},
      {kMouseMove, 0, Point(-5, 7), "mouse 4 0 -5 7"},
      {kWheel, static_cast<uint32_t>(static_cast<uint16_t>(-120)) << 16, Point(300, 400),
       "mouse 5 0 300 400"},
      {kSize, 0, Point(100, 50), "event 10 100x50"},
      {kClose, 0, 0, "event 9 100x50"},
  };
  window->on_key = OnKey;
  window->on_mouse = OnMouse;
  window->on_event = OnEvent;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Cleared for each case, so a message that made two calls or none fails the comparison.
    calls.clear();
    Send(c.message, c.wparam, c.lparam);
    EXPECT_EQ(calls, std::vector<std::string>{c.call});
  }
  // The wheel case puts -120 in wparam's high word as 0xFF88; the window keeps it in wheel, read
  // back as signed.
  EXPECT_EQ(window->wheel, -120);
  EXPECT_EQ(PendingQuits(), 0);  // with on_key set, neither Escape nor the close posted a quit
}

// Without on_key the procedure handles keys itself. Only a key down of 27 posts a quit; 'Q' and a
// key up of 27 do not, and a close posts one too. PendingQuits both counts the quit and takes it,
// so counts do not carry over between cases.
TEST_F(WindowTest, WithoutOnKeyEscapeAndTheCloseBoxPostTheQuit) {
  struct Case {
    uint32_t message;
    uintptr_t wparam;
    int32_t quits;
  };
  const Case cases[] = {{kKeyDown, 27, 1}, {kKeyDown, 'Q', 0}, {kKeyUp, 27, 0}, {kClose, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.message << " " << c.wparam);
    Send(c.message, c.wparam, 0);
    EXPECT_EQ(PendingQuits(), c.quits);
  }
}

// Button states are kept only while on_mouse is set, so the left down sent before it is set leaves
// state 0 at zero. After the right down, the states read under 0 and under 7 (the right button's
// code in callbacks) are 1, the one under 6 stays 0, and the press point is stored. The up clears
// state 0 again.
TEST_F(WindowTest, KeepsButtonStatesOnlyWithOnMouse) {
  Send(kLeftDown, 1, Point(7, 8));
  EXPECT_EQ(ctl_window_mouse_state(window, 0), 0);
  window->on_mouse = OnMouse;
  Send(kRightDown, 2, Point(7, 8));
  EXPECT_EQ(ctl_window_mouse_state(window, 0), 1);
  EXPECT_EQ(ctl_window_mouse_state(window, 7), 1);
  EXPECT_EQ(ctl_window_mouse_state(window, 6), 0);
  EXPECT_EQ(window->press_x, 7);
  EXPECT_EQ(window->press_y, 8);
  Send(kRightUp, 0, Point(9, 9));
  EXPECT_EQ(ctl_window_mouse_state(window, 0), 0);
}

// A size message rebuilds the buffer behind the same surface, so the pointer from SetUp stays
// valid. A size with wparam 1 frees the pixels and the dc and zeroes the size. A size with zero
// height still leaves no pixels, and on_event still runs for both, with 0x0. A 64x32 size then
// gives the window a buffer again.
TEST_F(WindowTest, RebuildsTheBackBufferAtEveryResizeAndDropsItWhenMinimised) {
  window->on_event = OnEvent;
  Send(kSize, 0, Point(200, 100));
  EXPECT_EQ(surface->width, 200);
  EXPECT_EQ(surface->height, 100);
  EXPECT_NE(surface->pixels, nullptr);
  Send(kSize, 1, Point(0, 0));  // minimised
  EXPECT_EQ(surface->pixels, nullptr);
  EXPECT_EQ(surface->width, 0);
  EXPECT_EQ(window->back_buffer.dc, nullptr);
  Send(kSize, 0, Point(200, 0));
  EXPECT_EQ(surface->pixels, nullptr);
  Send(kSize, 0, Point(64, 32));  // restored
  EXPECT_EQ(calls, (std::vector<std::string>{"event 10 200x100", "event 10 0x0 no pixels",
                                             "event 10 0x0 no pixels", "event 10 64x32"}));
}

TEST_F(WindowTest, ABackBufferThatCannotBeMadeLeavesNoneAndSaysWhy) {
  // Words of 0xFFFF read as -1 x -1.
  const std::string printed = PrintedBy([&] { Send(kSize, 0, Point(-1, -1)); });
  // Two lines are printed, the inner failure one tab deeper than its caller. The window is left
  // with an empty back buffer rather than the old one.
  EXPECT_EQ(printed,
            "pixmap.cpp:N:\t\tctl_pixmap_create: CreateDIBSection\n"
            "pixmap.cpp:N:\tctl_pixmap_create.\n");
  EXPECT_EQ(surface->pixels, nullptr);
  EXPECT_EQ(surface->width, 0);
}

// A size far beyond the screen is clamped: the client size stays positive and within the asserted
// bounds, and the window's width equals the surface's.
TEST_F(WindowTest, AnEnormousSizeIsHeldToTheScreen) {
  ctl_window_t* big = nullptr;
  surface_t* s = ctl_window(&big, u"big", 100000, 2000000000);
  ASSERT_NE(s, nullptr);
  EXPECT_GT(s->width, 0);
  EXPECT_LE(s->width, 1024 + 32);
  EXPECT_LE(s->height, 768 + 32);
  EXPECT_EQ(ctl_window_width(big), s->width);
  ctl_window_release(&big);
}

// Client sizes smaller than a frame and caption need, down to 1x1, must be kept exactly. Turning
// layered on and then off must not change the size or replace the pixel memory, and an update must
// print nothing. ctl_window_movc, given width and height swapped, then resizes the back buffer to
// the swapped size.
TEST_F(WindowTest, WindowsSmallerThanTheirFrameAndTheLayeredSwitchKeepTheClientSize) {
  const std::pair<int32_t, int32_t> sizes[] = {{200, 30}, {1, 1}, {30, 200}, {1, 300}, {320, 240}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    ctl_window_t* small = nullptr;
    surface_t* s = ctl_window(&small, u"small", width, height);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, width);
    EXPECT_EQ(s->height, height);
    ASSERT_NE(s->pixels, nullptr);
    uint8_t* const pixels = s->pixels;
    for (int32_t on : {1, 0}) {
      ctl_window_layered(small, on);
      EXPECT_EQ(ctl_window_width(small), width);
      EXPECT_EQ(ctl_window_height(small), height);
      EXPECT_EQ(s->pixels, pixels);  // the same back buffer, never rebuilt
      EXPECT_EQ(PrintedBy([&] { ctl_window_update(small); }), "");
      EXPECT_EQ(s->width, width);
      EXPECT_EQ(s->height, height);
    }
    ctl_window_movc(small, height, width, 5, 7);
    EXPECT_EQ(s->width, height);
    EXPECT_EQ(s->height, width);
    ctl_window_release(&small);
  }
}

// A second header-off must not clear anything more. Header-on brings back the style word exactly
// as it was before.
TEST_F(WindowTest, HeaderOffRemovesTheCaptionOnce) {
  const int32_t before = ctl_window_style_get(window, kStyle);
  const int32_t height = ctl_window_height(window);
  ctl_window_header(window, 0);
  const int32_t after = ctl_window_style_get(window, kStyle);
  EXPECT_EQ(after, before & ~kCaptionBits);
  EXPECT_GT(ctl_window_height(window), height);  // the caption's place is client area now
  EXPECT_EQ(surface->height, ctl_window_height(window));
  ctl_window_header(window, 0);
  EXPECT_EQ(ctl_window_style_get(window, kStyle), after);
  ctl_window_header(window, 1);
  EXPECT_EQ(ctl_window_style_get(window, kStyle), before);
}

// Global because the handlers get the window but not the variable that holds it, and
// ctl_window_release takes that variable's address.
ctl_window_t* victim = nullptr;

int32_t ReleaseOnKey(ctl_window_t*, int32_t, int32_t) {
  ctl_window_release(&victim);
  return 0;
}

// Releases only on the size message, before the procedure's own size handling runs.
int32_t ReleaseOnMessage(ctl_window_t*, uint32_t message, uintptr_t, intptr_t) {
  if (message == kSize) ctl_window_release(&victim);
  return 0;
}

// For both handlers, the message that triggers the release must leave victim null and make no
// further callback: on_event is set, yet the log stays empty. Later messages, a key and a paint,
// for the handle of the window that is gone return 0. The Escape key down posts no quit either.
TEST_F(WindowTest, AWindowReleasedInsideItsOwnHandlerIsLeftAlone) {
  for (bool by_message : {false, true}) {
    ASSERT_NE(ctl_window(&victim, u"victim", 50, 50), nullptr);
    if (by_message)
      victim->on_message = ReleaseOnMessage;
    else
      victim->on_key = ReleaseOnKey;
    victim->on_event = OnEvent;
    const auto hwnd = victim->hwnd;
    calls.clear();
    ctl_window_proc(hwnd, by_message ? kSize : kKeyDown, 27, Point(10, 10));
    EXPECT_EQ(victim, nullptr);
    EXPECT_TRUE(calls.empty());
    // Later messages for the handle that is gone reach nothing.
    EXPECT_EQ(ctl_window_proc(hwnd, kKeyDown, 27, 0), 0);
    EXPECT_EQ(ctl_window_proc(hwnd, 0x000F /* paint */, 0, 0), 0);
  }
  EXPECT_EQ(PendingQuits(), 0);
}

// A window made by ctl_window_create alone, with no back buffer, updates in layered mode and
// prints nothing. A sized layered window also updates silently. Only once a 0x0 size has dropped
// the buffer, while the window keeps its size, does the update report a failure.
TEST_F(WindowTest, LayeredUpdateIsSkippedForAnEmptyWindowAndReportedWithoutABackBuffer) {
  ctl_window_t* empty = nullptr;
  ASSERT_EQ(ctl_window_create(&empty), 1);
  ctl_window_layered(empty, 1);
  EXPECT_EQ(PrintedBy([&] { ctl_window_update(empty); }), "");
  ctl_window_release(&empty);

  ctl_window_layered(window, 1);
  EXPECT_EQ(PrintedBy([&] { ctl_window_update(window); }), "");

  Send(kSize, 0, Point(0, 0));  // the back buffer goes, the window keeps its size
  EXPECT_EQ(PrintedBy([&] { ctl_window_update(window); }), "fail to update layered window\n");
}

// A quit posted before the loop starts makes ctl_main return. ctl_do_events counts a pending quit
// as 1 and puts it back, so the ctl_main after it still ends.
TEST(MessageLoops, EndOnAPendingQuit) {
  ctl_main_quit();
  ctl_main();  // returns: the test would hang otherwise

  ctl_main_quit();
  EXPECT_EQ(ctl_do_events(), 1);
  ctl_main();  // the quit was put back

  // Static, so the lambdas, which capture nothing, can still reach it.
  static int idles = 0;
  ctl_main_quit();
  // With a quit already pending, the loop ends before the idle callback is ever called.
  ctl_main_onidle([] { ++idles; });
  EXPECT_EQ(idles, 0);
  // Here the loop calls the idle callback until it posts a quit on the third call. The loop takes
  // that quit, which leaves none for ctl_do_events.
  ctl_main_onidle([] {
    if (++idles == 3) ctl_main_quit();
  });
  EXPECT_EQ(idles, 3);
  EXPECT_EQ(ctl_do_events(), 0);
}

}  // namespace
