// A sound of the packed test played from its copy in the private media folder, which the
// time-out end deletes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "packed_fixture.h"
#include "rtl/convert.h"
#include "support/source_path.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"

namespace packed::testing {
namespace {

std::string DemoWav() {
  std::ifstream in(support::SourcePath("demo/Files/Основы информатики/сигнал.wav"),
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
