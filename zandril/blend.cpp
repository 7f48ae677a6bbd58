#include <cmath>
#include <cstring>

#include "blend.h"
#include "zandril/surface.h"

#include <cwchar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

using zandril::BlendStep;
using zandril::HasPixels;
using zandril::PixelAt;

namespace {

#if defined(__x86_64__)
bool HasAvx2() {
  static const bool present = __builtin_cpu_supports("avx2");
  return present;
}

#endif

bool Inside(const surface_t* s, const rect_t& r) {
  return r.x1 >= 0 && r.y1 >= 0 && r.x1 <= r.x2 && r.y1 <= r.y2 && r.x2 <= s->width &&
         r.y2 <= s->height;
}

// Blenders are exported, so a caller may hand them anything: only matching, in-bounds
// rectangles on surfaces with pixels are drawn.
bool CanBlend(const surface_t* dst, const rect_t& d, const surface_t* src, const rect_t& s) {
  return HasPixels(dst) && HasPixels(src) && Inside(dst, d) && Inside(src, s) &&
         d.x2 - d.x1 == s.x2 - s.x1 && d.y2 - d.y1 == s.y2 - s.y1;
}

// Walks the rectangles row by row and hands each run of pixels that the source's skip map
// does not jump over to row(dst pixel, src pixel, count).
template <class Row>
void Traverse(surface_t* dst, const rect_t& d, const surface_t* src, const rect_t& s, Row row) {
  const int32_t w = d.x2 - d.x1;
  const size_t dunit = static_cast<size_t>(dst->bpp);
  const size_t sunit = static_cast<size_t>(src->bpp);
  for (int32_t r = 0; r < d.y2 - d.y1; ++r) {
    uint8_t* dp = PixelAt(dst, d.x1, d.y1 + r);
    const uint8_t* sp = PixelAt(src, s.x1, s.y1 + r);
    if (!src->strip) {
      row(dp, sp, w);
      continue;
    }
    const uint8_t* map =
        src->strip + static_cast<size_t>(s.y1 + r) * static_cast<size_t>(src->width) + s.x1;
    int32_t start = 0;
    int32_t i = 0;
    auto flush = [&](int32_t end) {
      if (end > start) row(dp + start * dunit, sp + start * sunit, end - start);
    };
    while (i < w) {
      const uint8_t skip = map[i];
      if (skip) {
        flush(i);
        i += skip;
        start = i;
        if (i >= w) break;
      }
      ++i;  // the pixel landed on is drawn without consulting the map again
    }
    flush(w);
  }
}

// How sf_blend_4b4b treats the source under the pen: as it is, alpha scaled, or every
// channel scaled. The scale of a channel kept as it is is 256, since (v * 256) >> 8 == v.
// The form of the row code is chosen once per call.
struct Modulation {
  bool plain;
  uint16_t scale[4];  // b, g, r, a
  bool avx2;
};

Modulation PenModulation(uint32_t pen) {
  const uint16_t pa = static_cast<uint16_t>(pen >> 24);
  Modulation m = {false,
                  {static_cast<uint16_t>(pen & 0xFF), static_cast<uint16_t>((pen >> 8) & 0xFF),
                   static_cast<uint16_t>((pen >> 16) & 0xFF), pa},
                  false};
  if (pen == 0xFFFFFFFFu)
    m = {true, {256, 256, 256, 256}, false};
  else if ((pen & 0xFFFFFFu) == 0xFFFFFFu)
    m = {false, {256, 256, 256, pa}, false};
#if defined(__x86_64__)
  m.avx2 = HasAvx2();
#endif
  return m;
}

#if defined(__x86_64__)
// Four pixels of each 128-bit half in 16-bit lanes, the arithmetic of the SSE2 form below.
__attribute__((target("avx2"))) __m256i Over16Avx2(__m256i dst, __m256i src, __m256i scale,
                                                   bool plain) {
  const __m256i alpha_lanes = _mm256_set1_epi64x(static_cast<int64_t>(0xFFFF000000000000ull));
  if (!plain) src = _mm256_srli_epi16(_mm256_mullo_epi16(src, scale), 8);
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, 0xFF), 0xFF);
  const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  const __m256i colour = _mm256_andnot_si256(alpha_lanes, src);
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(dst, keep), _mm256_mullo_epi16(colour, a));
  return _mm256_add_epi16(_mm256_srli_epi16(t, 8), _mm256_and_si256(a, alpha_lanes));
}

// Eight pixels a step; returns the number of pixels done.
__attribute__((target("avx2"))) int32_t OverRowAvx2(uint8_t* d, const uint8_t* s, int32_t n,
                                                    const Modulation& m) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i scale = _mm256_set1_epi64x(
      static_cast<int64_t>(uint64_t{m.scale[0]} | uint64_t{m.scale[1]} << 16 |
                           uint64_t{m.scale[2]} << 32 | uint64_t{m.scale[3]} << 48));
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * i));
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 4 * i));
    const __m256i lo =
        Over16Avx2(_mm256_unpacklo_epi8(dv, zero), _mm256_unpacklo_epi8(sv, zero), scale, m.plain);
    const __m256i hi =
        Over16Avx2(_mm256_unpackhi_epi8(dv, zero), _mm256_unpackhi_epi8(sv, zero), scale, m.plain);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}

// The translucent fill's arithmetic of BlendRow below, eight pixels a step.
__attribute__((target("avx2"))) size_t BlendRowAvx2(uint8_t* d, size_t n, __m128i keep, __m128i add,
                                                    __m128i post) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i keep2 = _mm256_broadcastsi128_si256(keep), add2 = _mm256_broadcastsi128_si256(add),
                post2 = _mm256_broadcastsi128_si256(post);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 4 * i));
    const __m256i lo = _mm256_unpacklo_epi8(dv, zero), hi = _mm256_unpackhi_epi8(dv, zero);
    const __m256i blo = _mm256_add_epi16(
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(lo, keep2), add2), 8), post2);
    const __m256i bhi = _mm256_add_epi16(
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(hi, keep2), add2), 8), post2);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * i), _mm256_packus_epi16(blo, bhi));
  }
  return i;
}
#endif

void OverRow(uint8_t* d, const uint8_t* s, int32_t n, const Modulation& m) {
  int32_t i = 0;
#if defined(__x86_64__)
  if (m.avx2) i = OverRowAvx2(d, s, n, m);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i alpha_lanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i scale =
      _mm_set_epi16(static_cast<int16_t>(m.scale[3]), static_cast<int16_t>(m.scale[2]),
                    static_cast<int16_t>(m.scale[1]), static_cast<int16_t>(m.scale[0]),
                    static_cast<int16_t>(m.scale[3]), static_cast<int16_t>(m.scale[2]),
                    static_cast<int16_t>(m.scale[1]), static_cast<int16_t>(m.scale[0]));
  // Two pixels in 16-bit lanes: every product stays below 65536.
  auto over = [&](__m128i dst, __m128i src) {
    if (!m.plain) src = _mm_srli_epi16(_mm_mullo_epi16(src, scale), 8);
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
    const __m128i keep = _mm_sub_epi16(full, a);
    const __m128i colour = _mm_andnot_si128(alpha_lanes, src);
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(dst, keep), _mm_mullo_epi16(colour, a));
    return _mm_add_epi16(_mm_srli_epi16(t, 8), _mm_and_si128(a, alpha_lanes));
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
    const __m128i lo = over(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero));
    const __m128i hi = over(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    const uint8_t* sp = s + 4 * i;
    if (m.plain) {
      BlendStep(d + 4 * i, sp[0], sp[1], sp[2], sp[3]);
    } else {
      BlendStep(d + 4 * i, (sp[0] * m.scale[0]) >> 8, (sp[1] * m.scale[1]) >> 8,
                (sp[2] * m.scale[2]) >> 8, (sp[3] * m.scale[3]) >> 8);
    }
  }
}

// Pen colour with a constant alpha a, 0 < a < 255.
void BlendRow(uint8_t* d, size_t n, uint32_t pen, uint32_t a, [[maybe_unused]] bool avx2) {
  const uint32_t b = pen & 0xFF;
  const uint32_t g = (pen >> 8) & 0xFF;
  const uint32_t r = (pen >> 16) & 0xFF;
  size_t i = 0;
#if defined(__SSE2__)
  // d * (255 - a) + (a * colour, or 0 for alpha), >> 8, + (0, or a for alpha).
  const __m128i zero = _mm_setzero_si128();
  const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(255 - a));
  const auto ab = static_cast<int16_t>(a * b), ag = static_cast<int16_t>(a * g),
             ar = static_cast<int16_t>(a * r);
  const __m128i add = _mm_set_epi16(0, ar, ag, ab, 0, ar, ag, ab);
  const auto aa = static_cast<int16_t>(a);
  const __m128i post = _mm_set_epi16(aa, 0, 0, 0, aa, 0, 0, 0);
  auto blend = [&](__m128i v) {
    return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(v, keep), add), 8), post);
  };
#if defined(__x86_64__)
  if (avx2) i = BlendRowAvx2(d, n, keep, add, post);
#endif
  for (; i + 4 <= n; i += 4) {
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
    const __m128i lo = blend(_mm_unpacklo_epi8(dv, zero));
    const __m128i hi = blend(_mm_unpackhi_epi8(dv, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) BlendStep(d + 4 * i, b, g, r, a);
}

// The C library's wide-character fill is a vectorised store of 32-bit words.
void StoreRow(uint8_t* d, size_t n, uint32_t pen) {
  static_assert(sizeof(wchar_t) == 4);
  std::wmemset(reinterpret_cast<wchar_t*>(d), static_cast<wchar_t>(pen), n);
}

}  // namespace

ZANDRIL_API int32_t sf_blend(surface_t* dst, const surface_t* src, const rect_t* src_rect,
                             int32_t x, int32_t y, sf_blender_t blender) {
  const rect_t full = {0, 0, dst->width, dst->height};
  const rect_t sfull = {0, 0, src->width, src->height};
  const rect_t& srect = src_rect ? *src_rect : sfull;
  // The shift is floor(size * anchor) in single precision; a position pushed beyond the 32-bit
  // range is equally invisible at the range's end.
  auto anchored = [](int32_t pos, int64_t size, float anchor) {
    const float shift = std::floor(static_cast<float>(size) * anchor);
    if (std::isnan(shift)) return pos;
    const double moved = static_cast<double>(pos) - static_cast<double>(shift);
    if (moved <= INT32_MIN) return static_cast<int32_t>(INT32_MIN);
    if (moved >= INT32_MAX) return static_cast<int32_t>(INT32_MAX);
    return static_cast<int32_t>(moved);
  };
  const int32_t ax = anchored(x, int64_t{srect.x2} - srect.x1, dst->anchor_x);
  const int32_t ay = anchored(y, int64_t{srect.y2} - srect.y1, dst->anchor_y);
  dst->anchor_x = 0;
  dst->anchor_y = 0;
  rect_t out[2];
  if (!sf_clip(out, &full, dst->clip ? dst->clip : &full, &sfull, &srect, ax, ay)) return 0;
  if (!blender) {
    if (dst->bpp != 4) return 0;
    switch (src->bpp) {
      case 4:
        blender = sf_blend_4b4b;
        break;
      case 1:
        blender = sf_blend_4b1b;
        break;
      case 3:
        blender = sf_blend_4b3b;
        break;
      default:
        return 0;
    }
  }
  blender(dst, out[0], src, out[1]);
  return 1;
}

ZANDRIL_API void sf_blend_4b4b(surface_t* dst, rect_t drect, const surface_t* src, rect_t srect) {
  if (dst->bpp != 4 || src->bpp != 4 || !CanBlend(dst, drect, src, srect) ||
      (dst->color >> 24) == 0)
    return;
  const Modulation m = PenModulation(dst->color);
  Traverse(dst, drect, src, srect,
           [&](uint8_t* d, const uint8_t* s, int32_t n) { OverRow(d, s, n, m); });
}

ZANDRIL_API void sf_blend_4b1b(surface_t* dst, rect_t drect, const surface_t* src, rect_t srect) {
  const uint32_t pen = dst->color;
  const uint32_t pa = pen >> 24;
  if (dst->bpp != 4 || src->bpp != 1 || !CanBlend(dst, drect, src, srect) || pa == 0) return;
  const uint32_t b = pen & 0xFF, g = (pen >> 8) & 0xFF, r = (pen >> 16) & 0xFF;
  Traverse(dst, drect, src, srect, [&](uint8_t* d, const uint8_t* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
      BlendStep(d + 4 * i, b, g, r, pa == 255 ? s[i] : (s[i] * pa) >> 8);
  });
}

ZANDRIL_API void sf_blend_4b3b(surface_t* dst, rect_t drect, const surface_t* src, rect_t srect) {
  const uint32_t pen = dst->color;
  const uint32_t pa = pen >> 24;
  if (dst->bpp != 4 || src->bpp != 3 || !CanBlend(dst, drect, src, srect) || pa == 0) return;
  const uint32_t b = pen & 0xFF, g = (pen >> 8) & 0xFF, r = (pen >> 16) & 0xFF;
  Traverse(dst, drect, src, srect, [&](uint8_t* d, const uint8_t* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i, d += 4, s += 3) {
      const uint32_t mr = (s[0] * pa) >> 8, mg = (s[1] * pa) >> 8, mb = (s[2] * pa) >> 8;
      d[2] = static_cast<uint8_t>(((255 - mr) * d[2] + mr * r) >> 8);
      d[1] = static_cast<uint8_t>(((255 - mg) * d[1] + mg * g) >> 8);
      d[0] = static_cast<uint8_t>(((255 - mb) * d[0] + mb * b) >> 8);
      d[3] = 255;
    }
  });
}

ZANDRIL_API void sf_blend_copy(surface_t* dst, rect_t drect, const surface_t* src, rect_t srect) {
  // memmove: a surface may be blitted onto itself, the runs of one row overlapping.
  if (dst->bpp != src->bpp || !CanBlend(dst, drect, src, srect)) return;
  const size_t unit = static_cast<size_t>(dst->bpp);
  Traverse(dst, drect, src, srect, [&](uint8_t* d, const uint8_t* s, int32_t n) {
    std::memmove(d, s, unit * static_cast<size_t>(n));
  });
}

ZANDRIL_API int32_t sf_fill(surface_t* surface, const rect_t* r) {
  if (surface->bpp != 4 || !surface->pixels) return 0;
  const rect_t full = {0, 0, surface->width, surface->height};
  rect_t c = surface->clip ? *surface->clip : full;
  if (!sf_rect_clip(&full, &c)) return 0;
  rect_t area = r ? *r : full;
  if (!sf_rect_clip(&c, &area)) return 0;
  const uint32_t pen = surface->color;
  const uint32_t a = pen >> 24;
  if (a == 0) return 0;
#if defined(__x86_64__)
  const bool avx2 = HasAvx2();
#else
  const bool avx2 = false;
#endif
  const size_t w = static_cast<size_t>(area.x2 - area.x1);
  // Rows that span the whole surface are one block.
  const bool whole_rows = w == static_cast<size_t>(surface->width);
  const int32_t rows = whole_rows ? 1 : area.y2 - area.y1;
  const size_t n = whole_rows ? w * static_cast<size_t>(area.y2 - area.y1) : w;
  for (int32_t y = 0; y < rows; ++y) {
    uint8_t* d = PixelAt(surface, area.x1, area.y1 + y);
    if (a == 255) {
      StoreRow(d, n, pen);
    } else {
      BlendRow(d, n, pen, a, avx2);
    }
  }
  return 1;
}
