// BMP and PNG files: fixtures made by ImageMagick (data/make-fixtures.sh) are read, stored files
// are read back by us and by ImageMagick, and bad files fail with their error lines.
#include "zandril/image.h"
#include "zandril/face.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/error_lines.h"
#include "support/source_path.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const fs::path kData = support::SourcePath("tests/zandril/files/data");

// The fixtures' picture, 3 x 2, top row first, as blue, green, red, alpha.
const Bytes kPictureBgra = {20, 10, 200, 255, 40,  220, 30,  128, 230, 60, 50,  0,
                            3,  2,  1,   10,  252, 251, 250, 200, 32,  64, 128, 77};
const Bytes kPictureGrey = {0, 17, 128, 200, 254, 255};

Bytes Opaque(Bytes bgra) {
  // Alpha is every fourth byte starting at index 3; the copy taken by value leaves kPictureBgra
  // untouched, so files without alpha are expected as the picture made fully opaque.
  for (size_t i = 3; i < bgra.size(); i += 4) bgra[i] = 255;
  return bgra;
}

Bytes ReadFile(const fs::path& path) {
  // A path that cannot be opened leaves the stream without a file, so the iterators meet at once
  // and the result is empty.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  // Creates the file or truncates an existing one before writing, so a fixture written twice under
  // one name holds only the last bytes.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes Pixels(const surface_t& s) {
  // The casts to size_t come before multiplying, so the largest sizes used here (400000 x 2 x 4 =
  // 3200000) cannot overflow int.
  const size_t n =
      static_cast<size_t>(s.width) * static_cast<size_t>(s.height) * static_cast<size_t>(s.bpp);
  // A null pixel block, as an empty surface has, yields an empty vector instead of reading from
  // null.
  return s.pixels ? Bytes(s.pixels, s.pixels + n) : Bytes();
}

// Pixels as ImageMagick decodes a file, in the given raw form ("rgba", "rgb", "gray").
Bytes DecodedByImageMagick(const fs::path& file, const std::string& form) {
  // "-depth 8" asks for 8 bits per channel and "form:-" asks for raw bytes of that layout on
  // standard output, with no header, so the output compares byte for byte with a surface.
  const std::string command = "convert '" + file.string() + "' -depth 8 " + form + ":-";
  FILE* pipe = popen(command.c_str(), "r");
  // A failed popen returns nothing, which then differs from any expected picture and fails the
  // test instead of crashing it.
  if (!pipe) return {};
  Bytes bytes;
  for (int c; (c = std::fgetc(pipe)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  pclose(pipe);
  return bytes;
}

// Each test gets its own temporary folder and one spare surface; TearDown removes both whatever
// the test left behind.
class ImageFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer and
    // then holds the folder's real name.
    std::string pattern = (fs::path(testing::TempDir()) / "zandril-image-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    sf_release(&surface_);
    // remove_all also deletes every file and FIFO the test made inside the folder.
    fs::remove_all(dir_);
  }

  std::string Temp(const std::string& name) const { return (dir_ / name).string(); }

  // A surface of the given depth whose bytes count up from seed.
  static surface_t Pattern(int32_t width, int32_t height, int32_t bpp, uint8_t seed) {
    surface_t s{};
    EXPECT_EQ(sf_create(&s, width, height, bpp), 1);
    // Byte i is seed + 7 * i modulo 256, so seed 3 gives 3, 10, 17, ... and neighbouring channels
    // never repeat.
    for (size_t i = 0; i < Pixels(s).size(); ++i) s.pixels[i] = static_cast<uint8_t>(seed + i * 7);
    return s;
  }

  fs::path dir_;
  surface_t surface_{};
};

// A FIFO, a device or a folder given as a picture or a font is refused at once, not read.
TEST_F(ImageFiles, OnlyRegularFilesAreRead) {
  const std::string fifo = Temp("pipe.png");
  // The FIFO is named .png, so its extension alone would let a reader try it; only the check on
  // the file's kind can refuse it without blocking on the open.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int32_t format = 0;
  // The three paths are a FIFO, a character device that never ends, and the test's own folder.
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir_.string()}) {
    SCOPED_TRACE(path);
    // Each refusal prints two lines: the failing step indented by two tabs, then the function
    // itself by one.
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(sf_image_bmp_read(&surface_, path.c_str()), 0); }),
              "image.cpp:N:\t\tsf_image_bmp_read: fopen\nimage.cpp:N:\tsf_image_bmp_read.\n");
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(sf_image_png_read(&surface_, path.c_str()), 0); }),
              "image.cpp:N:\t\tsf_image_png_read: fopen\nimage.cpp:N:\tsf_image_png_read.\n");
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(sf_image_determinate_format(path.c_str(), &format), 0); }),
              "image.cpp:N:\t\tsf_image_determinate_format: fopen\n"
              "image.cpp:N:\tsf_image_determinate_format.\n");
    face_t* face = nullptr;
    // The font loader refuses the same paths, reporting FT_New_Face as its failing step.
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(sf_face_create(&face, path.c_str(), 12), 0); }),
              "face.cpp:N:\t\tsf_face_create: FT_New_Face\nface.cpp:N:\tsf_face_create.\n");
    EXPECT_EQ(face, nullptr);
  }
}

TEST_F(ImageFiles, ReadsFilesOfAnotherEncoder) {
  struct Case {
    const char* file;
    int32_t bpp;
    Bytes pixels;
  };
  // The three PNGs and the two BMPs in 32-bit colour give 4 bytes per pixel; grey and palette
  // files stay at one byte.
  const Case cases[] = {
      {"rgb24.bmp", 4, Opaque(kPictureBgra)},  // rows padded from 9 to 12 bytes
      {"argb32.bmp", 4, kPictureBgra},
      {"rgb.png", 4, Opaque(kPictureBgra)},
      {"interlaced.png", 4, Opaque(kPictureBgra)},
      {"rgba.png", 4, kPictureBgra},
      {"grey.png", 1, kPictureGrey},
      {"palette.png", 1, {0, 1, 2, 3, 4, 5}},  // indexes as stored, in the file's palette order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    surface_t s{};
    ASSERT_EQ(sf_image_load(&s, (kData / c.file).c_str()), 1);
    EXPECT_EQ(s.width, 3);
    EXPECT_EQ(s.height, 2);
    EXPECT_EQ(s.bpp, c.bpp);
    EXPECT_EQ(Pixels(s), c.pixels);
    sf_release(&s);
  }
}

TEST_F(ImageFiles, BmpReadKeepsTheFilesRowOrder) {
  ASSERT_EQ(sf_image_bmp_read(&surface_, (kData / "argb32.bmp").c_str()), 1);
  const Bytes pixels = Pixels(surface_);
  // BMP stores its bottom row first and a read keeps that order, so the first 12 bytes (3 pixels x
  // 4 bytes) are the picture's second row.
  EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 12),
            Bytes(kPictureBgra.begin() + 12, kPictureBgra.end()));
  EXPECT_EQ(Bytes(pixels.begin() + 12, pixels.end()),
            Bytes(kPictureBgra.begin(), kPictureBgra.begin() + 12));
}

// A load puts the file's rows top first and a read keeps their order, for files small enough to
// come in one read, for more rows than one read hands out at a time, for rows longer than a
// read, for padded 3-byte rows, for pixels that start past the headers, for surfaces larger than
// a core's cache, and for surfaces large enough to be written past the cache, with rows starting
// at every alignment, with rows longer than a read and with rows longer than any block a
// thread keeps.
TEST_F(ImageFiles, BmpLoadAndReadGiveEveryPixelOfEverySize) {
  const struct {
    int32_t w, h;
    uint32_t gap;  // bytes between the headers and the pixels
  } sizes[] = {{1, 1, 0},     {7, 3, 0},       {5, 2500, 0},   {255, 255, 0},
               {256, 64, 70}, {22001, 2, 0},   {16385, 3, 13}, {1919, 9, 0},
               {700, 300, 0}, {1023, 1540, 1}, {180001, 9, 0}, {400000, 2, 0}};
  for (const int bits : {32, 24}) {
    for (const auto& size : sizes) {
      const int32_t w = size.w, h = size.h;
      SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(w) + " x " +
                   std::to_string(h));
      // 24-bit rows pad to a multiple of 4 bytes, for example width 7 gives 21 bytes rounded to
      // 24; 32-bit rows never need padding.
      const size_t row = bits == 32 ? size_t(w) * 4 : (size_t(w) * 3 + 3) / 4 * 4;
      // 14 bytes of file header plus 40 of info header come first; the gap then pushes the pixels
      // further, so only the offset at byte 10 finds them.
      const size_t start = 54 + size.gap;
      Bytes file(start + row * h);
      // Writes the n lowest bytes of v, least significant first, as BMP headers are little-endian.
      auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) file[at + i] = uint8_t(v >> (8 * i));
      };
      file[0] = 'B';
      file[1] = 'M';
      // The header fields follow the layout the reader expects: file size, pixel offset, header
      // size 40, width, positive height (bottom row first), one plane and the bit count;
      // compression and the rest stay zero.
      put(2, uint32_t(file.size()), 4);
      put(10, uint32_t(start), 4);
      put(14, 40, 4);
      put(18, w, 4);
      put(22, h, 4);
      put(26, 1, 2);
      put(28, bits, 2);
      // The gap is filled too, so a reader ignoring the offset would take gap bytes for pixels;
      // the i / 251 term keeps the values from repeating every 256 bytes, where i * 7 alone would.
      for (size_t i = 54; i < file.size(); ++i) file[i] = uint8_t(i * 7 + i / 251);
      WriteFile(Temp("picture.bmp"), file);
      Bytes expected;
      for (int32_t y = 0; y < h; ++y) {
        // Row y of the top-first picture is stored row h - 1 - y; padding at each row's end is
        // skipped.
        const uint8_t* stored = file.data() + start + (h - 1 - y) * row;
        for (int32_t x = 0; x < w; ++x) {
          const uint8_t* q = stored + x * (bits / 8);
          // 24-bit pixels take an alpha of 255.
          expected.insert(expected.end(), {q[0], q[1], q[2], bits == 32 ? q[3] : uint8_t(255)});
        }
      }
      ASSERT_EQ(sf_image_bmp_load(&surface_, Temp("picture.bmp").c_str()), 1);
      ASSERT_EQ(surface_.width, w);
      ASSERT_EQ(surface_.height, h);
      // Compared with == so that a failure reports the expression, not vectors of up to 3.2
      // million bytes.
      ASSERT_TRUE(Pixels(surface_) == expected);
      sf_release(&surface_);
      ASSERT_EQ(sf_image_bmp_read(&surface_, Temp("picture.bmp").c_str()), 1);
      surface_t top_first{};
      ASSERT_EQ(sf_duplicate(&top_first, &surface_), 1);
      // The read kept the file's bottom-up order, so flipping a copy in place must give the same
      // top-first bytes as the load.
      sf_flip_vertical(&top_first, &top_first);
      EXPECT_TRUE(Pixels(top_first) == expected);
      sf_release(&top_first);
      sf_release(&surface_);
    }
  }
}

// An empty surface stores as the headers alone.
TEST_F(ImageFiles, EmptySurfaceStoresAsHeadersAlone) {
  surface_t empty{};
  // A 0 x 0 surface has no pixel block, so the store writes headers only.
  ASSERT_EQ(sf_create(&empty, 0, 0, 4), 1);
  ASSERT_EQ(empty.pixels, nullptr);
  ASSERT_EQ(sf_image_bmp_store(&empty, Temp("empty.bmp").c_str()), 1);
  const Bytes file = ReadFile(Temp("empty.bmp"));
  ASSERT_EQ(file.size(), 54u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 6), Bytes({'B', 'M', 54, 0, 0, 0}));
  // Pixel offset 54, header size 40, width 0, height 0, one plane and 32 bits, each little-endian.
  EXPECT_EQ(Bytes(file.begin() + 10, file.begin() + 30),
            Bytes({54, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 32, 0}));
  // The last 24 header bytes, from compression onward, are all zero.
  EXPECT_EQ(Bytes(file.begin() + 30, file.end()), Bytes(24, 0));
  sf_release(&empty);
}

TEST_F(ImageFiles, PngRoundTripForEachStoredDepth) {
  for (int32_t bpp : {1, 3, 4}) {
    SCOPED_TRACE(bpp);
    surface_t original = Pattern(5, 3, bpp, static_cast<uint8_t>(bpp));
    // The upper-case extension must still select PNG.
    const std::string path = Temp("round.PNG");
    ASSERT_EQ(sf_image_store(&original, path.c_str()), 1);

    surface_t loaded{};
    ASSERT_EQ(sf_image_load(&loaded, path.c_str()), 1);
    EXPECT_EQ(loaded.width, 5);
    EXPECT_EQ(loaded.height, 3);
    // RGB files come back with 4 bytes per pixel and an opaque alpha.
    EXPECT_EQ(loaded.bpp, bpp == 3 ? 4 : bpp);
    Bytes expected = Pixels(original);
    if (bpp == 3) {
      // Each 3-byte pixel gains an alpha of 255, matching what the load returns for RGB files.
      Bytes widened;
      for (size_t i = 0; i < expected.size(); i += 3) {
        widened.insert(widened.end(), {expected[i], expected[i + 1], expected[i + 2], 255});
      }
      expected = widened;
    }
    EXPECT_EQ(Pixels(loaded), expected);

    // Another decoder sees byte 0 of a pixel as blue and byte 2 as red.
    const Bytes decoded = DecodedByImageMagick(path, bpp == 1 ? "gray" : bpp == 3 ? "rgb" : "rgba");
    Bytes swapped = Pixels(original);
    if (bpp > 1) {
      // Bytes 0 and 2 of each colour pixel trade places, turning the surface's blue-first order
      // into the red-first order of ImageMagick's raw forms; grey pixels stay as they are.
      for (size_t i = 0; i < swapped.size(); i += static_cast<size_t>(bpp))
        std::swap(swapped[i], swapped[i + 2]);
    }
    EXPECT_EQ(decoded, swapped);
    sf_release(&original);
    sf_release(&loaded);
  }
}

TEST_F(ImageFiles, LongThinPngLoadsBack) {
  // No side is limited: 20000 pixels is wider than any bound on a side would let through.
  for (const auto& [width, height] : {std::pair{20000, 1}, std::pair{1, 20000}}) {
    SCOPED_TRACE(width);
    surface_t original = Pattern(width, height, 1, 3);
    const std::string path = Temp("long.png");
    ASSERT_EQ(sf_image_png_store(&original, path.c_str()), 1);
    ASSERT_EQ(sf_image_png_read(&surface_, path.c_str()), 1);
    EXPECT_EQ(surface_.width, width);
    EXPECT_EQ(surface_.height, height);
    EXPECT_EQ(Pixels(surface_), Pixels(original));
    sf_release(&original);
    sf_release(&surface_);
  }
}

TEST_F(ImageFiles, BmpStoreRefusesSizesItsHeaderCannotHold) {
  // 65536 x 16384 x 4 bytes is 4 GiB: the file's 32-bit sizes would wrap to a 54-byte file. The
  // pixels are never touched, so the zeroed block costs no memory.
  surface_t large{};
  ASSERT_EQ(sf_create(&large, 65536, 16384, 4), 1);
  const std::string path = Temp("large.bmp");
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(sf_image_bmp_store(&large, path.c_str()), 0); }),
            "image.cpp:N:\t\tsf_image_bmp_store: unsupported size\n"
            "image.cpp:N:\tsf_image_bmp_store.\n");
  // The size is refused before any file is opened, so nothing is left at the path.
  EXPECT_FALSE(fs::exists(path));
  sf_release(&large);
}

TEST_F(ImageFiles, StoredBmpIsTopDownAndReadByAnotherDecoder) {
  surface_t original = Pattern(3, 2, 4, 1);
  const std::string path = Temp("stored.bmp");
  ASSERT_EQ(sf_image_store(&original, path.c_str()), 1);
  const Bytes file = ReadFile(path);
  // 3 x 2 pixels of 4 bytes are 24 bytes after the 54-byte headers, with no padding since 12-byte
  // rows are already multiples of 4.
  ASSERT_EQ(file.size(), 54u + 24u);
  EXPECT_EQ(Bytes(file.begin() + 54, file.end()), Pixels(original));
  int32_t height = 0;
  // A negative height marks rows stored top first, which is why the stored bytes equal the
  // surface's bytes in order.
  std::memcpy(&height, file.data() + 22, 4);
  EXPECT_EQ(height, -2);

  Bytes rgb;
  // ImageMagick's rgb form drops alpha and puts red first, so each expected pixel is bytes 2, 1, 0
  // of the surface's pixel.
  for (size_t i = 0; i < 24; i += 4)
    rgb.insert(rgb.end(), {original.pixels[i + 2], original.pixels[i + 1], original.pixels[i]});
  EXPECT_EQ(DecodedByImageMagick(path, "rgb"), rgb);

  int32_t format = -1;
  ASSERT_EQ(sf_image_determinate_format(path.c_str(), &format), 1);
  EXPECT_EQ(format, SF_IMAGE_BMP);
  sf_release(&original);
}

TEST_F(ImageFiles, StreamStoreWritesAtTheStreamsPosition) {
  surface_t original = Pattern(4, 4, 4, 9);
  const std::string path = Temp("stream");
  FILE* stream = std::fopen(path.c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  // The PNG must begin where the stream already stands, after these 4 bytes, not at the file's
  // start.
  std::fputs("head", stream);
  ASSERT_EQ(sf_image_png_store_stream(&original, stream), 1);
  std::fclose(stream);

  const Bytes file = ReadFile(path);
  ASSERT_GT(file.size(), 4u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "head");
  // The bytes after "head" alone must form a whole PNG that loads back to the original pixels.
  WriteFile(Temp("tail.png"), Bytes(file.begin() + 4, file.end()));
  ASSERT_EQ(sf_image_png_load(&surface_, Temp("tail.png").c_str()), 1);
  EXPECT_EQ(Pixels(surface_), Pixels(original));
  sf_release(&original);
}

TEST_F(ImageFiles, FormatByContentAndByExtension) {
  WriteFile(Temp("bmp"), {'B', 'M', 0, 0});
  WriteFile(Temp("png"), {0x89, 'P', 'N', 'G', 13, 10});
  WriteFile(Temp("gif"), {'G', 'I', 'F', '8', '9', 'a'});
  // Three bytes are too few to test for a format, while the four-byte "bmp" file is enough.
  WriteFile(Temp("short"), {'B', 'M', 0});
  const struct {
    std::string path;
    int32_t result;
    int32_t format;  // -1: left as it was
  } by_content[] = {{Temp("bmp"), 1, 1},
                    {Temp("png"), 1, 2},
                    {Temp("gif"), 1, 0},
                    {Temp("short"), 0, -1},
                    {Temp("missing"), 0, -1}};
  // Failing cases print error lines; they are only caught here, not compared.
  PrintedBy([&] {
    for (const auto& c : by_content) {
      SCOPED_TRACE(c.path);
      int32_t format = -1;
      EXPECT_EQ(sf_image_determinate_format(c.path.c_str(), &format), c.result);
      EXPECT_EQ(format, c.format);
    }
  });

  const struct {
    const char* path;
    int32_t result;
    int32_t format;
  } by_name[] = {{"picture.bmp", 1, 1}, {"dir/PICTURE.BMP", 1, 1}, {"a.Png", 1, 2}, {".png", 1, 2},
                 {"abcd", 1, 0},        {"a.jpg", 1, 0},           {"bmp", 0, -1},  {"", 0, -1}};
  // Names of at least four characters succeed, with format 0 for an unknown or missing extension;
  // shorter names fail and leave the format as it was.
  for (const auto& c : by_name) {
    SCOPED_TRACE(c.path);
    int32_t format = -1;
    EXPECT_EQ(sf_image_determinate_format_by_extension(c.path, &format), c.result);
    EXPECT_EQ(format, c.format);
  }
}

// Rows of 3-byte pixels (BMP rows padded to 4 bytes, PNG rows not) at the start of the pixel
// memory become 4-byte pixels of the alpha given, for widths below, at and past the steps of
// the vector code.
TEST_F(ImageFiles, ExpandWidensRowsInPlace) {
  for (const int32_t w : {1, 3, 8, 13, 31}) {
    for (const int32_t h : {1, 2, 5}) {
      for (const bool bmp : {true, false}) {
        SCOPED_TRACE(std::string(bmp ? "bmp " : "png ") + std::to_string(w) + " x " +
                     std::to_string(h));
        // For width 13 a BMP row is 39 bytes padded to 40, a PNG row exactly 39.
        const size_t row = bmp ? (size_t(w) * 3 + 3) / 4 * 4 : size_t(w) * 3;
        // Padding is 0xEE, so a padding byte taken for a channel shows in the result.
        Bytes rows(row * h, 0xEE);  // padding 0xEE
        Bytes expected;
        for (int32_t y = 0; y < h; ++y) {
          for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = rows.data() + y * row + x * 3;
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(y * 97 + x * 3 + c + 1);
            // Each expected pixel keeps its three channels and takes the alpha passed to the
            // expand call.
            expected.insert(expected.end(), {p[0], p[1], p[2], 7});
          }
        }
        surface_t s{};
        ASSERT_EQ(sf_create(&s, w, h, 4), 1);
        // The packed 3-byte rows go to the front of the 4-byte surface; even with padding a row
        // never exceeds 4 * w bytes for these widths.
        std::memcpy(s.pixels, rows.data(), rows.size());
        if (bmp) {
          sf_image_bmp_expand_2432(&s, 7);
        } else {
          sf_image_png_expand_2432(&s, 7);
        }
        EXPECT_EQ(Pixels(s), expected);
        sf_release(&s);
      }
    }
  }
}

// Little-endian patch of a copy of a file's bytes.
Bytes Patched(Bytes bytes, size_t at, uint32_t value, int size = 4) {
  // Writes the lowest size bytes of value, least significant first, into the copy.
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

// A PNG whose header claims other sizes, with its checksum mended so that only the limit can
// refuse it.
Bytes PngWithSize(uint32_t width, uint32_t height) {
  Bytes png = ReadFile(kData / "rgba.png");
  for (int i = 0; i < 4; ++i) {
    // PNG stores numbers big-endian; after the 8-byte signature and the chunk's 4-byte length and
    // 4-byte type, width sits at 16 and height at 20.
    png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  uint32_t crc = 0xFFFFFFFF;
  // The IHDR checksum is CRC-32 over the chunk type and its 13 data bytes, bytes 12 to 28, stored
  // big-endian at 29.
  for (size_t i = 12; i < 29; ++i) {
    crc ^= png[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  crc ^= 0xFFFFFFFF;
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  return png;
}

TEST_F(ImageFiles, BadFilesFailCleanlyWithTheirLines) {
  const Bytes bmp = ReadFile(kData / "rgb24.bmp");
  const Bytes png = ReadFile(kData / "rgba.png");
  surface_t top_down = Pattern(2, 2, 4, 0);
  // Our own store writes rows top first, which bmp_read then refuses.
  ASSERT_EQ(sf_image_bmp_store(&top_down, Temp("top-down.bmp").c_str()), 1);
  sf_release(&top_down);

  using Loader = int32_t (*)(surface_t*, const char*);
  const struct {
    const char* name;
    Bytes bytes;  // empty: the file is not created
    Loader load;
    const char* lines;
  } cases[] = {
      {"missing.bmp",
       {},
       sf_image_bmp_read,
       "image.cpp:N:\t\tsf_image_bmp_read: fopen\n"
       "image.cpp:N:\tsf_image_bmp_read.\n"},
      {"gif.bmp",
       {'G', 'I', 'F', '8', '9', 'a'},
       sf_image_bmp_read,
       "image.cpp:N:\tsf_image_bmp_read.\n"},
      {"v5header.bmp", ReadFile(kData / "v5header.bmp"), sf_image_bmp_read,
       "image.cpp:N:\tsf_image_bmp_read.\n"},
      {"8bit.bmp", Patched(bmp, 28, 8, 2), sf_image_bmp_read, "image.cpp:N:\tsf_image_bmp_read.\n"},
      {"top-down.bmp", ReadFile(Temp("top-down.bmp")), sf_image_bmp_read,
       "image.cpp:N:\t\tsf_image_bmp_read: \n"
       "image.cpp:N:\tsf_image_bmp_read.\n"},
      {"overflow.bmp", Patched(Patched(bmp, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF), sf_image_bmp_read,
       "image.cpp:N:\t\tsf_image_bmp_read: \n"
       "image.cpp:N:\tsf_image_bmp_read.\n"},
      {"huge.bmp", Patched(Patched(bmp, 18, 20000), 22, 20000), sf_image_bmp_read,
       "image.cpp:N:\t\tsf_image_bmp_read: fread\n"
       "image.cpp:N:\tsf_image_bmp_read.\n"},
      {"far-pixels.bmp", Patched(bmp, 10, 0x7FFFFFF0), sf_image_bmp_read,
       "image.cpp:N:\t\tsf_image_bmp_read: fread\n"
       "image.cpp:N:\tsf_image_bmp_read.\n"},
      {"short-header.bmp", Bytes(bmp.begin(), bmp.begin() + 30), sf_image_bmp_read,
       "image.cpp:N:\t\tsf_image_bmp_read: fread\n"
       "image.cpp:N:\tsf_image_bmp_read.\n"},
      {"short-pixels.bmp", Bytes(bmp.begin(), bmp.end() - 1), sf_image_bmp_load,
       "image.cpp:N:\t\tsf_image_bmp_read: fread\n"
       "image.cpp:N:\tsf_image_bmp_read.\n"
       "image.cpp:N:\t\tsf_image_bmp_load: \n"
       "image.cpp:N:\tsf_image_bmp_load.\n"},
      {"rgb16.png", ReadFile(kData / "rgb16.png"), sf_image_png_read,
       "image.cpp:N:\t\tsf_image_png_read: invalid bit depth\n"
       "image.cpp:N:\tsf_image_png_read.\n"},
      {"greyalpha.png", ReadFile(kData / "greyalpha.png"), sf_image_png_read,
       "image.cpp:N:\t\tsf_image_png_read: invalid color type\n"
       "image.cpp:N:\tsf_image_png_read.\n"},
      {"short.png", Bytes(png.begin(), png.end() - 30), sf_image_png_read,
       "image.cpp:N:\t\tsf_image_png_read: png_jmpbuf\n"
       "image.cpp:N:\tsf_image_png_read.\n"},
      {"over-limit.png", PngWithSize(16384, 16385), sf_image_png_read,
       "image.cpp:N:\t\tsf_image_png_read: image too large\n"
       "image.cpp:N:\tsf_image_png_read.\n"},
      {"text.png",
       {'h', 'e', 'l', 'l', 'o'},
       sf_image_load,
       "image.cpp:N:\t\tsf_image_load: unknown file format\n"
       "image.cpp:N:\tsf_image_load.\n"},
  };
  // A case with no bytes is read from a path that was never written, as for missing.bmp.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Temp(std::string("bad-") + c.name);
    if (!c.bytes.empty()) WriteFile(path, c.bytes);
    surface_t s{};
    // The "short-pixels" case shows a failing load printing the read's two lines before its own.
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(c.load(&s, path.c_str()), 0); }), c.lines);
    // A failed read or load leaves the surface empty and zero-sized.
    EXPECT_EQ(s.pixels, nullptr);
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.height, 0);
  }
}

TEST_F(ImageFiles, UnstorableSurfacesAndStreamsFail) {
  surface_t grey = Pattern(2, 2, 1, 0);
  surface_t two = Pattern(2, 2, 2, 0);
  surface_t colour = Pattern(2, 2, 4, 0);
  // A stream opened only for reading makes every write fail, so storing the 4-byte surface fails
  // inside libpng's error jump; the 2-byte surface is refused for its depth before any write.
  FILE* read_only = std::fopen((kData / "rgba.png").c_str(), "rb");
  ASSERT_NE(read_only, nullptr);
  const struct {
    const char* name;
    std::function<int32_t()> store;
    const char* lines;
  } cases[] = {
      {"grey as bmp", [&] { return sf_image_bmp_store(&grey, Temp("grey.bmp").c_str()); },
       "image.cpp:N:\t\tsf_image_bmp_store: unsupported bpp\n"
       "image.cpp:N:\tsf_image_bmp_store.\n"},
      {"two bytes as png", [&] { return sf_image_png_store_stream(&two, read_only); },
       "image.cpp:N:\t\tsf_image_png_store_stream: unsupported bpp\n"
       "image.cpp:N:\tsf_image_png_store_stream.\n"},
      {"unwritable stream", [&] { return sf_image_png_store_stream(&colour, read_only); },
       "image.cpp:N:\t\tsf_image_png_store_stream: setjmp\n"
       "image.cpp:N:\tsf_image_png_store_stream.\n"},
      {"no folder", [&] { return sf_image_png_store(&colour, Temp("none/x.png").c_str()); },
       "image.cpp:N:\t\tsf_image_png_store: fopen\n"
       "image.cpp:N:\tsf_image_png_store.\n"},
      {"unknown extension", [&] { return sf_image_store(&colour, Temp("x.gif").c_str()); },
       "image.cpp:N:\t\tsf_image_store: unknown file format\n"
       "image.cpp:N:\tsf_image_store.\n"},
      {"short name", [&] { return sf_image_store(&colour, "x.b"); },
       "image.cpp:N:\t\tsf_image_store: \n"
       "image.cpp:N:\tsf_image_store.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // "x.b" is too short a name to hold an extension and fails with an empty step text.
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(c.store(), 0); }), c.lines);
  }
  // The shared stream is closed and the three surfaces released only after every case has run,
  // since the cases' lambdas refer to them.
  std::fclose(read_only);
  sf_release(&grey);
  sf_release(&two);
  sf_release(&colour);
}

}  // namespace
