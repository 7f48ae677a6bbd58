// A sound of the packed test played from its copy in the private media folder, which the
// time-out end deletes; only what is shown or played is copied, and once.
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "packed_fixture.h"
#include "rtl/convert.h"
#include "support/run_fixture.h"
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

// The files written in a folder from now on: each close of a file opened for writing.
class FolderWrites {
 public:
  explicit FolderWrites(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK)) {
    EXPECT_GE(::inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE), 0) << folder;
  }
  ~FolderWrites() { ::close(fd_); }
  int Count() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
      for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + ((inotify_event*)p)->len)
        count_ += (reinterpret_cast<inotify_event*>(p)->mask & IN_CLOSE_WRITE) != 0;
    return count_;
  }

 private:
  int fd_;
  int count_ = 0;
};

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// The sound and the picture are copied when their questions show them, the first question's
// once, and neither again when the taker comes back to it; the item whose name is of no kind
// is not copied at all.
TEST_F(PackedTest, OnlyTheMediaShownOrPlayedAreCopiedAndEachOnce) {
  Start(
      PackIni("[Questions]\nNazad=yes\n"
              "[В1]\nVopros=?\nNumberOtvet=2\n1=да\n2=нет\nMedia=Сигнал.wav\n"
              "[В2]\nVopros=?\nNumberOtvet=2\n1=да\n2=нет\nMedia=схема.txt\n"
              "[В3]\nVopros=?\nNumberOtvet=2\n1=да\n2=нет\nMedia=a.png\n",
              {{"Сигнал.wav", DemoWav()}, {"схема.txt", "text"}, {"a.png", "PNG"}}));
  ASSERT_FALSE(endCode);
  const std::string mediaFolder = rtl::SystemPath(program->MediaFolder->Path());
  FolderWrites writes(mediaFolder);
  EnterAndBegin();
  shell::TForm3& testing = *program->Shell.Form3;
  ASSERT_TRUE(testing.Visible());
  EXPECT_EQ(writes.Count(), 1);
  EXPECT_EQ(FilesIn(mediaFolder), (std::set<std::string>{"Сигнал.wav"}));

  for (int question = 1; question < 3; ++question) {
    shell::testing::TickFirstOption(*testing.Varianty);
    testing.Next->Click();
    ASSERT_EQ(program->Shell.State.CurIndex, question);
  }
  testing.Back->Click();
  testing.Back->Click();
  ASSERT_EQ(program->Shell.State.CurIndex, 0);
  EXPECT_TRUE(testing.AudioPanel->Visible());
  EXPECT_EQ(writes.Count(), 2);
  EXPECT_EQ(FilesIn(mediaFolder), (std::set<std::string>{"Сигнал.wav", "a.png"}));
}

}  // namespace
}  // namespace packed::testing
