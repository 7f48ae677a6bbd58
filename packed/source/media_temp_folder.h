// The packed shell's private folder (mode 0700, under $TMPDIR or /tmp, else in the user's
// private places, as rtl::PrivateTempFolder) for the copies of the media items that the
// player and the picture decoder need as files. It is made when the object is,
// and removed with its contents however the program ends: with the object, at an end at once
// (rtl::HaltNow), or on SIGTERM, SIGINT or SIGHUP. A folder that a killed program left is
// swept when the next one starts.
#pragma once

#include <memory>
#include <string_view>

#include "rtl/text.h"

namespace packed {

class MediaTempFolder {
 public:
  MediaTempFolder();  // EFOpenError when no place takes the folder
  ~MediaTempFolder();
  MediaTempFolder(const MediaTempFolder&) = delete;
  MediaTempFolder& operator=(const MediaTempFolder&) = delete;

  // The folder, empty once removed.
  rtl::AnsiString Path() const;
  // Writes bytes as the copy of the item of that name, replacing an earlier copy, and returns
  // its path. The name is cleaned as every name from a file is, so that no name writes outside
  // the folder. Empty when the name cannot name a file, the write fails or the folder is gone.
  rtl::AnsiString WriteCopy(std::string_view itemName, std::string_view bytes);
  // Deletes the copy of the item of that name, when there is one.
  void DeleteCopy(std::string_view itemName);
  // Removes the folder with its contents; later copies fail.
  void Remove();

 private:
  struct State;
  std::shared_ptr<State> state_;  // shared with the shut-down hook
};

}  // namespace packed
