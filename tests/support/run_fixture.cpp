/*
 * Implements the run-start fixture, where each helper drives the shell as a pupil would. Open
 * writes Base/A/t.qv, starts the program and presses Button1Click on the selected list node, and
 * OpenAndStart then fills form2 and presses its button. DatedRunTest pins the locale and the clock
 * source in SetUp and restores both in TearDown before the base teardown. ListenForMessages binds
 * a loopback listener and names its port in settings.ini, and ReceivedMessages drains that same
 * listener. The free helpers put answers on the run window through the same controls or run state
 * that the tests read back.
 */
#include "support/run_fixture.h"

#include <QImage>
#include <QTest>

#include <clocale>
#include <ctime>

#include "formats/crypt_mem_ini_file.h"
#include "images/skin_image.h"
#include "net/tcp_client.h"
#include "rtl/clock.h"
#include "support/loopback.h"
#include "windows/Unit1.h"
#include "windows/Unit12.h"
#include "windows/Unit6.h"

namespace shell::testing {

namespace {
// ReceivedMessages sends this line itself and stops reading at the first connection that carries
// it, so the marker never appears among the returned lines.
constexpr std::string_view kEndMarker = "end of the run's messages";
}

// mktime counts tm_year from 1900 and tm_mon from 0, so (2026, 12, 15) becomes tm_year 126 and
// tm_mon 11.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute,
                                                int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A value of -1 lets the C library decide whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

void RunTest::SetUp() {
  ShellTest::SetUp();
  // Runs after ShellTest::SetUp, so the application and the scripted dialogs already exist when
  // image support starts.
  images::StartImageLibrary();
}

void DatedRunTest::SetUp() {
  RunTest::SetUp();
  // setlocale returns null when the locale is not installed, and the fatal assertion then stops
  // the test inside SetUp.
  ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr)
      << "ru_RU.UTF-8 is missing; run scripts/install-deps";
  // Every read of the rtl clock during the test now gives 15.12.2026 10:05:33 local time.
  rtl::SetClockSource([] { return LocalTime(2026, 12, 15, 10, 5, 33); });
}

void DatedRunTest::TearDown() {
  // Undoes SetUp in reverse order: an empty function clears the clock source, the locale goes back
  // to "C", and only then is the program destroyed by the base TearDown.
  rtl::SetClockSource({});
  std::setlocale(LC_ALL, "C");
  RunTest::TearDown();
}

void RunTest::Open(std::string_view iniUtf8) {
  MakeFolder("Base/A");
  MakeFolder("Files/t");
  WriteTestFromIni(AnsiPath("Base/A/t.qv"), iniUtf8);
  Start();
  // A fatal failure here returns from Open only, so the test list is left untouched when the
  // program ended at start.
  ASSERT_FALSE(endCode);
  program->Form1->TreeView1->Selected = Node("A/t");
  program->Form1->Button1Click();
}

void RunTest::OpenAndStart(std::string_view iniUtf8, std::string_view name,
                           std::string_view group) {
  Open(iniUtf8);
  form2().fio->Text = rtl::FromUtf8(name);
  form2().group->Text = rtl::FromUtf8(group);
  form2().Button1->Click();
}

void RunTest::StartDemoRun(std::string_view path) {
  // LanPath points at the demo folder of the build tree, and the results folder is made in the
  // test's own program folder.
  WriteSettings("[Settings]\r\nLanPath=" + std::string(QUIVORA_BINARY_DIR) + "/demo\r\n");
  MakeFolder("Результаты");
  Start();
  program->Form1->TreeView1->Selected = Node(path);
  program->Form1->Button1Click();
  // Form12 is ticked before the personal data is entered, following the order in which the windows
  // appear.
  program->Form12->yes->Checked = true;
  form2().fio->Text = rtl::FromUtf8("Иванов Иван");
  form2().group->Text = rtl::FromUtf8("9Б");
  form2().Button1->Click();
}

void RunTest::AnswerFirstOptions() {
  // The loop count is the number of questions left, taken once: with 5 questions and CurIndex 2 it
  // makes at most 3 passes, and it stops early once RunFinished is set.
  for (int left = state().voprosy.Count() - state().CurIndex; left > 0 && !state().RunFinished;
       --left) {
    TickFirstOption(*form3().Varianty);
    form3().Next->Click();
  }
}

void RunTest::LeaveWithPassword(ui::TButton& exitButton, std::string_view typedUtf8) {
  // Both scripts are queued before the click because the click opens the confirm box and the
  // password window at once, and each of them takes its script from the front of a queue.
  dialogs->AnswerNext(ui::BoxAnswer::Yes);
  dialogs->OnNextModal([&](ui::TForm& dialog) {
    program->Form6->pass->Text = rtl::FromUtf8(typedUtf8);
    program->Form6->Button1->Click();
    // When the password has ended the program (endCode set) but the window is still up, closing it
    // lets its nested loop return to the test.
    if (dialog.Visible() && endCode) dialog.Close();
  });
  exitButton.Click();
}

void RunTest::ListenForMessages() {
  // port_ is given to BindLoopback, and the same value is written into settings.ini and later used
  // by ReceivedMessages to send the marker.
  listener_ = net::testing::BindLoopback(port_, 16);
  WriteSettings("[Settings]\r\nIP=127.0.0.1\r\nPort=" + net::testing::PortText(port_) + "\r\n");
}

std::vector<std::string> RunTest::ReceivedMessages() {
  net::TTcpClient marker;
  marker.RemoteHost = "127.0.0.1";
  marker.RemotePort = net::testing::PortText(port_);
  marker.SendLine(kEndMarker);
  std::vector<std::string> received;
  for (;;) {
    // Each accepted connection is read to its end as one message, and a connection that is not
    // valid ends the loop.
    net::UniqueFd connection = net::testing::AcceptOne(listener_.Get());
    if (!connection.Valid()) break;
    std::string line = net::testing::ReadToEnd(connection.Get());
    // The marker arrives with the CR LF that SendLine adds, so it is compared with CR LF appended.
    if (line == std::string(kEndMarker) + "\r\n") break;
    received.push_back(rtl::ToUtf8(line));
  }
  return received;
}

void RunTest::WritePicture(const std::string& name, int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  // The folder is made here too, so a picture can be written before Open has created Files/t.
  MakeFolder("Files/t");
  ASSERT_TRUE(picture.save(QString::fromStdString(DiskPath("Files/t/" + name)), "PNG"));
}

std::string RunTest::Counter() const { return rtl::ToUtf8(form3().LNumber->Caption()); }

std::vector<std::string> RunTest::QuestionLines() const {
  return Utf8Lines(*form3().vopros->Lines);
}

ui::TControl* RunTest::ShownPanel() const {
  // The function returns null as soon as a second visible panel is found, and it also returns null
  // when no panel is visible.
  ui::TControl* shown = nullptr;
  for (ui::TControl* panel : form3().AnswerPanels()) {
    if (!panel->Visible()) continue;
    if (shown) return nullptr;
    shown = panel;
  }
  return shown;
}

void TickFirstOption(ui::TCheckListBox& options) {
  // Focus comes first so that the key click reaches the list, and ItemIndex 0 puts the first item
  // under the space bar, which toggles that item's check.
  options.SetFocus();
  options.ItemIndex = 0;
  QTest::keyClick(options.Widget(), Qt::Key_Space);
}

void PutSomeAnswer(ShellProgram& program) {
  TForm3& run = *program.Form3;
  run::RunState& state = program.State;
  // Each panel is checked on its own, so every visible panel gets an answer, and an empty list of
  // options is left alone.
  if (run.vybor->Visible() && run.Varianty->Items->Count() > 0) TickFirstOption(*run.Varianty);
  if (run.MTestPanel->Visible()) TickFirstOption(*run.MV);
  if (run.keyboard->Visible()) run.otvet->Text = "ответ"_a;
  if (run.opr->Visible()) run.TextEnd->Text = "слово"_a;
  if (run.soot->Visible()) {
    // The matching is written straight into the run state: each key of vlist is paired with the
    // first row of Slist followed by "#", so Slist needs at least one row.
    for (int i = 0; i < run.vlist->Items->Count(); ++i) {
      state.VUser.Add(run.vlist->Items->Get(i));
      state.Suser.Add(state.Slist[0] + "#");
    }
  }
  if (run.GalleryPanel->Visible()) {
    // The click lands at the centre of thumbnail 0: a rectangle from 10 to 110 across and 20 to 80
    // down gives the point (60, 50).
    const ui::TRect r = run.Gallery->ThumbRect(0);
    QTest::mouseClick(run.Gallery->Viewport(), Qt::LeftButton, {},
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }
  if (run.OblastPanel->Visible()) {
    // The area's point is set in the run state at (5, 5) instead of being clicked.
    state.PointChosen = true;
    state.ClickX = 5;
    state.ClickY = 5;
  }
}

}  // namespace shell::testing
