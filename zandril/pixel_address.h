// Pixel addressing and the blend step shared by the blit, fill and line code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zandril/surface.h"

namespace zandril {

inline uint8_t* PixelAt(const surface_t* s, int64_t x, int64_t y) {
  return s->pixels +
         (static_cast<size_t>(y) * static_cast<size_t>(s->width) + static_cast<size_t>(x)) *
             static_cast<size_t>(s->bpp);
}

inline bool HasPixels(const surface_t* s) {
  return s->pixels && s->width > 0 && s->height > 0 && s->bpp > 0;
}

// Colour (b, g, r) with alpha a (0..255) onto a 4-byte pixel; the shift by 8 stands for a
// division by 255, so an opaque 255 gives 254 while the alpha reaches exactly 255.
inline void BlendStep(uint8_t* d, uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
  const uint32_t keep = 255 - a;
  d[0] = static_cast<uint8_t>((keep * d[0] + a * b) >> 8);
  d[1] = static_cast<uint8_t>((keep * d[1] + a * g) >> 8);
  d[2] = static_cast<uint8_t>((keep * d[2] + a * r) >> 8);
  d[3] = static_cast<uint8_t>(((d[3] * keep) >> 8) + a);
}

}  // namespace zandril
