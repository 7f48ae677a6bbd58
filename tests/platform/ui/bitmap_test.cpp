/*
 * Tests ui::DecodeImageFile and ui::DecodeImage, which turn the bytes of a file or of memory into
 * a ui::TBitmap. The fixture owns a temporary folder and makes small 7 x 5 red pictures in memory
 * with Qt's encoders; the GIF is a committed file instead. The tests check that the format comes
 * from the bytes rather than the name, and that a file or buffer that cannot be decoded gives an
 * empty bitmap rather than an error.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "support/source_path.h"
#include "support/test_application.h"
#include "ui/bitmap.h"
#include "ui/qtext.h"

namespace {

class BitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::TestApplication();
    ASSERT_TRUE(dir_.isValid());
  }
  // A file under the temporary folder; name is Windows-1251.
  rtl::AnsiString PathOf(const rtl::AnsiString& name) const {
    // The folder path comes from Qt and is converted to the code page, so it can be joined with a
    // code-page name.
    return ui::FromQString(dir_.path()) + "/" + name;
  }
  // Qt writes no GIF: that one is a committed 7 x 5 file of the same colour.
  QByteArray Encoded(const char* format, bool alpha = false) const {
    if (std::string_view(format) == "gif") {
      QFile file(QString::fromStdString(support::SourcePath("tests/platform/ui/data/red.gif")));
      EXPECT_TRUE(file.open(QIODevice::ReadOnly));
      return file.readAll();
    }
    // The alpha picture has alpha 64, and PngKeepsItsAlpha expects exactly that value back.
    QImage image(7, 5, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(200, 10, 10, 64) : QColor(200, 10, 10));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
  }
  void Write(const rtl::AnsiString& path, const QByteArray& bytes) const {
    // The code-page path is converted back to a QString, so Cyrillic names reach the file system
    // as the same characters.
    QFile file(ui::ToQString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QTemporaryDir dir_;
};

// Each format is written under a Cyrillic name. Colours are checked with a tolerance of 12 because
// JPEG is lossy. Pixel (3, 2) lies inside the 7 x 5 picture.
TEST_F(BitmapTest, EachFormatDecodesFromAFileAndFromMemory) {
  for (const char* format : {"jpeg", "png", "gif", "bmp"}) {
    SCOPED_TRACE(format);
    QByteArray bytes = Encoded(format);
    rtl::AnsiString path = PathOf("Рисунок "_a + format);
    Write(path, bytes);

    ui::TBitmap fromFile = ui::DecodeImageFile(path);
    ASSERT_FALSE(fromFile.Empty());
    EXPECT_EQ(fromFile.Width(), 7);
    EXPECT_EQ(fromFile.Height(), 5);
    QColor c = fromFile.Image().pixelColor(3, 2);
    EXPECT_NEAR(c.red(), 200, 12);
    EXPECT_NEAR(c.green(), 10, 12);

    ui::TBitmap fromMemory =
        ui::DecodeImage(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    ASSERT_FALSE(fromMemory.Empty());
    EXPECT_EQ(fromMemory.Width(), 7);
    EXPECT_EQ(fromMemory.Height(), 5);
  }
}

TEST_F(BitmapTest, ContentDecidesTheFormatNotTheName) {
  rtl::AnsiString path = PathOf("photo.jpg");
  // PNG bytes under a .jpg name still decode.
  Write(path, Encoded("png"));
  EXPECT_EQ(ui::DecodeImageFile(path).Width(), 7);
}

TEST_F(BitmapTest, PngKeepsItsAlpha) {
  QByteArray bytes = Encoded("png", true);
  ui::TBitmap bitmap =
      ui::DecodeImage(std::string_view(bytes.constData(), std::size_t(bytes.size())));
  ASSERT_FALSE(bitmap.Empty());
  EXPECT_EQ(bitmap.Image().pixelColor(0, 0).alpha(), 64);
}

// Each broken input is tried both as a file and from memory. PPM, a format Qt can write, still
// gives an empty picture here. A missing file and a folder also give empty pictures.
TEST_F(BitmapTest, WhatCannotBeDecodedGivesAnEmptyPicture) {
  QByteArray png = Encoded("png");
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"empty file", QByteArray()},          {"text", QByteArray("not a picture at all")},
      {"cut png", png.left(png.size() / 2)}, {"png signature only", png.left(8)},
      {"another format", Encoded("ppm")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same name is reused, so the file is rewritten for each case.
    rtl::AnsiString path = PathOf("broken.png");
    Write(path, c.bytes);
    EXPECT_TRUE(ui::DecodeImageFile(path).Empty());
    EXPECT_TRUE(ui::DecodeImage(std::string_view(c.bytes.constData(), std::size_t(c.bytes.size())))
                    .Empty());
  }
  EXPECT_TRUE(ui::DecodeImageFile(PathOf("нет такого.png"_a)).Empty());
  EXPECT_TRUE(ui::DecodeImageFile(ui::FromQString(dir_.path())).Empty());  // a folder
}

// A FIFO or a link to one in place of a picture: opening it for reading would wait for a
// writer for ever. If the decoder still waits after a while, a writer is opened (and closed)
// so that the test fails instead of hanging.
TEST_F(BitmapTest, APictureThatIsAFifoOrALinkToOneGivesAnEmptyPictureWithoutWaiting) {
  const rtl::AnsiString fifo = PathOf("pipe.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const rtl::AnsiString link = PathOf("link.png");
  ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
  for (const rtl::AnsiString& path : {fifo, link}) {
    SCOPED_TRACE(path);
    // Decoding runs on another thread so that the test can stop waiting. The lambda holds path by
    // reference, which stays valid because get() is called within the same loop pass.
    auto decoded = std::async(std::launch::async, [&] { return ui::DecodeImageFile(path); });
    if (decoded.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the decoder waits for a writer";
      ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }
    EXPECT_TRUE(decoded.get().Empty());
  }
}

}  // namespace
