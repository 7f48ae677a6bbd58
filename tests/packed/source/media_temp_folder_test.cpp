// The packed shell's media folder: private, copies that stay inside it whatever their item's
// name, and gone after every kind of end of the program.
#include "source/media_temp_folder.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

#include "rtl/files.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;

// Every test makes its folders under a temporary folder of its own, so that what they leave
// behind is seen and nothing of other programs is.
class MediaTempFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    savedTmp_ = tmp ? tmp : "";
    root_ = fs::path(rtl::SystemPath(rtl::MakePrivateFolder("media-folder-test")));
    ::setenv("TMPDIR", root_.c_str(), 1);
  }
  void TearDown() override {
    if (savedTmp_.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", savedTmp_.c_str(), 1);
    fs::remove_all(root_);
  }
  // Every file under the root, by its path from the root, with its content.
  std::map<std::string, std::string> FilesUnderRoot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[fs::relative(entry.path(), root_).string()] =
          std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }
  int FoldersUnderRoot() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(root_)) count += entry.is_directory();
    return count;
  }

  fs::path root_;
  std::string savedTmp_;
};

TEST_F(MediaTempFolderTest, IsAPrivateFolderUnderTheTemporaryFolder) {
  packed::MediaTempFolder folder;
  const fs::path path = rtl::SystemPath(folder.Path());
  EXPECT_EQ(path.parent_path(), root_);
  struct stat st;
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
}

TEST_F(MediaTempFolderTest, CopiesStayInsideTheFolderWhateverTheItemIsNamed) {
  packed::MediaTempFolder folder;
  const std::string name = fs::path(rtl::SystemPath(folder.Path())).filename().string();
  struct Case {
    std::string item;
    const char* file;  // the copy's name in the folder (UTF-8); null when none is written
  } cases[] = {
      {"sound.wav", "sound.wav"},
      {"Звук.mp3"_a, "Звук.mp3"},
      {"../escape.wav", ".._escape.wav"},
      {"/etc/passwd", "_etc_passwd"},
      {"a/b.webm", "a_b.webm"},
      {"a\\b.wav", "a\\b.wav"},
      {std::string("nul\0.wav", 8), "nul_.wav"},
      {"line\nbreak", "line_break"},
      {"", nullptr},
      {".", nullptr},
      {"..", nullptr},
  };
  std::map<std::string, std::string> expected;
  for (const Case& c : cases) {
    const std::string bytes = "bytes of " + c.item;
    const rtl::AnsiString path = folder.WriteCopy(c.item, bytes);
    if (!c.file) {
      EXPECT_EQ(path, "") << c.item;
      continue;
    }
    EXPECT_EQ(rtl::SystemPath(path), (root_ / name / c.file).string()) << c.item;
    expected[name + "/" + c.file] = bytes;
  }
  EXPECT_EQ(FilesUnderRoot(), expected);
}

TEST_F(MediaTempFolderTest, ACopyReplacesTheEarlierCopyOfTheSameName) {
  packed::MediaTempFolder folder;
  folder.WriteCopy("clip.webm", "first");
  const rtl::AnsiString path = folder.WriteCopy("clip.webm", "second");
  EXPECT_EQ(rtl::ReadWholeFile(path), "second");
  EXPECT_EQ(FilesUnderRoot().size(), 1u);
}

TEST_F(MediaTempFolderTest, RemovedWithItsCopiesAndRefusesLaterCopies) {
  packed::MediaTempFolder folder;
  const rtl::AnsiString path = folder.Path();
  folder.WriteCopy("sound.wav", "RIFF");
  folder.Remove();
  EXPECT_FALSE(rtl::DirectoryExists(path));
  EXPECT_EQ(folder.Path(), "");
  EXPECT_EQ(folder.WriteCopy("sound.wav", "RIFF"), "");
  EXPECT_EQ(FoldersUnderRoot(), 0);
}

TEST_F(MediaTempFolderTest, GoneWithTheObject) {
  rtl::AnsiString path;
  {
    packed::MediaTempFolder folder;
    path = folder.Path();
    folder.WriteCopy("sound.wav", "RIFF");
  }
  EXPECT_FALSE(rtl::DirectoryExists(path));
}

// A child process that holds a media folder with a copy in it until told how to end; it says
// the folder's path first.
class RunningShell : public rtl::testing::ChildProcess {
 public:
  RunningShell() : ChildProcess(HOLD_MEDIA_FOLDER) {}
  fs::path Folder() const { return Said(); }
};

struct EndCase {
  const char* what;
  const char* line;  // said to the shell, or null
  int signal;        // sent to the shell, or 0
};

class EndTest : public MediaTempFolderTest, public testing::WithParamInterface<EndCase> {};

TEST_P(EndTest, LeavesNoFolderBehind) {
  const EndCase& c = GetParam();
  RunningShell shell;
  ASSERT_TRUE(fs::exists(shell.Folder() / "sound.wav"));
  if (c.line) shell.Say(c.line);
  if (c.signal) shell.Signal(c.signal);
  const int status = shell.Wait();
  if (c.signal) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_FALSE(fs::exists(shell.Folder()));
  EXPECT_EQ(FoldersUnderRoot(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EndTest,
    testing::Values(EndCase{"Normal", "return", 0}, EndCase{"AtOnce", "halt", 0},
                    EndCase{"Sigterm", nullptr, SIGTERM}, EndCase{"Sigint", nullptr, SIGINT},
                    EndCase{"Sighup", nullptr, SIGHUP}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.what); });

TEST_F(MediaTempFolderTest, AFolderThatAKilledShellLeftGoesWhenTheNextStarts) {
  fs::path left;
  {
    RunningShell shell;
    left = shell.Folder();
    shell.Signal(SIGKILL);
    shell.Wait();
  }
  ASSERT_TRUE(fs::exists(left));
  packed::MediaTempFolder next;
  EXPECT_FALSE(fs::exists(left));
  EXPECT_EQ(FoldersUnderRoot(), 1);
}

}  // namespace
