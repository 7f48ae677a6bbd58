// The places of this user's own, closed to everyone else, where the programs keep their locks
// and private folders. Paths are as on disk; each is empty when the place is not there or not
// private (a folder of this user's that no one else may enter).
#pragma once

#include <string>

namespace rtl {

// The user's temporary folder, which need not be private itself: $TMPDIR when it is an
// absolute path, else /tmp.
std::string TempRoot();

bool IsPrivateFolder(const std::string& path);
// The folder name under parent (an absolute path), made if missing.
std::string PrivateFolderIn(const std::string& parent, const std::string& name);
// $XDG_RUNTIME_DIR.
std::string RuntimePlace();
// "quivora" under the user's cache folder ($XDG_CACHE_HOME, else ~/.cache), made if missing.
std::string CachePlace();

}  // namespace rtl
