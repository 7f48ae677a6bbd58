/*
 * Wraps decoded pictures as bitmaps, with all decoding gated on a one-time start-up of the image
 * library. StartImageLibrary sets started when Qt has readers for the four formats, and registers
 * a hook that clears it at shutdown. While started is false, both factories return an empty image.
 */
#include "skin_image.h"

#include <QImageReader>

#include <string>

#include "rtl/process.h"

namespace images {
namespace {

bool started = false;
bool startupRan = false;

}  // namespace

void StartImageLibrary() {
  if (startupRan) return;
  startupRan = true;
  const QList<QByteArray> formats = QImageReader::supportedImageFormats();
  started = formats.contains("jpeg") && formats.contains("png") && formats.contains("gif") &&
            formats.contains("bmp");
  if (started) rtl::AddShutdownHook([] { started = false; });
}

bool ImageLibraryStarted() { return started; }

TMySkinGDIPlusImage TMySkinGDIPlusImage::CreateFromFile(const rtl::AnsiString& fileName) {
  if (!started) return TMySkinGDIPlusImage(ui::TBitmap());
  return TMySkinGDIPlusImage(ui::DecodeImageFile(fileName));
}

TMySkinGDIPlusImage TMySkinGDIPlusImage::CreateFromStream(rtl::TStream& stream) {
  if (!started) return TMySkinGDIPlusImage(ui::TBitmap());
  // The remaining length is clamped at zero, and the buffer is shrunk to what Read returned, so a
  // short or failed read decodes only the bytes actually read.
  std::string bytes(std::size_t(std::max<std::int64_t>(stream.Size() - stream.Position(), 0)),
                    '\0');
  bytes.resize(std::size_t(
      std::max<std::int64_t>(stream.Read(bytes.data(), std::int64_t(bytes.size())), 0)));
  return TMySkinGDIPlusImage(ui::DecodeImage(bytes));
}

}  // namespace images
