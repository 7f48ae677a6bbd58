// The window layer on its null backend: the order in which messages come out of the queue, the
// characters of a key, capture, and handles that are gone.
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/desktop.h"

using namespace win32;

namespace {

// Holds each message reaching Record as "message wparam"; it is global because a window procedure
// has no test object. SetUp clears it after creating the window, so creation messages are left
// out.
std::vector<std::string> seen;

LRESULT Record(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  seen.push_back(std::to_string(message) + " " + std::to_string(wparam));
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

class Win32Test : public testing::Test {
 protected:
  // Registered once for the whole suite; every window the tests create sends its messages to
  // Record.
  static void SetUpTestSuite() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Record;
    wc.lpszClassName = u"win32_test";
    ASSERT_NE(RegisterClassW(&wc), 0);
  }
  void SetUp() override {
    hwnd = CreateWindowExW(0, u"win32_test", u"", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    seen.clear();
  }
  void TearDown() override {
    DestroyWindow(hwnd);
    MSG msg;
    // Leftover messages are removed without dispatch, so the next test starts with an empty queue.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  // Every message the queue gives, dispatched, until it has none.
  std::vector<UINT> Drain() {
    std::vector<UINT> order;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Records each message as it is taken from the queue, before translation and dispatch, so
      // the order lists exactly what the queue gave.
      order.push_back(msg.message);
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return order;
  }

  HWND hwnd = nullptr;
};

TEST_F(Win32Test, PostedMessagesComeFirstThenTheQuitThenPaint) {
  ShowWindow(hwnd, SW_SHOWNORMAL);  // leaves the client area to be painted
  PostQuitMessage(3);
  PostMessageW(hwnd, WM_KEYDOWN, 'A', 0);
  PostMessageW(hwnd, WM_KEYUP, 'A', 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_KEYDOWN);  // still there
  // The quit was posted before both keys yet comes after them. Paint comes last because it is
  // produced only when nothing else is waiting.
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_QUIT, WM_PAINT}));
  // The quit was already taken by Drain, so this call cannot return 0 for WM_QUIT.
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), -1);  // nothing can come without a display
}

TEST_F(Win32Test, AKeyPressTypesItsCharactersBeforeTheNextKey) {
  detail::PostInput(hwnd, WM_KEYDOWN, 'X', 0, u"жЖ");
  detail::PostInput(hwnd, WM_KEYUP, 'X', 0);
  // The characters given with the key down arrive as one WM_CHAR per UTF-16 unit, between that key
  // down and the key up posted after it.
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_CHAR, WM_KEYUP}));
  // seen[0] is the key down, so entries 1 and 2 hold the two characters with their code units as
  // wparam.
  EXPECT_EQ(seen[1], std::to_string(WM_CHAR) + " " + std::to_string(u'ж'));
  EXPECT_EQ(seen[2], std::to_string(WM_CHAR) + " " + std::to_string(u'Ж'));
}

TEST_F(Win32Test, CaptureEndsWithItsWindow) {
  // SetCapture returns the window that held capture before, which is null here.
  EXPECT_EQ(SetCapture(hwnd), nullptr);
  EXPECT_EQ(GetCapture(), hwnd);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(hwnd);
  // Destroying the captured window must drop capture without a ReleaseCapture call.
  DestroyWindow(hwnd);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Win32Test, AHandleThatIsGoneIsRefused) {
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 1234);
  PostMessageW(hwnd, WM_KEYDOWN, 'A', 0);
  ASSERT_TRUE(DestroyWindow(hwnd));
  // Only the two destroy messages reach Record; the WM_KEYDOWN posted earlier is never dispatched.
  EXPECT_EQ(seen, (std::vector<std::string>{"2 0", "130 0"}));  // WM_DESTROY, WM_NCDESTROY
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(DestroyWindow(hwnd));
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 0);
  EXPECT_FALSE(PostMessageW(hwnd, WM_CLOSE, 0, 0));
  EXPECT_EQ(Drain(), std::vector<UINT>{});  // its queued key went with it
  const MSG stale{hwnd, WM_CLOSE, 0, 0, 0, {}, 0};
  EXPECT_EQ(DispatchMessageW(&stale), 0);
  EXPECT_FALSE(InvalidateRect(hwnd, nullptr, TRUE));

  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(GetObjectType(dc), 0u);
}

TEST(Win32Bitmaps, OnlyTopDownOrBottomUp32BitSectionsOfAWindowsSizeAreMade) {
  struct Case {
    LONG width, height;
    WORD planes, bits;
    bool made;
  };
  // A negative height makes a top-down bitmap and a positive one makes it bottom-up. A zero or
  // negative width, a zero height, two planes, 24 bits, or a size of magnitude 32768 or more is
  // refused, while 32767 is accepted.
  const Case cases[] = {{4, -3, 1, 32, true},
                        {4, 3, 1, 32, true},
                        {0, 3, 1, 32, false},
                        {4, 0, 1, 32, false},
                        {-4, 3, 1, 32, false},
                        {4, 3, 2, 32, false},
                        {4, 3, 1, 24, false},
                        {32768, 1, 1, 32, false},
                        {1, -32768, 1, 32, false},
                        {32767, 1, 1, 32, true},
                        {INT32_MAX, INT32_MIN, 1, 32, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    BITMAPINFO info{};
    info.bmiHeader = {
        sizeof(BITMAPINFOHEADER), c.width, c.height, c.planes, c.bits, BI_RGB, 0, 0, 0, 0, 0};
    // The pointer starts non-null, so a refused call must clear it for the check below to pass.
    void* bits = reinterpret_cast<void*>(1);
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(bitmap != nullptr, c.made);
    EXPECT_EQ(bits != nullptr, c.made);
    if (bitmap) {
      // A section that is made starts zeroed, so its first pixel reads 0.
      EXPECT_EQ(*static_cast<uint32_t*>(bits), 0u);
      EXPECT_TRUE(DeleteObject(bitmap));
    }
  }
}

}  // namespace
