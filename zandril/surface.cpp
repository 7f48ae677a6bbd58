/*
 * Creates, releases, copies, resizes, mirrors and converts surfaces, whose pixels are one
 * row-major block of width * height * bpp bytes. Mirroring works in place or into another surface
 * of the same depth, with the destination's sizes deciding the area. sf_near and sf_contrast
 * inspect a pixel's eight neighbours.
 */
#include "zandril/surface.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "pixel_address.h"
#include "report.h"
#include "surface_create.h"
#include "zandril/vector.h"

using zandril::HasPixels;
using zandril::PixelAt;

namespace {

// The destination's rows a and b receive the source's rows b and a, in blocks that stay in
// the cache; rows of one surface are swapped.
void ExchangeRows(const uint8_t* src_a, const uint8_t* src_b, uint8_t* dst_a, uint8_t* dst_b,
                  size_t n) {
  // Two different destination rows take plain copies; within one surface the rows are swapped
  // through a 4096-byte buffer, part by part.
  if (src_a != dst_a) {
    std::memcpy(dst_a, src_b, n);
    std::memcpy(dst_b, src_a, n);
    return;
  }
  uint8_t saved[4096];
  for (size_t done = 0; done < n; done += sizeof saved) {
    const size_t part = n - done < sizeof saved ? n - done : sizeof saved;
    std::memcpy(saved, dst_a + done, part);
    std::memcpy(dst_a + done, dst_b + done, part);
    std::memcpy(dst_b + done, saved, part);
  }
}

// The destination's row receives the source's row of n pixels mirrored; the two may be one.
template <class Pixel>
void MirrorRow(const uint8_t* src, uint8_t* dst, size_t n) {
  const auto* s = reinterpret_cast<const Pixel*>(src);
  auto* d = reinterpret_cast<Pixel*>(dst);
  // Each pair is read before either is written, so src and dst may be the same row.
  for (size_t x = 0, y = n - 1; x < y; ++x, --y) {
    const Pixel saved = s[x];
    d[x] = s[y];
    d[y] = saved;
  }
  // An odd middle pixel stays in place and is copied only between distinct rows.
  if (n % 2 && src != dst) d[n / 2] = s[n / 2];
}

// The same for pixels of any size, byte by byte.
void MirrorRowBytes(const uint8_t* src, uint8_t* dst, size_t n, size_t unit) {
  for (size_t x = 0, y = n - 1; x < y; ++x, --y) {
    for (size_t c = 0; c < unit; ++c) {
      const uint8_t saved = src[x * unit + c];
      dst[x * unit + c] = src[y * unit + c];
      dst[y * unit + c] = saved;
    }
  }
  if (n % 2 && src != dst) std::memcpy(dst + n / 2 * unit, src + n / 2 * unit, unit);
}

// The destination's sizes govern; the source must cover them at the same depth.
bool CanMirror(const surface_t* src, const surface_t* dst) {
  return HasPixels(src) && HasPixels(dst) && src->bpp == dst->bpp && src->width >= dst->width &&
         src->height >= dst->height;
}

}  // namespace

// With any zero among width, height and depth the call succeeds with null pixels, storing the
// sizes as given; otherwise negatives or a byte count that overflows size_t fail.
int32_t zandril::CreateSurface(surface_t* surface, int32_t width, int32_t height, int32_t bpp,
                               bool cleared) {
  constexpr const char* kName = "sf_create";
  *surface = surface_t{};
  if (width != 0 && height != 0 && bpp != 0) {
    size_t bytes = 0;
    if (width < 0 || height < 0 || bpp < 0 ||
        __builtin_mul_overflow(static_cast<size_t>(width), static_cast<size_t>(height), &bytes) ||
        __builtin_mul_overflow(bytes, static_cast<size_t>(bpp), &bytes)) {
      ReportFailure(__FILE_NAME__, __LINE__, kName, "malloc");
      ReportExit(__FILE_NAME__, __LINE__, kName);
      return 0;
    }
    // sf_create asks for zeroed memory; other callers may skip that pass.
    surface->pixels = static_cast<uint8_t*>(cleared ? std::calloc(bytes, 1) : std::malloc(bytes));
    if (!surface->pixels) {
      ReportFailure(__FILE_NAME__, __LINE__, kName, "malloc");
      ReportExit(__FILE_NAME__, __LINE__, kName);
      return 0;
    }
  }
  surface->width = width;
  surface->height = height;
  surface->bpp = bpp;
  return 1;
}

ZANDRIL_API int32_t sf_create(surface_t* surface, int32_t width, int32_t height, int32_t bpp) {
  return zandril::CreateSurface(surface, width, height, bpp, true);
}

ZANDRIL_API void sf_release(surface_t* surface) {
  std::free(surface->pixels);
  std::free(surface->strip);
  if (surface->clip_stack) vect_release(&surface->clip_stack);
  *surface = surface_t{};
}

ZANDRIL_API void sf_flip_vertical(const surface_t* src, surface_t* dst) {
  if (!CanMirror(src, dst)) return;
  const int32_t h = dst->height;
  const size_t row = static_cast<size_t>(dst->width) * static_cast<size_t>(dst->bpp);
  // Height 5 exchanges rows 0 and 4, then 1 and 3; row 2 is copied only when the surfaces differ.
  for (int32_t r = 0; r < h / 2; ++r)
    ExchangeRows(PixelAt(src, 0, r), PixelAt(src, 0, h - 1 - r), PixelAt(dst, 0, r),
                 PixelAt(dst, 0, h - 1 - r), row);
  if (h % 2 && src != dst) std::memcpy(PixelAt(dst, 0, h / 2), PixelAt(src, 0, h / 2), row);
}

ZANDRIL_API void sf_flip_horizontal(const surface_t* src, surface_t* dst) {
  if (!CanMirror(src, dst)) return;
  const size_t w = static_cast<size_t>(dst->width);
  for (int32_t y = 0; y < dst->height; ++y) {
    const uint8_t* s = PixelAt(src, 0, y);
    uint8_t* d = PixelAt(dst, 0, y);
    // Depths 1 and 4 move whole pixels as one value; any other depth goes byte by byte.
    switch (dst->bpp) {
      case 1:
        MirrorRow<uint8_t>(s, d, w);
        break;
      case 4:
        MirrorRow<uint32_t>(s, d, w);
        break;
      default:
        MirrorRowBytes(s, d, w, static_cast<size_t>(dst->bpp));
    }
  }
}

ZANDRIL_API int32_t sf_duplicate(surface_t* copy, const surface_t* src) {
  if (!sf_create(copy, src->width, src->height, src->bpp)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  // A zero-sized surface has null pixels and nothing to copy.
  if (copy->pixels && src->pixels)
    std::memcpy(copy->pixels, src->pixels,
                static_cast<size_t>(src->width) * static_cast<size_t>(src->height) *
                    static_cast<size_t>(src->bpp));
  return 1;
}

ZANDRIL_API int32_t sf_enlarge(surface_t* surface, int32_t left, int32_t top, int32_t right,
                               int32_t bottom) {
  // A size outside the 32-bit range is handed on as -1, which sf_create refuses.
  auto size = [](int64_t n) { return n < 0 || n > INT32_MAX ? -1 : static_cast<int32_t>(n); };
  surface_t grown;
  // Sums are taken in 64 bits, so negative margins shrink the surface and a total below zero or
  // past INT32_MAX fails in sf_create.
  if (!sf_create(&grown, size(int64_t{surface->width} + left + right),
                 size(int64_t{surface->height} + top + bottom), surface->bpp)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  // The old surface is handed to sf_blend at offset (left, top) in copy mode, then released, and
  // grown takes its place.
  sf_blend(&grown, surface, nullptr, left, top, sf_blend_copy);
  sf_release(surface);
  *surface = grown;
  return 1;
}

ZANDRIL_API int32_t sf_convert(surface_t* converted, const surface_t* src, int32_t bpp,
                               sf_pixel_fn_t pixel) {
  if (!sf_create(converted, src->width, src->height, bpp)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  // A zero-sized result or source leaves nothing for the per-pixel callback, which gets the
  // destination first.
  if (!HasPixels(converted) || !HasPixels(src)) return 1;
  for (int32_t y = 0; y < src->height; ++y)
    for (int32_t x = 0; x < src->width; ++x) pixel(PixelAt(converted, x, y), PixelAt(src, x, y));
  return 1;
}

ZANDRIL_API int32_t sf_near(const surface_t* surface, int32_t* points, int32_t x, int32_t y) {
  // Neighbours go round from straight above (negative y) through the left side, below and the
  // right; up to eight x, y pairs are written, so points needs room for 16 values.
  static const int kSteps[8][2] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1},
                                   {0, 1},  {1, 1},   {1, 0},  {1, -1}};
  int32_t n = 0;
  for (const auto& step : kSteps) {
    // In 64 bits, so a coordinate at INT32_MIN or INT32_MAX does not wrap.
    const int64_t nx = int64_t{x} + step[0];
    const int64_t ny = int64_t{y} + step[1];
    // A corner pixel such as (0, 0) yields 3 neighbours, an inner one 8.
    if (nx < 0 || nx >= surface->width || ny < 0 || ny >= surface->height) continue;
    points[2 * n] = static_cast<int32_t>(nx);
    points[2 * n + 1] = static_cast<int32_t>(ny);
    ++n;
  }
  return n;
}

ZANDRIL_API int32_t sf_contrast(const surface_t* surface, int32_t x, int32_t y, int32_t channel) {
  int32_t points[16];
  const int32_t n = HasPixels(surface) ? sf_near(surface, points, x, y) : 0;
  // A channel the pixels do not have counts like no neighbour at all.
  if (n == 0 || channel < 0 || channel >= surface->bpp) return -255;
  int32_t low = 255;
  int32_t high = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t v = PixelAt(surface, points[2 * i], points[2 * i + 1])[channel];
    if (v < low) low = v;
    if (v > high) high = v;
  }
  // The spread of the channel over the neighbours only; the pixel itself is not counted. Values 0
  // and 255 around give 255.
  return high - low;
}
