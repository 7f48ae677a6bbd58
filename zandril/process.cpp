#include <algorithm>
#include <cmath>

#include "pixel_address.h"
#include "report.h"
#include "zandril/draw.h"

using zandril::HasPixels;

namespace {

size_t PixelCount(const surface_t* s) {
  return static_cast<size_t>(s->width) * static_cast<size_t>(s->height);
}

// The colour channels: 0 to 2 as far as the depth reaches.
int32_t ColourChannels(const surface_t* s) { return std::min(s->bpp, 3); }

// Applies a per-value table to the colour channels.
void MapColours(surface_t* s, const uint8_t (&table)[256], int32_t c) {
  uint8_t* p = s->pixels + c;
  for (size_t i = 0, n = PixelCount(s); i < n; ++i, p += s->bpp) *p = table[*p];
}

// Runs v(i) <- (v(i) >> 1) + (v(i + 1) >> 1) along n values spaced by stride, the last one
// halved against its missing neighbour.
void HalveAlong(uint8_t* v, size_t n, size_t stride) {
  for (size_t i = 0; i + 1 < n; ++i, v += stride)
    *v = static_cast<uint8_t>((*v >> 1) + (v[stride] >> 1));
  *v = static_cast<uint8_t>(*v >> 1);
}

}  // namespace

ZANDRIL_API int32_t sf_threshold(surface_t* surface) {
  if (!HasPixels(surface)) return 1;
  for (int32_t c = 0; c < ColourChannels(surface); ++c) {
    // Each round of the repeated scan sends the lowest middle value to 0 and the highest to
    // 255, so the lower half of the distinct middle values (the odd one included) ends at 0.
    bool present[256] = {};
    const uint8_t* p = surface->pixels + c;
    for (size_t i = 0, n = PixelCount(surface); i < n; ++i, p += surface->bpp) present[*p] = true;
    int32_t distinct = 0;
    for (int v = 1; v <= 254; ++v) distinct += present[v];
    uint8_t table[256];
    int32_t rank = 0;
    for (int v = 0; v < 256; ++v) {
      table[v] = static_cast<uint8_t>(v);
      if (v == 0 || v == 255 || !present[v]) continue;
      table[v] = rank < (distinct + 1) / 2 ? 0 : 255;
      ++rank;
    }
    MapColours(surface, table, c);
  }
  return 1;
}

ZANDRIL_API int32_t sf_grayscale(surface_t* surface, int32_t flag) {
  if (surface->bpp != 4) return 0;
  surface_t grey{};
  if (flag && !sf_create(&grey, surface->width, surface->height, 1)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  if (HasPixels(surface)) {
    uint8_t* p = surface->pixels;
    for (size_t i = 0, n = PixelCount(surface); i < n; ++i, p += 4) {
      const auto g = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
      if (flag) {
        grey.pixels[i] = g;
      } else {
        p[0] = p[1] = p[2] = g;
      }
    }
  }
  if (flag) {
    sf_release(surface);
    *surface = grey;
  }
  return 1;
}

ZANDRIL_API int32_t sf_negative(surface_t* surface) {
  if (!HasPixels(surface)) return 1;
  uint8_t* p = surface->pixels;
  for (size_t i = 0, n = PixelCount(surface) * static_cast<size_t>(surface->bpp); i < n; ++i)
    p[i] = 255 - p[i];
  return 1;
}

ZANDRIL_API int32_t sf_adjust(surface_t* surface, float gamma, float scale, float offset) {
  if (!HasPixels(surface)) return 1;
  const float e = 1 / gamma;
  uint8_t table[256];
  for (int v = 0; v < 256; ++v) {
    const float base = static_cast<float>(v) / 255.0f * scale + offset;
    const auto p = static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(e)));
    table[v] = p > 1 ? 255 : p >= 0 ? static_cast<uint8_t>(p * 255) : 0;  // NaN ends at 0
  }
  for (int32_t c = 0; c < ColourChannels(surface); ++c) MapColours(surface, table, c);
  return 1;
}

ZANDRIL_API int32_t sf_smooth(surface_t* surface) {
  if (!HasPixels(surface)) return 0;
  const size_t w = static_cast<size_t>(surface->width), h = static_cast<size_t>(surface->height);
  const size_t bpp = static_cast<size_t>(surface->bpp);
  for (int32_t c = 0; c < ColourChannels(surface); ++c) {
    uint8_t* base = surface->pixels + c;
    for (size_t y = 0; y < h; ++y) HalveAlong(base + y * w * bpp, w, bpp);
    // The vertical pass row after row, which gives the same values as column after column.
    for (size_t y = 0; y < h; ++y) {
      uint8_t* v = base + y * w * bpp;
      for (size_t x = 0; x < w; ++x, v += bpp)
        *v = static_cast<uint8_t>((*v >> 1) + (y + 1 < h ? v[w * bpp] >> 1 : 0));
    }
  }
  return 1;
}
