/*
 * Checks TMySkinGDIPlusImage loading JPEG, PNG, GIF and BMP pictures from files and from memory
 * streams. Loading only works once the images library has been started, and starting it is meant
 * to happen once per process. Samples are encoded in memory with Qt, except GIF, which is read
 * from a committed file. The fixture starts the library before each test and writes the samples
 * into a temporary folder. A loaded picture reports its size and hands out a TBitmap that outlives
 * FreeImage; broken or missing input must give zero size and an empty bitmap.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "images/skin_image.h"
#include "rtl/streams.h"
#include "support/source_path.h"
#include "support/test_application.h"
#include "ui/qtext.h"

namespace {

using images::TMySkinGDIPlusImage;

// 6 x 4 pictures of each format; Qt writes no GIF, so that one is a committed file (7 x 5).
struct Sample {
  const char* format;
  int width, height;
};
constexpr Sample kSamples[] = {{"jpeg", 6, 4}, {"png", 6, 4}, {"gif", 7, 5}, {"bmp", 6, 4}};

// The fill has alpha 128 so the PNG test can see translucency survive. EXPECT is used instead of
// ASSERT because this helper returns a value, and gtest's ASSERT macros need a void function.
QByteArray Encoded(const Sample& sample) {
  if (std::string_view(sample.format) == "gif") {
    QFile file(QString::fromStdString(support::SourcePath("tests/platform/ui/data/red.gif")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  QImage image(sample.width, sample.height, QImage::Format_ARGB32);
  image.fill(QColor(10, 120, 200, 128));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, sample.format));
  return bytes;
}

class SkinImageTest : public ::testing::Test {
 protected:
  // A Qt application object has to exist before pictures are handled, and one per suite is enough.
  static void SetUpTestSuite() { ui::testing::TestApplication(); }
  void SetUp() override {
    images::StartImageLibrary();
    ASSERT_TRUE(images::ImageLibraryStarted());
  }
  // The path is built as an AnsiString and turned back into a QString to open the file, so
  // Cyrillic names take the same ui conversion the loader gets.
  rtl::AnsiString Write(const rtl::AnsiString& name, const QByteArray& bytes) {
    rtl::AnsiString path = ui::FromQString(dir_.path()) + "/" + name;
    QFile file(ui::ToQString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QTemporaryDir dir_;
};

// This test is not in the fixture, so the library is not started for it. If an earlier test in the
// same process already started it, the "before" state cannot be observed, and the test skips.
// Until then, even a valid PNG stream must give an empty bitmap.
TEST(SkinImageStartUp, ImagesStayEmptyUntilTheLibraryIsStarted) {
  ui::testing::TestApplication();
  if (images::ImageLibraryStarted()) GTEST_SKIP() << "started by an earlier test";
  rtl::TMemoryStream stream;
  QByteArray png = Encoded(kSamples[1]);
  stream.WriteBuffer(std::string_view(png.constData(), std::size_t(png.size())));
  stream.SetPosition(0);
  EXPECT_TRUE(TMySkinGDIPlusImage::CreateFromStream(stream).GetHBitmap().Empty());

  images::StartImageLibrary();
  // A second start must do no harm.
  images::StartImageLibrary();  // once per process
  EXPECT_TRUE(images::ImageLibraryStarted());
  // The stream is rewound because the first attempt read from it.
  stream.SetPosition(0);
  EXPECT_EQ(TMySkinGDIPlusImage::CreateFromStream(stream).Width(), 6);
}

TEST_F(SkinImageTest, EachFormatLoadsFromAFileWithACyrillicName) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.format);
    // The name ends in " jpeg", " png" and so on with no dot extension, so each format has to be
    // recognised from the bytes.
    rtl::AnsiString path = Write("Вопрос 1 "_a + sample.format, Encoded(sample));
    auto image = TMySkinGDIPlusImage::CreateFromFile(path);
    EXPECT_EQ(image.Width(), sample.width);
    EXPECT_EQ(image.Height(), sample.height);
    ui::TBitmap bitmap = image.GetHBitmap();
    EXPECT_EQ(bitmap.Width(), sample.width);
    image.FreeImage();
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(bitmap.Width(), sample.width);  // the control's copy outlives the image
  }
}

TEST_F(SkinImageTest, EachFormatLoadsFromAMemoryStream) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.format);
    QByteArray bytes = Encoded(sample);
    rtl::TMemoryStream stream;
    stream.WriteBuffer(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    stream.SetPosition(0);
    auto image = TMySkinGDIPlusImage::CreateFromStream(stream);
    EXPECT_EQ(image.Width(), sample.width);
    EXPECT_EQ(image.Height(), sample.height);
  }
}

// The fill is uniform, so pixel (2, 2) must keep alpha 128 after conversion to a bitmap.
TEST_F(SkinImageTest, PngKeepsItsTransparency) {
  rtl::AnsiString path = Write("alpha.png", Encoded(kSamples[1]));
  ui::TBitmap bitmap = TMySkinGDIPlusImage::CreateFromFile(path).GetHBitmap();
  ASSERT_FALSE(bitmap.Empty());
  EXPECT_EQ(bitmap.Image().pixelColor(2, 2).alpha(), 128);
}

TEST_F(SkinImageTest, MissingOrBrokenFilesGiveAnEmptyImage) {
  QByteArray jpeg = Encoded(kSamples[0]);
  // The inputs are a text file named ".png", a JPEG cut to a third of its bytes, and a path that
  // does not exist.
  const rtl::AnsiString broken[] = {
      Write("text.png", "это не картинка"),
      Write("cut.jpg", jpeg.left(jpeg.size() / 3)),
      ui::FromQString(dir_.path()) + "/нет.png"_a,
  };
  for (const rtl::AnsiString& path : broken) {
    SCOPED_TRACE(path);
    auto image = TMySkinGDIPlusImage::CreateFromFile(path);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_TRUE(image.GetHBitmap().Empty());
  }
}

}  // namespace
