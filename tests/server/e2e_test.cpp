// A real run of the test shell reports to a real server over loopback: the shell's own windows
// and message client on one side, the server's window, listener and table on the other.
#include <QTest>

#include "Unit1.h"
#include "rtl/convert.h"
#include "server_program.h"
#include "support/loopback.h"
#include "support/run_fixture.h"
#include "support/wait.h"

namespace shell::testing {
namespace {

using Row = std::vector<std::string>;

class EndToEndTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    MakeFolder("server");
    server::ServerProcess process;
    process.AppDir = rtl::FromUtf8(DiskPath("server"));
    process.EndAtOnce = [](int) { FAIL() << "the server ended at start"; };
    process.ListenAddress = [] { return rtl::AnsiString("127.0.0.1"); };
    serverProgram = std::make_unique<server::ServerProgram>(*ui::Application, process);
    server::TForm1& window = *serverProgram->Form1;
    for (int attempt = 0; attempt < 5 && !window.server.Listening(); ++attempt) {
      serverPort = net::testing::PortText(net::testing::FreeLoopbackPort());
      window.edtLocalPort->Text = serverPort;
      window.Connect->Click();
    }
    ASSERT_TRUE(window.server.Listening());
    // The shell is pointed at the server as a user does it, through its settings file.
    WriteSettings("[Settings]\r\nIP=127.0.0.1\r\nPort=" + serverPort + "\r\n");
  }
  void TearDown() override {
    serverProgram.reset();
    RunTest::TearDown();
  }

  // The server's rows, caption first, in UTF-8.
  std::vector<Row> ServerRows() const {
    std::vector<Row> rows;
    const ui::TListItems& items = *serverProgram->Form1->List->Items;
    for (int i = 0; i < items.Count; ++i) {
      Row row{rtl::ToUtf8(items.Item[i]()->Caption())};
      for (int c = 0; c < items.Item[i]()->SubItems->Count; ++c)
        row.push_back(rtl::ToUtf8(items.Item[i]()->SubItems->Strings[c]()));
      rows.push_back(row);
    }
    return rows;
  }
  // Runs the message loop until the server's table shows rows.
  bool TableShows(const std::vector<Row>& rows) {
    return ui::testing::ProcessEventsUntil([&] { return ServerRows() == rows; });
  }
  void AnswerFirstOptionAndGoOn() {
    TForm3& run = form3();
    run.Varianty->SetFocus();
    run.Varianty->ItemIndex = 0;
    QTest::keyClick(run.Varianty->Widget(), Qt::Key_Space);
    run.Next->Click();
  }

  std::unique_ptr<server::ServerProgram> serverProgram;
  std::string serverPort;
};

TEST_F(EndToEndTest, PupilsRowFollowsTheRun) {
  OpenAndStart(
      "[Questions]\nTypeTest=OPR\nNazad=yes\n"
      "[В1]\nVopros=Первый?\nTypeOtvet=0\nNumberOtvet=2\n1=да\n2=нет\nTrueOtvet=1\nBall=2\n"
      "[В2]\nVopros=Второй?\nTypeOtvet=0\nNumberOtvet=2\n1=да\n2=нет\nTrueOtvet=1\nBall=2\n"
      "[В3]\nVopros=Третий?\nTypeOtvet=0\nNumberOtvet=2\n1=да\n2=нет\nTrueOtvet=2\nBall=2\n",
      "Петров Пётр");
  ASSERT_TRUE(form3().Visible());
  ASSERT_TRUE(TableShows({{"Петров Пётр", "t", "1\\3", "-", "-", "-", "-", "-"}}))
      << ::testing::PrintToString(ServerRows());
  AnswerFirstOptionAndGoOn();
  ASSERT_TRUE(TableShows({{"Петров Пётр", "t", "2\\3", "-", "-", "-", "-", "-"}}));
  form3().Back->Click();
  ASSERT_TRUE(TableShows({{"Петров Пётр", "t", "1\\3", "-", "-", "-", "-", "-"}}));
  AnswerFirstOptionAndGoOn();
  AnswerFirstOptionAndGoOn();
  ASSERT_TRUE(TableShows({{"Петров Пётр", "t", "3\\3", "-", "-", "-", "-", "-"}}));
  AnswerFirstOptionAndGoOn();
  EXPECT_TRUE(state().RunFinished);
  // The end's five figures: right, wrong, points (2 each), percent (66, truncated) and grade.
  const std::string grade = "3" + rtl::ToUtf8(rtl::DecimalSeparator()) + "30";
  EXPECT_TRUE(TableShows({{"Петров Пётр", "t", "3\\3", "2", "1", "4", "66", grade}}))
      << ::testing::PrintToString(ServerRows());
  EXPECT_EQ(serverProgram->Form1->StatusBar->Panels->Items[1]()->Text(),
            "Количество тестирующихся: 1"_a);
}

}  // namespace
}  // namespace shell::testing
