// The built quivora-packed as a process: the ends at once leave nothing behind, and a signal
// removes the media folder of a running test.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "packed_fixture.h"
#include "rtl/process.h"

extern char** environ;

namespace packed::testing {
namespace {

using namespace std::chrono_literals;

pid_t Spawn(const std::string& program) {
  std::string copy = program;
  char* argv[] = {copy.data(), nullptr};
  pid_t pid = 0;
  return ::posix_spawn(&pid, copy.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// The status of the process once it has ended, or none when it is still running after 30 s.
std::optional<int> WaitFor(pid_t pid) {
  for (auto waited = 0ms; waited < 30s; waited += 20ms) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(20ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return std::nullopt;
}

TEST_F(PackedTest, WithoutAnArchiveTheProgramEndsAtOnceAndLeavesNothing) {
  const std::optional<int> status = WaitFor(Spawn(QUIVORA_PACKED));
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_EQ(MediaFoldersLeft(), 0);
}

TEST_F(PackedTest, ASecondCopyOfTheSameTestEndsAtOnceAndLeavesNothing) {
  const std::string packed = Pack({{"Lauch", "География 7А"}});
  ASSERT_TRUE(rtl::ClaimSingleInstance("География 7А"_a));  // the first copy
  const std::optional<int> status = WaitFor(Spawn(packed));
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_EQ(MediaFoldersLeft(), 0);
}

TEST_F(PackedTest, ASignalRemovesTheMediaFolderOfARunningTest) {
  const std::string packed = std::string(QUIVORA_BINARY_DIR) + "/demo/packed/Основы информатики";
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const pid_t pid = Spawn(packed);
    ASSERT_GT(pid, 0);
    // The folder is made first thing at start.
    for (auto waited = 0ms; waited < 30s && MediaFoldersLeft() == 0; waited += 20ms)
      std::this_thread::sleep_for(20ms);
    ASSERT_EQ(MediaFoldersLeft(), 1);
    ::kill(pid, signal);
    const std::optional<int> status = WaitFor(pid);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << *status;
    EXPECT_EQ(MediaFoldersLeft(), 0);
  }
}

}  // namespace
}  // namespace packed::testing
