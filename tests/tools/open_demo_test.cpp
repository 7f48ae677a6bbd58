// scripts/open-demo, the part of scripts/demo that starts the test shell on a built tree: while
// another shell of the user runs, the new one would end without a window, so the script says
// so and starts nothing. The tree is a small one of the test's own, with the real tools and a
// stand-in shell that only says it started.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "rtl/text.h"
#include "support/child_process.h"
#include "support/program_folder.h"
#include "support/source_path.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Ran {
  int code = -1;
  std::string out;
  std::string err;
};

class OpenDemoTest : public testing::Test {
 protected:
  void SetUp() override {
    // A blank and Cyrillic letters, as in a teacher's folder.
    build_ = folder_.DiskPath("сборка демо");
    folder_.WriteFile("сборка демо/demo/Base/Физика/Тест.qv", "");
    folder_.WriteFile("сборка демо/shell/app/quivora-shell", "#!/bin/sh\necho started\n");
    ::chmod((build_ + "/shell/app/quivora-shell").c_str(), 0755);
    fs::create_directories(build_ + "/tools");
    fs::create_symlink(QV_SHELL_RUNNING, build_ + "/tools/qv-shell-running");
    fs::create_symlink(QV_BASE_FOLDER, build_ + "/tools/qv-base-folder");
    ::setenv("DISPLAY", ":0", 1);
  }

  // The script run on the tree, its output in files of the program folder.
  Ran Run() {
    const std::string out = folder_.DiskPath("out"), err = folder_.DiskPath("err");
    std::string script = support::SourcePath("scripts/open-demo");
    char* argv[] = {script.data(), build_.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Ran ran;
    if (::posix_spawn(&pid, script.c_str(), &actions, nullptr, argv, environ) == 0) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      if (WIFEXITED(status)) ran.code = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    ran.out = folder_.ReadFile("out").value_or("");
    ran.err = folder_.ReadFile("err").value_or("");
    return ran;
  }

  std::optional<std::string> Settings() const {
    return folder_.ReadFile("сборка демо/shell/app/settings.ini");
  }

  rtl::testing::ProgramFolder folder_{"open_demo"};  // the lock folder of the test's own
  std::string build_;
};

TEST_F(OpenDemoTest, WithAnotherShellRunningItSaysSoAndStartsNothing) {
  rtl::testing::ChildProcess other(HOLD_SINGLE_COPY);
  ASSERT_EQ(other.Said(), "held");

  const Ran ran = Run();
  EXPECT_EQ(ran.code, 1);
  EXPECT_EQ(ran.err,
            "demo: the test shell is already running for this user (perhaps on another display, "
            "or hidden); it runs once per user, so end that copy first\n");
  EXPECT_EQ(ran.out.find("started"), std::string::npos) << ran.out;
  EXPECT_FALSE(Settings());
}

TEST_F(OpenDemoTest, WithNoOtherShellItPointsTheShellAtTheDemoAndStartsIt) {
  const Ran ran = Run();
  EXPECT_EQ(ran.code, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  EXPECT_EQ(ran.out, "demo: tests built under " + build_ + "/demo/Base:\n  " + build_ +
                         "/demo/Base/Физика/Тест.qv\ndemo: finished runs are saved under " +
                         build_ + "/shell/app/Результаты\nstarted\n");
  EXPECT_EQ(Settings(), "[Settings]\r\nLanPath=" + rtl::FromUtf8(build_ + "/demo") + "\r\n");
}

}  // namespace
