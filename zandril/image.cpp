// BMP files read and written here, PNG files through libpng.
// libpng reports errors by a long jump back into the function that set the jump buffer, so the
// functions that hold one use plain data only: nothing with a destructor lives across setjmp.
#include "zandril/image.h"

#include <png.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "regular_file.h"
#include "report.h"

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kBmpHeadersSize = kFileHeaderSize + kInfoHeaderSize;

// A few bytes of header may claim any size: larger images are refused before anything is
// allocated. The bound is on the pixel bytes, not on a side, so long thin images load.
constexpr uint64_t kPngMaxPixelBytes = uint64_t{1} << 30;
constexpr png_alloc_size_t kPngMaxChunk = 8000000;

// What a read or write helper hands back to the exported function that reports for it.
struct Outcome {
  bool ok;
  const char* message;  // first error line's message; null: the exit line only
};
constexpr Outcome kDone{true, nullptr};
constexpr Outcome Failed(const char* message) { return {false, message}; }
constexpr Outcome kRefused{false, nullptr};

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
  PutU16(p, v);
  PutU16(p + 2, v >> 16);
}

int64_t PaddedRowBytes(int64_t width) { return (width * 3 + 3) / 4 * 4; }

// Widens 3-byte pixels whose rows lie row_bytes apart at the start of the pixel memory into
// 4-byte pixels. Each 4-byte place lies at or after its source, so walking back from the last
// pixel never overwrites a source still to be read.
void Expand2432(surface_t* surface, size_t row_bytes, uint8_t alpha) {
  const size_t width = static_cast<size_t>(surface->width);
  for (size_t y = static_cast<size_t>(surface->height); y-- > 0;) {
    for (size_t x = width; x-- > 0;) {
      const uint8_t* source = surface->pixels + y * row_bytes + x * 3;
      uint8_t* target = surface->pixels + (y * width + x) * 4;
      const uint8_t b = source[0], g = source[1], r = source[2];
      target[0] = b;
      target[1] = g;
      target[2] = r;
      target[3] = alpha;
    }
  }
}

long FileSize(FILE* file) {
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  if (std::fseek(file, here, SEEK_SET) != 0) return -1;
  return size;
}

// The order the rows of a file land in: as stored (bottom row first), or top row first.
enum class RowOrder { kAsStored, kTopFirst };

// Reads rows of row_bytes from the file at offset, the first into the last place of the pixel
// memory and so on up: the file's rows land top first without being moved afterwards.
bool ReadRowsUpward(FILE* file, long offset, surface_t* surface, size_t row_bytes) {
  constexpr int kBatch = 1024;  // IOV_MAX on Linux
  const int fd = fileno(file);
  const size_t rows = static_cast<size_t>(surface->height);
  size_t row = 0, done = 0;  // the row being read, and how much of it is in
  off_t at = offset;
  while (row < rows) {
    iovec parts[kBatch];
    int n = 0;
    for (size_t r = row; r < rows && n < kBatch; ++r, ++n) {
      const size_t skip = r == row ? done : 0;
      parts[n] = {surface->pixels + (rows - 1 - r) * row_bytes + skip, row_bytes - skip};
    }
    const ssize_t got = preadv(fd, parts, n, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    for (size_t left = static_cast<size_t>(got); left > 0;) {
      const size_t step = std::min(left, row_bytes - done);
      left -= step;
      done += step;
      if (done == row_bytes) {
        ++row;
        done = 0;
      }
    }
  }
  return true;
}

Outcome ReadBmp(surface_t* surface, FILE* file, RowOrder order) {
  uint8_t h[kBmpHeadersSize];
  if (std::fread(h, 1, 2, file) != 2) return Failed("fread");
  if (h[0] != 'B' || h[1] != 'M') return kRefused;
  if (std::fread(h + 2, 1, kBmpHeadersSize - 2, file) != kBmpHeadersSize - 2)
    return Failed("fread");
  const uint16_t bits = GetU16(h + 28);
  if (GetU32(h + 14) != kInfoHeaderSize || (bits != 24 && bits != 32)) return kRefused;

  const long file_size = FileSize(file);
  const long offset = static_cast<long>(GetU32(h + 10));
  if (file_size < 0 || std::fseek(file, offset, SEEK_SET) != 0) return Failed("fseek");

  const int64_t width = static_cast<int32_t>(GetU32(h + 18));
  const int64_t height = static_cast<int32_t>(GetU32(h + 22));
  if (width < 1 || height < 1 || width > INT32_MAX / 4 / height) return Failed("");
  const int64_t row_bytes = bits == 32 ? width * 4 : PaddedRowBytes(width);
  const int64_t pixel_bytes = row_bytes * height;
  // A file too short for its sizes fails as its short read would, before the allocation.
  if (pixel_bytes > file_size - offset) return Failed("fread");

  if (!sf_create(surface, static_cast<int32_t>(width), static_cast<int32_t>(height), 4)) {
    return Failed("");
  }
  if (order == RowOrder::kTopFirst
          ? !ReadRowsUpward(file, offset, surface, static_cast<size_t>(row_bytes))
          : std::fread(surface->pixels, 1, static_cast<size_t>(pixel_bytes), file) !=
                static_cast<size_t>(pixel_bytes)) {
    return Failed("fread");
  }
  if (bits == 24) sf_image_bmp_expand_2432(surface, 255);
  return kDone;
}

// sf_image_bmp_read with the rows in the given order; whoever reads, the lines of a failure
// are those of sf_image_bmp_read.
int32_t ReadBmpFile(surface_t* surface, const char* path, RowOrder order) {
  constexpr const char* kReader = "sf_image_bmp_read";
  FILE* file = zandril::OpenRegularFile(path, "rb");
  if (!file) {
    zandril::ReportFailure(__FILE_NAME__, __LINE__, kReader, "fopen");
    zandril::ReportExit(__FILE_NAME__, __LINE__, kReader);
    return 0;
  }
  const Outcome outcome = ReadBmp(surface, file, order);
  std::fclose(file);
  if (outcome.ok) return 1;
  sf_release(surface);
  if (outcome.message) zandril::ReportFailure(__FILE_NAME__, __LINE__, kReader, outcome.message);
  zandril::ReportExit(__FILE_NAME__, __LINE__, kReader);
  return 0;
}

// The pixel bytes of a 4-byte surface, when the headers' 32-bit fields can hold them.
bool BmpPixelBytes(const surface_t* surface, uint32_t* pixel_bytes) {
  const uint64_t bytes =
      uint64_t{static_cast<uint32_t>(surface->width)} * static_cast<uint32_t>(surface->height) * 4;
  if (surface->width < 0 || surface->height < 0 || bytes > UINT32_MAX - kBmpHeadersSize)
    return false;
  *pixel_bytes = static_cast<uint32_t>(bytes);
  return true;
}

Outcome WriteBmp(const surface_t* surface, uint32_t pixel_bytes, FILE* file) {
  uint8_t h[kBmpHeadersSize] = {'B', 'M'};
  PutU32(h + 2, kBmpHeadersSize + pixel_bytes);
  PutU32(h + 10, kBmpHeadersSize);
  PutU32(h + 14, kInfoHeaderSize);
  PutU32(h + 18, static_cast<uint32_t>(surface->width));
  PutU32(h + 22, static_cast<uint32_t>(-surface->height));
  PutU16(h + 26, 1);
  PutU16(h + 28, 32);
  PutU32(h + 34, pixel_bytes);
  if (std::fwrite(h, 1, kBmpHeadersSize, file) != kBmpHeadersSize ||
      std::fwrite(surface->pixels, 1, pixel_bytes, file) != pixel_bytes) {
    return Failed("fwrite");
  }
  return kDone;
}

// Returns null on success or the message of the failure.
const char* ReadPngImage(png_structp png, png_infop info, FILE* file, surface_t* surface) {
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    std::free(rows);
    return "png_jmpbuf";
  }
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_chunk_malloc_max(png, kPngMaxChunk);
  png_init_io(png, file);
  png_read_info(png, info);
  if (png_get_bit_depth(png, info) != 8) return "invalid bit depth";
  const int color_type = png_get_color_type(png, info);
  int bpp;
  switch (color_type) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      bpp = 1;
      break;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_RGB_ALPHA:
      png_set_bgr(png);
      bpp = 4;
      break;
    default:  // grey with alpha among them: its 2-byte pixels have no surface depth
      return "invalid color type";
  }
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (uint64_t{width} * height * static_cast<uint64_t>(bpp) > kPngMaxPixelBytes)
    return "image too large";
  if (!sf_create(surface, static_cast<int32_t>(width), static_cast<int32_t>(height), bpp)) {
    return "";
  }
  rows = static_cast<png_bytep*>(std::malloc(height * sizeof(png_bytep)));
  if (!rows) return "malloc";
  const size_t row_bytes = png_get_rowbytes(png, info);
  for (png_uint_32 r = 0; r < height; ++r) rows[r] = surface->pixels + r * row_bytes;
  png_read_image(png, rows);
  std::free(rows);
  rows = nullptr;
  png_read_end(png, nullptr);
  if (color_type == PNG_COLOR_TYPE_RGB) sf_image_png_expand_2432(surface, 255);
  return nullptr;
}

int PngColorType(int32_t bpp) {
  switch (bpp) {
    case 1:
      return PNG_COLOR_TYPE_GRAY;
    case 3:
      return PNG_COLOR_TYPE_RGB;
    case 4:
      return PNG_COLOR_TYPE_RGB_ALPHA;
    default:
      return -1;
  }
}

// Returns null on success or the message of the failure.
const char* WritePngImage(png_structp png, png_infop info, const surface_t* surface, FILE* stream) {
  png_bytep* volatile rows = nullptr;
  volatile bool header_begun = false;
  if (setjmp(png_jmpbuf(png))) {
    std::free(rows);
    return header_begun ? "setjmp" : "";
  }
  png_init_io(png, stream);
  header_begun = true;
  const png_uint_32 height = static_cast<png_uint_32>(surface->height);
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface->width), height, 8,
               PngColorType(surface->bpp), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  rows = static_cast<png_bytep*>(std::malloc(height * sizeof(png_bytep)));
  if (!rows) return "malloc";
  const size_t row_bytes = png_get_rowbytes(png, info);
  // libpng copies each row before transforming it, so the surface stays as it is.
  for (png_uint_32 r = 0; r < height; ++r) rows[r] = surface->pixels + r * row_bytes;
  png_write_image(png, rows);
  std::free(rows);
  rows = nullptr;
  png_write_end(png, nullptr);
  return nullptr;
}

}  // namespace

ZANDRIL_API int32_t sf_image_determinate_format(const char* path, int32_t* format) {
  FILE* file = zandril::OpenRegularFile(path, "rb");
  if (!file) {
    Z_FAIL("fopen");
    Z_EXIT();
    return 0;
  }
  uint8_t signature[4];
  const size_t got = std::fread(signature, 1, sizeof signature, file);
  std::fclose(file);
  if (got != sizeof signature) {
    Z_FAIL("fread");
    Z_EXIT();
    return 0;
  }
  if (signature[0] == 'B' && signature[1] == 'M') {
    *format = SF_IMAGE_BMP;
  } else if (std::memcmp(signature, "\x89PNG", 4) == 0) {
    *format = SF_IMAGE_PNG;
  } else {
    *format = SF_IMAGE_UNKNOWN;
  }
  return 1;
}

ZANDRIL_API int32_t sf_image_determinate_format_by_extension(const char* path, int32_t* format) {
  const size_t length = std::strlen(path);
  if (length < 4) return 0;
  char extension[5] = {};
  for (int i = 0; i < 4; ++i) {
    const char c = path[length - 4 + i];
    extension[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (std::strcmp(extension, ".bmp") == 0) {
    *format = SF_IMAGE_BMP;
  } else if (std::strcmp(extension, ".png") == 0) {
    *format = SF_IMAGE_PNG;
  } else {
    *format = SF_IMAGE_UNKNOWN;
  }
  return 1;
}

ZANDRIL_API int32_t sf_image_load(surface_t* surface, const char* path) {
  int32_t format = SF_IMAGE_UNKNOWN;
  if (!sf_image_determinate_format(path, &format)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  int32_t loaded = 0;
  switch (format) {
    case SF_IMAGE_BMP:
      loaded = sf_image_bmp_load(surface, path);
      break;
    case SF_IMAGE_PNG:
      loaded = sf_image_png_read(surface, path);
      break;
    default:
      Z_FAIL("unknown file format");
      Z_EXIT();
      return 0;
  }
  if (!loaded) {
    Z_FAIL("");
    Z_EXIT();
  }
  return loaded;
}

ZANDRIL_API int32_t sf_image_store(const surface_t* surface, const char* path) {
  int32_t format = SF_IMAGE_UNKNOWN;
  if (!sf_image_determinate_format_by_extension(path, &format)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  int32_t stored = 0;
  switch (format) {
    case SF_IMAGE_BMP:
      stored = sf_image_bmp_store(surface, path);
      break;
    case SF_IMAGE_PNG:
      stored = sf_image_png_store(surface, path);
      break;
    default:
      Z_FAIL("unknown file format");
      Z_EXIT();
      return 0;
  }
  if (!stored) {
    Z_FAIL("");
    Z_EXIT();
  }
  return stored;
}

ZANDRIL_API int32_t sf_image_bmp_read(surface_t* surface, const char* path) {
  return ReadBmpFile(surface, path, RowOrder::kAsStored);
}

ZANDRIL_API int32_t sf_image_bmp_load(surface_t* surface, const char* path) {
  // The read of sf_image_bmp_read and sf_flip_vertical in one: the rows are read into their
  // flipped places.
  if (!ReadBmpFile(surface, path, RowOrder::kTopFirst)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  return 1;
}

ZANDRIL_API int32_t sf_image_bmp_store(const surface_t* surface, const char* path) {
  // The file holds 4 bytes per pixel; other depths would be written short.
  if (surface->bpp != 4) {
    Z_FAIL("unsupported bpp");
    Z_EXIT();
    return 0;
  }
  // Sizes the file's fields cannot hold would be written as a truncated file.
  uint32_t pixel_bytes = 0;
  if (!BmpPixelBytes(surface, &pixel_bytes)) {
    Z_FAIL("unsupported size");
    Z_EXIT();
    return 0;
  }
  FILE* file = zandril::OpenRegularFile(path, "wb");
  if (!file) {
    Z_FAIL("fopen");
    Z_EXIT();
    return 0;
  }
  Outcome outcome = WriteBmp(surface, pixel_bytes, file);
  // Buffered bytes that cannot be flushed are a failed write too.
  if (std::fclose(file) != 0 && outcome.ok) outcome = Failed("fclose");
  if (outcome.ok) return 1;
  Z_FAIL(outcome.message);
  Z_EXIT();
  return 0;
}

ZANDRIL_API int32_t sf_image_png_read(surface_t* surface, const char* path) {
  FILE* file = zandril::OpenRegularFile(path, "rb");
  if (!file) {
    Z_FAIL("fopen");
    Z_EXIT();
    return 0;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) {
    std::fclose(file);
    Z_FAIL("png_create_read_struct");
    Z_EXIT();
    return 0;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::fclose(file);
    Z_FAIL("png_create_info_struct");
    Z_EXIT();
    return 0;
  }
  const char* message = ReadPngImage(png, info, file, surface);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  if (!message) return 1;
  sf_release(surface);
  Z_FAIL(message);
  Z_EXIT();
  return 0;
}

ZANDRIL_API int32_t sf_image_png_load(surface_t* surface, const char* path) {
  return sf_image_png_read(surface, path);
}

ZANDRIL_API int32_t sf_image_png_store_stream(const surface_t* surface, FILE* stream) {
  // Only grey, RGB and RGBA rows match a surface's pixels byte for byte.
  if (PngColorType(surface->bpp) < 0) {
    Z_FAIL("unsupported bpp");
    Z_EXIT();
    return 0;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) {
    Z_FAIL("png_create_write_struct");
    Z_EXIT();
    return 0;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    Z_FAIL("png_create_info_struct");
    Z_EXIT();
    return 0;
  }
  const char* message = WritePngImage(png, info, surface, stream);
  png_destroy_write_struct(&png, &info);
  if (!message) return 1;
  Z_FAIL(message);
  Z_EXIT();
  return 0;
}

ZANDRIL_API int32_t sf_image_png_store(const surface_t* surface, const char* path) {
  FILE* file = zandril::OpenRegularFile(path, "wb");
  if (!file) {
    Z_FAIL("fopen");
    Z_EXIT();
    return 0;
  }
  int32_t stored = sf_image_png_store_stream(surface, file);
  if (std::fclose(file) != 0 && stored) {
    Z_FAIL("fclose");
    stored = 0;
  } else if (!stored) {
    Z_FAIL("");
  }
  if (!stored) Z_EXIT();
  return stored;
}

ZANDRIL_API void sf_image_bmp_expand_2432(surface_t* surface, uint8_t alpha) {
  Expand2432(surface, static_cast<size_t>(PaddedRowBytes(surface->width)), alpha);
}

ZANDRIL_API void sf_image_png_expand_2432(surface_t* surface, uint8_t alpha) {
  Expand2432(surface, static_cast<size_t>(surface->width) * 3, alpha);
}
