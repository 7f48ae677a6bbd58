/*
 * Finds per-user folders for private files, returning an absolute path only when IsPrivateFolder
 * accepts it, and an empty string otherwise. CachePlace creates the cache folder and its subfolder
 * with mode 0700 when they are missing, then checks only the subfolder.
 */
#include "rtl/private_places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace rtl {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string TempRoot() {
  const std::string tmp = Environment("TMPDIR");
  return !tmp.empty() && tmp[0] == '/' ? tmp : "/tmp";
}

bool IsPrivateFolder(const std::string& path) {
  struct stat st;
  // lstat does not follow a symbolic link, so a link at path fails S_ISDIR. Mask 077 covers every
  // group and other permission bit.
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

std::string PrivateFolderIn(const std::string& parent, const std::string& name) {
  if (parent.empty() || parent[0] != '/') return {};
  std::string folder = parent + "/" + name;
  ::mkdir(folder.c_str(), 0700);
  return IsPrivateFolder(folder) ? folder : std::string();
}

std::string RuntimePlace() {
  const std::string runtime = Environment("XDG_RUNTIME_DIR");
  return !runtime.empty() && runtime[0] == '/' && IsPrivateFolder(runtime) ? runtime : "";
}

std::string CachePlace() {
  std::string cache = Environment("XDG_CACHE_HOME");
  if (cache.empty() || cache[0] != '/') {
    const std::string home = Environment("HOME");
    if (home.empty()) return {};
    cache = home + "/.cache";
  }
  ::mkdir(cache.c_str(), 0700);
  return PrivateFolderIn(cache, "quivora");
}

}  // namespace rtl
