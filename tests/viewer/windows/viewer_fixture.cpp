/*
 * Implements the shared viewer test fixture. SetUp prepares the Qt test application, installs
 * scripted dialogs and makes a private temporary folder used as the program folder. WriteProtocol
 * fills that folder with protocol files, and Start then builds ViewerProgram on it and lets its
 * start load run. The static helpers read list rows, the status text and the folder's file names
 * back in UTF-8, and send keys to controls as a user would. TearDown destroys the program before
 * the folder.
 */
#include "viewer_fixture.h"

#include <QTest>
#include <QWidget>

#include <algorithm>
#include <filesystem>

#include "formats/protocol_files.h"
#include "formats/protocol_lines.h"
#include "support/test_application.h"
#include "support/wait.h"
#include "ui/statusbar.h"

namespace viewer::testing {

void ViewerTest::SetUp() {
  ui::testing::TestApplication();
  // The test program's own main form, made first: closing the viewer's window then hides it
  // and ends no loop of the tests.
  static ui::TForm* const testMainForm = ui::Application->CreateForm<ui::TForm>().release();
  (void)testMainForm;
  // Refetched each test, so the pointer always names the dialogs installed for this test.
  dialogs = &ui::testing::InstallScriptedDialogs();
  // A new folder for each test, so protocols written by one test never appear in another's list.
  temp_ = std::make_unique<rtl::PrivateTempFolder>("viewer-windows-test");
  appDir = temp_->Path();
}

void ViewerTest::TearDown() {
  // The program goes before the folder it was built on.
  program.reset();
  temp_.reset();
}

void ViewerTest::Start() {
  program = std::make_unique<ViewerProgram>(*ui::Application, appDir);
  // Runs the events already queued, so the start load has filled the main window before the test
  // looks at it.
  ASSERT_TRUE(ui::testing::ProcessEventsAlreadyDue());
}

void ViewerTest::ActivateMainWindow() const {
  main().Show();
  main().Widget()->activateWindow();
  // kPatience's count is passed as the timeout in milliseconds.
  EXPECT_TRUE(QTest::qWaitForWindowActive(main().Widget(), int(rtl::testing::kPatience.count())));
}

void ViewerTest::WriteProtocol(const std::string& taker, const std::string& group,
                               const std::string& test, int right,
                               const rtl::AnsiString& folder) const {
  namespace protocol = formats::protocol;
  // One fixed end moment for every protocol. It matches kRunDate and the 10:05:33 the search tests
  // expect in each row.
  const rtl::TDateTime end{2026, 12, 14, 10, 5, 33, 0};
  const int questions = 10;
  rtl::TStringList lines;
  lines.Add("Результаты тестирования по тесту: "_a + rtl::FromUtf8(test) +
            protocol::EndMomentSuffix(end));
  lines.Add("");
  lines.Add("Ф.И.О = "_a + rtl::FromUtf8(taker));
  lines.Add("Группа = "_a + rtl::FromUtf8(group));
  lines.Add("");
  // Questions 1 to right are right with 100, the rest wrong with 0. For example, right 7 marks
  // questions 1–7 right and 8–10 wrong.
  for (int q = 1; q <= questions; ++q)
    lines.Add(protocol::QuestionResultLine(q, q <= right, q <= right ? 100 : 0, "1"));
  lines.Add(protocol::QuestionCountLine(questions));
  lines.Add(protocol::RightAnswersLine(right));
  lines.Add(protocol::WrongAnswersLine(questions - right));
  lines.Add(protocol::PointsLine(right));
  // Integer percent: 7 right gives 7 * 100 / 10 = 70. Points equal the right count.
  lines.Add(protocol::PercentLine(right * 100 / questions));
  // The file takes the name the automatic save would give it, in folder, or in Folder() when
  // folder is empty.
  protocol::WriteProtocolFile(
      protocol::AutoSaveFileName(folder.empty() ? Folder() : folder, rtl::FromUtf8(taker),
                                 rtl::FromUtf8(test), end, protocol::kProtocolFileExtension),
      protocol::ReportText(lines));
}

void ViewerTest::TypeText(ui::TControl& control, const std::string& utf8) {
  control.SetFocus();
  // Each character goes as text with Key_unknown, so Cyrillic letters need no key code of their
  // own.
  for (const QChar c : QString::fromStdString(utf8))
    QTest::sendKeyEvent(QTest::Click, control.Widget(), Qt::Key_unknown, QString(c),
                        Qt::NoModifier);
}

Rows ViewerTest::RowsOf(const ui::TListView& list) {
  Rows rows;
  for (int i = 0; i < list.Items->Count; ++i) {
    const ui::TListItem& item = *list.Items->Item[i]();
    // The caption comes first, then the sub items in order.
    std::vector<std::string> row{rtl::ToUtf8(item.Caption())};
    for (int c = 0; c < item.SubItems->Count; ++c)
      row.push_back(rtl::ToUtf8(item.SubItems->Strings[c]()));
    rows.push_back(row);
  }
  return rows;
}

std::string ViewerTest::StatusOf(const ui::TStatusBar& bar) {
  // Only the first panel is read.
  return rtl::ToUtf8(bar.Panels->Items[0]()->Text());
}

std::vector<std::string> ViewerTest::FileNames() const {
  std::vector<std::string> names;
  for (const rtl::FolderEntry& entry : rtl::ListFolder(appDir))
    names.push_back(rtl::ToUtf8(entry.name));
  // Sorted so the result does not depend on the order the folder is listed in.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace viewer::testing
