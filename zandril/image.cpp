// BMP files read and written here, PNG files through libpng.
// libpng reports errors by a long jump back into the function that set the jump buffer, so the
// functions that hold one use plain data only: nothing with a destructor lives across setjmp.
#include "zandril/image.h"

#include <png.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "load_block.h"
#include "regular_file.h"
#include "report.h"
#include "simd.h"
#include "surface_create.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// The order the rows of a file land in: as stored (bottom row first), or top row first.
enum class RowOrder { kAsStored, kTopFirst };

// Reads n bytes at offset, fewer only at the end of the file; -1 on an error.
int64_t ReadAt(int fd, uint8_t* into, size_t n, uint64_t offset) {
  size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, into + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

// One 3-byte pixel as a 4-byte pixel of the given alpha; 4 bytes are read at the source.
inline void WidenPixel(const uint8_t* from, uint8_t* to, uint32_t alpha) {
  uint32_t pixel;
  std::memcpy(&pixel, from, 4);
  pixel = (pixel & 0x00FFFFFFu) | alpha << 24;
  std::memcpy(to, &pixel, 4);
}

// One row of 3-byte pixels as 4-byte pixels of the given alpha; 4 bytes may be read at the last
// source pixel.
void WidenRowPlain(const uint8_t* from, uint8_t* to, size_t width, uint32_t alpha) {
  for (size_t x = 0; x < width; ++x) WidenPixel(from + 3 * x, to + 4 * x, alpha);
}

// The same from the last pixel back, so that a target at or after its source (in the same
// memory) never overwrites a source pixel still to be read.
void WidenRowBackPlain(const uint8_t* from, uint8_t* to, size_t width, uint32_t alpha) {
  for (size_t x = width; x-- > 0;) WidenPixel(from + 3 * x, to + 4 * x, alpha);
}

#if defined(__x86_64__)
// Eight pixels from two loads of 16 bytes, the second twelve bytes on, one into each half (4
// bytes are read past the pixels): cheaper than one load whose halves a word permutation sets.
__attribute__((target("avx2"))) inline __m256i WidenEight(const uint8_t* from, __m256i alphas) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                          1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(from + 12),
                                        reinterpret_cast<const __m128i*>(from));
  return _mm256_or_si256(_mm256_shuffle_epi8(v, spread), alphas);
}

// WidenRowPlain with byte shuffles, eight or four pixels a step; 4 bytes may be read past the
// last source pixel.
__attribute__((target("avx2"))) void WidenRowShuffled(const uint8_t* from, uint8_t* to,
                                                      size_t width, uint32_t alpha) {
  const __m256i alphas = _mm256_set1_epi32(static_cast<int>(alpha << 24));
  size_t x = 0;
  for (; x + 8 <= width; x += 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 4 * x), WidenEight(from + 3 * x, alphas));
  if (x + 4 <= width) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 3 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * x),
                     _mm_or_si128(_mm_shuffle_epi8(v, spread), _mm256_castsi256_si128(alphas)));
    x += 4;
  }
  WidenRowPlain(from + 3 * x, to + 4 * x, width - x, alpha);
}

// WidenRowShuffled, or a copy of 4-byte pixels for kSourceBytes 4, with the stores passing the
// cache, which a large image would only overflow: the lines are written without being read
// first. A line must not be written both ways (it would be fetched and written twice), and the
// line where two rows meet is written by both: where they meet on a 16-byte boundary both
// stream their parts, elsewhere both store them plainly.
template <int kSourceBytes>
__attribute__((target("avx2"))) void StreamRow(const uint8_t* from, uint8_t* to, size_t width,
                                               uint32_t alpha) {
  constexpr uintptr_t kLine = 64;
  const auto plain = [&](size_t x, size_t n) {
    if constexpr (kSourceBytes == 3)
      WidenRowShuffled(from + 3 * x, to + 4 * x, n, alpha);
    else
      std::memcpy(to + 4 * x, from + 4 * x, 4 * n);
  };
  const auto four = [&](size_t x) __attribute__((target("avx2"))) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + kSourceBytes * x));
    if constexpr (kSourceBytes == 3) {
      const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
      v = _mm_or_si128(_mm_shuffle_epi8(v, spread), _mm_set1_epi32(static_cast<int>(alpha << 24)));
    }
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 4 * x), v);
  };
  const __m256i alphas = _mm256_set1_epi32(static_cast<int>(alpha << 24));
  const auto eight = [&](size_t x) __attribute__((target("avx2"))) {
    __m256i v;
    if constexpr (kSourceBytes == 3)
      v = WidenEight(from + 3 * x, alphas);
    else
      v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 4 * x));
    _mm256_stream_si256(reinterpret_cast<__m256i*>(to + 4 * x), v);
  };
  // Pixels are 4-byte aligned.
  const auto start = reinterpret_cast<uintptr_t>(to), end = start + 4 * width;
  const size_t first = start % 16 == 0 ? 0 : std::min(width, (kLine - start % kLine) % kLine / 4);
  const size_t last = end % 16 == 0 ? width : std::max(first, (end / kLine * kLine - start) / 4);
  plain(0, first);
  // From a 16-byte boundary to one: a step of four pixels to reach 32 bytes and one to finish.
  size_t x = first;
  if (x + 4 <= last && (start + 4 * x) % 32 != 0) {
    four(x);
    x += 4;
  }
  for (; x + 8 <= last; x += 8) eight(x);
  if (x + 4 <= last) {
    four(x);
    x += 4;
  }
  plain(x, width - x);
}

// WidenRowBackPlain with byte shuffles: the pixels past the last whole step first, then eight
// at a time back to the first. Each step loads its sources before it stores.
__attribute__((target("avx2"))) void WidenRowBackShuffled(const uint8_t* from, uint8_t* to,
                                                          size_t width, uint32_t alpha) {
  const size_t steps = width / 8 * 8;
  WidenRowBackPlain(from + 3 * steps, to + 4 * steps, width - steps, alpha);
  const __m256i alphas = _mm256_set1_epi32(static_cast<int>(alpha << 24));
  for (size_t x = steps; x > 0;) {
    x -= 8;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 4 * x), WidenEight(from + 3 * x, alphas));
  }
}
#endif

using PutRow = void (*)(const uint8_t*, uint8_t*, size_t, uint32_t);

// Surfaces from these sizes on are written past the cache: smaller ones are written faster into
// it, even where they overflow the core's own cache. 32-bit rows that are not streamed are read
// straight into place (see kRowsThroughBlock), which costs less than streaming them up to a
// larger size.
constexpr size_t kStreamedBytes24 = size_t{4} << 20, kStreamedBytes32 = size_t{6} << 20;

void CopyRow(const uint8_t* from, uint8_t* to, size_t width, uint32_t) {
  std::memcpy(to, from, 4 * width);
}

// What puts a row of the file's pixels of that many bits into a surface of that size.
PutRow ChooseRow(int bits, size_t surface_bytes) {
#if defined(__x86_64__)
  if (zandril::SimdLevel() >= zandril::Simd::kAvx2 &&
      surface_bytes >= (bits == 24 ? kStreamedBytes24 : kStreamedBytes32))
    return bits == 24 ? StreamRow<3> : StreamRow<4>;
  if (zandril::SimdLevel() >= zandril::Simd::kAvx2 && bits == 24) return WidenRowShuffled;
#endif
  return bits == 24 ? WidenRowPlain : CopyRow;
}

// Widens 3-byte pixels whose rows lie row_bytes apart at the start of the pixel memory into
// 4-byte pixels. Each 4-byte place lies at or after its source, so walking back from the last
// pixel never overwrites a source still to be read; the bytes read past a source are within
// the memory and are those of pixels already widened.
void Expand2432(surface_t* surface, size_t row_bytes, uint8_t alpha) {
  PutRow widen = WidenRowBackPlain;
#if defined(__x86_64__)
  if (zandril::SimdLevel() >= zandril::Simd::kAvx2) widen = WidenRowBackShuffled;
#endif
  const auto width = static_cast<size_t>(surface->width);
  for (size_t y = static_cast<size_t>(surface->height); y-- > 0;)
    widen(surface->pixels + y * row_bytes, surface->pixels + y * width * 4, width, alpha);
}

// Bytes the row converters may read past a row.
constexpr size_t kReadPast = 16;

// Rows read through a block come a batch at a time into a block that stays in the cache and are
// put into their places from there: the surface's memory is written once and never read back.
// The block is large since every read costs as much as copying many pages.
constexpr size_t kBatchBytes = size_t{512} << 10;

// 24-bit rows are read through the block. 32-bit rows that land in their flipped places are too
// while the surface fits the core's cache, or once it is streamed: copying them from there costs
// less than the system's copy of each row on its own. Between, and in the file's order, they are
// read straight into their places, since a copy through the cache would fetch every line of the
// surface first.
constexpr size_t kRowsThroughBlock = size_t{512} << 10;

// The place of the r-th row of the file, rows of row_bytes apart from the start of the pixel
// memory.
uint8_t* RowPlace(const surface_t* surface, size_t r, size_t row_bytes, RowOrder order) {
  const auto rows = static_cast<size_t>(surface->height);
  return surface->pixels + (order == RowOrder::kTopFirst ? rows - 1 - r : r) * row_bytes;
}

// Whether every row of the file at offset is read quickly into its place (see CopiesQuickly);
// rows in the file's order come in one piece.
bool RowsCopyQuickly(const surface_t* surface, uint64_t offset, size_t row_bytes, RowOrder order) {
  const auto rows = static_cast<size_t>(order == RowOrder::kAsStored ? 1 : surface->height);
  for (size_t r = 0; r < rows; ++r)
    if (!zandril::CopiesQuickly(RowPlace(surface, r, row_bytes, order), offset + r * row_bytes))
      return false;
  return true;
}

// Reads rows of row_bytes from the file at offset straight into places row_bytes apart at the
// start of the pixel memory (the first into the last place for kTopFirst). Rows in the file's
// order come in one piece: the system copies each piece of a call on its own, which costs more
// than a row's bytes.
bool ReadRowsInPlace(int fd, uint64_t offset, surface_t* surface, size_t row_bytes,
                     RowOrder order) {
  constexpr int kBatch = 1024;  // IOV_MAX on Linux
  const auto rows = static_cast<size_t>(surface->height);
  if (order == RowOrder::kAsStored) {
    const uint64_t bytes = uint64_t{row_bytes} * rows;
    return ReadAt(fd, surface->pixels, bytes, offset) == static_cast<int64_t>(bytes);
  }
  const auto place = [&](size_t r) { return RowPlace(surface, r, row_bytes, order); };
  size_t row = 0, done = 0;  // the row being read, and how much of it is in
  uint64_t at = offset;
  while (row < rows) {
    iovec parts[kBatch];
    int n = 0;
    for (size_t r = row; r < rows && n < kBatch; ++r, ++n) {
      const size_t skip = r == row ? done : 0;
      parts[n] = {place(r) + skip, row_bytes - skip};
    }
    const ssize_t got = ::preadv(fd, parts, n, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += static_cast<uint64_t>(got);
    done += static_cast<size_t>(got);
    row += done / row_bytes;
    done %= row_bytes;
  }
  return true;
}

// Rows are read through the thread's kept block (taking and freeing a block at each load can
// make the allocator fault memory in anew each time, which costs far more than the load), or
// straight into their places.
Outcome ReadBmp(surface_t* surface, int fd, uint64_t file_size, RowOrder order) {
  // The headers' page, holding the whole of a small file, in one call that asks for no more
  // than the file holds (asking for more costs a second call to learn of the end).
  constexpr size_t kHeadersRead = 4096;
  uint8_t head_memory[kHeadersRead + kReadPast + zandril::kAligning];
  uint8_t* const head = zandril::QuickPlace(head_memory, 0);
  const int64_t first = ReadAt(fd, head, std::min<uint64_t>(file_size, kHeadersRead), 0);
  if (first < 2) return Failed("fread");
  if (head[0] != 'B' || head[1] != 'M') return kRefused;
  if (first < kBmpHeadersSize) return Failed("fread");
  const uint16_t bits = GetU16(head + 28);
  if (GetU32(head + 14) != kInfoHeaderSize || (bits != 24 && bits != 32)) return kRefused;

  const uint64_t offset = GetU32(head + 10);
  const int64_t width = static_cast<int32_t>(GetU32(head + 18));
  const int64_t height = static_cast<int32_t>(GetU32(head + 22));
  if (width < 1 || height < 1 || width > INT32_MAX / 4 / height) return Failed("");
  const auto row_bytes = static_cast<size_t>(bits == 32 ? width * 4 : PaddedRowBytes(width));
  const uint64_t pixel_bytes = row_bytes * static_cast<uint64_t>(height);
  // A file too short for its sizes fails as its short read would, before the allocation.
  if (offset > file_size || pixel_bytes > file_size - offset) return Failed("fread");
  const size_t surface_row = static_cast<size_t>(width) * 4;
  const auto rows = static_cast<size_t>(height);
  const size_t surface_bytes = surface_row * rows;
  const bool held = offset + pixel_bytes <= static_cast<uint64_t>(first);
  // Every pixel is written below.
  if (!zandril::CreateSurface(surface, static_cast<int32_t>(width), static_cast<int32_t>(height), 4,
                              false)) {
    return Failed("");
  }
  // A row longer than the batch takes a block of its own length. Rows whose places would make a
  // slow copy go through the block too.
  const size_t batch_rows = std::min(rows, std::max<size_t>(1, kBatchBytes / row_bytes));
  const bool through_block =
      !held && (bits == 24 ||
                (order == RowOrder::kTopFirst &&
                 (surface_bytes < kRowsThroughBlock || surface_bytes >= kStreamedBytes32)) ||
                !RowsCopyQuickly(surface, offset, row_bytes, order));
  const zandril::LoadBlock memory(
      through_block ? batch_rows * row_bytes + kReadPast + zandril::kAligning : 0);
  if (through_block && !memory.get()) return Failed("malloc");
  const auto place = [&](size_t r) { return RowPlace(surface, r, surface_row, order); };
  const PutRow put_row = ChooseRow(bits, surface_bytes);
  const auto put = [&](const uint8_t* from, size_t r) {
    put_row(from, place(r), static_cast<size_t>(width), 255);
  };
  if (held) {
    // Bytes read past the last row are none of the file's.
    std::memset(head + first, 0, kReadPast);
    const uint8_t* from = head + offset;
    for (size_t r = 0; r < rows; ++r, from += row_bytes) put(from, r);
    return kDone;
  }
  if (!through_block)
    return ReadRowsInPlace(fd, offset, surface, row_bytes, order) ? kDone : Failed("fread");
  for (size_t row = 0; row < rows; row += batch_rows) {
    const size_t n = std::min(batch_rows, rows - row), bytes = n * row_bytes;
    const uint64_t at = offset + row * row_bytes;
    uint8_t* from = zandril::QuickPlace(memory.get(), at);
    if (ReadAt(fd, from, bytes, at) != static_cast<int64_t>(bytes)) return Failed("fread");
    std::memset(from + bytes, 0, kReadPast);
    for (size_t r = row; r < row + n; ++r, from += row_bytes) put(from, r);
  }
#if defined(__x86_64__)
  // Streamed stores are seen by later loads only after a fence.
  _mm_sfence();
#endif
  return kDone;
}

// sf_image_bmp_read with the rows in the given order; whoever reads, the lines of a failure
// are those of sf_image_bmp_read.
int32_t ReadBmpFile(surface_t* surface, const char* path, RowOrder order) {
  constexpr const char* kReader = "sf_image_bmp_read";
  off_t file_size = 0;
  const int fd = zandril::OpenRegularDescriptor(path, false, &file_size);
  if (fd < 0) {
    zandril::ReportFailure(__FILE_NAME__, __LINE__, kReader, "fopen");
    zandril::ReportExit(__FILE_NAME__, __LINE__, kReader);
    return 0;
  }
  const Outcome outcome = ReadBmp(surface, fd, static_cast<uint64_t>(file_size), order);
  ::close(fd);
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
  // An empty surface has no pixel memory to hand to fwrite.
  if (std::fwrite(h, 1, kBmpHeadersSize, file) != kBmpHeadersSize ||
      (pixel_bytes != 0 && std::fwrite(surface->pixels, 1, pixel_bytes, file) != pixel_bytes)) {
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
