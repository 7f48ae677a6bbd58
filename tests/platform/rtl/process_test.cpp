#include "rtl/process.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/wait.h"

namespace {

namespace fs = std::filesystem;

class ProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / ("process_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::permissions(dir_, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    name_ = "QuivoraTest" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(dir_);
  }
  std::string Read(const char* file) {
    std::ifstream in(dir_ / file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // Runs body in a child process and gives its wait status.
  template <class F>
  int InChild(F body) {
    pid_t child = ::fork();
    if (child == 0) {
      body();
      ::_exit(99);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  }
  fs::path dir_;
  std::string name_;
};

TEST_F(ProcessTest, SecondClaimFailsUntilTheHolderDies) {
  ASSERT_TRUE(rtl::ClaimSingleInstance(name_));
  int status = InChild([&] { ::_exit(rtl::ClaimSingleInstance(name_) ? 1 : 0); });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second copy got the claim";
  EXPECT_FALSE(rtl::ClaimSingleInstance(name_));
  EXPECT_TRUE(rtl::ClaimSingleInstance(name_ + "other"));

  // A holder killed outright leaves the name free.
  std::string held = name_ + "held";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    char ok = rtl::ClaimSingleInstance(held) ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  EXPECT_EQ(ok, 'y');
  EXPECT_FALSE(rtl::ClaimSingleInstance(held));
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_TRUE(rtl::ClaimSingleInstance(held));
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(ProcessTest, ClaimWithoutRuntimeFolderUsesAPrivateFolderUnderTmp) {
  unsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(rtl::ClaimSingleInstance(name_));
  EXPECT_FALSE(rtl::ClaimSingleInstance(name_));
  struct stat st;
  std::string folder = "/tmp/quivora-" + std::to_string(::getuid());
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Two copies started with temporary folders of their own, and no runtime folder, meet at one
// lock all the same.
TEST_F(ProcessTest, TheClaimIsOneWhateverTheTemporaryFolderIs) {
  unsetenv("XDG_RUNTIME_DIR");
  for (const char* tmp : {"tmp-a", "tmp-b"}) fs::create_directories(dir_ / tmp);
  setenv("TMPDIR", (dir_ / "tmp-a").c_str(), 1);
  ASSERT_TRUE(rtl::ClaimSingleInstance(name_));
  int status = InChild([&] {
    setenv("TMPDIR", (dir_ / "tmp-b").c_str(), 1);
    ::_exit(rtl::ClaimSingleInstance(name_) ? 1 : 0);
  });
  unsetenv("TMPDIR");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second copy got the claim";
}

// The places of the lock, each given as not private: the runtime folder open to everyone,
// "/tmp/quivora-<uid>" open to everyone (as when another user made it first), and the cache
// folder's "quivora" a file. The lock folder under /tmp is made open only in a child process
// that has a mount namespace of its own, where a folder open to everyone is mounted over it.
class LockPlaceTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    fs::permissions(dir_, fs::perms::all);
    fs::create_directories(dir_ / "cache");
    setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CACHE_HOME");
    ProcessTest::TearDown();
  }
  // Runs body in a child process that sees "/tmp/quivora-<uid>" open to everyone; what body
  // finds wrong fails the test. Skipped where no mount namespace can be had.
  template <class F>
  void WithOpenTmpLockFolder(F body) {
    constexpr int kNoNamespace = 97;
    const std::string folder = "/tmp/quivora-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    const int status = InChild([&] {
      if (!OwnMountNamespace() || ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "mode=0777") != 0)
        ::_exit(kNoNamespace);
      body();
      std::fflush(stdout);
      ::_exit(testing::Test::HasFailure() ? 1 : 0);
    });
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace)
      GTEST_SKIP() << "no mount namespace of its own here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // A mount namespace of this process's own, in a user namespace where that needs one; its
  // mounts reach no other process.
  static bool OwnMountNamespace() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
      auto write = [](const char* file, const std::string& text) {
        std::ofstream out(file);
        out << text;
        return static_cast<bool>(out.flush());
      };
      if (!write("/proc/self/setgroups", "deny") ||
          !write("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
          !write("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
        return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }
  // Claims name_ in a child process whose standard error goes to the file "said": 1 when the
  // child got the claim, 0 when not.
  int ClaimInChild() {
    const int status = InChild([&] {
      if (!std::freopen((dir_ / "said").c_str(), "a", stderr)) ::_exit(98);
      const bool claimed = rtl::ClaimSingleInstance(name_);
      std::fflush(stderr);
      ::_exit(claimed ? 1 : 0);
    });
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(LockPlaceTest, ATemporaryFolderThatIsNotPrivateGivesWayToTheCacheFolder) {
  WithOpenTmpLockFolder([&] {
    ASSERT_TRUE(rtl::ClaimSingleInstance(name_));
    EXPECT_EQ(ClaimInChild(), 0) << "a second copy got the claim";
    struct stat st;
    ASSERT_EQ(::lstat((dir_ / "cache" / "quivora").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(Read("said"), "");
  });
}

TEST_F(LockPlaceTest, WithoutAnyPrivatePlaceBothCopiesRunAndSaySo) {
  std::ofstream(dir_ / "cache" / "quivora") << "not a folder";
  WithOpenTmpLockFolder([&] {
    ASSERT_TRUE(rtl::ClaimSingleInstance(name_));
    EXPECT_EQ(ClaimInChild(), 1);
    EXPECT_EQ(Read("said"),
              "No private folder for the single-copy lock: running without the check for another "
              "copy.\n");
  });
}

TEST_F(ProcessTest, HaltNowRunsEveryHookLastAddedFirst) {
  int status = InChild([&] {
    auto log = dir_ / "hooks";
    rtl::AddShutdownHook([log] { std::ofstream(log, std::ios::app) << "first"; });
    rtl::AddShutdownHook([] { throw std::runtime_error("dropped"); });
    rtl::AddShutdownHook([log] { std::ofstream(log, std::ios::app) << "last,"; });
    rtl::HaltNow(7);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
  EXPECT_EQ(Read("hooks"), "last,first");
}

// A thread blocked reading stdin holds stdin's lock; ending must not wait for it, and what the
// program printed must still reach its output.
TEST_F(ProcessTest, HaltNowWithAThreadReadingStdinEndsAndFlushesOutput) {
  int quiet[2];
  ASSERT_EQ(::pipe(quiet), 0);  // nobody writes: a read from it blocks
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(quiet[0], STDIN_FILENO);
    std::freopen((dir_ / "out").c_str(), "w", stdout);
    std::thread([] { std::fgetc(stdin); }).detach();
    // Time for the reader to block in its read; ending must not wait for it either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::printf("printed");
    rtl::HaltNow(5);
  }
  int status = 0;
  if (!rtl::testing::PollUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; })) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ADD_FAILURE() << "HaltNow waited for the thread reading stdin";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 5);
  EXPECT_EQ(Read("out"), "printed");
  ::close(quiet[0]);
  ::close(quiet[1]);
}

TEST_F(ProcessTest, EndingSignalsRunTheHooks) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    fs::remove(dir_ / "hooks");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
      auto log = dir_ / "hooks";
      rtl::AddShutdownHook([log] { std::ofstream(log) << "ran"; });
      (void)!::write(ready[1], "r", 1);
      for (;;) ::pause();
    }
    char r;
    ASSERT_EQ(::read(ready[0], &r, 1), 1);
    ::kill(child, sig);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    EXPECT_EQ(Read("hooks"), "ran") << sig;
    ::close(ready[0]);
    ::close(ready[1]);
  }
}

TEST_F(ProcessTest, DesktopHandlerGetsTheAddressAsItsOneArgument) {
  auto handler = dir_ / "xdg-open";
  std::ofstream(handler) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$0.args.tmp\"\nmv "
                            "\"$0.args.tmp\" \"$0.args\"\n";
  fs::permissions(handler, fs::perms::owner_all);
  std::string path = std::getenv("PATH");
  setenv("PATH", (dir_.string() + ":" + path).c_str(), 1);
  const char* address = "mailto:a@b.ru?subject=Тест; touch $(pwned) `x` \"q\"";
  bool started = rtl::OpenWithDesktop(rtl::FromUtf8(address));
  EXPECT_FALSE(rtl::OpenWithDesktop("--help"));
  EXPECT_FALSE(rtl::OpenWithDesktop(""));
  setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(started);
  EXPECT_TRUE(rtl::testing::PollUntil([&] { return fs::exists(dir_ / "xdg-open.args"); }));
  EXPECT_EQ(Read("xdg-open.args"), std::string("1|") + address + "|");
}

}  // namespace
