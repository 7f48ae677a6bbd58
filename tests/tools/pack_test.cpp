// qv-pack, which makes the packed demo test and the packed fixtures: the packed shell's reader
// finds in the result the program unchanged, the test as item 0 and the media after it.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "archive/rda_file.h"
#include "rtl/text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class PackTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / ("pack_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    // media/sub must exist before Put writes media/sub/вид.png, since std::ofstream does not make
    // folders and would silently write nothing.
    fs::create_directories(dir_ / "media" / "sub");
    Put("quivora-packed", kProgram);
    Put("География.qv", "scrambled test");
    Put("media/звук.wav", "RIFF");
    Put("media/Map.png", "PNG");
    Put("media/sub/вид.png", "sub");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Get(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The exit code of the tool run with these arguments.
  int Run(std::vector<std::string> args) {
    // The argv entries point into args and program, so both must stay alive until posix_spawn
    // returns; args is taken by value so that data() gives writable char pointers.
    std::vector<char*> argv;
    char program[] = QV_PACK;
    argv.push_back(program);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A failed spawn or a child ended by a signal gives -1, which matches none of the codes the
    // tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Reads the result back with the packed shell's own archive reader, listing each item's name and
  // bytes in the reader's order, so the comparison also checks the order of items.
  std::vector<std::pair<std::string, std::string>> Items(const fs::path& packed) {
    packed::TRDAFile archive;
    archive.Open(rtl::FromUtf8(packed.string()));
    std::vector<std::pair<std::string, std::string>> items;
    for (int i = 0; i < archive.Count(); ++i)
      items.emplace_back(archive.Items(i).Name(), archive.Items(i).ItemStream().Bytes());
    return items;
  }

  // The length 12 keeps the embedded NUL: without it the constructor stops at the NUL and the
  // program is the 4 bytes "\x7F" "ELF"; the literal is split after \x7F so that E is not read as
  // a further hex digit.
  const std::string kProgram = std::string(
      "\x7F"
      "ELF\0program",
      12);
  fs::path dir_;
};

// A file in a subfolder goes under its path with "\" between the folders, as a question names it.
TEST_F(PackTest, AppendsTheTestAndEveryMediaFileToACopyOfTheProgram) {
  // The folder out does not exist yet, so a zero exit here also requires the tool to make the
  // output's parent folder.
  const fs::path out = dir_ / "out" / "География";
  ASSERT_EQ(Run({(dir_ / "quivora-packed").string(), out.string(), (dir_ / "География.qv").string(),
                 (dir_ / "media").string()}),
            0);

  // The test comes first, then the media in the order Map.png, sub\вид.png, звук.wav, which is the
  // byte order of the names with Latin letters before Cyrillic ones.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"География.qv"_a, "scrambled test"},
      {"Map.png", "PNG"},
      {"sub\\вид.png"_a, "sub"},
      {"звук.wav"_a, "RIFF"}};
  EXPECT_EQ(Items(out), expected);
  // The result must start with the program's bytes unchanged, and the input program itself must be
  // left as it was.
  EXPECT_EQ(Get(out).substr(0, kProgram.size()), kProgram);
  EXPECT_EQ(Get(dir_ / "quivora-packed"), kProgram);
  struct stat st;
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  // The result must be executable, mode 0755.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST_F(PackTest, ATestWithoutMediaIsTheOnlyItem) {
  const fs::path out = dir_ / "packed";
  ASSERT_EQ(
      Run({(dir_ / "quivora-packed").string(), out.string(), (dir_ / "География.qv").string()}), 0);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"География.qv"_a, "scrambled test"}};
  EXPECT_EQ(Items(out), expected);
}

TEST_F(PackTest, FailsWithoutWritingWhenAnInputIsMissing) {
  // Each of the three runs names one missing input in turn: the program, the test, then the media
  // folder.
  const fs::path out = dir_ / "packed";
  EXPECT_EQ(Run({(dir_ / "none").string(), out.string(), (dir_ / "География.qv").string()}), 1);
  EXPECT_EQ(Run({(dir_ / "quivora-packed").string(), out.string(), (dir_ / "none.qv").string()}),
            1);
  EXPECT_EQ(Run({(dir_ / "quivora-packed").string(), out.string(), (dir_ / "География.qv").string(),
                 (dir_ / "none").string()}),
            1);
  // No run may leave the output or its .partial file behind.
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(out.string() + ".partial"));
}

}  // namespace
