// Decoded pictures: JPEG, PNG, GIF (its first frame) and BMP, read from a file or from memory.
// What cannot be read or decoded gives an empty bitmap, never an error.
#pragma once

#include <QImage>

#include <string_view>

#include "rtl/text.h"

namespace ui {

class TBitmap {
 public:
  TBitmap() = default;
  explicit TBitmap(QImage image) : image_(std::move(image)) {}

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  bool Empty() const { return image_.isNull(); }
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

// fileName is Windows-1251.
TBitmap DecodeImageFile(const rtl::AnsiString& fileName);
TBitmap DecodeImage(std::string_view data);

}  // namespace ui
