#include "bitmap.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include "qtext.h"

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

TBitmap DecodeImageFile(const rtl::AnsiString& fileName) {
  QFile file(ToQString(fileName));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return Decode(file);
}

TBitmap DecodeImage(std::string_view data) {
  QByteArray bytes = QByteArray::fromRawData(data.data(), qsizetype(data.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return Decode(buffer);
}

}  // namespace ui
