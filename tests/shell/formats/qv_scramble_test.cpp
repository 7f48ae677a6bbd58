// The build-time tool, run as the build runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "formats/test_file_scramble.h"
#include "rtl/text.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a temporary folder named after it, emptied before the test and removed after, so
// files from one run never meet the next.
class QvScramble : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) /
           ("qv_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the built tool through the shell with both paths in single quotes and its error output
  // discarded. The raw std::system status is only ever compared with zero.
  int Run(const fs::path& source, const fs::path& target) const {
    const std::string command = "'" QUIVORA_BINARY_DIR "/tools/qv-scramble' '" + source.string() +
                                "' '" + target.string() + "' 2>/dev/null";
    return std::system(command.c_str());
  }
  void Put(const fs::path& file, std::string_view bytes) const {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // Reads the tool's output and undoes the scrambling with TestFileScramble, so tests compare
  // plain text.
  std::string Unscrambled(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    formats::TestFileScramble(bytes.data(), bytes.size());
    return bytes;
  }

  fs::path dir_;
};

// The input has a UTF-8 byte order mark and a mix of LF, CR and CRLF line ends. The output must
// drop the mark and use CRLF everywhere. The target's missing folders, one with a Cyrillic name,
// must be created.
TEST_F(QvScramble, WritesWindows1251WithCrLfLineEnds) {
  Put(dir_ / "тест.ini",
      "\xEF\xBB\xBF[Questions]\nTypeTest=\r\n[Вопрос]\rVopros=Где «Ё»?\n\nBall=1");
  ASSERT_EQ(Run(dir_ / "тест.ini", dir_ / "Base" / "Папка" / "тест.qv"), 0);
  EXPECT_EQ(Unscrambled(dir_ / "Base" / "Папка" / "тест.qv"),
            "[Questions]\r\nTypeTest=\r\n[Вопрос]\r\nVopros=Где «Ё»?\r\n\r\nBall=1"_a);
}

// For each input the code page cannot take, the tool must fail and leave neither the target nor
// its ".partial" file behind.
TEST_F(QvScramble, RefusesTextThatWindows1251CannotHold) {
  for (const char* bad : {"[Q]\nA=\xE4\xB8\xAD\n", "[Q]\nA=\xFF\xFE\n"}) {
    Put(dir_ / "bad.ini", bad);
    EXPECT_NE(Run(dir_ / "bad.ini", dir_ / "bad.qv"), 0) << bad;
    EXPECT_FALSE(fs::exists(dir_ / "bad.qv"));
    EXPECT_FALSE(fs::exists(dir_ / "bad.qv.partial"));
  }
  // A source that does not exist also gives a nonzero status.
  EXPECT_NE(Run(dir_ / "missing.ini", dir_ / "missing.qv"), 0);
}

}  // namespace
