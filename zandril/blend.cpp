#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "box.h"
#include "pixel_address.h"
#include "simd.h"
#include "zandril/surface.h"

#include <cwchar>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define ZANDRIL_AVX2 __attribute__((target("avx2")))
// A row of AVX2 code, inlined into the AVX2 walk of the rows.
#define ZANDRIL_AVX2_ROW __attribute__((target("avx2"), always_inline))
#endif
// The row code the AVX2 rows share with the narrower ones is always inlined, so that it is built
// for the caller's instruction set: reached by a call, it may be entered with the upper halves
// of the vector registers in use (a tail call leaves them so), and then legacy vector code runs
// at half speed in this blit and in every caller after it until they are cleared.
#define ZANDRIL_ROW_CODE inline __attribute__((always_inline))

using zandril::BlendStep;
using zandril::HasPixels;
using zandril::PixelAt;
using zandril::Simd;
using zandril::SimdLevel;

namespace {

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

// The first non-zero byte of map[i, w), or w.
ZANDRIL_ROW_CODE int32_t NextSkip(const uint8_t* map, int32_t i, int32_t w) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const auto set_bits = [&](int32_t at) __attribute__((always_inline)) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(map + at));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) & 0xFFFFu;
  };
  if (i + 16 <= w) {
    if (const unsigned set = set_bits(i)) return i + __builtin_ctz(set);
    i += 16;
  }
  // A long run of zeros (all of an opaque picture's map) 64 bytes at a time, the bytes of each
  // load of 16 together.
  const auto load = [&](int32_t at) __attribute__((always_inline)) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(map + at));
  };
  for (; i + 64 <= w; i += 64) {
    const __m128i any =
        _mm_or_si128(_mm_or_si128(load(i), load(i + 16)), _mm_or_si128(load(i + 32), load(i + 48)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) != 0xFFFF) break;
  }
  for (; i + 16 <= w; i += 16)
    if (const unsigned set = set_bits(i)) return i + __builtin_ctz(set);
  // The rest by the window that ends with the row, from i on.
  if (i < w && w >= 16) {
    const unsigned set = set_bits(w - 16) >> (i - (w - 16));
    return set ? i + __builtin_ctz(set) : w;
  }
#endif
  while (i < w && map[i] == 0) ++i;
  return i;
}

// Whether the map of a row of w >= 16 pixels counts down as sf_strip builds it, each byte that is
// not zero followed by one less within the row: then every jump lands on a zero, and the pixels
// drawn are exactly those whose bytes are zero. Each window of 16 bytes is compared with itself
// moved by one, so that no byte past the row is read.
ZANDRIL_ROW_CODE bool CountsDown(const uint8_t* map, int32_t w) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
  __m128i ok = _mm_cmpeq_epi8(zero, zero);
  const auto window = [&](int32_t at) __attribute__((always_inline)) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(map + at));
    const __m128i follows = _mm_cmpeq_epi8(_mm_sub_epi8(a, _mm_srli_si128(a, 1)), one);
    ok = _mm_and_si128(ok, _mm_or_si128(_mm_cmpeq_epi8(a, zero), follows));
  };
  int32_t at = 0;
  for (; at + 16 <= w; at += 15) window(at);
  if (at < w - 1) window(w - 16);  // the pairs it has checked already are checked again
  return (_mm_movemask_epi8(ok) & 0x7FFF) == 0x7FFF;  // the last byte of a window has no next
#else
  for (int32_t i = 0; i + 1 < w; ++i)
    if (map[i] != 0 && map[i + 1] != static_cast<uint8_t>(map[i] - 1)) return false;
  return true;
#endif
}

#include "traverse.inc"

#if defined(__x86_64__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
#include "traverse.inc"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

// What the row code needs of the pen: its channels, and for 4-byte sources the factor of each
// channel (256 for a channel kept as it is, since (v * 256) >> 8 == v).
struct Pen {
  uint32_t b, g, r, a;
  uint16_t scale[4];  // b, g, r, a
};

Pen MakePen(uint32_t colour) {
  Pen p = {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, colour >> 24, {}};
  const bool white = (colour & 0xFFFFFFu) == 0xFFFFFFu;
  p.scale[0] = static_cast<uint16_t>(white ? 256 : p.b);
  p.scale[1] = static_cast<uint16_t>(white ? 256 : p.g);
  p.scale[2] = static_cast<uint16_t>(white ? 256 : p.r);
  p.scale[3] = static_cast<uint16_t>(colour == 0xFFFFFFFFu ? 256 : p.a);
  return p;
}

// The per-pixel formula a row draws.
enum class Formula {
  kOver,         // 4-byte source as it is
  kOverAlpha,    // 4-byte source, alpha scaled by the pen's
  kOverColour,   // 4-byte source, every channel scaled by the pen's
  kMask,         // 1-byte coverage as the alpha of an opaque pen
  kMaskScaled,   // 1-byte coverage scaled by the pen's alpha
  kCover,        // 3-byte red, green, blue coverage under an opaque pen
  kCoverScaled,  // 3-byte red, green, blue coverage scaled by the pen's alpha
};

constexpr size_t SourceUnit(Formula f) {
  return f == Formula::kMask || f == Formula::kMaskScaled     ? 1
         : f == Formula::kCover || f == Formula::kCoverScaled ? 3
                                                              : 4;
}

template <Formula F>
ZANDRIL_ROW_CODE void PixelScalar(uint8_t* d, const uint8_t* s, const Pen& p) {
  if constexpr (F == Formula::kOver) {
    BlendStep(d, s[0], s[1], s[2], s[3]);
  } else if constexpr (F == Formula::kOverAlpha || F == Formula::kOverColour) {
    BlendStep(d, (s[0] * p.scale[0]) >> 8, (s[1] * p.scale[1]) >> 8, (s[2] * p.scale[2]) >> 8,
              (s[3] * p.scale[3]) >> 8);
  } else if constexpr (F == Formula::kMask) {
    BlendStep(d, p.b, p.g, p.r, s[0]);
  } else if constexpr (F == Formula::kMaskScaled) {
    BlendStep(d, p.b, p.g, p.r, (s[0] * p.a) >> 8);
  } else {
    const uint32_t mr = (s[0] * p.a) >> 8, mg = (s[1] * p.a) >> 8, mb = (s[2] * p.a) >> 8;
    d[2] = static_cast<uint8_t>(((255 - mr) * d[2] + mr * p.r) >> 8);
    d[1] = static_cast<uint8_t>(((255 - mg) * d[1] + mg * p.g) >> 8);
    d[0] = static_cast<uint8_t>(((255 - mb) * d[0] + mb * p.b) >> 8);
    d[3] = 255;
  }
}

// Pixels [i, n) one at a time.
template <Formula F>
ZANDRIL_ROW_CODE void TailScalar(uint8_t* d, const uint8_t* s, int32_t i, int32_t n, const Pen& p) {
  for (; i < n; ++i) PixelScalar<F>(d + 4 * i, s + SourceUnit(F) * i, p);
}

// Runs this long have their vector stores aligned: a store across two cache lines costs about
// two, and a large picture's rows start 16 bytes into a page.
constexpr int32_t kAlignedFrom = 64;

// Facts the vector rows use: a pixel of alpha 0 (or coverage 0) leaves each destination byte v
// at (255 * v) >> 8, which is v - 1 for v > 0 and 0 for 0: a saturating subtraction of 1. An
// opaque source under the plain pen gives (255 * c) >> 8 the same way, with alpha 255, and so
// does coverage c under an opaque pen.

// How a step of pixels may be drawn without the blend's arithmetic.
enum class Shortcut { kNone, kTransparent, kOpaque };

// Of the steps of a row: how many have a shortcut, and how often the shortcut changes from one
// step to the next, where a branch on it mispredicts.
struct RowSample {
  int32_t shortcuts = 0, changes = 0;
};

// The sample of the steps at [i, i + kStep), [i + kStep, i + 2 kStep), ... within n, kind(at)
// telling each.
template <int32_t kStep, class Kind>
ZANDRIL_ROW_CODE RowSample SampleSteps(int32_t i, int32_t n, Kind kind) {
  RowSample r;
  Shortcut last = Shortcut::kNone;
  for (; i + kStep <= n; i += kStep) {
    const Shortcut k = kind(i);
    r.shortcuts += k != Shortcut::kNone;
    r.changes += k != last;
    last = k;
  }
  return r;
}

// Whether the rows of a blit look for the shortcuts. Where the runs of transparent or opaque
// pixels are long (discs, icons, margins), the shortcuts save most of the work; where they are
// short (a picture of small parts), their branches mispredict at every edge of a run, which
// costs more than the work saved. So a large blit looks at every kSampleEvery-th row (under a
// skip map, run of a row) first, and its sample decides for it and the rows after it. A smaller
// one takes the shortcuts throughout: drawn again and again (a glyph, an icon, a window of a few
// hundred thousand pixels), it keeps its branches predicted, which no sample can tell.
class ShortcutChoice {
 public:
  static constexpr int64_t kSampledArea = 1024 * 1024;
  static constexpr uint32_t kSampleEvery = 8;
  // A shortcut saves about half of what a mispredicted branch costs.
  static constexpr int32_t kShortcutsPerChange = 2;

  explicit ShortcutChoice(const rect_t& d)
      : sampled_(int64_t{d.x2 - d.x1} * (d.y2 - d.y1) >= kSampledArea) {}
  // Whether this row or run is to be sampled before it is drawn.
  bool Due() { return sampled_ && rows_++ % kSampleEvery == 0; }
  // A sample without a shortcut takes none: there are no branches to mispredict, and no work to
  // save.
  void Decide(const RowSample& r) {
    taken_ = r.shortcuts > 0 && r.shortcuts >= kShortcutsPerChange * r.changes;
  }
  bool Taken() const { return taken_; }

 private:
  bool sampled_;
  bool taken_ = true;
  uint32_t rows_ = 0;
};

#if defined(__SSE2__)
// Two pixels in 16-bit lanes: d * (255 - a) + c * a, >> 8, where c has 256 in its alpha lanes:
// (d * (255 - a) + 256 * a) >> 8 is the blend's alpha, ((d * (255 - a)) >> 8) + a, so that one
// multiply and shift serves all four lanes. Every product and sum stays below 65536.
ZANDRIL_ROW_CODE __m128i Mix(__m128i d, __m128i c, __m128i a) {
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, keep), _mm_mullo_epi16(c, a)), 8);
}

// 256 in the alpha lanes of two pixels in 16-bit lanes, or in the alpha bytes' upper halves of
// four pixels' bytes to be unpacked.
ZANDRIL_ROW_CODE __m128i AlphaLanes256() { return _mm_set_epi16(256, 0, 0, 0, 256, 0, 0, 0); }
ZANDRIL_ROW_CODE __m128i AlphaBytes1() { return _mm_set1_epi32(0x01000000); }

ZANDRIL_ROW_CODE __m128i Lanes(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
  return _mm_set_epi16(static_cast<int16_t>(a), static_cast<int16_t>(r), static_cast<int16_t>(g),
                       static_cast<int16_t>(b), static_cast<int16_t>(a), static_cast<int16_t>(r),
                       static_cast<int16_t>(g), static_cast<int16_t>(b));
}

// The pen as the 4-pixel steps take it, made once per blit.
struct Sse2Pen {
  ZANDRIL_ROW_CODE explicit Sse2Pen(const Pen& p)
      : scale(Lanes(p.scale[0], p.scale[1], p.scale[2], p.scale[3])),
        colour(Lanes(p.b, p.g, p.r, 256)),
        alpha(_mm_set1_epi16(static_cast<int16_t>(p.a))),
        solid(_mm_set1_epi32(static_cast<int32_t>(0xFF000000u | ((255 * p.r) >> 8) << 16 |
                                                  ((255 * p.g) >> 8) << 8 | ((255 * p.b) >> 8)))) {}
  __m128i scale, colour, alpha, solid;
};

// Which shortcut four pixels of the sources at s have.
template <Formula F>
ZANDRIL_ROW_CODE Shortcut Kind4(const uint8_t* s) {
  if constexpr (SourceUnit(F) == 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i zero = _mm_setzero_si128();
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(sv, zero)) & 0x8888) == 0x8888)
      return Shortcut::kTransparent;
    if (F == Formula::kOver &&
        (_mm_movemask_epi8(_mm_cmpeq_epi8(sv, _mm_cmpeq_epi8(zero, zero))) & 0x8888) == 0x8888)
      return Shortcut::kOpaque;
  } else if constexpr (SourceUnit(F) == 1) {
    uint32_t m4;
    std::memcpy(&m4, s, 4);
    if (m4 == 0) return Shortcut::kTransparent;
    if (F == Formula::kMask && m4 == 0xFFFFFFFFu) return Shortcut::kOpaque;
  } else {
    uint64_t head;
    uint32_t rest;
    std::memcpy(&head, s, 8);
    std::memcpy(&rest, s + 8, 4);
    if ((head | rest) == 0) return Shortcut::kTransparent;
  }
  return Shortcut::kNone;
}

// Four pixels of the destination at dp under transparent sources.
ZANDRIL_ROW_CODE __m128i Transparent4(const uint8_t* dp) {
  return _mm_subs_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dp)), _mm_set1_epi8(1));
}

// Four pixels under the opaque sources at s, for the formulas that have the shortcut.
template <Formula F>
ZANDRIL_ROW_CODE __m128i Opaque4(const uint8_t* s, const Sse2Pen& c) {
  if constexpr (SourceUnit(F) == 4)
    return _mm_or_si128(
        _mm_subs_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), _mm_set1_epi8(1)),
        _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)));
  return c.solid;
}

// Kind4 of eight pixels, for 4- and 1-byte sources, looking only for the shortcut kOnly if one
// is named (within a run of it).
template <Formula F, Shortcut kOnly = Shortcut::kNone>
ZANDRIL_ROW_CODE Shortcut Kind4x2(const uint8_t* s) {
  constexpr bool kTransparent = kOnly != Shortcut::kOpaque;
  constexpr bool kOpaque = kOnly != Shortcut::kTransparent;
  if constexpr (SourceUnit(F) == 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
    const __m128i zero = _mm_setzero_si128();
    if (kTransparent &&
        (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(a, b), zero)) & 0x8888) == 0x8888)
      return Shortcut::kTransparent;
    if (kOpaque && F == Formula::kOver &&
        (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(a, b), _mm_cmpeq_epi8(zero, zero))) &
         0x8888) == 0x8888)
      return Shortcut::kOpaque;
  } else {
    uint64_t m8;
    std::memcpy(&m8, s, 8);
    if (kTransparent && m8 == 0) return Shortcut::kTransparent;
    if (kOpaque && F == Formula::kMask && m8 == ~uint64_t{0}) return Shortcut::kOpaque;
  }
  return Shortcut::kNone;
}

// Four pixels of the destination at dp under the sources at s, looking for a shortcut if asked
// to. The destination is read only where needed: an opaque step does not wait for it.
template <Formula F, bool kShortcuts>
ZANDRIL_ROW_CODE __m128i Step4(const uint8_t* dp, const uint8_t* s, const Sse2Pen& c) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi8(1);
  const __m128i alpha_bytes = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m128i alpha_lanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  // Coverage is tested as the lanes it becomes, below: from its own loads the compiler makes
  // scalar code of the whole step.
  if constexpr (kShortcuts && SourceUnit(F) != 3) {
    const Shortcut k = Kind4<F>(s);
    if (k == Shortcut::kTransparent) return Transparent4(dp);
    if (k == Shortcut::kOpaque) return Opaque4<F>(s, c);
  }
  const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
  if constexpr (SourceUnit(F) == 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    if constexpr (F == Formula::kOver) {
      // The colour with 256 for alpha is unpacked from the bytes with their alpha cleared.
      const __m128i colour = _mm_and_si128(sv, _mm_set1_epi32(0x00FFFFFF));
      const auto over = [&](__m128i dst, __m128i src, __m128i src_colour)
          __attribute__((always_inline)) {
        return Mix(dst, src_colour, _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF));
      };
      return _mm_packus_epi16(over(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero),
                                   _mm_unpacklo_epi8(colour, AlphaBytes1())),
                              over(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero),
                                   _mm_unpackhi_epi8(colour, AlphaBytes1())));
    }
    const auto over = [&](__m128i dst, __m128i src) __attribute__((always_inline)) {
      src = _mm_srli_epi16(_mm_mullo_epi16(src, c.scale), 8);
      const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
      return Mix(dst, _mm_or_si128(_mm_andnot_si128(alpha_lanes, src), AlphaLanes256()), a);
    };
    return _mm_packus_epi16(over(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero)),
                            over(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero)));
  } else if constexpr (SourceUnit(F) == 1) {
    uint32_t m4;
    std::memcpy(&m4, s, 4);
    const __m128i m = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(m4)), zero);
    const __m128i pairs = _mm_unpacklo_epi16(m, m);
    __m128i a_lo = _mm_unpacklo_epi32(pairs, pairs), a_hi = _mm_unpackhi_epi32(pairs, pairs);
    if constexpr (F == Formula::kMaskScaled) {
      a_lo = _mm_srli_epi16(_mm_mullo_epi16(a_lo, c.alpha), 8);
      a_hi = _mm_srli_epi16(_mm_mullo_epi16(a_hi, c.alpha), 8);
    }
    return _mm_packus_epi16(Mix(_mm_unpacklo_epi8(dv, zero), c.colour, a_lo),
                            Mix(_mm_unpackhi_epi8(dv, zero), c.colour, a_hi));
  } else {
    // Coverage bytes red, green, blue to lanes blue, green, red and one whose value the
    // forced alpha makes no matter: pixel 0 from the bytes at 0, 1 and 2 from those at 2
    // (each in its half), 3 from those at 4. Only the 12 bytes of the four pixels are read.
    uint32_t rest;
    std::memcpy(&rest, s + 8, 4);
    const __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)),
                                         _mm_cvtsi32_si128(static_cast<int32_t>(rest)));
    if (kShortcuts && _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)) == 0xFFFF)
      return _mm_or_si128(_mm_subs_epu8(dv, one), alpha_bytes);
    const __m128i m = F == Formula::kCover ? _mm_subs_epu8(v, one) : v;
    const __m128i p0 = _mm_shufflelo_epi16(_mm_unpacklo_epi8(m, zero), _MM_SHUFFLE(3, 0, 1, 2));
    const __m128i p12 = _mm_shufflehi_epi16(
        _mm_shufflelo_epi16(_mm_unpacklo_epi8(_mm_srli_si128(m, 2), zero), _MM_SHUFFLE(0, 1, 2, 3)),
        _MM_SHUFFLE(3, 0, 1, 2));
    const __m128i p3 =
        _mm_shufflehi_epi16(_mm_unpacklo_epi8(_mm_srli_si128(m, 4), zero), _MM_SHUFFLE(0, 1, 2, 3));
    __m128i m_lo = _mm_unpacklo_epi64(p0, p12), m_hi = _mm_unpackhi_epi64(p12, p3);
    if constexpr (F == Formula::kCoverScaled) {
      m_lo = _mm_srli_epi16(_mm_mullo_epi16(m_lo, c.alpha), 8);
      m_hi = _mm_srli_epi16(_mm_mullo_epi16(m_hi, c.alpha), 8);
    }
    return _mm_or_si128(_mm_packus_epi16(Mix(_mm_unpacklo_epi8(dv, zero), c.colour, m_lo),
                                         Mix(_mm_unpackhi_epi8(dv, zero), c.colour, m_hi)),
                        alpha_bytes);
  }
}

// The pixels out in the lanes drawn, the destination's at dp in the others.
ZANDRIL_ROW_CODE __m128i Keep4(const uint8_t* dp, __m128i out, __m128i drawn) {
  return _mm_or_si128(
      _mm_and_si128(drawn, out),
      _mm_andnot_si128(drawn, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp))));
}

// Four pixels at i.
template <Formula F, bool kShortcuts>
ZANDRIL_ROW_CODE void Row4(uint8_t* d, const uint8_t* s, int32_t i, const Sse2Pen& c) {
  uint8_t* dp = d + 4 * i;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dp),
                   Step4<F, kShortcuts>(dp, s + SourceUnit(F) * i, c));
}

// The lanes of the first k pixels of a step: kLanes from 8 - k on.
alignas(32) constexpr int32_t kLanes[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};

// The lanes of the pixels [from, to) of a step of four.
ZANDRIL_ROW_CODE __m128i Lanes4(int32_t from, int32_t to) {
  const auto first = [](int32_t k) __attribute__((always_inline)) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLanes + 8 - k));
  };
  return _mm_andnot_si128(first(from), first(to));
}

// Four pixels at i, only those of the lanes drawn drawn, the others kept as they are.
template <Formula F>
ZANDRIL_ROW_CODE void Masked4(uint8_t* d, const uint8_t* s, int32_t i, __m128i drawn,
                              const Sse2Pen& c) {
  uint8_t* dp = d + 4 * i;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dp),
                   Keep4(dp, Step4<F, false>(dp, s + SourceUnit(F) * i, c), drawn));
}

// Pixels [i, n), fewer than a step, of a row of w pixels by one step that stays within the row,
// at i or, near its end, at its last four pixels; the row's other pixels are kept as they are.
// Rows of fewer than four pixels are drawn one pixel at a time.
template <Formula F>
ZANDRIL_ROW_CODE void Rest4(uint8_t* d, const uint8_t* s, int32_t i, int32_t n, int32_t w,
                            const Pen& p, const Sse2Pen& c) {
  if (w < 4) {
    TailScalar<F>(d, s, i, n, p);
  } else {
    const int32_t at = std::min(i, w - 4);
    Masked4<F>(d, s, at, Lanes4(i - at, n - at), c);
  }
}

// Steps of four pixels from i for as long as they fit before end: returns where they stop.
template <Formula F, bool kShortcuts>
ZANDRIL_ROW_CODE int32_t StepsSse2(uint8_t* d, const uint8_t* s, int32_t i, int32_t end,
                                   const Sse2Pen& c) {
  while (i + 4 <= end) {
    // Eight pixels are looked at together: a branch per eight pixels where the shortcuts hold,
    // and the arithmetic of both halves where they do not.
    if constexpr (kShortcuts && SourceUnit(F) != 3) {
      if (i + 8 <= end) {
        const Shortcut k = Kind4x2<F>(s + SourceUnit(F) * i);
        if (k == Shortcut::kNone) {
          Row4<F, false>(d, s, i, c);
          Row4<F, false>(d, s, i + 4, c);
          i += 8;
          continue;
        }
        // A run of steps with one shortcut is drawn by a loop of its own, which goes on as
        // predicted until the run ends.
        if (k == Shortcut::kOpaque) {
          do {
            const uint8_t* at = s + SourceUnit(F) * i;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), Opaque4<F>(at, c));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i + 16),
                             Opaque4<F>(at + 4 * SourceUnit(F), c));
            i += 8;
          } while (i + 8 <= end &&
                   Kind4x2<F, Shortcut::kOpaque>(s + SourceUnit(F) * i) == Shortcut::kOpaque);
        } else {
          do {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), Transparent4(d + 4 * i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i + 16),
                             Transparent4(d + 4 * i + 16));
            i += 8;
          } while (i + 8 <= end && Kind4x2<F, Shortcut::kTransparent>(s + SourceUnit(F) * i) ==
                                       Shortcut::kTransparent);
        }
        continue;
      }
    }
    Row4<F, kShortcuts>(d, s, i, c);
    i += 4;
  }
  return i;
}

// Pixels [i, n) of a row of w pixels at d and s, the steps of a long run stored to whole 16-byte
// blocks; the first pixels before them and the last after them are drawn by a step each that
// keeps the pixels around them.
template <Formula F, bool kShortcuts>
ZANDRIL_ROW_CODE void RowSse2(uint8_t* d, const uint8_t* s, int32_t i, int32_t n, int32_t w,
                              const Pen& p, const Sse2Pen& c) {
  if (n - i >= kAlignedFrom) {
    const int32_t head =
        static_cast<int32_t>((0 - reinterpret_cast<uintptr_t>(d + 4 * i)) % 16 / 4);
    if (head) Masked4<F>(d, s, i, Lanes4(0, head), c);
    i += head;
  }
  i = StepsSse2<F, kShortcuts>(d, s, i, n, c);
  if (i < n) Rest4<F>(d, s, i, n, w, p, c);
}

template <Formula F>
ZANDRIL_ROW_CODE RowSample SampleSse2(const uint8_t* s, int32_t i, int32_t n) {
  return SampleSteps<4>(
      i, n, [&](int32_t at) __attribute__((always_inline)) {
        return Kind4<F>(s + SourceUnit(F) * at);
      });
}
#endif

#if defined(__x86_64__)
// Mix of four pixels, c with 256 in its alpha lanes.
ZANDRIL_AVX2 inline __m256i Mix8(__m256i d, __m256i c, __m256i a) {
  const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(d, keep), _mm256_mullo_epi16(c, a)),
                           8);
}

// Two 4-byte sources in each 128-bit half under the pen's factors, the lower or upper ones of
// the bytes dv and sv, as Step4 draws them.
template <Formula F, bool kUpper>
ZANDRIL_AVX2 inline __m256i Over8(__m256i dv, __m256i sv, __m256i scale) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i dst = kUpper ? _mm256_unpackhi_epi8(dv, zero) : _mm256_unpacklo_epi8(dv, zero);
  __m256i src = kUpper ? _mm256_unpackhi_epi8(sv, zero) : _mm256_unpacklo_epi8(sv, zero);
  __m256i colour;
  if constexpr (F == Formula::kOver) {
    const __m256i bytes = _mm256_and_si256(sv, _mm256_set1_epi32(0x00FFFFFF));
    const __m256i one = _mm256_set1_epi32(0x01000000);
    colour = kUpper ? _mm256_unpackhi_epi8(bytes, one) : _mm256_unpacklo_epi8(bytes, one);
  } else {
    src = _mm256_srli_epi16(_mm256_mullo_epi16(src, scale), 8);
    const __m256i alpha_lanes = _mm256_set1_epi64x(static_cast<int64_t>(0xFFFF000000000000ull));
    colour = _mm256_or_si256(_mm256_andnot_si256(alpha_lanes, src),
                             _mm256_set1_epi64x(int64_t{256} << 48));
  }
  return Mix8(dst, colour, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, 0xFF), 0xFF));
}

// The pen as the 8-pixel steps take it, made once per blit.
struct Avx2Pen {
  ZANDRIL_AVX2 explicit Avx2Pen(const Pen& p)
      : scale(_mm256_set1_epi64x(
            static_cast<int64_t>(uint64_t{p.scale[0]} | uint64_t{p.scale[1]} << 16 |
                                 uint64_t{p.scale[2]} << 32 | uint64_t{p.scale[3]} << 48))),
        colour(_mm256_set1_epi64x(static_cast<int64_t>(uint64_t{p.b} | uint64_t{p.g} << 16 |
                                                       uint64_t{p.r} << 32 | uint64_t{256} << 48))),
        alpha(_mm256_set1_epi16(static_cast<int16_t>(p.a))),
        solid(
            _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u | ((255 * p.r) >> 8) << 16 |
                                                   ((255 * p.g) >> 8) << 8 | ((255 * p.b) >> 8)))),
        narrow(p) {}
  __m256i scale, colour, alpha, solid;
  Sse2Pen narrow;  // for rows too short for a step of eight
};

// Which shortcut eight pixels of the sources at s have, as Kind4x2 looks for them.
template <Formula F, Shortcut kOnly = Shortcut::kNone>
ZANDRIL_AVX2 inline Shortcut Kind8(const uint8_t* s) {
  constexpr bool kTransparent = kOnly != Shortcut::kOpaque;
  constexpr bool kOpaque = kOnly != Shortcut::kTransparent;
  if constexpr (SourceUnit(F) == 4) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const auto alphas = [&](__m256i v) ZANDRIL_AVX2 {
      return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(sv, v))) & 0x88888888u;
    };
    const __m256i zero = _mm256_setzero_si256();
    if (kTransparent && alphas(zero) == 0x88888888u) return Shortcut::kTransparent;
    if (kOpaque && F == Formula::kOver && alphas(_mm256_cmpeq_epi8(zero, zero)) == 0x88888888u)
      return Shortcut::kOpaque;
  } else if constexpr (SourceUnit(F) == 1) {
    uint64_t m8;
    std::memcpy(&m8, s, 8);
    if (kTransparent && m8 == 0) return Shortcut::kTransparent;
    if (kOpaque && F == Formula::kMask && m8 == ~uint64_t{0}) return Shortcut::kOpaque;
  } else {
    // The 24 bytes of the eight pixels, as Step8 loads them.
    const __m256i raw = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 8)), 1);
    if (_mm256_testz_si256(raw, raw)) return Shortcut::kTransparent;
  }
  return Shortcut::kNone;
}

// Eight pixels of the destination at dp under transparent sources.
template <Formula F>
ZANDRIL_AVX2 inline __m256i Transparent8(const uint8_t* dp) {
  const __m256i kept = _mm256_subs_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp)),
                                        _mm256_set1_epi8(1));
  return SourceUnit(F) == 3
             ? _mm256_or_si256(kept, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)))
             : kept;
}

// Eight pixels under the opaque sources at s, for the formulas that have the shortcut: the
// destination is not read, so an opaque step does not wait for it.
template <Formula F>
ZANDRIL_AVX2 inline __m256i Opaque8(const uint8_t* s, const Avx2Pen& c) {
  if constexpr (SourceUnit(F) == 4)
    return _mm256_or_si256(_mm256_subs_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)),
                                            _mm256_set1_epi8(1)),
                           _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)));
  return c.solid;
}

// The arithmetic of Step4, eight pixels at dp, looking for a shortcut if asked to. Unpacking works
// within each 128-bit half, so the low halves hold pixels 0, 1, 4, 5 and the high ones 2, 3, 6,
// 7 throughout.
template <Formula F, bool kShortcuts>
ZANDRIL_AVX2 inline __m256i Step8(const uint8_t* dp, const uint8_t* s, const Avx2Pen& c) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alpha_bytes = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  if constexpr (kShortcuts) {
    const Shortcut k = Kind8<F>(s);
    if (k == Shortcut::kTransparent) return Transparent8<F>(dp);
    if (k == Shortcut::kOpaque) return Opaque8<F>(s, c);
  }
  const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
  if constexpr (SourceUnit(F) == 4) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    return _mm256_packus_epi16(Over8<F, false>(dv, sv, c.scale), Over8<F, true>(dv, sv, c.scale));
  } else if constexpr (SourceUnit(F) == 1) {
    uint64_t m8;
    std::memcpy(&m8, s, 8);
    // Each pixel's coverage in both 16-bit halves of its 32-bit lane, then in all four.
    const __m256i m = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<int64_t>(m8)));
    const __m256i pairs = _mm256_or_si256(m, _mm256_slli_epi32(m, 16));
    __m256i a_lo = _mm256_unpacklo_epi32(pairs, pairs);
    __m256i a_hi = _mm256_unpackhi_epi32(pairs, pairs);
    if constexpr (F == Formula::kMaskScaled) {
      a_lo = _mm256_srli_epi16(_mm256_mullo_epi16(a_lo, c.alpha), 8);
      a_hi = _mm256_srli_epi16(_mm256_mullo_epi16(a_hi, c.alpha), 8);
    }
    return _mm256_packus_epi16(Mix8(_mm256_unpacklo_epi8(dv, zero), c.colour, a_lo),
                               Mix8(_mm256_unpackhi_epi8(dv, zero), c.colour, a_hi));
  } else {
    // Coverage bytes red, green, blue of four pixels to lanes blue, green, red, 0: pixels 0-3
    // from the bytes at s, pixels 4-7 from the last 12 of the 16 bytes at s + 8, so that the
    // 24 bytes of the eight pixels are all that is read.
    const __m256i cover_order =
        _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1, 6, 5, 4, -1, 9, 8, 7,
                         -1, 12, 11, 10, -1, 15, 14, 13, -1);
    const __m256i raw = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 8)), 1);
    __m256i cv = _mm256_shuffle_epi8(raw, cover_order);
    if constexpr (F == Formula::kCover) cv = _mm256_subs_epu8(cv, _mm256_set1_epi8(1));
    __m256i m_lo = _mm256_unpacklo_epi8(cv, zero), m_hi = _mm256_unpackhi_epi8(cv, zero);
    if constexpr (F == Formula::kCoverScaled) {
      m_lo = _mm256_srli_epi16(_mm256_mullo_epi16(m_lo, c.alpha), 8);
      m_hi = _mm256_srli_epi16(_mm256_mullo_epi16(m_hi, c.alpha), 8);
    }
    return _mm256_or_si256(
        _mm256_packus_epi16(Mix8(_mm256_unpacklo_epi8(dv, zero), c.colour, m_lo),
                            Mix8(_mm256_unpackhi_epi8(dv, zero), c.colour, m_hi)),
        alpha_bytes);
  }
}

// Masked4, eight pixels.
template <Formula F, bool kShortcuts = false>
inline ZANDRIL_AVX2_ROW void Masked8(uint8_t* d, const uint8_t* s, int32_t i, __m256i drawn,
                                     const Avx2Pen& c) {
  uint8_t* dp = d + 4 * i;
  const __m256i out = Step8<F, kShortcuts>(dp, s + SourceUnit(F) * i, c);
  _mm256_storeu_si256(
      reinterpret_cast<__m256i*>(dp),
      _mm256_blendv_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp)), out, drawn));
}

// Lanes4, eight pixels.
inline ZANDRIL_AVX2_ROW __m256i Lanes8(int32_t from, int32_t to) {
  return _mm256_andnot_si256(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLanes + 8 - from)),
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLanes + 8 - to)));
}

// The lanes of the eight pixels at map whose map bytes are zero: those drawn of a row whose map
// counts down.
inline ZANDRIL_AVX2_ROW __m256i MapLanes8(const uint8_t* map) {
  uint64_t bytes;
  std::memcpy(&bytes, map, 8);
  return _mm256_cvtepi8_epi32(
      _mm_cmpeq_epi8(_mm_cvtsi64_si128(static_cast<int64_t>(bytes)), _mm_setzero_si128()));
}

// Lanes8 of [from, to) of the step at, and under a map (kMap) only of its pixels whose bytes are
// zero. Without one the map is null and no place in it is formed.
template <bool kMap>
inline ZANDRIL_AVX2_ROW __m256i DrawnLanes8(const uint8_t* map, int32_t at, int32_t from,
                                            int32_t to) {
  const __m256i lanes = Lanes8(from, to);
  if constexpr (kMap) return _mm256_and_si256(lanes, MapLanes8(map + at));
  return lanes;
}

// StepsSse2, eight pixels a step; under a map that counts down (kMap) only the pixels whose map
// bytes are zero, each step drawn whole and stored under them.
template <Formula F, bool kShortcuts, bool kMap>
inline ZANDRIL_AVX2_ROW int32_t StepsAvx2(uint8_t* d, const uint8_t* s, const uint8_t* map,
                                          int32_t i, int32_t end, const Avx2Pen& c) {
  while (i + 8 <= end) {
    if constexpr (kMap) {
      Masked8<F, kShortcuts>(d, s, i, MapLanes8(map + i), c);
      i += 8;
      continue;
    }
    if constexpr (kShortcuts) {
      // A run of steps with one shortcut is drawn by a loop of its own, which goes on as
      // predicted until the run ends.
      const Shortcut k = Kind8<F>(s + SourceUnit(F) * i);
      if (k == Shortcut::kOpaque) {
        do {
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * i),
                              Opaque8<F>(s + SourceUnit(F) * i, c));
          i += 8;
        } while (i + 8 <= end &&
                 Kind8<F, Shortcut::kOpaque>(s + SourceUnit(F) * i) == Shortcut::kOpaque);
        continue;
      }
      if (k == Shortcut::kTransparent) {
        do {
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * i), Transparent8<F>(d + 4 * i));
          i += 8;
        } while (i + 8 <= end &&
                 Kind8<F, Shortcut::kTransparent>(s + SourceUnit(F) * i) == Shortcut::kTransparent);
        continue;
      }
    }
    uint8_t* dp = d + 4 * i;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp),
                        Step8<F, false>(dp, s + SourceUnit(F) * i, c));
    i += 8;
  }
  return i;
}

// RowSse2, eight pixels a step, the steps of a long run stored to whole 32-byte blocks; rows of
// fewer than eight pixels, never under a map, are drawn as RowSse2 draws them. Under a map that
// counts down (kMap: a whole row of at least eight pixels) only those whose map bytes are zero.
template <Formula F, bool kShortcuts, bool kMap>
inline ZANDRIL_AVX2_ROW void RowAvx2(uint8_t* d, const uint8_t* s, const uint8_t* map, int32_t i,
                                     int32_t n, int32_t w, const Pen& p, const Avx2Pen& c) {
  if constexpr (!kMap) {
    if (w < 8) return RowSse2<F, kShortcuts>(d, s, i, n, w, p, c.narrow);
  }
  if (n - i >= kAlignedFrom) {
    const int32_t head =
        static_cast<int32_t>((0 - reinterpret_cast<uintptr_t>(d + 4 * i)) % 32 / 4);
    if (head) Masked8<F>(d, s, i, DrawnLanes8<kMap>(map, i, 0, head), c);
    i += head;
  }
  i = StepsAvx2<F, kShortcuts, kMap>(d, s, map, i, n, c);
  if (i < n) {
    const int32_t at = std::min(i, w - 8);
    Masked8<F>(d, s, at, DrawnLanes8<kMap>(map, at, i - at, n - at), c);
  }
}

template <Formula F>
inline ZANDRIL_AVX2_ROW RowSample SampleAvx2(const uint8_t* s, int32_t i, int32_t n) {
  return SampleSteps<8>(i, n,
                        [&](int32_t at) ZANDRIL_AVX2 { return Kind8<F>(s + SourceUnit(F) * at); });
}

// The translucent fill's arithmetic of BlendRow below, eight pixels a step.
ZANDRIL_AVX2 size_t BlendRowAvx2(uint8_t* d, size_t n, __m128i keep, __m128i add, __m128i post) {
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

enum class PenKind { kWhiteOpaque, kWhite, kOpaque, kTranslucent };

PenKind KindOf(uint32_t pen) {
  const bool white = (pen & 0xFFFFFFu) == 0xFFFFFFu, opaque = (pen >> 24) == 255;
  return white ? (opaque ? PenKind::kWhiteOpaque : PenKind::kWhite)
               : (opaque ? PenKind::kOpaque : PenKind::kTranslucent);
}

// One blit with one formula: the pen is made ready for the widest code the level allows once,
// then every row is drawn with it.
template <Formula F>
void BlitWith(surface_t* dst, const rect_t& d, const surface_t* src, const rect_t& s, const Pen& p,
              [[maybe_unused]] Simd level) {
#if defined(__x86_64__)
  if (level >= Simd::kAvx2) {
    const auto blit = [&]() ZANDRIL_AVX2 {
      const Avx2Pen c(p);
      ShortcutChoice choice(d);
      avx2::Traverse<true>(dst, d, src, s,
                           [&](uint8_t* dp, const uint8_t* sp, auto map, int32_t i, int32_t n,
                               int32_t w) ZANDRIL_AVX2_ROW {
                             constexpr bool kMap = !std::is_null_pointer_v<decltype(map)>;
                             if (choice.Due()) choice.Decide(SampleAvx2<F>(sp, i, n));
                             if (choice.Taken())
                               RowAvx2<F, true, kMap>(dp, sp, map, i, n, w, p, c);
                             else
                               RowAvx2<F, false, kMap>(dp, sp, map, i, n, w, p, c);
                           });
    };
    blit();
    return;
  }
#endif
#if defined(__SSE2__)
  if (level >= Simd::kSse2) {
    const Sse2Pen c(p);
    ShortcutChoice choice(d);
    // Rows under a map go run by run: the mask would cost each step of four about as much as
    // the blend's arithmetic.
    Traverse<false>(
        dst, d, src, s,
        [&](uint8_t * dp, const uint8_t* sp, const uint8_t*, int32_t i, int32_t n, int32_t w)
            __attribute__((always_inline)) {
              if (choice.Due()) choice.Decide(SampleSse2<F>(sp, i, n));
              if (choice.Taken())
                RowSse2<F, true>(dp, sp, i, n, w, p, c);
              else
                RowSse2<F, false>(dp, sp, i, n, w, p, c);
            });
    return;
  }
#endif
  // Rows under a map go run by run: drawn one pixel at a time, a mask would save nothing.
  Traverse<false>(dst, d, src, s,
                  [&](uint8_t* dp, const uint8_t* sp, const uint8_t*, int32_t i, int32_t n,
                      int32_t) { TailScalar<F>(dp, sp, i, n, p); });
}

using BlitFn = void (*)(surface_t*, const rect_t&, const surface_t*, const rect_t&, const Pen&,
                        Simd);

// Which formula draws a source of each depth (4, 1, 3 bytes) under each kind of pen (in the
// order of PenKind): the one place where the formula is chosen.
constexpr BlitFn kBlits[3][4] = {
    {BlitWith<Formula::kOver>, BlitWith<Formula::kOverAlpha>, BlitWith<Formula::kOverColour>,
     BlitWith<Formula::kOverColour>},
    {BlitWith<Formula::kMask>, BlitWith<Formula::kMaskScaled>, BlitWith<Formula::kMask>,
     BlitWith<Formula::kMaskScaled>},
    {BlitWith<Formula::kCover>, BlitWith<Formula::kCoverScaled>, BlitWith<Formula::kCover>,
     BlitWith<Formula::kCoverScaled>},
};

// Draws the source under the destination's pen with the formula of the table, on rectangles
// known to fit; a pen of alpha 0 draws nothing at all.
inline void BlitUnderPen(surface_t* dst, const rect_t& d, const surface_t* src, const rect_t& s,
                         int32_t src_bpp) {
  if ((dst->color >> 24) == 0) return;
  const BlitFn blit = kBlits[src_bpp == 4   ? 0
                             : src_bpp == 1 ? 1
                                            : 2][static_cast<int>(KindOf(dst->color))];
  blit(dst, d, src, s, MakePen(dst->color), SimdLevel());
}

void BlendUnderPen(surface_t* dst, const rect_t& d, const surface_t* src, const rect_t& s,
                   int32_t src_bpp) {
  if (dst->bpp != 4 || src->bpp != src_bpp || !CanBlend(dst, d, src, s)) return;
  BlitUnderPen(dst, d, src, s, src_bpp);
}

// Pen colour with a constant alpha a, 0 < a < 255.
void BlendRow(uint8_t* d, size_t n, uint32_t pen, uint32_t a, [[maybe_unused]] Simd level) {
  const uint32_t b = pen & 0xFF;
  const uint32_t g = (pen >> 8) & 0xFF;
  const uint32_t r = (pen >> 16) & 0xFF;
  size_t i = 0;
#if defined(__SSE2__)
  if (level >= Simd::kSse2) {
    // d * (255 - a) + (a * colour, or 0 for alpha), >> 8, + (0, or a for alpha).
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(255 - a));
    const __m128i add = Lanes(a * b, a * g, a * r, 0);
    const __m128i post = Lanes(0, 0, 0, a);
    auto blend = [&](__m128i v) {
      return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(v, keep), add), 8), post);
    };
#if defined(__x86_64__)
    if (level >= Simd::kAvx2) i = BlendRowAvx2(d, n, keep, add, post);
#endif
    for (; i + 4 <= n; i += 4) {
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
      const __m128i lo = blend(_mm_unpacklo_epi8(dv, zero));
      const __m128i hi = blend(_mm_unpackhi_epi8(dv, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), _mm_packus_epi16(lo, hi));
    }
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
    if (anchor == 0) return pos;  // the usual case, and floor(size * 0) is 0 for any size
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
  const bool inside = !dst->clip && ax >= 0 && ay >= 0 && srect.x1 >= 0 && srect.y1 >= 0 &&
                      srect.x1 < srect.x2 && srect.y1 < srect.y2 && srect.x2 <= src->width &&
                      srect.y2 <= src->height && ax <= dst->width - (srect.x2 - srect.x1) &&
                      ay <= dst->height - (srect.y2 - srect.y1);
  if (inside) {
    // The usual blit of a whole glyph or icon well within an unclipped surface.
    out[0] = {ax, ay, ax + (srect.x2 - srect.x1), ay + (srect.y2 - srect.y1)};
    out[1] = srect;
  } else if (!sf_clip(out, &full, dst->clip ? dst->clip : &full, &sfull, &srect, ax, ay)) {
    return 0;
  }
  if (!blender) {
    // The rectangles fit both surfaces now: the pen's blit is drawn without checking them again.
    if (dst->bpp != 4 || (src->bpp != 4 && src->bpp != 1 && src->bpp != 3)) return 0;
    if (HasPixels(dst) && HasPixels(src)) BlitUnderPen(dst, out[0], src, out[1], src->bpp);
    return 1;
  }
  blender(dst, out[0], src, out[1]);
  return 1;
}

ZANDRIL_API void sf_blend_4b4b(surface_t* dst, rect_t drect, const surface_t* src, rect_t srect) {
  BlendUnderPen(dst, drect, src, srect, 4);
}

ZANDRIL_API void sf_blend_4b1b(surface_t* dst, rect_t drect, const surface_t* src, rect_t srect) {
  BlendUnderPen(dst, drect, src, srect, 1);
}

ZANDRIL_API void sf_blend_4b3b(surface_t* dst, rect_t drect, const surface_t* src, rect_t srect) {
  BlendUnderPen(dst, drect, src, srect, 3);
}

ZANDRIL_API void sf_blend_copy(surface_t* dst, rect_t drect, const surface_t* src, rect_t srect) {
  // memmove: a surface may be blitted onto itself, the runs of one row overlapping.
  if (dst->bpp != src->bpp || !CanBlend(dst, drect, src, srect)) return;
  const size_t unit = static_cast<size_t>(dst->bpp);
  // Run by run, in order: a blit of a surface onto itself reads what earlier runs of the row
  // wrote.
  Traverse<false>(dst, drect, src, srect,
                  [&](uint8_t* d, const uint8_t* s, const uint8_t*, int32_t i, int32_t n, int32_t) {
                    std::memmove(d + unit * static_cast<size_t>(i),
                                 s + unit * static_cast<size_t>(i),
                                 unit * static_cast<size_t>(n - i));
                  });
}

ZANDRIL_API int32_t sf_fill(surface_t* surface, const rect_t* r) {
  if (surface->bpp != 4 || !surface->pixels) return 0;
  // Clipped inline: two calls through the symbol table, and their rectangles passed through
  // memory, cost a small fill several times its stores. A rectangle that is not empty and lies
  // within an unclipped surface is its own clip.
  const zandril::Box full = {0, 0, surface->width, surface->height};
  zandril::Box area = r ? zandril::Widen(*r) : full;
  const bool inside = !surface->clip && area.x1 >= 0 && area.y1 >= 0 && area.x1 < area.x2 &&
                      area.y1 < area.y2 && area.x2 <= full.x2 && area.y2 <= full.y2;
  if (!inside) {
    zandril::Box c = surface->clip ? zandril::Widen(*surface->clip) : full;
    if (!zandril::ClipTo(full, c) || !zandril::ClipTo(c, area)) return 0;
  }
  const uint32_t pen = surface->color;
  const uint32_t a = pen >> 24;
  if (a == 0) return 0;
  const size_t w = static_cast<size_t>(area.x2 - area.x1);
  // Rows that span the whole surface are one block.
  const bool whole_rows = w == static_cast<size_t>(surface->width);
  const int64_t rows = whole_rows ? 1 : area.y2 - area.y1;
  const size_t n = whole_rows ? w * static_cast<size_t>(area.y2 - area.y1) : w;
  const size_t stride = static_cast<size_t>(surface->width) * 4;
  uint8_t* d = PixelAt(surface, area.x1, area.y1);
  if (a == 255) {
    for (int64_t y = 0; y < rows; ++y, d += stride) StoreRow(d, n, pen);
  } else {
    const Simd level = SimdLevel();
    for (int64_t y = 0; y < rows; ++y, d += stride) BlendRow(d, n, pen, a, level);
  }
  return 1;
}
