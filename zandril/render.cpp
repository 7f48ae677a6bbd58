#include <cmath>
#include <utility>

#include "pixel_address.h"
#include "report.h"
#include "zandril/draw.h"

namespace {

// Points off the surface are drawn here, so that every point takes the same path.
uint32_t safe_px_addr = 0;

struct Pen {
  surface_t* surface;
  uint32_t b, g, r;

  void Plot(double x, double y, double coverage) const {
    uint8_t* p = x >= 0 && y >= 0 && x < surface->width && y < surface->height
                     ? zandril::PixelAt(surface, static_cast<int64_t>(x), static_cast<int64_t>(y))
                     : reinterpret_cast<uint8_t*>(&safe_px_addr);
    zandril::BlendStep(p, b, g, r, static_cast<uint32_t>(coverage * 255));
  }
};

// The walk from a to b in whole steps along its main axis: step i lies at a + i on that axis and
// at across + i * slope on the other, each step computed afresh rather than accumulated. Steps
// before the surface's near edge or past its far edge name no pixel, so the walk starts at the
// first step inside and stops at the edge: the same points as the whole walk, in at most
// size + 1 steps however far off the ends lie.
template <typename Plot>
void Walk(double a, double b, double across, double slope, int32_t size, Plot plot) {
  const double skipped = a < 0 ? std::ceil(-a) : 0;
  for (double i = skipped, at = a + skipped; at <= b && at < size; i += 1, at += 1)
    plot(at, across + i * slope);
}

}  // namespace

// Integer parts are taken by rounding down, so a point left of or above the surface keeps its
// coverage within 0 ... 255 and lands off the surface.
ZANDRIL_API int32_t sf_line(surface_t* surface, float x1, float y1, float x2, float y2,
                            uint32_t color) {
  if (surface->bpp != 4) return 0;
  for (const float v : {x1, y1, x2, y2})
    if (!std::isfinite(v)) return 0;
  const Pen pen = {surface, color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
  double xa = x1, ya = y1, xb = x2, yb = y2;
  if (xa > xb) {
    std::swap(xa, xb);
    std::swap(ya, yb);
  }
  const double dx = xb - xa, dy = yb - ya;
  if (dx != 0 && std::trunc(dy / dx) == 0) {
    Walk(xa, xb, ya, dy / dx, surface->width, [&](double x, double y) {
      const double iy = std::floor(y), f = y - iy;
      pen.Plot(x, iy, 1 - f);
      pen.Plot(x, std::floor(y + 1), f);
    });
    return 1;
  }
  if (ya > yb) {
    std::swap(xa, xb);
    std::swap(ya, yb);
  }
  Walk(ya, yb, xa, dy != 0 ? dx / dy : 0, surface->height, [&](double y, double x) {
    const double ix = std::floor(x), f = x - ix;
    pen.Plot(ix, y, 1 - f);
    pen.Plot(std::floor(x + 1), y, f);
  });
  return 1;
}

ZANDRIL_API int32_t sf_render_ring(surface_t* mask, float radius, float thickness) {
  const double side = std::trunc(2 * static_cast<double>(radius) + 2);
  // A radius without a value or beyond the 32-bit range asks for a mask that cannot exist.
  const int32_t size = side >= 0 && side <= INT32_MAX ? static_cast<int32_t>(side) : -1;
  if (!sf_create(mask, size, size, 1)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  const float inner = thickness > 0 ? radius - thickness : -2.0f;
  const int64_t centre = size / 2;
  for (int64_t y = 0; y < size; ++y) {
    for (int64_t x = 0; x < size; ++x) {
      const auto d = static_cast<float>(std::sqrt(
          static_cast<double>((x - centre) * (x - centre) + (y - centre) * (y - centre))));
      if (d < inner || d > radius) continue;
      uint8_t& byte = mask->pixels[y * size + x];
      float e;
      if (d <= inner + 1) {
        e = d - inner;
      } else if (d < radius - 1) {
        byte = 255;
        continue;
      } else {
        e = radius - d;
      }
      const auto c = static_cast<float>(1 - (-e - 0.005));
      byte = static_cast<uint8_t>(static_cast<int32_t>(c * 255) & 0xFF);
    }
  }
  sf_smooth(mask);
  sf_strip(mask);
  return 1;
}
