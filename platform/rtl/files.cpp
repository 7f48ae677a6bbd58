#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace rtl {
namespace {

AnsiString SystemError() { return FromUtf8(std::strerror(errno)); }

[[noreturn]] void ThrowOpenError(const AnsiString& fileName) {
  throw EFOpenError("Cannot open file \"" + fileName + "\". " + SystemError());
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now so that a failing close is seen.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode a replaced file keeps, or that a new one gets under the process's umask. The umask
// is read, not set and restored, since setting it would race with other threads.
mode_t ModeForReplacement(const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = 022;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Umask:", 0) == 0) mask = static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  return 0666 & ~mask;
}

}  // namespace

std::string SystemPath(std::string_view name) { return ToUtf8(name); }

std::string ReadWholeFile(const AnsiString& fileName) {
  Descriptor fd(::open(SystemPath(fileName).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) ThrowOpenError(fileName);
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError("Stream read error");
    if (n == 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

void ReplaceFile(const AnsiString& fileName, std::string_view bytes) {
  std::string target = SystemPath(fileName);
  std::string temp = target + ".XXXXXX";
  int raw = ::mkostemp(temp.data(), O_CLOEXEC);
  if (raw < 0) ThrowOpenError(fileName);
  Descriptor fd(raw);
  // mkostemp alone would make the file private.
  bool written = ::fchmod(fd.get(), ModeForReplacement(target)) == 0 && WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
  if (!fd.Close()) written = false;
  if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
    int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    throw EWriteError("Cannot write file \"" + fileName + "\". " + SystemError());
  }
  // Make the new name itself durable.
  Descriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace rtl
