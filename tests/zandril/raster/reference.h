// The per-pixel formulas in their plain scalar form, one pixel and one tap at a time: what the
// fast paths of the library must reproduce bit for bit. Also used by the raster benchmark.
#pragma once

#include <cstdint>

namespace reference {

inline void BlendStep(uint8_t* d, uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
  d[0] = uint8_t(((255 - a) * d[0] + a * b) >> 8);
  d[1] = uint8_t(((255 - a) * d[1] + a * g) >> 8);
  d[2] = uint8_t(((255 - a) * d[2] + a * r) >> 8);
  d[3] = uint8_t(((d[3] * (255 - a)) >> 8) + a);
}

// A 4-byte source pixel under the pen.
inline void Over(uint8_t* d, const uint8_t* s, uint32_t pen) {
  const uint32_t pa = pen >> 24, pb = pen & 0xFF, pg = (pen >> 8) & 0xFF, pr = (pen >> 16) & 0xFF;
  if (pa == 0) return;
  if (pen == 0xFFFFFFFF)
    BlendStep(d, s[0], s[1], s[2], s[3]);
  else if (pb == 255 && pg == 255 && pr == 255)
    BlendStep(d, s[0], s[1], s[2], (s[3] * pa) >> 8);
  else
    BlendStep(d, (s[0] * pb) >> 8, (s[1] * pg) >> 8, (s[2] * pr) >> 8, (s[3] * pa) >> 8);
}

// A 1-byte coverage under the pen.
inline void Mask(uint8_t* d, const uint8_t* s, uint32_t pen) {
  const uint32_t pa = pen >> 24;
  if (pa == 0) return;
  BlendStep(d, pen & 0xFF, (pen >> 8) & 0xFF, (pen >> 16) & 0xFF,
            pa == 255 ? s[0] : (s[0] * pa) >> 8);
}

// A 3-byte red, green, blue coverage under the pen.
inline void Cover(uint8_t* d, const uint8_t* s, uint32_t pen) {
  const uint32_t pa = pen >> 24;
  if (pa == 0) return;
  const uint32_t mr = (s[0] * pa) >> 8, mg = (s[1] * pa) >> 8, mb = (s[2] * pa) >> 8;
  d[2] = uint8_t(((255 - mr) * d[2] + mr * ((pen >> 16) & 0xFF)) >> 8);
  d[1] = uint8_t(((255 - mg) * d[1] + mg * ((pen >> 8) & 0xFF)) >> 8);
  d[0] = uint8_t(((255 - mb) * d[0] + mb * (pen & 0xFF)) >> 8);
  d[3] = 255;
}

// Convolution of w x h pixels of bpp bytes from src into dst, channel by channel, pixel by
// pixel, tap by tap, with the compensation for the weight off the surface.
inline void Convolve(uint8_t* dst, const uint8_t* src, int w, int h, int bpp, const float* k,
                     int kw, int kh) {
  double total = 0;
  for (int t = 0; t < kw * kh; ++t) total += k[t];
  for (int c = 0; c < bpp; ++c) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        double acc = 0, out = 0;
        for (int j = 0; j < kh; ++j) {
          for (int i = 0; i < kw; ++i) {
            const double weight = k[j * kw + i];
            const int sx = x - kw / 2 + i, sy = y - kh / 2 + j;
            if (sx >= 0 && sx < w && sy >= 0 && sy < h)
              acc += weight * src[(sy * w + sx) * bpp + c];
            else
              out += weight;
          }
        }
        const double r = acc / total * (1 + out / (1 - out));
        uint8_t v = 0;
        if (r > 255)
          v = 255;
        else if (r >= 0)
          v = uint8_t(r);
        else if (r >= -255)
          v = uint8_t(-r);
        else if (r < -255)
          v = 255;
        dst[(y * w + x) * bpp + c] = v;
      }
    }
  }
}

}  // namespace reference
