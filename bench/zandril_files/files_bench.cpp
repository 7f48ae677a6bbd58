// Image files and text drawing of the library, each beside its reference; the ratios of library
// to reference time are printed after the runs. Measure in a Release build.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pixman.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ratios.h"
#include "zandril/face.h"
#include "zandril/image.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 1024;
// The string and face benchmarks open this font file; if it is missing, they mark themselves
// skipped with "no font" instead of failing the program.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// FT_Set_Char_Size takes 26.6 fixed point, so the FreeType references pass 12 * 64 = 768 at 96
// dpi, which gives a 16-pixel em.
constexpr int kPoints = 12;
// Glyphs::Load walks this array up to its terminating zero. Every character fits in one char16_t,
// so each element goes straight to FT_Get_Char_Index as a code point.
const char16_t kSentence[] = u"Съешь же ещё этих мягких французских булок, да выпей же чаю.";

// main sets this from mkdtemp before anything runs. Every file the benchmarks write lives here and
// is removed with it at the end.
fs::path bench_dir;
std::string png_path;
// MakePicture fills this before any run. The PNG and BMP store benchmarks both read it, and main
// releases it after the runs.
surface_t picture{};  // kSide x kSide, 4 bytes per pixel

// A picture with smooth areas and edges, compressing about as well as a photograph with text.
void MakePicture() {
  sf_create(&picture, kSide, kSide, 4);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = picture.pixels + (static_cast<size_t>(y) * kSide + x) * 4;
      // The top four bits of a 32-bit product, so noise is 0 to 15. For example, x = 0 and y = 0
      // give 0.
      const uint32_t noise = (static_cast<uint32_t>(x) * 2654435761u ^ y * 40503u) >> 28;
      // The cast wraps sums above 255. For example, x = 1023 gives 255 + noise, which becomes
      // noise - 1 for any noise above 0.
      p[0] = static_cast<uint8_t>(x / 4 + noise);
      p[1] = static_cast<uint8_t>(y / 4 + noise);
      // A checkerboard of 64-pixel squares, either 0 or 200, plus the noise.
      p[2] = static_cast<uint8_t>(((x / 64 + y / 64) % 2) * 200 + noise);
      // Alpha stays between 192 and 255, since (x * y) % 64 is at most 63.
      p[3] = static_cast<uint8_t>(255 - (x * y) % 64);
    }
  }
}

// The reference writer: libpng called directly with the settings the library uses.
bool StorePngDirectly(const surface_t& s, const char* path) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  // No error callbacks are given, so a libpng error jumps back to the setjmp below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // This is built outside the setjmp block, so a jump from libpng never skips its construction,
  // and its destructor runs on both paths.
  std::vector<png_bytep> rows(static_cast<size_t>(s.height));
  bool ok = false;
  // setjmp returns 0 on the way in. After a libpng error it returns again nonzero, ok stays false,
  // and control falls through to the cleanup.
  if (!setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_set_IHDR(png, info, s.width, s.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // This tells libpng that each pixel's bytes come as B, G, R, A. The file still holds RGBA.
    png_set_bgr(png);
    // The rows point straight into the surface with no padding: width * 4 bytes apart.
    for (int r = 0; r < s.height; ++r) rows[r] = s.pixels + static_cast<size_t>(r) * s.width * 4;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    ok = true;
  }
  // Both structs are freed on success and on error. The file is closed only after libpng no longer
  // uses it.
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return ok;
}

// The reference reader: libpng called directly into one buffer of rows.
bool LoadPngDirectly(const char* path, std::vector<uint8_t>& pixels) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  bool ok = false;
  if (!setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_read_info(png, info);
    // This gives the same B, G, R, A byte order the store used. For the 1024-wide RGBA file, each
    // row is 4096 bytes.
    png_set_bgr(png);
    const png_uint_32 height = png_get_image_height(png, info);
    const size_t row_bytes = png_get_rowbytes(png, info);
    // The caller passes a fresh vector each time, so this allocation is timed, as the library's
    // load allocates its surface.
    pixels.resize(row_bytes * height);
    rows.resize(height);
    for (png_uint_32 r = 0; r < height; ++r) rows[r] = pixels.data() + r * row_bytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return ok;
}

void PngLoadZandril(benchmark::State& state) {
  for (auto _ : state) {
    surface_t s{};
    // After SkipWithError the loop ends at its next check. The surface is still released on this
    // pass.
    if (!sf_image_png_read(&s, png_path.c_str())) state.SkipWithError("png read failed");
    benchmark::DoNotOptimize(s.pixels);
    sf_release(&s);
  }
}

void PngLoadLibpng(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint8_t> pixels;
    if (!LoadPngDirectly(png_path.c_str(), pixels)) state.SkipWithError("png read failed");
    benchmark::DoNotOptimize(pixels.data());
  }
}

void PngStoreZandril(benchmark::State& state) {
  // Each iteration overwrites the same file.
  const std::string path = (bench_dir / "store-zandril.png").string();
  for (auto _ : state) {
    if (!sf_image_png_store(&picture, path.c_str())) state.SkipWithError("png store failed");
  }
}

void PngStoreLibpng(benchmark::State& state) {
  const std::string path = (bench_dir / "store-libpng.png").string();
  for (auto _ : state) {
    if (!StorePngDirectly(picture, path.c_str())) state.SkipWithError("png store failed");
  }
}

// A bottom-up BMP of the given size and depth, as other programs write them: 24-bit rows padded
// to 4 bytes. The pixels vary from byte to byte.
bool WriteBmpFile(const std::string& path, int width, int height, int bits) {
  // Row bytes are rounded up to a multiple of 4. At 24 bits a width of 255 gives 765 bytes, padded
  // to 768; at 32 bits, 255 * 4 = 1020 needs no padding.
  const size_t row = (static_cast<size_t>(width) * (bits / 8) + 3) / 4 * 4;
  // 54 header bytes: a 14-byte file header and a 40-byte info header. Fields not written below
  // stay zero, including compression, which marks uncompressed rows.
  std::vector<uint8_t> bytes(54 + row * height);
  uint8_t* h = bytes.data();
  // Writes n bytes of v, least significant first.
  const auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) h[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  h[0] = 'B';
  h[1] = 'M';
  put(2, static_cast<uint32_t>(bytes.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  // A positive height is what makes the rows bottom-up.
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, static_cast<uint32_t>(bits), 2);
  // Padding bytes get varying values too, not only pixel bytes.
  for (size_t i = 54; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered write errors can first show up at fclose, so its result counts as well.
  return std::fclose(file) == 0 && written;
}

void BmpLoadZandril(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    surface_t s{};
    if (!sf_image_bmp_load(&s, path.c_str())) state.SkipWithError("bmp load failed");
    benchmark::DoNotOptimize(s.pixels);
    sf_release(&s);
  }
}

// The same bytes read whole into a fresh buffer, which is not cleared first: the load does not
// clear its pixel memory either.
void BmpLoadRaw(benchmark::State& state, const std::string& path) {
  // The size is read once, outside the timing.
  const size_t size = fs::file_size(path);
  for (auto _ : state) {
    const std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file || std::fread(bytes.get(), 1, size, file) != size) state.SkipWithError("read");
    if (file) std::fclose(file);
    benchmark::DoNotOptimize(bytes.get());
  }
}

void BmpStoreZandril(benchmark::State& state) {
  const std::string path = (bench_dir / "store-zandril.bmp").string();
  for (auto _ : state) {
    if (!sf_image_bmp_store(&picture, path.c_str())) state.SkipWithError("bmp store failed");
  }
}

// The same number of bytes written whole.
void BmpStoreRaw(benchmark::State& state) {
  const std::string path = (bench_dir / "store-raw.bmp").string();
  // 54 + 1024 * 1024 * 4 = 4,194,358 bytes. The 54 header bytes stay zero.
  const size_t size = 54 + static_cast<size_t>(kSide) * kSide * 4;
  std::vector<uint8_t> bytes(size);
  // The pixels are copied once, before the loop, so each iteration times only the open, write and
  // close.
  std::memcpy(bytes.data() + 54, picture.pixels, size - 54);
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, size, file) != size) state.SkipWithError("write");
    if (file) std::fclose(file);
  }
}

// Owns a 640x40 four-byte surface. Both the library side and the references read its color as the
// pen.
struct Canvas {
  Canvas() {
    sf_create(&s, 640, 40, 4);
    s.color = 0xFF102030;
  }
  ~Canvas() { sf_release(&s); }
  surface_t s{};
};

// The face is made once, outside the loop, so the timed part is drawing only.
void StringZandril(benchmark::State& state) {
  face_t* face = nullptr;
  if (!sf_face_create(&face, kFont, kPoints)) {
    state.SkipWithError("no font");
    return;
  }
  Canvas canvas;
  sf_face_string(face, &canvas.s, kSentence, 0, 4, 8);  // warms the cache
  for (auto _ : state) {
    sf_face_string(face, &canvas.s, kSentence, 0, 4, 8);
    // This makes the canvas writes count as observed, so the draw cannot be dropped.
    benchmark::ClobberMemory();
  }
  sf_face_release(&face);
}

// The sentence's FreeType bitmaps and pen positions (kerning included), taken once.
struct Glyphs {
  // x and y give the top-left corner on the canvas, already offset by the pen and baseline.
  struct Bitmap {
    int x, y, width, rows, stride;  // stride: a multiple of 4, as pixman's a8 images need
    std::vector<uint8_t> coverage;
  };
  std::vector<Bitmap> bitmaps;

  // Returns false only when the FreeType library or the face cannot be made.
  bool Load() {
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library)) return false;
    if (FT_New_Face(library, kFont, 0, &face)) {
      FT_Done_FreeType(library);
      return false;
    }
    FT_Set_Char_Size(face, kPoints * 64, kPoints * 64, 96, 96);
    const FT_Size_Metrics& metrics = face->size->metrics;
    // Both metrics are in 26.6 units and the descender is negative. Their sum, divided by 64,
    // places the baseline below the top of the canvas.
    const int baseline = static_cast<int>((metrics.descender + metrics.height) / 64);
    int pen = 4;
    FT_UInt previous = 0;
    for (const char16_t* c = kSentence; *c; ++c) {
      const FT_UInt index = FT_Get_Char_Index(face, *c);
      // There is no kerning before the first glyph. If a character's index is 0, previous becomes
      // 0 and kerning is skipped before the next one as well.
      if (previous) {
        FT_Vector kerning;
        FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kerning);
        // Kerning and advance are in 26.6 units. Dividing by 64 truncates each to whole pixels, so
        // fractions never build up along the pen.
        pen += static_cast<int>(kerning.x / 64);
      }
      previous = index;
      FT_Load_Char(face, *c, FT_LOAD_RENDER);
      const FT_Bitmap& b = face->glyph->bitmap;
      // bitmap_top counts upward from the baseline, so subtracting it gives the row of the
      // bitmap's top on the canvas.
      Bitmap g{pen + face->glyph->bitmap_left,
               8 + baseline - face->glyph->bitmap_top,
               static_cast<int>(b.width),
               static_cast<int>(b.rows),
               static_cast<int>((b.width + 3) / 4 * 4),
               {}};
      // resize zero-fills, so the padding columns between width and stride have no coverage. For
      // example, a width of 9 gives a stride of 12.
      g.coverage.resize(static_cast<size_t>(g.stride) * g.rows);
      for (unsigned r = 0; r < b.rows; ++r)
        std::memcpy(g.coverage.data() + r * g.stride, b.buffer + r * b.pitch, b.width);
      bitmaps.push_back(std::move(g));
      pen += static_cast<int>(face->glyph->advance.x / 64);
    }
    // The bitmaps are already copied out, so FreeType can be shut down here.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
  }
};

// A reference: the bitmaps' coverage clipped and blended in the pen colour by a plain loop.
void StringRawBlit(benchmark::State& state) {
  Glyphs glyphs;
  if (!glyphs.Load()) {
    state.SkipWithError("no font");
    return;
  }
  Canvas canvas;
  surface_t& s = canvas.s;
  const uint32_t pen_colour = s.color;
  for (auto _ : state) {
    for (const Glyphs::Bitmap& g : glyphs.bitmaps) {
      // Clips each glyph to the canvas. A glyph fully outside gives x1 >= x2 or y1 >= y2, and its
      // loops do not run.
      const int x1 = std::max(g.x, 0), x2 = std::min(g.x + g.width, s.width);
      const int y1 = std::max(g.y, 0), y2 = std::min(g.y + g.rows, s.height);
      for (int y = y1; y < y2; ++y) {
        // Starts at the glyph column that falls on canvas column x1.
        const uint8_t* m = g.coverage.data() + (y - g.y) * g.stride + (x1 - g.x);
        uint8_t* d = s.pixels + (static_cast<size_t>(y) * s.width + x1) * 4;
        for (int x = x1; x < x2; ++x, ++m, d += 4) {
          const uint32_t a = *m;
          // Byte 0 takes the pen's low byte. For a = 255, d = 0 and the pen's 0x30: (255 * 48) >>
          // 8 = 47.
          d[0] = static_cast<uint8_t>(((255 - a) * d[0] + a * (pen_colour & 0xFF)) >> 8);
          d[1] = static_cast<uint8_t>(((255 - a) * d[1] + a * (pen_colour >> 8 & 0xFF)) >> 8);
          d[2] = static_cast<uint8_t>(((255 - a) * d[2] + a * (pen_colour >> 16 & 0xFF)) >> 8);
          // Full coverage gives an alpha of 255. Zero coverage gives d * 255 >> 8, which is one
          // less than d for any nonzero d.
          d[3] = static_cast<uint8_t>(((d[3] * (255 - a)) >> 8) + a);
        }
      }
    }
    benchmark::ClobberMemory();
  }
}

// A reference: the bitmaps as a8 masks of the pen colour composited by pixman.
void StringPixman(benchmark::State& state) {
  Glyphs glyphs;
  if (!glyphs.Load()) {
    state.SkipWithError("no font");
    return;
  }
  Canvas canvas;
  // pixman draws straight into the canvas's pixels, with a stride of 640 * 4 = 2560 bytes.
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, canvas.s.width, canvas.s.height,
                               reinterpret_cast<uint32_t*>(canvas.s.pixels), canvas.s.width * 4);
  const uint32_t pen = canvas.s.color;
  // pixman colours have 16-bit channels. Multiplying by 257 maps 255 to 65535, and alpha is always
  // opaque.
  const pixman_color_t colour = {static_cast<uint16_t>((pen >> 16 & 0xFF) * 257),
                                 static_cast<uint16_t>((pen >> 8 & 0xFF) * 257),
                                 static_cast<uint16_t>((pen & 0xFF) * 257), 0xFFFF};
  pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
  std::vector<pixman_image_t*> masks;
  // Each mask wraps a glyph's coverage without copying it. glyphs is declared first, so it
  // outlives the masks, which are unreferenced below.
  for (Glyphs::Bitmap& g : glyphs.bitmaps)
    masks.push_back(pixman_image_create_bits(
        PIXMAN_a8, g.width, g.rows, reinterpret_cast<uint32_t*>(g.coverage.data()), g.stride));
  for (auto _ : state) {
    for (size_t i = 0; i < masks.size(); ++i) {
      const Glyphs::Bitmap& g = glyphs.bitmaps[i];
      // OVER of the solid pen through the glyph's a8 mask, placed at the glyph's corner. pixman
      // clips to the destination.
      pixman_image_composite32(PIXMAN_OP_OVER, solid, masks[i], dst, 0, 0, 0, 0, g.x, g.y, g.width,
                               g.rows);
    }
    benchmark::ClobberMemory();
  }
  for (pixman_image_t* m : masks) pixman_image_unref(m);
  pixman_image_unref(solid);
  pixman_image_unref(dst);
}

// A new face that renders the whole Cyrillic block, then is released.
void CyrillicFaceZandril(benchmark::State& state) {
  // A new face each iteration, so the timing covers opening and rendering from cold.
  for (auto _ : state) {
    face_t* face = nullptr;
    if (!sf_face_create(&face, kFont, kPoints)) {
      state.SkipWithError("no font");
      break;
    }
    // 256 code points, 0x400 to 0x4FF.
    for (uint32_t code = 0x400; code < 0x500; ++code) sf_face_check(face, code);
    sf_face_release(&face);
  }
}

// The same with FreeType alone: open, size, render each glyph, close.
void CyrillicFaceFreeType(benchmark::State& state) {
  // The library is opened once, outside the timing. Only each face's open, size, render and close
  // are measured.
  FT_Library library;
  FT_Init_FreeType(&library);
  for (auto _ : state) {
    FT_Face face;
    if (FT_New_Face(library, kFont, 0, &face)) {
      state.SkipWithError("no font");
      break;
    }
    FT_Set_Char_Size(face, kPoints * 64, kPoints * 64, 96, 96);
    for (uint32_t code = 0x400; code < 0x500; ++code) {
      // A code point missing from the font loads glyph 0, which is rendered like the others.
      FT_Load_Char(face, code, FT_LOAD_RENDER);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
}

struct Pair {
  const char* name;
  void (*library)(benchmark::State&);
  void (*reference)(benchmark::State&);
  const char* reference_name;
  double goal;  // 0: none set
};

// Rows with the same name must be adjacent: main registers the library side only for the first of
// them.
const Pair kPairs[] = {
    {"png_load", PngLoadZandril, PngLoadLibpng, "libpng", 1.05},
    {"png_store", PngStoreZandril, PngStoreLibpng, "libpng", 1.05},
    {"bmp_store", BmpStoreZandril, BmpStoreRaw, "raw", 0},
    {"string_warm", StringZandril, StringRawBlit, "raw_blit", 1.2},
    {"string_warm", StringZandril, StringPixman, "freetype_pixman", 1.0},
    {"face_cyrillic_cold", CyrillicFaceZandril, CyrillicFaceFreeType, "freetype", 0},
};

}  // namespace

int main(int argc, char** argv) {
  // mkdtemp replaces the six X's in place, so the string must stay writable and keep its length.
  std::string pattern = (fs::temp_directory_path() / "zandril-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  bench_dir = pattern;
  png_path = (bench_dir / "picture.png").string();
  MakePicture();
  // Both PNG loaders read this file, written by the reference writer. If it cannot be written, the
  // program ends before registering anything.
  if (!StorePngDirectly(picture, png_path.c_str())) return 1;

  std::vector<bench::Ratio> ratios;
  // BMP loads over sizes whose 24-bit rows are padded or not, from a few cache lines to a
  // screen.
  const struct {
    int width, height;
  } bmp_sizes[] = {{16, 16},   {64, 64},     {255, 255},   {256, 256},
                   {512, 512}, {1024, 1024}, {1920, 1080}, {1919, 1079}};
  for (const int bits : {24, 32}) {
    for (const auto& size : bmp_sizes) {
      const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
      const std::string what = "bmp_load_" + std::to_string(bits) + "/" + name;
      const std::string path = (bench_dir / (name + "-" + std::to_string(bits) + ".bmp")).string();
      // Each file is written before registration, and remove_all deletes it with the folder.
      if (!WriteBmpFile(path, size.width, size.height, bits)) return 1;
      const std::string ours = what + "/zandril", theirs = what + "/raw";
      // path is bound as an extra argument, so each registration keeps its own file.
      benchmark::RegisterBenchmark(ours.c_str(), BmpLoadZandril, path)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(theirs.c_str(), BmpLoadRaw, path)->Unit(benchmark::kMicrosecond);
      ratios.push_back({what, ours, theirs, "raw", 1.3});
    }
  }
  for (const Pair& pair : kPairs) {
    const std::string ours = std::string(pair.name) + "/zandril";
    const std::string theirs = std::string(pair.name) + "/" + pair.reference_name;
    // A library side compared with two references runs once.
    if (&pair == kPairs || std::strcmp(pair.name, (&pair - 1)->name) != 0)
      benchmark::RegisterBenchmark(ours.c_str(), pair.library)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(theirs.c_str(), pair.reference)->Unit(benchmark::kMicrosecond);
    // The ratio entry is pushed for every row. Both string_warm rows name the same
    // "string_warm/zandril" run, so each is set against the one library timing.
    ratios.push_back({pair.name, ours, theirs, pair.reference_name, pair.goal});
  }
  const int result = bench::RunAndPrintRatios(argc, argv, ratios);
  // Released only after every run, since the store benchmarks read the picture.
  sf_release(&picture);
  fs::remove_all(bench_dir);
  return result;
}
