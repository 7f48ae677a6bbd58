// Start-up, the settings file, switching the listener on and off, and lines received over
// loopback.
#include <gtest/gtest.h>

#include "net/tcp_client.h"
#include "server_fixture.h"
#include "server_settings.h"
#include "support/loopback.h"
#include "support/wait.h"

namespace server::testing {
namespace {

using namespace std::chrono_literals;
using ui::testing::ProcessEventsUntil;

// Shorthand for turning the window's AnsiString texts into UTF-8 for comparison.
std::string Utf8(const rtl::AnsiString& text) { return rtl::ToUtf8(text); }

// What the window shows of the listener's state.
struct Shown {
  // The defaulted == compares the members in this order; operator<< lets gtest print both sides of
  // a mismatch.
  bool onLamp, offLamp, connect, disconnect;
  std::string status, menuItem;
  friend bool operator==(const Shown&, const Shown&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "on lamp " << s.onLamp << ", off lamp " << s.offLamp << ", connect " << s.connect
               << ", disconnect " << s.disconnect << ", \"" << s.status << "\", menu \""
               << s.menuItem << "\"";
  }
};

// Reads the controls in the same order as Shown's members.
Shown ShownOf(const TForm1& f) {
  return {f.son->Visible(),        f.off->Visible(),          f.Connect->Visible(),
          f.Disconnect->Visible(), Utf8(f.status->Caption()), Utf8(f.oon->Caption())};
}

// kAtStart and kOff differ only in the status text, so a test can tell a server never started from
// one switched off.
const Shown kAtStart{false, true, true, false, "Статус - Сервер не включен", "Включить"};
const Shown kOn{true, false, false, true, "Статус - Сервер включен", "Выключить"};
const Shown kOff{false, true, true, false, "Статус - Сервер выключен", "Включить"};

TEST_F(ServerTest, StartsOffWithTheDesignPortAndClaimsItsName) {
  Start();
  // endCode stays empty: the first server does not end at once.
  EXPECT_FALSE(endCode);
  EXPECT_EQ(Utf8(form1().Caption()), "Quivora - Сервер тестирования");
  EXPECT_EQ(Utf8(form1().edtLocalPort->Text()), "3791");
  EXPECT_EQ(ShownOf(form1()), kAtStart);
  EXPECT_FALSE(form1().server.Listening());
  EXPECT_TRUE(form1().tray->NotifyIcon().Present());

  // A second server ends at once, before any window or box.
  ServerProcess second;
  second.AppDir = appDir;
  std::optional<int> secondEnd;
  second.EndAtOnce = [&](int code) { secondEnd = code; };
  ServerProgram other(*ui::Application, second);
  EXPECT_EQ(secondEnd, 0);
  EXPECT_TRUE(dialogs->Boxes().empty());
}

TEST_F(ServerTest, PortComesFromTheSettingsFileAndGoesBackOnClose) {
  // Only Port under [Settings] is read and rewritten; Port in [Other] and the key X must survive
  // the rewrite unchanged, CR LF included.
  WriteFile("ServerSettings.ini", "[Other]\r\nPort=1\r\n[Settings]\r\nPort=123456\r\nX=y\r\n");
  Start();
  // 123456 is no valid port, yet it is shown as read: the port is checked only when the listener
  // is switched on.
  EXPECT_EQ(Utf8(form1().edtLocalPort->Text()), "123456");  // shown unchanged, whatever its length
  form1().edtLocalPort->Text = "4000";
  // Closing writes the field's current text back to the settings file.
  form1().Close();
  EXPECT_EQ(ReadFile("ServerSettings.ini"),
            "[Other]\r\nPort=1\r\n[Settings]\r\nPort=4000\r\nX=y\r\n");
}

TEST_F(ServerTest, SettingsFileIsMadeWhenMissing) {
  Start();
  form1().Close();
  // With no settings file, closing creates one that holds only the design port 3791.
  EXPECT_EQ(ReadFile("ServerSettings.ini"), "[Settings]\r\nPort=3791\r\n");
}

TEST_F(ServerTest, PortFieldTakesDigitsAndControlCharacters) {
  Start();
  // Digits, backspace and 0x1f (a control character below space) pass; a letter, minus, space and
  // the high byte 0xe0 are cleared.
  for (const auto& [typed, passes] : std::vector<std::pair<char, bool>>{{'0', true},
                                                                        {'9', true},
                                                                        {'\b', true},
                                                                        {'\x1f', true},
                                                                        {'a', false},
                                                                        {'-', false},
                                                                        {' ', false},
                                                                        {'\xe0', false}}) {
    char key = typed;
    // The handler takes the key by reference and sets it to 0 to swallow it.
    form1().edtLocalPortKeyPress(key);
    // Prints the character's code on failure, since some cases cannot be printed.
    EXPECT_EQ(key, passes ? typed : 0) << int(typed);
  }
}

TEST_F(ServerTest, SwitchesOnAndOffAndTheMenuItemFollows) {
  ASSERT_TRUE(StartListening());
  EXPECT_EQ(ShownOf(form1()), kOn);
  // The menu item's picture flips with each click: the switch-off picture while on, the switch-on
  // picture while off.
  EXPECT_EQ(form1().oon->ImageIndex(), TForm1::kSwitchOffPicture);
  form1().oon->Click();
  EXPECT_FALSE(form1().server.Listening());
  EXPECT_EQ(ShownOf(form1()), kOff);
  EXPECT_EQ(form1().oon->ImageIndex(), TForm1::kSwitchOnPicture);
  form1().oon->Click();
  EXPECT_TRUE(form1().server.Listening());
  EXPECT_EQ(ShownOf(form1()), kOn);
  // The Disconnect button has the same effect as the menu item.
  form1().Disconnect->Click();
  EXPECT_EQ(ShownOf(form1()), kOff);
  EXPECT_TRUE(dialogs->Boxes().empty());
}

TEST_F(ServerTest, EmptyPortIsAskedFor) {
  Start();
  form1().edtLocalPort->Text = "";
  // An empty field gives a Warning and no attempt, so the window keeps its start state rather than
  // showing kOff.
  form1().Connect->Click();
  ASSERT_EQ(dialogs->Boxes().size(), 1u);
  EXPECT_EQ(Utf8(dialogs->Boxes()[0].text), "Внимание! Вы не заполнили поле \"Порт\" !");
  EXPECT_EQ(Utf8(dialogs->Boxes()[0].caption), "Quivora Server");
  EXPECT_EQ(dialogs->Boxes()[0].kind, ui::BoxKind::Warning);
  EXPECT_EQ(ShownOf(form1()), kAtStart);
}

TEST_F(ServerTest, PortThatIsNoPortIsReportedAndTheServerStaysOff) {
  Start();
  // Letters, zero, a value above 65535, a sign, a leading space and a hex prefix are all rejected;
  // even the first failed attempt leaves the window in kOff, and the box quotes the text as typed.
  for (const char* port : {"abc", "0", "70000", "-1", " 80", "0x50"}) {
    SCOPED_TRACE(port);
    const std::size_t before = dialogs->Boxes().size();
    form1().edtLocalPort->Text = port;
    form1().Connect->Click();
    EXPECT_FALSE(form1().server.Listening());
    EXPECT_EQ(ShownOf(form1()), kOff);
    ASSERT_EQ(dialogs->Boxes().size(), before + 1);
    EXPECT_EQ(dialogs->Boxes().back().kind, ui::BoxKind::Error);
    EXPECT_EQ(Utf8(dialogs->Boxes().back().text),
              "\"" + std::string(port) + "\" - недопустимый номер порта");
  }
}

TEST_F(ServerTest, PortInUseLeavesTheServerOffWithoutABox) {
  std::uint16_t taken = 0;
  // The holder keeps the port bound for the whole test; a bind failure leaves the server off and,
  // unlike a bad port text, shows no box.
  net::UniqueFd holder = net::testing::BindLoopback(taken, 1);
  Start();
  form1().edtLocalPort->Text = net::testing::PortText(taken);
  form1().Connect->Click();
  EXPECT_FALSE(form1().server.Listening());
  EXPECT_EQ(ShownOf(form1()), kOff);
  EXPECT_TRUE(dialogs->Boxes().empty());
}

TEST_F(ServerTest, LinesFromTheNetworkFillTheTableAndSurviveASwitchOff) {
  ASSERT_TRUE(StartListening());
  net::TTcpClient client;
  client.RemoteHost = "127.0.0.1";
  client.RemotePort = net::testing::PortText(port);
  for (const char* line : {"17915Иванов", "19315Физика", "num1\\10", "Иванов+2\\10"})
    ASSERT_TRUE(client.SendLine(rtl::FromUtf8(line)));
  // The table changes only when the window handles events, so the test pumps them until the row
  // shows progress 2\10 in all 8 cells.
  ASSERT_TRUE(ProcessEventsUntil([&] {
    return TableRows().size() == 1 && TableRows()[0].size() == 8 && TableRows()[0][2] == "2\\10";
  }));
  // Switching off and on again must keep the rows, so the later result line still finds Иванов.
  form1().Disconnect->Click();
  // Off and on again: the rows stay.
  form1().Connect->Click();
  ASSERT_TRUE(form1().server.Listening());
  ASSERT_TRUE(client.SendLine("Иванов@9"_a));
  ASSERT_TRUE(ProcessEventsUntil([&] { return TableRows()[0][3] == "9"; }));
  // Only the @ result column changed; result columns that got no value show "-".
  EXPECT_EQ(TableRows(), (Rows{{"Иванов", "Физика", "2\\10", "9", "-", "-", "-", "-"}}));
}

TEST_F(ServerTest, LineEndsAtItsCrLfOrAtTheEndOfTheConnection) {
  ASSERT_TRUE(StartListening());
  {
    net::UniqueFd peer = net::testing::ConnectLoopback(port);
    // Two lines in one connection: only the first is applied, and Лишнее never reaches the table.
    net::testing::SendRaw(peer.Get(), rtl::FromUtf8("17915Иванов\r\n19315Лишнее\r\n"));
  }
  ASSERT_TRUE(ProcessEventsUntil([&] { return TableRows() == Rows{{"Иванов"}}; }));
  {
    net::UniqueFd peer = net::testing::ConnectLoopback(port);
    // The closing brace closes the connection with no CR LF, and the bytes read so far still count
    // as a line.
    net::testing::SendRaw(peer.Get(), rtl::FromUtf8("19315Физика"));  // closed without a line end
  }
  ASSERT_TRUE(ProcessEventsUntil([&] {
    return TableRows() == Rows{{"Иванов", "Физика"}};
  })) << ::testing::PrintToString(TableRows());
  {
    // A bare LF is a byte of the line: one new taker, no test name.
    net::UniqueFd peer = net::testing::ConnectLoopback(port);
    // Only CR LF ends a line, so the bare LF and the test line after it become part of the new
    // taker's name.
    net::testing::SendRaw(peer.Get(), rtl::FromUtf8("17915Петров\n19315Химия\r\n"));
  }
  ASSERT_TRUE(ProcessEventsUntil([&] { return TableRows().size() == 2; }));
  EXPECT_EQ(TableRows(), (Rows{{"Иванов", "Физика"}, {"Петров\n19315Химия"}}));
}

}  // namespace
}  // namespace server::testing
