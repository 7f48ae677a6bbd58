// A program folder of a test's own: "app" within a private temporary folder, beside a lock
// folder of its own (XDG_RUNTIME_DIR), so that the test's program is always the first copy.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rtl/files.h"

namespace rtl::testing {

class ProgramFolder {
 public:
  explicit ProgramFolder(std::string_view prefix);
  // Unsets XDG_RUNTIME_DIR; both folders go with everything in them.
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const AnsiString& AppDir() const { return appDir_; }
  // Paths are UTF-8, relative to the program folder.
  std::string DiskPath(const std::string& relative) const;
  // Writes the bytes, making the folders on the way.
  void WriteFile(const std::string& relative, std::string_view bytes) const;
  // The file's bytes; nothing when it cannot be read.
  std::optional<std::string> ReadFile(const std::string& relative) const;

 private:
  PrivateTempFolder temp_;
  AnsiString appDir_;
};

}  // namespace rtl::testing
