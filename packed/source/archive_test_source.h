// The packed shell's test source: the test is item 0 of the archive in its own program file,
// and the media are the other items, found by name with the case of A-Z ignored and "/" taken
// as "\", which stands between the folders of a media file's path. The player and
// the picture decoder take files, so an item is handed out as its copy in the private media
// folder, written when it is first asked for and handed out again until it is deleted.
#pragma once

#include <map>

#include "archive/rda_file.h"
#include "run/test_source.h"
#include "source/media_temp_folder.h"

namespace packed {

class ArchiveTestSource final : public run::TestSource {
 public:
  // Both outlive the source.
  ArchiveTestSource(TRDAFile& archive, MediaTempFolder& mediaFolder)
      : archive_(archive), mediaFolder_(mediaFolder) {}

  void Load(formats::TCryptMemIniFile& store) const override;
  // None when the archive has no item of that name or its copy cannot be written.
  std::optional<run::MediaItem> FindMedia(const rtl::AnsiString& name) const override;
  // The media folder: a picture of an HTML text shows once its item has been handed out.
  rtl::AnsiString MediaFolder() const override { return mediaFolder_.Path(); }
  void DeleteMediaCopy(const rtl::AnsiString& name) const override;

 private:
  TRDAFile& archive_;
  MediaTempFolder& mediaFolder_;
  mutable std::map<const TRDAFileItem*, rtl::AnsiString> copies_;  // the copies written
};

}  // namespace packed
