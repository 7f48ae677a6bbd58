#include "process.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "rtl/errors.h"
#include "rtl/private_places.h"

extern char** environ;

namespace rtl {
namespace {

constexpr int kShutdownSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::uint64_t Fnv1a(std::string_view s) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The folder under the system's /tmp, whatever $TMPDIR says, so that copies started with
// different temporary folders still meet at one lock.
std::string TmpLockFolder() {
  return PrivateFolderIn("/tmp", "quivora-" + std::to_string(::getuid()));
}

enum class Claim { Taken, Held, NotHere };

Claim ClaimIn(const std::string& folder, std::string_view name) {
  char file[40];
  std::snprintf(file, sizeof file, "/quivora-%016llx.lock",
                static_cast<unsigned long long>(Fnv1a(name)));
  int fd = ::open((folder + file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Claim::NotHere;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? Claim::Held : Claim::NotHere;
  }
  return Claim::Taken;  // the descriptor stays open, and the lock held, until the process ends
}

struct Shutdown {
  std::mutex mutex;
  std::vector<std::function<void()>> hooks;
  bool signalsWatched = false;
  int pipe[2] = {-1, -1};
};

Shutdown& State() {
  static Shutdown* state = new Shutdown;  // never destroyed: hooks may run during exit
  return *state;
}

// Held from the first ending on, so that a second one (a signal during HaltNow) waits for the
// process to end instead of ending it while hooks still run. Recursive for a hook that halts.
std::recursive_mutex g_ending;

void RunShutdownHooks() {
  g_ending.lock();
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard lock(State().mutex);
    hooks.swap(State().hooks);
  }
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) DropErrors(*it);
  // Only the program's own output: fflush(nullptr) would also wait for stdin's lock, which a
  // thread blocked reading stdin holds.
  std::fflush(stdout);
  std::fflush(stderr);
}

extern "C" void OnShutdownSignal(int signal) {
  int saved = errno;
  auto byte = static_cast<unsigned char>(signal);
  ssize_t ignored = ::write(State().pipe[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

void WatchSignals() {
  unsigned char signal = 0;
  while (::read(State().pipe[0], &signal, 1) != 1) {
    if (errno != EINTR) return;
  }
  RunShutdownHooks();
  // End as the signal would have ended the process, so that its parent sees the cause.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
  ::_exit(128 + signal);
}

// A forked child has no watcher thread: give it the default dispositions back.
void ResetInChild() {
  for (int s : kShutdownSignals) ::signal(s, SIG_DFL);
  State().signalsWatched = false;
}

void WatchSignalsOnce() {
  Shutdown& state = State();
  if (state.signalsWatched) return;
  if (state.pipe[0] < 0) {
    if (::pipe2(state.pipe, O_CLOEXEC) != 0) return;
    ::pthread_atfork(nullptr, nullptr, ResetInChild);
  }
  struct sigaction action {};
  action.sa_handler = OnShutdownSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int s : kShutdownSignals) ::sigaction(s, &action, nullptr);
  std::thread(WatchSignals).detach();
  state.signalsWatched = true;
}

}  // namespace

bool ClaimSingleInstance(std::string_view name) {
  // The runtime folder and /tmp first: both are local to the machine, unlike a home folder on
  // the network.
  for (std::string (*place)() : {RuntimePlace, TmpLockFolder, CachePlace}) {
    const std::string folder = place();
    if (folder.empty()) continue;
    switch (ClaimIn(folder, name)) {
      case Claim::Taken:
        return true;
      case Claim::Held:
        return false;
      case Claim::NotHere:
        break;
    }
  }
  std::fprintf(stderr,
               "No private folder for the single-copy lock: running without the check for "
               "another copy.\n");
  return true;
}

void AddShutdownHook(std::function<void()> hook) {
  std::lock_guard lock(State().mutex);
  State().hooks.push_back(std::move(hook));
  WatchSignalsOnce();
}

void HaltNow(int code) {
  RunShutdownHooks();
  ::_exit(code);
}

bool OpenWithDesktop(const AnsiString& address) {
  if (address.empty() || address[0] == '-') return false;
  std::string program = "xdg-open", argument = ToUtf8(address);
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
  return true;
}

}  // namespace rtl
