// The packed demo tests that the build makes, run as a taker would: the instruction read, the
// personal data entered, every question answered, with the pictures and the sound taken from
// the program file's own archive, to the protocol saved beside the program; a sound played from
// its copy, which the time-out end deletes.
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "packed_fixture.h"
#include "rtl/convert.h"
#include "support/run_fixture.h"
#include "windows/Unit12.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"

namespace packed::testing {
namespace {

TEST_F(PackedTest, EveryPackedDemoTestRunsThroughAllItsQuestions) {
  for (const char* test : {"Страны и столицы", "Основы информатики"}) {
    SCOPED_TRACE(test);
    // Beside the program, the folder that the demo tests save their runs into.
    const std::string packed = folder + "/" + test;
    std::filesystem::copy_file(std::string(QUIVORA_BINARY_DIR) + "/demo/packed/" + test, packed);
    std::filesystem::create_directory(folder + "/Результаты");
    Start(packed);
    shell::ShellProgram& shell = program->Shell;
    ASSERT_EQ(endCode, std::nullopt);
    dialogs->OnNextModal([&](ui::TForm& form) {
      shell.Form12->yes->Checked = true;
      form.Close();
    });
    program->Timer1.Tick();
    program->Timer2.Tick();
    shell::TForm2& data = *shell.Form2;
    data.fio->Text = "Иванов Иван"_a;
    data.group->Text = "9Б"_a;
    data.Button1->Click();
    shell::TForm3& testing = *shell.Form3;
    ASSERT_TRUE(testing.Visible());

    int picturesShown = 0;
    const int count = shell.State.voprosy.Count();
    for (int question = 0; question < count && !shell.State.RunFinished; ++question) {
      ASSERT_EQ(shell.State.CurIndex, question);
      // Every picture of the question, the sound too, comes whole from the archive.
      if (testing.PictureShown) {
        EXPECT_GT(testing.image->Picture().Width(), 0);
        ++picturesShown;
      }
      if (testing.GalleryPanel->Visible()) {
        EXPECT_GT(testing.Gallery->ImageCount(), 0);
        ++picturesShown;
      }
      if (testing.OblastPanel->Visible()) {
        EXPECT_GT(testing.Img->Picture().Width(), 0);
        ++picturesShown;
      }
      if (testing.AudioPanel->Visible()) {
        EXPECT_TRUE(testing.media->Opened());
      }
      shell::testing::PutSomeAnswer(shell);
      testing.Next->Click();
    }
    EXPECT_TRUE(shell.State.RunFinished);
    // The geography test shows a picture, a gallery and an area picture; the other draws its
    // questions at random, its sound among them or not.
    if (std::string(test) == "Страны и столицы") {
      EXPECT_EQ(picturesShown, 3);
    }
    for (const auto& box : dialogs->Boxes())
      EXPECT_TRUE(box.messageDialog) << rtl::ToUtf8(box.text);
    // The protocol in the testing window's place, saved; it carries the test's name from the
    // archive, a line per question and the end lines.
    EXPECT_FALSE(testing.Visible());
    EXPECT_TRUE(shell.Form4->Visible());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder + "/Результаты"),
                            std::filesystem::directory_iterator()),
              1);
    const ui::TStrings& report = *shell.Form4->Report->Items;
    ASSERT_GT(report.Count(), 5 + count);
    EXPECT_EQ(rtl::Pos("Результаты тестирования по тесту: "_a + rtl::FromUtf8(test) + " от ("_a,
                       report.Get(0)),
              1);
    TearDown();
    SetUp();
  }
}

std::string DemoWav() {
  std::ifstream in(std::string(QUIVORA_SOURCE_DIR) + "/demo/Files/Основы информатики/сигнал.wav",
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PackedTest, ASoundPlaysFromItsCopyInThePrivateMediaFolder) {
  const std::string wav = DemoWav();
  StartRun(Pack({}, "Звук.qv", {{"Сигнал.WAV", wav}}, {{"Media", "Сигнал.wav"}}));
  shell::TForm3& testing = *program->Shell.Form3;
  ASSERT_TRUE(testing.Visible());
  EXPECT_TRUE(testing.AudioPanel->Visible());
  EXPECT_TRUE(testing.media->Opened());

  // The item's own name, in the folder that only this program uses.
  const std::string copy = rtl::SystemPath(testing.media->FileName());
  EXPECT_EQ(copy, rtl::SystemPath(program->MediaFolder->Path()) + "/Сигнал.WAV");
  std::ifstream copied(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), wav);
  program.reset();
  EXPECT_EQ(MediaFoldersLeft(), 0);
}

// The time-out end deletes the copy of the shown question's media; the folder stays until the
// program ends.
TEST_F(PackedTest, TheTimeOutEndDeletesTheCopyOfTheShownMedia) {
  StartRun(
      PackIni("[Questions]\nGeneralTime=da\nTime=1\n"
              "[В1]\nVopros=?\nNumberOtvet=2\n1=да\n2=нет\nMedia=Сигнал.wav\n",
              {{"Сигнал.wav", DemoWav()}}));
  shell::TForm3& testing = *program->Shell.Form3;
  ASSERT_TRUE(testing.media->Opened());
  const std::string copy = rtl::SystemPath(testing.media->FileName());
  const std::string mediaFolder = rtl::SystemPath(program->MediaFolder->Path());
  ASSERT_TRUE(std::filesystem::exists(copy));
  testing.playClick();
  for (int tick = 0; tick < 61; ++tick) testing.Timer->Tick();
  ASSERT_TRUE(program->Shell.State.RunFinished);
  EXPECT_TRUE(program->Shell.Form4->Visible());
  EXPECT_FALSE(testing.media->Opened());
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_TRUE(std::filesystem::is_directory(mediaFolder));
  program.reset();
  EXPECT_FALSE(std::filesystem::exists(mediaFolder));
}

}  // namespace
}  // namespace packed::testing
