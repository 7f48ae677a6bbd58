/*
 * Composites a 4-byte top pixel over a bottom one: the output alpha follows the over rule, and the
 * colours mix by a weight w.
 */
#include "zandril/surface.h"

// Exact compositing with division by 255, for callers that layer outlined glyphs themselves.
ZANDRIL_API void sf_pixel_alphablend_outline(uint32_t* out, const uint8_t* top,
                                             const uint8_t* bottom) {
  const int32_t top_a = top[3];
  const int32_t bottom_a = bottom[3];
  const int32_t out_a = (255 - top_a) * bottom_a / 255 + top_a;
  const int32_t q = out_a ? out_a : 1;
  const float uncovered = static_cast<float>(255 - bottom_a) / 255.0f;
  // With bottom_a 255, w equals top_a; over a transparent bottom with top_a above 0, w reaches 255
  // and takes the top colour whole.
  const auto w =
      static_cast<int32_t>(top_a + static_cast<double>(uncovered) * (255 - top_a) * top_a / q);
  uint32_t value = static_cast<uint32_t>(out_a) << 24;
  for (int c = 0; c < 3; ++c)
    value |= static_cast<uint32_t>((bottom[c] * (255 - w) + top[c] * w) / 255) << (8 * c);
  *out = value;
}
