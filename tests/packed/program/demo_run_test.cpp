// The packed demo tests that the build makes, run as a taker would: the instruction read, the
// personal data entered, every question answered, with the pictures and the sound taken from
// the program file's own archive, to the protocol saved beside the program.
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
    // The program file alone, as it is handed out: the run makes the folder beside it that the
    // demo tests save into.
    const std::string packed = folder + "/" + test;
    std::filesystem::copy_file(std::string(QUIVORA_BINARY_DIR) + "/demo/packed/" + test, packed);
    ASSERT_FALSE(std::filesystem::exists(folder + "/Результаты"));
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

}  // namespace
}  // namespace packed::testing
