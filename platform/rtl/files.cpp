#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_set>

#include "rtl/private_places.h"
#include "rtl/streams.h"

namespace rtl {
namespace {

[[noreturn]] void ThrowOpenError(std::string_view action, const AnsiString& name) {
  throw EFOpenError(FileErrorMessage(action, name));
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

// rename that fails with EEXIST when to exists.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link fails when the target exists.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// The mode a replaced file keeps, or that a new one gets under the process's umask. The umask
// is read, not set and restored, since setting it would race with other threads.
mode_t ModeForReplacement(const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = 022;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Umask:", 0) == 0)
      mask = static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  return 0666 & ~mask;
}

// The temporary file of a save is the file's name, this infix and six letters or digits of
// mkostemp's; one whose save was stopped before its rename (a kill, a file-size limit) stays.
constexpr std::string_view kSavingInfix = ".saving-";

bool IsSaveTemporary(std::string_view name) {
  constexpr std::size_t kRandom = 6;
  if (name.size() <= kSavingInfix.size() + kRandom) return false;
  const std::string_view tail = name.substr(name.size() - kRandom);
  return name.substr(name.size() - kRandom - kSavingInfix.size(), kSavingInfix.size()) ==
             kSavingInfix &&
         std::all_of(tail.begin(), tail.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
         });
}

// Whether this process is to sweep folder now: once per folder, at the first save into it,
// since a pass over a folder of 10,000 results costs about as much as the save itself.
bool FirstSweepOf(const std::string& folder) {
  static std::mutex mutex;
  static std::unordered_set<std::string> swept;
  std::lock_guard<std::mutex> lock(mutex);
  return swept.insert(folder).second;
}

// Removes the temporary files that saves of any file of the folder left when they were stopped
// outright: regular files of that name form that no save holds locked. A save holds its
// temporary file locked from its first byte to its rename, and the kernel drops the lock of a
// process that dies. One pass over the names; only those of the form are opened.
void RemoveLeftoverSaves(const std::string& folder) {
  if (!FirstSweepOf(folder)) return;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  while (dirent* e = ::readdir(dir.get())) {
    if (!IsSaveTemporary(e->d_name)) continue;
    if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN) continue;
    const std::string path = folder + "/" + e->d_name;
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat held, named;
    if (fd.get() < 0 || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Still the file that was locked, not one renamed into place meanwhile.
    if (::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
        named.st_dev == held.st_dev)
      ::unlink(path.c_str());
  }
}

struct RawEntry {
  std::string name;  // as on disk
  EntryKind kind;
};

EntryKind KindOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return EntryKind::Other;
  return S_ISREG(st.st_mode)   ? EntryKind::File
         : S_ISDIR(st.st_mode) ? EntryKind::Folder
                               : EntryKind::Other;
}

bool ListRaw(const std::string& folder, std::vector<RawEntry>& out) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return false;
  while (dirent* e = ::readdir(dir.get())) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    EntryKind kind = e->d_type == DT_REG                              ? EntryKind::File
                     : e->d_type == DT_DIR                            ? EntryKind::Folder
                     : e->d_type == DT_UNKNOWN || e->d_type == DT_LNK ? KindOf(folder + "/" + name)
                                                                      : EntryKind::Other;
    out.push_back({std::move(name), kind});
  }
  return true;
}

// Folders "<prefix>-<pid>-..." of this user whose process is gone.
void SweepStaleTempFolders(const std::string& root, const std::string& prefix) {
  std::vector<RawEntry> entries;
  if (!ListRaw(root, entries)) return;
  for (const RawEntry& e : entries) {
    if (e.name.rfind(prefix + "-", 0) != 0) continue;
    char* end = nullptr;
    long pid = std::strtol(e.name.c_str() + prefix.size() + 1, &end, 10);
    if (pid <= 0 || *end != '-' || pid == ::getpid()) continue;
    std::string path = root + "/" + e.name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
      continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
}

}  // namespace

std::string SystemPath(std::string_view name) { return ToUtf8(name); }

AnsiString FileErrorMessage(std::string_view action, const AnsiString& name) {
  // The reason first: building the text must not change errno before it is read.
  const AnsiString reason = FromUtf8(std::strerror(errno));
  return "Не удаётся "_a + AnsiString(action) + " \"" + name + "\". " + reason;
}

AnsiString FolderNamed(const DiskPath& path) {
  AnsiString spelled = FromUtf8(path.bytes);
  if (SystemPath(spelled) == path.bytes) return spelled;
  // One descriptor for each such folder, open until the process ends.
  static std::mutex guard;
  static std::map<std::string, int> held;
  std::lock_guard<std::mutex> lock(guard);
  auto [at, added] = held.try_emplace(path.bytes, -1);
  if (added) at->second = ::open(path.bytes.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (at->second < 0) {
    held.erase(at);
    return {};
  }
  return "/proc/self/fd/" + std::to_string(at->second);
}

AnsiString AppDir() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? AnsiString() : FolderNamed({exe.parent_path().string()});
}

bool FileExists(const AnsiString& fileName) {
  return KindOf(SystemPath(fileName)) == EntryKind::File;
}

bool DirectoryExists(const AnsiString& folder) {
  return KindOf(SystemPath(folder)) == EntryKind::Folder;
}

bool DeleteFile(const AnsiString& fileName) { return ::unlink(SystemPath(fileName).c_str()) == 0; }

bool RemoveEmptyFolder(const AnsiString& folder) {
  return ::rmdir(SystemPath(folder).c_str()) == 0;
}

bool ForceDirectories(const AnsiString& folder) {
  std::error_code error;
  std::filesystem::create_directories(SystemPath(folder), error);
  return DirectoryExists(folder);
}

std::vector<FolderEntry> ListFolder(const AnsiString& folder) {
  std::vector<RawEntry> raw;
  if (!ListRaw(SystemPath(folder), raw)) ThrowOpenError("открыть папку"_a, folder);
  struct Listed {
    std::u16string key;
    FolderEntry entry;
  };
  std::vector<Listed> listed;
  listed.reserve(raw.size());
  for (RawEntry& e : raw) {
    AnsiString name = FromUtf8(e.name);
    std::u16string key = UpperCaseUtf16(name);
    listed.push_back({std::move(key), {std::move(name), e.kind, std::move(e.name)}});
  }
  // The order a Windows folder lists in: names upper-cased and compared character code by
  // character code, so digits come before Latin letters and those before Cyrillic ones (Ё
  // before А). Names equal but for case cannot meet there; here the bytes decide.
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    return a.key != b.key ? a.key < b.key : a.entry.diskName < b.entry.diskName;
  });
  std::vector<FolderEntry> entries;
  entries.reserve(listed.size());
  for (Listed& l : listed) entries.push_back(std::move(l.entry));
  return entries;
}

AnsiString SafeJoin(std::string_view folder, std::string_view name) {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
    return {};
  AnsiString path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  return path + AnsiString(name);
}

namespace {

// The entry of folder named part: part itself when it exists, else the one entry whose name
// equals it without regard to case, else part all the same.
AnsiString EntryNamed(const AnsiString& folder, std::string_view part) {
  if (::access(SystemPath(SafeJoin(folder, part)).c_str(), F_OK) == 0) return AnsiString(part);
  std::vector<RawEntry> entries;
  if (!ListRaw(SystemPath(folder.empty() ? "." : folder), entries)) return AnsiString(part);
  const std::u16string wanted = UpperCaseUtf16(part);
  AnsiString found;
  for (const RawEntry& e : entries) {
    AnsiString ansi = FromUtf8(e.name);
    if (ToUtf8(ansi) != e.name) continue;  // a name the programs cannot spell
    if (UpperCaseUtf16(ansi) != wanted) continue;
    if (!found.empty()) return AnsiString(part);  // more than one: none is the right one
    found = std::move(ansi);
  }
  return found.empty() ? AnsiString(part) : found;
}

// Whether path, once its links are followed, lies in folder. A path that does not exist opens
// nothing and is taken as it is.
bool StaysInside(const AnsiString& folder, const AnsiString& path) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(SystemPath(path), error);
  if (error) return true;
  const std::filesystem::path base =
      std::filesystem::canonical(SystemPath(folder.empty() ? "." : folder), error);
  if (error) return false;
  auto [inBase, inReal] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
  return inBase == base.end();
}

}  // namespace

AnsiString FindInFolder(std::string_view folder, std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\' ||
      name.find('\0') != std::string_view::npos)
    return {};
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
    const std::string_view part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part != "..") {
      parts.push_back(part);
    } else if (parts.empty()) {
      return {};  // above the folder
    } else {
      parts.pop_back();
    }
  }
  if (parts.empty()) return {};  // the folder itself
  AnsiString path(folder);
  for (std::string_view part : parts) path = SafeJoin(path, EntryNamed(path, part));
  return StaysInside(AnsiString(folder), path) ? path : AnsiString();
}

bool MoveFileNoReplace(const AnsiString& from, const AnsiString& to) {
  return RenameNoReplace(SystemPath(from), SystemPath(to));
}

bool MoveFileNoReplace(const DiskPath& from, const DiskPath& to) {
  return RenameNoReplace(from.bytes, to.bytes);
}

PrivateTempFolder::PrivateTempFolder(std::string_view prefix) {
  const std::string name(prefix);
  for (std::string (*place)() : {TempRoot, RuntimePlace, CachePlace}) {
    const std::string root = place();
    if (root.empty()) continue;
    SweepStaleTempFolders(root, name);
    std::string path = root + "/" + name + "-" + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(path.data())) continue;
    systemPath_ = path;
    path_ = FromUtf8(path);
    return;
  }
  ThrowOpenError("создать папку"_a, FromUtf8(TempRoot() + "/" + name));
}

AnsiString MakePrivateFolder(std::string_view prefix) {
  std::string path = TempRoot() + "/" + std::string(prefix) + "-XXXXXX";
  if (!::mkdtemp(path.data())) ThrowOpenError("создать папку"_a, FromUtf8(path));
  return FromUtf8(path);
}

void PrivateTempFolder::Remove() {
  if (systemPath_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(systemPath_, ignored);
  systemPath_.clear();
  path_.clear();
}

std::string ReadWholeFile(const AnsiString& fileName) {
  // Through the file stream, which opens regular files only: a FIFO or a device in place of
  // the file would otherwise hang the read or never end it.
  TFileStream file(fileName, FileMode::OpenRead);
  std::string out(static_cast<std::size_t>(file.OpenedSize()), '\0');
  file.ReadBuffer(out.data(), static_cast<std::int64_t>(out.size()));
  return out;
}

namespace {

// The links the system itself follows in one path before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

// The file that path names once its symbolic links are followed (a relative one from the folder
// of the link), so that a save through a link to a shared file replaces the shared file and
// leaves the link as it is. The end of the chain need not exist: a dangling link's target is
// then created. False, errno ELOOP, for a chain that never ends.
bool FollowLinks(std::string& path) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(path, error);
    if (error) return true;  // no link here (or nothing at all): the file itself
    path = next.is_absolute() ? next.string() : FolderOf(path) + "/" + next.string();
  }
  errno = ELOOP;
  return false;
}

// Writes bytes to a temporary file beside target, flushes it to disk and renames it to
// target: over an existing file, through its links, when replace, otherwise only when there
// is none (false then). On failure no temporary file is left.
bool WriteBeside(std::string target, std::string_view bytes, bool replace) {
  const AnsiString fileName = FromUtf8(target);  // for the messages
  if (replace && !FollowLinks(target)) ThrowOpenError("открыть файл"_a, fileName);
  RemoveLeftoverSaves(FolderOf(target));
  std::string temp;
  int raw;
  for (;;) {
    temp = target + std::string(kSavingInfix) + "XXXXXX";
    raw = ::mkostemp(temp.data(), O_CLOEXEC);
    if (raw < 0) ThrowOpenError("создать файл"_a, fileName);
    // Locked before its first byte, so that no other save takes it for a leftover. Another
    // save's sweep that came in between has removed it: then the lock is on a file without a
    // name, and a new one is made. Where locks are not to be had, the file is written as it is.
    struct stat st;
    if (::flock(raw, LOCK_EX) != 0 || (::fstat(raw, &st) == 0 && st.st_nlink > 0)) break;
    ::close(raw);
  }
  Descriptor fd(raw);
  // Locked until renamed, through a copy of the descriptor that outlives the checked close.
  Descriptor lock(::dup(raw));
  // mkostemp alone would make the file private.
  bool written = ::fchmod(fd.get(), ModeForReplacement(target)) == 0 && WriteAll(fd.get(), bytes) &&
                 ::fsync(fd.get()) == 0;
  if (!fd.Close()) written = false;
  const bool renamed = written && (replace ? ::rename(temp.c_str(), target.c_str()) == 0
                                           : RenameNoReplace(temp, target));
  if (!renamed) {
    int saved = errno;
    ::unlink(temp.c_str());
    if (written && !replace && saved == EEXIST) return false;
    errno = saved;
    throw EWriteError(FileErrorMessage("записать файл"_a, fileName));
  }
  // Make the new name itself durable.
  Descriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
  return true;
}

}  // namespace

void ReplaceFile(const AnsiString& fileName, std::string_view bytes) {
  WriteBeside(SystemPath(fileName), bytes, true);
}

void ReplaceFile(const DiskPath& path, std::string_view bytes) {
  WriteBeside(path.bytes, bytes, true);
}

bool WriteNewFile(const AnsiString& fileName, std::string_view bytes) {
  return WriteBeside(SystemPath(fileName), bytes, false);
}

}  // namespace rtl
