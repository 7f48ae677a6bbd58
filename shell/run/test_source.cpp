/*
 * Loads a test from its file into the store and looks media up by name in the test's media folder,
 * giving none when the name is not found there.
 */
#include "run/test_source.h"

#include "rtl/files.h"

namespace run {

void TestFileSource::Load(formats::TCryptMemIniFile& store) const { store.LoadFromFile(testPath_); }

std::optional<MediaItem> TestFileSource::FindMedia(const rtl::AnsiString& name) const {
  if (mediaFolder_.empty()) return std::nullopt;
  rtl::AnsiString file = rtl::FindInFolder(mediaFolder_, name);
  if (file.empty() || !rtl::FileExists(file)) return std::nullopt;
  return MediaItem{std::move(file)};
}

}  // namespace run
