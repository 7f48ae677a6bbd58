#include "bitmap.h"

#include <QBuffer>
#include <QImageReader>

#include <string>

#include "rtl/errors.h"
#include "rtl/files.h"

namespace ui {
namespace {

// The content decides the format, never the file name; only the four formats the tests use
// are read, so no other decoder ever sees outside bytes.
TBitmap Decode(QIODevice& device) {
  QImageReader reader(&device);
  reader.setDecideFormatFromContent(true);
  const QByteArray format = reader.format();
  if (format != "jpeg" && format != "png" && format != "gif" && format != "bmp") return {};
  QImage image;
  if (!reader.read(&image)) return {};
  return TBitmap(std::move(image));
}

}  // namespace

// Read through the runtime's file stream, which opens regular files only: a FIFO in place of
// a picture would hang the open for good, a device would never end the read.
TBitmap DecodeImageFile(const rtl::AnsiString& fileName) {
  std::string bytes;
  if (!rtl::DropErrors([&] { bytes = rtl::ReadWholeFile(fileName); })) return {};
  return DecodeImage(bytes);
}

TBitmap DecodeImage(std::string_view data) {
  QByteArray bytes = QByteArray::fromRawData(data.data(), qsizetype(data.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return Decode(buffer);
}

}  // namespace ui
