// Fonts through FreeType: one face per size, one rendered glyph per UTF-16 code unit, cached in
// a directly indexed table and blitted from there.
#include "zandril/face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "regular_file.h"
#include "report.h"

FT_Library ft_library = nullptr;

namespace {

bool freetype_initialized = false;

// LCD coverage is smoothed over five subpixels; the weights sum to 253.
constexpr int32_t fir_filter[5] = {28, 56, 85, 56, 28};

// Stands in for a code unit whose glyph cannot be prepared.
constexpr uint32_t kSubstitute = u'?';

struct Resolution {
  FT_UInt x;
  FT_UInt y;
};

// The library has no screen to ask (fonts must work without a display), so every face is sized
// for the usual desktop resolution.
Resolution ScreenResolution() { return {96, 96}; }

void AbandonFace(face_t** handle) {
  std::free(*handle);
  *handle = nullptr;
}

// Prints the strikes of a bitmap-only font and returns the one listed at the requested size,
// else the first.
FT_Int ChooseStrike(FT_Face face, int32_t size) {
  std::printf("face_create(): available sizes(%i): ", face->num_fixed_sizes);
  std::fflush(stdout);
  FT_Int chosen = -1;
  for (FT_Int i = 0; i < face->num_fixed_sizes; ++i) {
    const long points = face->available_sizes[i].size / 64;
    std::printf(i ? ", %li" : "%li", points);
    std::fflush(stdout);
    if (chosen < 0 && points == size) chosen = i;
  }
  std::printf(".\n");
  std::fflush(stdout);
  return chosen < 0 ? 0 : chosen;
}

// A strike is drawn for the resolution its font was made for, which need not be the screen's:
// it is taken as it is, while outlines are scaled to the size at the screen's resolution.
FT_Error SetSize(FT_Face face, int32_t size) {
  if (FT_HAS_FIXED_SIZES(face) && !FT_IS_SCALABLE(face))
    return FT_Select_Size(face, ChooseStrike(face, size));
  const Resolution dpi = ScreenResolution();
  const FT_F26Dot6 char_size = static_cast<FT_F26Dot6>(size) * 64;
  return FT_Set_Char_Size(face, char_size, char_size, dpi.x, dpi.y);
}

void CloseMappedFont(FT_Stream stream) {
  ::munmap(stream->descriptor.pointer, stream->size);
  std::free(stream);
}

// Face index 0 of a font file, read from a mapping of the file as FreeType would read it by its
// path, but only once the file is known to be a regular one.
FT_Error OpenFace(const char* path, FT_Face* face) {
  off_t size = 0;
  const int fd = zandril::OpenRegularDescriptor(path, false, &size);
  if (fd < 0) return FT_Err_Cannot_Open_Resource;
  void* mapping = size > 0
                      ? ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0)
                      : MAP_FAILED;
  ::close(fd);
  if (mapping == MAP_FAILED) return FT_Err_Cannot_Open_Stream;
  auto* stream = static_cast<FT_Stream>(std::calloc(1, sizeof(FT_StreamRec)));
  if (!stream) {
    ::munmap(mapping, static_cast<size_t>(size));
    return FT_Err_Out_Of_Memory;
  }
  stream->base = static_cast<unsigned char*>(mapping);
  stream->size = static_cast<unsigned long>(size);
  stream->descriptor.pointer = mapping;
  stream->close = CloseMappedFont;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  // FreeType closes the stream when the face is done, and on a failure here.
  return FT_Open_Face(ft_library, &args, 0, face);
}

// Row r of a bitmap counted from the top, whichever way its rows run in memory.
const uint8_t* BitmapRow(const FT_Bitmap& bitmap, unsigned r) {
  if (bitmap.pitch >= 0) return bitmap.buffer + static_cast<size_t>(r) * bitmap.pitch;
  return bitmap.buffer + static_cast<size_t>(bitmap.rows - 1 - r) * -bitmap.pitch;
}

// Smooths one row of subpixels in place; the result lands two subpixels to the right.
void FilterLcdRow(uint8_t* row, size_t length) {
  int32_t before[4] = {};  // unfiltered v(p - 1) ... v(p - 4)
  for (size_t p = 0; p < length; ++p) {
    const int32_t v = row[p];
    const int32_t sum = fir_filter[0] * v + fir_filter[1] * before[0] + fir_filter[2] * before[1] +
                        fir_filter[3] * before[2] + fir_filter[4] * before[3];
    before[3] = before[2];
    before[2] = before[1];
    before[1] = before[0];
    before[0] = v;
    row[p] = static_cast<uint8_t>(sum >> 8);
  }
}

void CopyBitmap(const FT_Bitmap& bitmap, surface_t* glyph) {
  const size_t row_bytes = static_cast<size_t>(glyph->width) * static_cast<size_t>(glyph->bpp);
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    const uint8_t* source = BitmapRow(bitmap, r);
    uint8_t* target = glyph->pixels + r * row_bytes;
    switch (bitmap.pixel_mode) {
      case FT_PIXEL_MODE_MONO:
        for (int32_t x = 0; x < glyph->width; ++x) {
          target[x] = (source[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
        }
        break;
      case FT_PIXEL_MODE_GRAY:
        std::memcpy(target, source, row_bytes);
        break;
      default:  // LCD: the glyph row is one pixel longer than the bitmap row
        std::memcpy(target, source, bitmap.width);
        FilterLcdRow(target, row_bytes);
        break;
    }
  }
}

// The glyph of a code unit, or of "?" when that one cannot be prepared; null when neither can.
const glyph_t* ChooseGlyph(face_t* f, uint32_t code) {
  if (sf_face_check(f, code)) return f->glyphs[code];
  if (sf_face_check(f, kSubstitute)) return f->glyphs[kSubstitute];
  return nullptr;
}

// Kerning of the pairs a face has met, so that measuring and drawing the same text ask FreeType
// once per pair. Direct-mapped by the two code units; hung on the FreeType face's client slot and
// freed with it. A face without it (its allocation failed) asks FreeType every time.
struct KerningCache {
  struct Entry {
    uint32_t pair;  // previous << 16 | code; 0 is no pair, since a zero unit ends every string
    int32_t pixels;
  };
  static constexpr int kBits = 12;
  Entry entries[1 << kBits];
};

void FreeKerningCache(void* object) { std::free(static_cast<FT_Face>(object)->generic.data); }

KerningCache* KerningCacheOf(FT_Face face) {
  if (!face->generic.data) {
    face->generic.data = std::calloc(1, sizeof(KerningCache));
    face->generic.finalizer = FreeKerningCache;
  }
  return static_cast<KerningCache*>(face->generic.data);
}

int32_t Kerning(const face_t* f, char16_t previous, char16_t code) {
  if (!FT_HAS_KERNING(f->face)) return 0;
  const uint32_t pair = static_cast<uint32_t>(previous) << 16 | code;
  KerningCache* cache = KerningCacheOf(f->face);
  KerningCache::Entry* entry =
      cache ? &cache->entries[(pair * 2654435761u) >> (32 - KerningCache::kBits)] : nullptr;
  if (entry && entry->pair == pair) return entry->pixels;
  FT_Vector kerning{};
  if (FT_Get_Kerning(f->face, FT_Get_Char_Index(f->face, previous),
                     FT_Get_Char_Index(f->face, code), FT_KERNING_DEFAULT, &kerning) != 0) {
    kerning.x = 0;
  }
  const auto pixels = static_cast<int32_t>(kerning.x / 64);
  if (entry) *entry = {pair, pixels};
  return pixels;
}

int32_t GlyphWidth(const glyph_t* g) { return std::max(g->advance_x, g->surface.width); }

int32_t LineHeight(const face_t* f) {
  return static_cast<int32_t>(f->face->size->metrics.height / 64);
}

int32_t TextLength(const char16_t* text, int32_t length) {
  if (length != 0) return length;
  const size_t units = std::char_traits<char16_t>::length(text);
  return static_cast<int32_t>(std::min<size_t>(units, INT32_MAX));
}

}  // namespace

ZANDRIL_API int32_t sf_face_create(face_t** handle, const char* path, int32_t size) {
  *handle = static_cast<face_t*>(std::calloc(1, sizeof(face_t)));
  if (!*handle) {
    Z_FAIL("malloc");
    Z_EXIT();
    return 0;
  }
  if (!freetype_initialized) {
    if (FT_Init_FreeType(&ft_library) != 0) {
      Z_FAIL("FT_Init_FreeType");
      AbandonFace(handle);
      Z_EXIT();
      return 0;
    }
    freetype_initialized = true;
  }
  FT_Face face = nullptr;
  if (OpenFace(path, &face) != 0) {
    Z_FAIL("FT_New_Face");
    AbandonFace(handle);
    Z_EXIT();
    return 0;
  }
  if (SetSize(face, size) != 0) {
    Z_FAIL("FT_Set_Char_Size");
    FT_Done_Face(face);
    AbandonFace(handle);
    Z_EXIT();
    return 0;
  }
  FT_Matrix identity{0x10000, 0, 0, 0x10000};
  FT_Vector origin{0, 0};
  FT_Set_Transform(face, &identity, &origin);
  (*handle)->face = face;
  return 1;
}

ZANDRIL_API void sf_face_release(face_t** handle) {
  face_t* f = *handle;
  FT_Done_Face(f->face);
  for (glyph_t* g : f->glyphs) {
    if (!g) continue;
    sf_release(&g->surface);
    std::free(g);
  }
  std::free(f);
  *handle = nullptr;
}

ZANDRIL_API int32_t sf_face_check(face_t* f, uint32_t code) {
  if (code > 0xFFFF) return 0;
  if (f->glyphs[code]) return 1;
  FT_Int32 flags = FT_LOAD_RENDER;
  if (f->lcd) flags |= FT_LOAD_TARGET_LCD;
  if (f->mono) flags |= FT_LOAD_TARGET_MONO;
  if (f->autohint) flags |= FT_LOAD_FORCE_AUTOHINT;

  glyph_t* g = static_cast<glyph_t*>(std::calloc(1, sizeof(glyph_t)));
  if (!g) {
    Z_FAIL("malloc");
    Z_EXIT();
    return 0;
  }
  f->glyphs[code] = g;
  const char* failure = nullptr;
  if (FT_Load_Char(f->face, code, flags) != 0) {
    failure = "FT_Load_Char";
  } else {
    const FT_GlyphSlot slot = f->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    int32_t width = static_cast<int32_t>(bitmap.width);
    int32_t bpp = 1;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_LCD) {
      bpp = 3;
      width = width / 3 + 1;
    } else if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
      failure = "unsupported pixel mode";
    }
    if (!failure && !sf_create(&g->surface, width, static_cast<int32_t>(bitmap.rows), bpp)) {
      failure = "";
    }
    if (!failure) {
      const FT_Size_Metrics& metrics = f->face->size->metrics;
      g->left = slot->bitmap_left;
      g->top = static_cast<int32_t>((metrics.descender + metrics.height) / 64) - slot->bitmap_top;
      g->advance_x = static_cast<int32_t>(slot->advance.x / 64);
      g->advance_y = static_cast<int32_t>(slot->advance.y / 64);
      // A glyph may come with a box but no bitmap (a bitmap font's glyph cut short): its
      // coverage stays empty.
      if (g->surface.pixels && bitmap.buffer) CopyBitmap(bitmap, &g->surface);
    }
  }
  if (failure) {
    Z_FAIL(failure);
    sf_release(&g->surface);
    std::free(g);
    f->glyphs[code] = nullptr;
    Z_EXIT();
    return 0;
  }
  if (f->callback) f->callback(g);
  sf_strip(&g->surface);
  return 1;
}

ZANDRIL_API int32_t sf_face_width(face_t* f, const char16_t* text, int32_t length) {
  const int32_t n = TextLength(text, length);
  int32_t total = 0;
  bool measured = false;
  for (int32_t i = 0; i < n && text[i] != 0; ++i) {
    const glyph_t* g = ChooseGlyph(f, text[i]);
    if (!g) continue;
    if (i > 0) total += Kerning(f, text[i - 1], text[i]);
    total += GlyphWidth(g) + f->spacing;
    measured = true;
  }
  return measured ? total - f->spacing : 0;
}

ZANDRIL_API int32_t sf_face_height(face_t* f) { return LineHeight(f); }

ZANDRIL_API int32_t sf_face_width_glyph(face_t* f, uint32_t code) {
  if (!sf_face_check(f, code)) return 0;
  return GlyphWidth(f->glyphs[code]);
}

ZANDRIL_API void sf_face_string(face_t* f, surface_t* dst, const char16_t* text, int32_t length,
                                int32_t x, int32_t y) {
  const int32_t n = TextLength(text, length);
  // Measuring also prepares the glyphs of the whole text, even past where drawing stops; with
  // no horizontal anchor that is all it is wanted for, and the kerning is left out.
  int32_t width = 0;
  if (dst->anchor_x != 0) {
    width = sf_face_width(f, text, n);
  } else {
    for (int32_t i = 0; i < n && text[i] != 0; ++i) ChooseGlyph(f, text[i]);
  }
  const auto ox = static_cast<int32_t>(std::floor(dst->anchor_x * static_cast<float>(width)));
  const auto oy =
      static_cast<int32_t>(std::floor(dst->anchor_y * static_cast<float>(LineHeight(f))));
  dst->anchor_x = 0;
  dst->anchor_y = 0;
  if (text[0] == 0 || n <= 0) return;
  int32_t pen_x = x - ox;
  int32_t pen_y = y - oy;
  for (int32_t i = 0; i < n && text[i] != 0; ++i) {
    const glyph_t* g = ChooseGlyph(f, text[i]);
    if (!g) continue;
    if (i > 0) pen_x += Kerning(f, text[i - 1], text[i]);
    sf_blend(dst, &g->surface, nullptr, pen_x + g->left, pen_y + g->top, nullptr);
    pen_x += g->advance_x + f->spacing;
    if (pen_x >= dst->width) break;
    pen_y -= g->advance_y;
    if (pen_y >= dst->height) break;
  }
}

ZANDRIL_API void sf_face_glyph(face_t* f, surface_t* dst, uint32_t code, int32_t x, int32_t y) {
  uint32_t chosen = code;
  if (!sf_face_check(f, chosen)) {
    chosen = kSubstitute;
    if (!sf_face_check(f, chosen)) return;
  }
  const glyph_t* g = f->glyphs[chosen];
  const auto ox = static_cast<int32_t>(
      std::floor(dst->anchor_x * static_cast<float>(sf_face_width_glyph(f, chosen))));
  const auto oy =
      static_cast<int32_t>(std::floor(dst->anchor_y * static_cast<float>(LineHeight(f))));
  dst->anchor_x = 0;
  dst->anchor_y = 0;
  sf_blend(dst, &g->surface, nullptr, x - ox + g->left, y - oy + g->top, nullptr);
}
