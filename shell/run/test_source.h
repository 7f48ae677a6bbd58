// Where the run engine reads the test and its media from. The two shells differ here: the test
// shell reads a file under the base folder and the files of the test's media folder, the packed
// shell the items of its archive.
#pragma once

#include <optional>
#include <utility>

#include "formats/crypt_mem_ini_file.h"
#include "rtl/text.h"

namespace run {

// A media item of the test, as the display, the gallery and the picture viewers take it.
struct MediaItem {
  rtl::AnsiString File;
};

class TestSource {
 public:
  virtual ~TestSource() = default;
  // Fills a freshly created store with the test; the load's errors propagate.
  virtual void Load(formats::TCryptMemIniFile& store) const = 0;
  // The media item that a "Media", "Img" or gallery option value names; none when the name
  // would leave the test's media or no such item exists.
  virtual std::optional<MediaItem> FindMedia(const rtl::AnsiString& name) const = 0;
  // Where the local pictures of the test's HTML texts are looked up.
  virtual rtl::AnsiString MediaFolder() const = 0;
  // Deletes the copy that FindMedia made for that name, where media are handed out as copies;
  // a test file's media are the test's own files and stay.
  virtual void DeleteMediaCopy(const rtl::AnsiString& /*name*/) const {}
};

// The test file at TestPath; its media are the files of mediaFolder (BaseDir/Files/TestName).
class TestFileSource final : public TestSource {
 public:
  TestFileSource(rtl::AnsiString testPath, rtl::AnsiString mediaFolder)
      : testPath_(std::move(testPath)), mediaFolder_(std::move(mediaFolder)) {}
  const rtl::AnsiString& TestPath() const { return testPath_; }
  void Load(formats::TCryptMemIniFile& store) const override;
  // A name is looked up as rtl::FindInFolder does.
  std::optional<MediaItem> FindMedia(const rtl::AnsiString& name) const override;
  rtl::AnsiString MediaFolder() const override { return mediaFolder_; }

 private:
  rtl::AnsiString testPath_;
  rtl::AnsiString mediaFolder_;
};

}  // namespace run
