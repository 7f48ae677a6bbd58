// The settings window, filled from and saved to "settings.ini", and the about box.
#include <sys/stat.h>

#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "support/labels.h"
#include "support/shell_fixture.h"
#include "support/wait.h"
#include "windows/Unit1.h"
#include "windows/Unit11.h"
#include "windows/Unit5.h"

namespace shell::testing {
namespace {

// The settings button opens Form11 modally with the LanPath and IP values read from
// "settings.ini".
TEST_F(ShellTest, SettingsButtonFillsTheWindowFromTheFile) {
  WriteTest("Base/A/t.qv");
  // The program folder with a trailing backslash, which the start drops but the window shows.
  WriteSettings("[Settings]\r\nLanPath=" + rtl::ToUtf8(appDir) + "\\\r\nIP=10.1.2.3\r\n");
  Start();
  ASSERT_FALSE(endCode.has_value());
  TForm11& settings = *program->Form11;
  // The file has no Port key, so the text set here must survive the opening of the window.
  settings.Port->Text = "4000"_a;
  rtl::AnsiString shownLanPath, shownIp, shownPort;
  // The texts are read while the window is still modal, then the window is closed so that the
  // click returns.
  dialogs->OnNextModal([&](ui::TForm& shown) {
    EXPECT_EQ(&shown, &settings);
    shownLanPath = settings.LanPath->Text;
    shownIp = settings.ip->Text;
    shownPort = settings.Port->Text;
    shown.Close();
  });

  QTest::mouseClick(program->Form1->Button3->Widget(), Qt::LeftButton);

  ASSERT_EQ(dialogs->ModalForms().size(), 1u);
  // The window shows LanPath exactly as stored, trailing backslash included.
  EXPECT_EQ(shownLanPath, appDir + "\\");
  EXPECT_EQ(shownIp, "10.1.2.3"_a);
  EXPECT_EQ(shownPort, "4000"_a);  // no key: the text stays
}

// Saving replaces LanPath in place and adds IP and Port at the end of [Settings], before its blank
// line. The comment line, Theme and the IP of [Other] stay as they were, and Port keeps its
// spaces.
TEST_F(ShellTest, SaveWritesTheThreeKeysAndKeepsTheOtherLines) {
  WriteTest("Base/A/t.qv");
  WriteSettings(
      "; Настройки класса\r\n[Settings]\r\nLanPath=\r\nTheme=dark\r\n\r\n[Other]\r\nIP=keep\r\n");
  Start();
  TForm11& settings = *program->Form11;
  dialogs->OnNextModal([&](ui::TForm&) {
    settings.LanPath->Text = "/srv/тесты"_a;
    settings.ip->Text = "10.0.0.9"_a;
    settings.Port->Text = " 3791 "_a;
    QTest::mouseClick(settings.Button1->Widget(), Qt::LeftButton);
  });
  program->Form1->Button3Click();

  EXPECT_FALSE(settings.Visible());
  EXPECT_EQ(ReadFile("settings.ini"),
            rtl::FromUtf8("; Настройки класса\r\n[Settings]\r\nLanPath=/srv/тесты\r\nTheme=dark\r\n"
                          "IP=10.0.0.9\r\nPort= 3791 \r\n\r\n[Other]\r\nIP=keep\r\n"));
  EXPECT_TRUE(dialogs->Boxes().empty());
}

// With no file, saving writes all three keys in order, leaving IP and Port empty. A missing folder
// is not created, and the failure raises no box.
TEST_F(ShellTest, SaveCreatesTheFileAndFailsSilentlyWhereItCannotWrite) {
  WriteTest("Base/A/t.qv");
  Start();
  TForm11& settings = *program->Form11;
  settings.LanPath->Text = "/srv/tests"_a;
  settings.Button1Click();
  EXPECT_EQ(ReadFile("settings.ini"), "[Settings]\r\nLanPath=/srv/tests\r\nIP=\r\nPort=\r\n");

  settings.AppDir = AnsiPath("no such folder");
  settings.Button1Click();
  EXPECT_FALSE(std::filesystem::exists(DiskPath("no such folder")));
  EXPECT_TRUE(dialogs->Boxes().empty());
}

// The about button shows Form5 modally, and its close button hides it again.
TEST_F(ShellTest, AboutButtonShowsTheAboutBoxThatItsButtonCloses) {
  WriteTest("Base/A/t.qv");
  Start();
  TForm5& about = *program->Form5;
  bool shownVisible = false;
  dialogs->OnNextModal([&](ui::TForm& shown) {
    EXPECT_EQ(&shown, &about);
    shownVisible = about.Visible();
    QTest::mouseClick(about.BitBtn2->Widget(), Qt::LeftButton);
  });
  QTest::mouseClick(program->Form1->Button2->Widget(), Qt::LeftButton);

  EXPECT_TRUE(shownVisible);
  EXPECT_FALSE(about.Visible());
  EXPECT_EQ(about.Caption(), "О программе"_a);
  EXPECT_EQ(about.ClientWidth(), 229);
  EXPECT_EQ(about.ClientHeight(), 213);
  EXPECT_EQ(ui::testing::LabelLines(about),
            (std::vector<std::string>{"Программа - Quivora", "Тестовая оболочка", "Версия 0.1"}));
  EXPECT_EQ(rtl::ToUtf8(about.GroupBox1->Caption()), "Контактная информация");
  EXPECT_EQ(
      ui::testing::LabelLines(*about.GroupBox1),
      (std::vector<std::string>{"Home Page  -  https://quivora.test/",
                                "EmailSupport - help@quivora.test", "ICQ Support -  000-000-000"}));
  EXPECT_EQ(about.BitBtn2->Caption(), "Закрыть "_a);
  EXPECT_FALSE(about.Image1->Picture().Empty());
}

// The links go to the desktop's handler; a stand-in on PATH records what it was given.
TEST_F(ShellTest, AboutLinksOpenTheHomePageAndAMailtoAddress) {
  WriteTest("Base/A/t.qv");
  WriteFile("bin/xdg-open",
            "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.$$.tmp\" && mv \"$0.$$.tmp\" \"$0.given\"\n");
  ::chmod(DiskPath("bin/xdg-open").c_str(), 0700);
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", (DiskPath("bin") + ":" + path).c_str(), 1);
  Start();
  TForm5& about = *program->Form5;
  about.Show();

  struct Case {
    ui::TLabel* link;
    rtl::AnsiString address;
  } cases[] = {{about.Label6, "https://quivora.test/"_a},
               {about.Label9, "mailto:help@quivora.test"_a}};
  for (const Case& c : cases) {
    // The previous result is removed so that the poll waits for this click's address alone.
    std::filesystem::remove(DiskPath("bin/xdg-open.given"));
    EXPECT_EQ(c.link->Cursor(), ui::crHandPoint);
    EXPECT_EQ(c.link->Font->Color(), ui::clBlue);
    QTest::mouseClick(c.link->Widget(), Qt::LeftButton);
    // The handler runs on its own; wait until it has written what it got.
    EXPECT_TRUE(rtl::testing::PollUntil(
        [&] { return std::filesystem::exists(DiskPath("bin/xdg-open.given")); }));
    EXPECT_EQ(ReadFile("bin/xdg-open.given"), c.address);
  }
  ::setenv("PATH", path.c_str(), 1);
  about.Hide();
}

}  // namespace
}  // namespace shell::testing
