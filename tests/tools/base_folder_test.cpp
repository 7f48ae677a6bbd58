// qv-base-folder, which the demo runs to point the shell at its tests: the settings file the
// shell then reads, byte for byte.
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "rtl/text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class BaseFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / ("base_folder_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The exit code of the tool run on the settings file with the folder.
  int Run(const std::string& folder) {
    const std::string settings = Settings().string();
    char program[] = QV_BASE_FOLDER;
    char* argv[] = {program, const_cast<char*>(settings.c_str()), const_cast<char*>(folder.c_str()),
                    nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path Settings() const { return dir_ / "settings.ini"; }
  void Put(const std::string& bytes) { std::ofstream(Settings(), std::ios::binary) << bytes; }
  std::string Get() const {
    std::ifstream in(Settings(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

TEST_F(BaseFolderTest, StoresTheFolderInWindows1251AndKeepsTheOtherSettings) {
  const std::string folder = (dir_ / "учитель" / "demo").string();
  const std::string stored = rtl::FromUtf8(folder);
  Put("[Settings]\r\nIP=10.0.0.5\r\nPort=3791\r\n; сохранено окном\r\n"_a);

  ASSERT_EQ(Run(folder), 0);
  EXPECT_EQ(Get(), "[Settings]\r\nIP=10.0.0.5\r\nPort=3791\r\n; сохранено окном\r\nLanPath="_a +
                       stored + "\r\n");

  // A second run replaces the folder in its place.
  Put("[Settings]\r\nLanPath=/old\r\nIP=10.0.0.5\r\n");
  ASSERT_EQ(Run(folder), 0);
  EXPECT_EQ(Get(), "[Settings]\r\nLanPath=" + stored + "\r\nIP=10.0.0.5\r\n");
}

TEST_F(BaseFolderTest, MakesTheFileWhenItIsMissing) {
  ASSERT_EQ(Run("/srv/тесты"), 0);
  EXPECT_EQ(Get(), "[Settings]\r\nLanPath="_a + rtl::FromUtf8("/srv/тесты") + "\r\n");
}

TEST_F(BaseFolderTest, AFolderThatWindows1251CannotNameLeavesTheFileAsItWas) {
  Put("[Settings]\r\nIP=10.0.0.5\r\n");
  EXPECT_EQ(Run("/home/老师/demo"), 1);
  EXPECT_EQ(Get(), "[Settings]\r\nIP=10.0.0.5\r\n");
}

}  // namespace
