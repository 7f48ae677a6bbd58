/*
 * Makes a temporary folder holding an "app" directory, where files are written and read by
 * relative path, and a "run" directory set as XDG_RUNTIME_DIR while the object lives; the
 * destructor removes the variable.
 */
#include "support/program_folder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace rtl::testing {

namespace fs = std::filesystem;

ProgramFolder::ProgramFolder(std::string_view prefix)
    : temp_(prefix), appDir_(SafeJoin(temp_.Path(), "app")) {
  fs::create_directory(SystemPath(appDir_));
  const std::string run = SystemPath(SafeJoin(temp_.Path(), "run"));
  fs::create_directory(run);
  ::chmod(run.c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
}

ProgramFolder::~ProgramFolder() { ::unsetenv("XDG_RUNTIME_DIR"); }

std::string ProgramFolder::DiskPath(const std::string& relative) const {
  return SystemPath(appDir_) + "/" + relative;
}

void ProgramFolder::WriteFile(const std::string& relative, std::string_view bytes) const {
  // Missing parent directories are made, so a path such as "a/b.txt" can be written.
  fs::create_directories(fs::path(DiskPath(relative)).parent_path());
  std::ofstream(DiskPath(relative), std::ios::binary) << bytes;
}

std::optional<std::string> ProgramFolder::ReadFile(const std::string& relative) const {
  std::ifstream in(DiskPath(relative), std::ios::binary);
  // A missing or unopenable file gives nullopt, while an empty file gives an empty string.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace rtl::testing
