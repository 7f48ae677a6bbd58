// The notification-area icon: what it hands the notification area, clicks told from double
// clicks by its timer (ticked here in place of the clock), the mouse entering and leaving, and
// the hiding of the main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MyTrayIcon.h"
#include "Unit2.h"
#include "server_fixture.h"
#include "support/test_application.h"

namespace server::testing {
namespace {

// Drives a bare icon with no server around it, writing each handler call as a string so a whole
// sequence of events, with its order and arguments, compares in one check.
class TrayTest : public ::testing::Test {
 protected:
  TrayTest() {
    ui::testing::TestApplication();
    // The icon asks CursorPos for the pointer, so a test moves the pointer just by assigning the
    // cursor field.
    icon.CursorPos = [this] { return cursor; };
    icon.OnClick = [this] { events.push_back("click"); };
    // The messages sent carry no coordinates, so the position in "down 0 100,700" comes from
    // CursorPos; the button number follows the events below: 0 left, 1 right, 2 middle.
    icon.OnMouseDown = [this](ui::TMouseButton b, ui::TShiftState, int x, int y) {
      events.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," +
                       std::to_string(y));
    };
    icon.OnMouseUp = [this](ui::TMouseButton b, ui::TShiftState, int, int) {
      events.push_back("up " + std::to_string(b));
    };
    icon.OnMouseEnter = [this] { events.push_back("enter"); };
    icon.OnMouseExit = [this] { events.push_back("exit"); };
    // A disabled icon ignores the mouse and is never added to the notification area, so every test
    // starts with it on.
    icon.Enabled = true;
  }
  // OnDblClick stays empty until this runs, and whether it is set decides if a click waits for the
  // timer.
  void WantDoubleClicks() {
    icon.OnDblClick = [this] { events.push_back("double"); };
  }
  // Messages go straight to TrayWindowProc, with no message loop in between.
  void Send(std::initializer_list<int> messages) {
    for (int m : messages) icon.TrayWindowProc(m);
  }
  // The double-click time runs out.
  void TimeRunsOut() { icon.ClickTimer().Tick(); }

  TMyTrayIcon icon;
  ui::TPoint cursor{100, 700};
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;
constexpr int kDown = ui::WM_LBUTTONDOWN, kUp = ui::WM_LBUTTONUP, kDbl = ui::WM_LBUTTONDBLCLK;

// With a double-click handler the click is held back: down and up are reported at once, the click
// only when the timer, set to the system double-click time, runs out and stops itself.
TEST_F(TrayTest, ClickWithADoubleClickHandlerWaitsForTheDoubleClickTime) {
  WantDoubleClicks();
  Send({kDown, kUp});
  EXPECT_EQ(events, (Events{"down 0 100,700", "up 0"}));
  EXPECT_TRUE(icon.ClickTimer().Enabled());
  EXPECT_EQ(icon.ClickTimer().Interval(), ui::DoubleClickTime());
  TimeRunsOut();
  EXPECT_EQ(events, (Events{"down 0 100,700", "up 0", "click"}));
  EXPECT_FALSE(icon.ClickTimer().Enabled());
  TimeRunsOut();  // a stopped timer reports nothing more
  EXPECT_EQ(events.size(), 3u);
}

// The double click is reported when its message arrives, and the tick afterwards adds no click;
// the following down and up start over and end in a plain click.
TEST_F(TrayTest, DoubleClickFiresOnceAndNoClick) {
  WantDoubleClicks();
  Send({kDown, kUp, kDbl, kUp});
  TimeRunsOut();
  EXPECT_EQ(events, (Events{"down 0 100,700", "up 0", "double", "up 0"}));
  // The next click is a click again.
  events.clear();
  Send({kDown, kUp});
  TimeRunsOut();
  EXPECT_EQ(events, (Events{"down 0 100,700", "up 0", "click"}));
}

// Without a double-click handler the click comes between down and up and no timer starts; setting
// WantDoubleClicks to false gives the same order even with a handler set, and the double-click
// message then brings nothing.
TEST_F(TrayTest, ClickWithoutADoubleClickHandlerFiresAtTheRelease) {
  Send({kDown, kUp});
  EXPECT_EQ(events, (Events{"down 0 100,700", "click", "up 0"}));
  EXPECT_FALSE(icon.ClickTimer().Enabled());
  events.clear();
  WantDoubleClicks();
  icon.WantDoubleClicks = false;
  Send({kDown, kUp, kDbl});
  EXPECT_EQ(events, (Events{"down 0 100,700", "click", "up 0"}));
}

// A middle double click gives only a click; right and middle presses and releases report their
// button, and a right double click reports nothing.
TEST_F(TrayTest, MiddleDoubleClickIsAClickAndOtherButtonsOnlyPressAndRelease) {
  Send({ui::WM_MBUTTONDBLCLK, ui::WM_RBUTTONDOWN, ui::WM_RBUTTONUP, ui::WM_RBUTTONDBLCLK,
        ui::WM_MBUTTONDOWN, ui::WM_MBUTTONUP});
  EXPECT_EQ(events, (Events{"click", "down 1 100,700", "up 1", "down 2 100,700", "up 2"}));
}

// While disabled, no event fires, the timer stays off, and IconVisible reads true without the icon
// being added; after enabling, setting IconVisible again adds it, and clearing it removes it.
TEST_F(TrayTest, DisabledIconIgnoresTheMouseAndIsNeverAdded) {
  icon.Enabled = false;
  WantDoubleClicks();
  Send({kDown, kUp, kDbl, ui::WM_MBUTTONDBLCLK, ui::WM_MOUSEMOVE});
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(icon.ClickTimer().Enabled());
  icon.Hint = u"Скрыт";
  icon.IconVisible = true;
  EXPECT_TRUE(icon.IconVisible());
  EXPECT_FALSE(icon.NotifyIcon().Present());
  icon.Enabled = true;
  icon.IconVisible = true;
  EXPECT_TRUE(icon.NotifyIcon().Present());
  icon.IconVisible = false;
  EXPECT_FALSE(icon.NotifyIcon().Present());
}

// Entering and leaving are found by polling: each tick compares the cursor with where the last
// mouse move was seen, so the first tick, before any move, reports nothing, a tick at the last
// move's place reports one enter, and after the cursor leaves two ticks report one exit.
TEST_F(TrayTest, MouseEnteringAndLeavingIsSeenByTheTimer) {
  icon.WantEnterExitEvents = true;
  EXPECT_TRUE(icon.EnterExitTimer().Enabled());
  EXPECT_EQ(icon.EnterExitTimer().Interval(), TMyTrayIcon::kEnterExitInterval);
  icon.EnterExitTimer().Tick();  // outside from the start: nothing
  Send({ui::WM_MOUSEMOVE});
  cursor = {101, 700};
  Send({ui::WM_MOUSEMOVE});
  icon.EnterExitTimer().Tick();  // still where the last move left it
  EXPECT_EQ(events, (Events{"enter"}));
  cursor = {300, 300};
  icon.EnterExitTimer().Tick();
  icon.EnterExitTimer().Tick();
  EXPECT_EQ(events, (Events{"enter", "exit"}));
  icon.WantEnterExitEvents = false;
  EXPECT_FALSE(icon.EnterExitTimer().Enabled());
}

// A 200-character hint is cut to its first 127 characters with a zero at index 127; a later
// 14-character hint leaves every element from index 14 on as zero, so nothing of the long hint
// remains.
TEST_F(TrayTest, TipHoldsAtMost127CharactersAndEndsInZero) {
  icon.IconVisible = true;
  const std::u16string longHint(200, u'ж');
  icon.Hint = longHint;
  const auto& tip = icon.NotifyIcon().Data().tip;
  EXPECT_EQ(std::u16string(tip.data()), longHint.substr(0, 127));
  EXPECT_EQ(tip[127], u'\0');
  icon.Hint = u"Quivora Server";
  EXPECT_EQ(std::u16string(icon.NotifyIcon().Data().tip.data()), u"Quivora Server");
  EXPECT_TRUE(std::all_of(tip.begin() + 14, tip.end(), [](char16_t c) { return c == 0; }));
}

// The limit counts characters written: with 2 or 3 the text is cut with no terminator, with 4 or
// more all three characters and the zero are written, and nothing past them is touched.
TEST(CopyWideText, CopiesTheTerminatorOnlyWhenTheTextFits) {
  for (const auto& [limit, expected] :
       std::vector<std::pair<std::size_t, std::u16string>>{{2, u"ab##"},
                                                           {3, u"abc#"},
                                                           {4, std::u16string(u"abc\0", 4)},
                                                           {9, std::u16string(u"abc\0", 4)}}) {
    std::u16string destination = u"####";
    // Nine '#' marks every element the copy did not write, up to the largest limit tried.
    destination.resize(9, u'#');
    TMyTrayIcon::CopyWideText(destination.data(), u"abc", limit);
    EXPECT_EQ(destination.substr(0, 4), expected) << limit;
  }
}

// ---- The server's icon and the hiding of its window

TEST_F(ServerTest, ServerIconShowsItsHintAndMenu) {
  Start();
  // Once started, the server's icon is in the notification area with its hint and a non-empty
  // icon.
  const TMyTrayIcon& tray = *form1().tray;
  EXPECT_TRUE(tray.NotifyIcon().Present());
  EXPECT_EQ(std::u16string(tray.NotifyIcon().Data().tip.data()), u"Quivora Server");
  EXPECT_FALSE(tray.NotifyIcon().Data().icon.Empty());
  std::vector<std::string> items;
  for (int i = 0; i < form1().Popup->Items->Count; ++i)
    items.push_back(rtl::ToUtf8(form1().Popup->Items->Items[i]()->Caption()));
  EXPECT_EQ(items, (std::vector<std::string>{"Скрыть/Показать", "-", "Включить", "-", "О программе",
                                             "Выйти"}));
  // A right press opens the menu; a left click does nothing else.
  form1().tray->TrayWindowProc(ui::WM_RBUTTONDOWN);
  EXPECT_TRUE(form1().Popup->Showing());
  form1().Popup->CloseMenu();
}

// N1 toggles the window: hidden with TrayHidden set, then shown again and not minimised, then
// hidden again.
TEST_F(ServerTest, HideShowTogglesTheWindow) {
  Start();
  form1().Show();
  form1().N1->Click();
  EXPECT_TRUE(form1().TrayHidden);
  EXPECT_FALSE(form1().Visible());
  form1().N1->Click();
  EXPECT_FALSE(form1().TrayHidden);
  EXPECT_TRUE(form1().Visible());
  EXPECT_FALSE(form1().Minimized());
  form1().N1->Click();
  EXPECT_FALSE(form1().Visible());
  EXPECT_FALSE(form1().Minimized());
}

TEST_F(ServerTest, MinimisedWindowStaysOnTheTaskbarWithoutANotificationArea) {
  // Everything below rests on the offscreen platform having no notification area: minimising then
  // leaves the window visible and TrayHidden clear.
  ASSERT_FALSE(ui::TNotifyIcon::Available());  // the offscreen platform has none
  Start();
  form1().Show();
  form1().Minimize();
  EXPECT_TRUE(form1().Minimized());
  EXPECT_TRUE(form1().Visible());
  EXPECT_FALSE(form1().TrayHidden);
}

TEST_F(ServerTest, AboutBoxFromTheButtonAndTheMenu) {
  Start();
  form1().Show();
  // The about button and the menu item N5 both open Form2, and the main window stays visible
  // beside it.
  form1().about->Click();
  EXPECT_TRUE(program->Form2->Visible());
  EXPECT_EQ(rtl::ToUtf8(program->Form2->Caption()), "О программе");
  program->Form2->Close();
  form1().N5->Click();
  EXPECT_TRUE(program->Form2->Visible());
  EXPECT_TRUE(form1().Visible());  // not modal
}

TEST_F(ServerTest, ExitFromTheMenuClosesTheWindowAndKeepsThePort) {
  Start();
  form1().Show();
  form1().edtLocalPort->Text = "4100";
  // N6 closes the window and writes the port typed in the edit field to ServerSettings.ini, with
  // CRLF line ends.
  form1().N6->Click();
  EXPECT_FALSE(form1().Visible());
  EXPECT_EQ(ReadFile("ServerSettings.ini"), "[Settings]\r\nPort=4100\r\n");
}

}  // namespace
}  // namespace server::testing
