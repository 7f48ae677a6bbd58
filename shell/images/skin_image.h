// The image class of the windows: a picture decoded from a file or from a stream, handed to a
// picture control as a bitmap. A file that is missing or does not decode gives an image without
// a bitmap (size 0 x 0, an empty GetHBitmap), never an error.
#pragma once

#include "rtl/streams.h"
#include "rtl/text.h"
#include "ui/bitmap.h"

namespace images {

// The image library's start-up, once per process before any window is created: Qt's readers
// of JPEG, PNG, GIF and BMP are loaded, and the shut-down step is registered with the
// process's shut-down hooks. Later calls do nothing. Before the start-up, and when a reader is
// missing, every image stays empty.
void StartImageLibrary();
bool ImageLibraryStarted();

class TMySkinGDIPlusImage {
 public:
  // fileName is Windows-1251.
  static TMySkinGDIPlusImage CreateFromFile(const rtl::AnsiString& fileName);
  // Decodes the stream's bytes from its position on (callers pass streams at their start).
  static TMySkinGDIPlusImage CreateFromStream(rtl::TStream& stream);

  int Width() const { return bitmap_.Width(); }
  int Height() const { return bitmap_.Height(); }
  // The picture for a control, which keeps its own copy; empty without a bitmap.
  ui::TBitmap GetHBitmap() const { return bitmap_; }
  void FreeImage() { bitmap_ = ui::TBitmap(); }

 private:
  explicit TMySkinGDIPlusImage(ui::TBitmap bitmap) : bitmap_(std::move(bitmap)) {}
  ui::TBitmap bitmap_;
};

}  // namespace images
