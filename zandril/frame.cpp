#include <algorithm>
#include <climits>

#include "pixel_address.h"
#include "zandril/draw.h"

namespace {

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Edges are worked out in 64 bits; a coordinate beyond the 32-bit range lies off every surface
// just as its clamped value does.
void FillBox(surface_t* s, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const rect_t r = {Clamp32(x1), Clamp32(y1), Clamp32(x2), Clamp32(y2)};
  sf_fill(s, &r);
}

void BlitPiece(surface_t* dst, const surface_t* shape, int32_t x1, int32_t y1, int32_t x2,
               int32_t y2, int64_t x, int64_t y) {
  const rect_t piece = {x1, y1, x2, y2};
  sf_blend(dst, shape, &piece, Clamp32(x), Clamp32(y), nullptr);
}

// The part of 0 ... n - 1 for which start + i falls on a surface of the given extent: the
// pieces beyond it draw nothing.
std::pair<int64_t, int64_t> OnSurface(int64_t start, int64_t n, int64_t extent) {
  return {std::max<int64_t>(0, -start), std::min<int64_t>(n, extent - start)};
}

}  // namespace

ZANDRIL_API void sf_frame(surface_t* surface, const rect_t* r, uint32_t light, uint32_t dark,
                          int32_t thickness) {
  const int64_t x1 = r->x1, y1 = r->y1, x2 = r->x2, y2 = r->y2;
  // Rings from half the larger side inwards are empty.
  const int64_t t = std::min<int64_t>(thickness, std::max(x2 - x1, y2 - y1) / 2 + 2);
  surface->color = light;
  for (int64_t i = 0; i < t; ++i) FillBox(surface, x1 + i, y1 + i + 1, x1 + i + 1, y2 - i - 1);
  for (int64_t i = 0; i < t; ++i) FillBox(surface, x1 + i, y1 + i, x2 - i - 1, y1 + i + 1);
  surface->color = dark;
  for (int64_t i = 0; i < t; ++i) FillBox(surface, x2 - i - 1, y1 + i, x2 - i, y2 - i);
  for (int64_t i = 0; i < t; ++i) FillBox(surface, x1 + i, y2 - i - 1, x2 - i - 1, y2 - i);
}

ZANDRIL_API void sf_shape(surface_t* dst, const surface_t* shape, const rect_t* r) {
  const int32_t sw = shape->width, sh = shape->height, hw = sw / 2, hh = sh / 2;
  const int64_t x1 = r->x1, y1 = r->y1, x2 = r->x2, y2 = r->y2;
  BlitPiece(dst, shape, 0, 0, hw, hh, x1, y1);
  BlitPiece(dst, shape, 0, hh, hw, sh, x1, y2 - hh);
  BlitPiece(dst, shape, hw, 0, sw, hh, x2 - hw, y1);
  BlitPiece(dst, shape, hw, hh, sw, sh, x2 - hw, y2 - hh);
  const int64_t rows = (y2 - y1) - sh, cols = (x2 - x1) - sw;
  if (rows > 0) {
    const auto [first, end] = OnSurface(y1 + hh, rows, dst->height);
    for (int64_t i = first; i < end; ++i) BlitPiece(dst, shape, 0, hh, hw, hh + 1, x1, y1 + hh + i);
    for (int64_t i = first; i < end; ++i)
      BlitPiece(dst, shape, hw, hh, sw, hh + 1, x2 - hw, y1 + hh + i);
  }
  if (cols > 0) {
    const auto [first, end] = OnSurface(x1 + hw, cols, dst->width);
    for (int64_t i = first; i < end; ++i) BlitPiece(dst, shape, hw, 0, hw + 1, hh, x1 + hw + i, y1);
    for (int64_t i = first; i < end; ++i)
      BlitPiece(dst, shape, hw, hh, hw + 1, sh, x1 + hw + i, y2 - hh);
  }
  // The centre takes the pen at the opacity of the shape's middle pixel; a shape without one
  // leaves it transparent.
  const bool middle = zandril::HasPixels(shape) && hw < sw && hh < sh;
  const uint32_t m = middle ? *zandril::PixelAt(shape, hw, hh) : 0;
  const uint32_t pen = dst->color;
  dst->color = (pen & 0xFFFFFFu) | ((m * (pen >> 24)) >> 8) << 24;
  FillBox(dst, x1 + hw, y1 + hh, x2 - hw, y2 - hh);
  dst->color = pen;
}
