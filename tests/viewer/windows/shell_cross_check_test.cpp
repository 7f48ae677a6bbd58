// The two programs on one folder: a run of the test shell saved by its automatic save, then
// listed, opened and completed by the viewer.

#include <filesystem>
#include <string>

#include "AddForm_Unit.h"
#include "LogForm_Unit.h"
#include "MainForm_Unit.h"
#include "support/run_fixture.h"
#include "support/wait.h"
#include "viewer_program.h"
#include "windows/Unit4.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

// Shell run fixture with a viewer program that the test builds itself on the run's results folder.
class ShellToViewerTest : public DatedRunTest {
 protected:
  // The viewer is destroyed first, so its windows are gone before the base fixture's teardown
  // runs.
  void TearDown() override {
    viewer_.reset();
    DatedRunTest::TearDown();
  }
  std::unique_ptr<viewer::ViewerProgram> viewer_;
};

TEST_F(ShellToViewerTest, ASavedRunIsListedOpenedAndCompleted) {
  const std::string results = DiskPath("results");
  fs::create_directory(results);
  // Two questions worth two points each. AutoSavePath points at the results folder, so finishing
  // the run writes the protocol there.
  OpenAndStart("[Questions]\nFormat=QVL\nAutoSavePath=" + results +
                   "\n[В1]\nVopros=Первый?\nNumberOtvet=2\n1=да\n2=нет\nTrueOtvet=1\nBall=2\n"
                   "[В2]\nVopros=Второй?\nNumberOtvet=2\n1=да\n2=нет\nTrueOtvet=2\nBall=2\n",
               "Иванов И.", "11А");
  // The first option is right for В1 (TrueOtvet=1) and wrong for В2 (TrueOtvet=2). That gives the
  // row's 1 right, 1 wrong and 50 percent.
  AnswerFirstOptions();
  const std::string report = rtl::ToUtf8(form4().Report->Items->Text());
  ASSERT_FALSE(report.empty());

  // The viewer is built only after the shell has saved, so its start load lists that one file.
  viewer_ = std::make_unique<viewer::ViewerProgram>(*ui::Application, rtl::FromUtf8(results));
  ASSERT_TRUE(ui::testing::ProcessEventsAlreadyDue());
  viewer::TMainForm& main = *viewer_->MainForm;
  ASSERT_EQ(main.Logs_List->Items->Count, 1);
  const ui::TListItem& row = *main.Logs_List->Items->Item[0]();
  std::vector<std::string> cells{rtl::ToUtf8(row.Caption())};
  for (int c = 0; c < row.SubItems->Count; ++c)
    cells.push_back(rtl::ToUtf8(row.SubItems->Strings[c]()));
  EXPECT_EQ(cells, (std::vector<std::string>{"Иванов И.", "11А", "t", "15.12.2026", "10:05:33", "1",
                                             "1", "50"}));

  std::string opened;
  dialogs->OnNextModal([&](ui::TForm& form) {
    opened = rtl::ToUtf8(viewer_->LogForm->Log_List->Text());
    form.Close();
  });
  main.log_btn->Click();
  // The viewer's log shows exactly the text of the shell's own report.
  EXPECT_EQ(opened, report);

  // The handler leaves closing to the add button, whose click completes the name.
  dialogs->OnNextModal([&](ui::TForm&) {
    viewer_->AddForm->add_edit->Text = " Петрович"_a;
    viewer_->AddForm->add_btn->Click();
  });
  main.edit_btn->Click();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(results))
    names.push_back(entry.path().filename().string());
  // Completing renames the file rather than adding one. The folder holds a single file under the
  // new taker name, in the automatic save's pattern.
  EXPECT_EQ(names, std::vector<std::string>{"Иванов И. Петрович_t_15.12.2026.qvl"});
  EXPECT_EQ(rtl::ToUtf8(main.Logs_List->Items->Item[0]()->Caption()), "Иванов И. Петрович");
}

}  // namespace
}  // namespace shell::testing
