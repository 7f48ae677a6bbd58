// The built quivora-packed as a process: the ends at once leave nothing behind, and a signal
// removes the media folder of a running test.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "packed_fixture.h"
#include "rtl/process.h"
#include "support/wait.h"

extern char** environ;

namespace packed::testing {
namespace {

// The program started with this process's environment, where set gives a variable a value of
// its own or, with none, takes it away.
pid_t Spawn(const std::string& program,
            const std::map<std::string, std::optional<std::string>>& set = {}) {
  std::vector<std::string> variables;
  for (char** v = environ; *v; ++v)
    if (!set.count(std::string(*v).substr(0, std::string(*v).find('=')))) variables.push_back(*v);
  for (const auto& [name, value] : set)
    if (value) variables.push_back(name + "=" + *value);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string copy = program;
  char* argv[] = {copy.data(), nullptr};
  pid_t pid = 0;
  return ::posix_spawn(&pid, copy.c_str(), nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

// The status of the process once it has ended, or none when it is still running after the
// patience.
std::optional<int> WaitFor(pid_t pid) {
  int status = 0;
  if (rtl::testing::PollUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }))
    return status;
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

// Two copies of a test with "Lauch", each with a temporary folder of its own and no runtime
// folder: the second ends at once, and the first runs on.
TEST_F(PackedTest, ASecondCopyWithAnotherTemporaryFolderEndsAtOnce) {
  const std::string lauch = "География " + std::to_string(::getpid());
  const std::string packed = Pack({{"Lauch", lauch}});
  std::filesystem::create_directory(folder + "/tmp2");
  const pid_t first = Spawn(packed, {{"XDG_RUNTIME_DIR", std::nullopt}});
  ASSERT_GT(first, 0);
  ASSERT_TRUE(rtl::testing::PollUntil([&] { return MediaFoldersLeft() > 0; }));
  ASSERT_EQ(MediaFoldersLeft(), 1);

  const std::optional<int> second =
      WaitFor(Spawn(packed, {{"XDG_RUNTIME_DIR", std::nullopt}, {"TMPDIR", folder + "/tmp2"}}));
  EXPECT_TRUE(second && WIFEXITED(*second) && WEXITSTATUS(*second) == 0);
  EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0) << "the first copy ended";
  ::kill(first, SIGTERM);
  EXPECT_TRUE(WaitFor(first));
}

TEST_F(PackedTest, ASignalRemovesTheMediaFolderOfARunningTest) {
  const std::string packed = std::string(QUIVORA_BINARY_DIR) + "/demo/packed/Основы информатики";
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const pid_t pid = Spawn(packed);
    ASSERT_GT(pid, 0);
    // The folder is made first thing at start.
    ASSERT_TRUE(rtl::testing::PollUntil([&] { return MediaFoldersLeft() > 0; }));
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
