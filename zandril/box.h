// Rectangle arithmetic shared by the clipping functions and the fill, which clips inline.
#pragma once

#include <algorithm>
#include <cstdint>

#include "zandril/surface.h"

namespace zandril {

// Rectangles in 64 bits, so that a blit position far out plus a width cannot wrap.
struct Box {
  int64_t x1, y1, x2, y2;
};

inline Box Widen(const rect_t& r) { return {r.x1, r.y1, r.x2, r.y2}; }

inline rect_t Narrow(const Box& b) {
  return {static_cast<int32_t>(b.x1), static_cast<int32_t>(b.y1), static_cast<int32_t>(b.x2),
          static_cast<int32_t>(b.y2)};
}

inline bool Valid(const Box& r) { return r.x2 >= r.x1 && r.y2 >= r.y1; }

inline bool Empty(const Box& r) { return r.x2 == r.x1 || r.y2 == r.y1; }

// Sharing at least one pixel: a rectangle of zero width or height overlaps nothing, even
// where its edges lie inside the other.
inline bool Overlap(const Box& a, const Box& b) {
  return Valid(a) && Valid(b) && !Empty(a) && !Empty(b) && a.x2 > b.x1 && a.y2 > b.y1 &&
         a.x1 < b.x2 && a.y1 < b.y2;
}

// sf_rect_clip on boxes: b narrowed to a when both are valid, and whether they overlap.
inline bool ClipTo(const Box& a, Box& b) {
  if (!Valid(a) || !Valid(b)) return false;
  b = {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
  return Overlap(a, b);
}

}  // namespace zandril
