/*
 * Builds, per row, a byte map where each transparent pixel (all bytes zero) holds the number of
 * transparent pixels from it up to the next non-transparent one or the row's end, and each
 * non-transparent pixel holds 0.
 */
#include <cstdlib>
#include <cstring>

#include "pixel_address.h"
#include "report.h"
#include "zandril/surface.h"

namespace {

bool Transparent(const uint8_t* p, int32_t bpp) {
  for (int32_t i = 0; i < bpp; ++i)
    if (p[i]) return false;
  return true;
}

// A run of n transparent pixels reads n, n - 1, ..., 1, each kept to its low eight bits.
void MarkRun(uint8_t* map, int32_t n) {
  for (int32_t i = 0; i < n; ++i) map[i] = static_cast<uint8_t>(n - i);
}

}  // namespace

ZANDRIL_API int32_t sf_strip(surface_t* surface) {
  if (surface->width <= 0 || surface->height <= 0) return 1;
  const size_t count = static_cast<size_t>(surface->width) * static_cast<size_t>(surface->height);
  if (!surface->strip) {
    surface->strip = static_cast<uint8_t*>(std::malloc(count));
    if (!surface->strip) {
      Z_FAIL("malloc");
      Z_EXIT();
      return 0;
    }
  }
  std::memset(surface->strip, 0, count);
  // Without pixels, bpp 0 treats every pixel as transparent, so each row becomes one run.
  const int32_t bpp = surface->pixels ? surface->bpp : 0;
  for (int32_t y = 0; y < surface->height; ++y) {
    uint8_t* map = surface->strip + static_cast<size_t>(y) * static_cast<size_t>(surface->width);
    int32_t start = 0;
    for (int32_t x = 0; x < surface->width; ++x) {
      if (bpp == 0 || Transparent(zandril::PixelAt(surface, x, y), bpp)) continue;
      // Width 5 with only x = 2 non-transparent gives 2, 1, 0, 2, 1.
      MarkRun(map + start, x - start);
      start = x + 1;
    }
    MarkRun(map + start, surface->width - start);
  }
  return 1;
}
