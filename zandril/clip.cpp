/*
 * Exported rectangle tests and blit clipping that widen their 32-bit rectangles to Box, so edge
 * arithmetic cannot wrap, and narrow the results back.
 */
#include "box.h"
#include "zandril/surface.h"

using zandril::Box;
using zandril::ClipTo;
using zandril::Narrow;
using zandril::Overlap;
using zandril::Valid;
using zandril::Widen;

ZANDRIL_API int32_t sf_rect_valid(const rect_t* r) { return Valid(Widen(*r)); }

ZANDRIL_API int32_t sf_rect_overlap(const rect_t* a, const rect_t* b) {
  return Overlap(Widen(*a), Widen(*b));
}

ZANDRIL_API int32_t sf_rect_clip(const rect_t* a, rect_t* b) {
  Box wide = Widen(*b);
  // An invalid rectangle leaves b untouched; past this check b is narrowed even when nothing
  // overlaps and 0 is returned.
  if (!Valid(Widen(*a)) || !Valid(wide)) return 0;
  const bool overlap = ClipTo(Widen(*a), wide);
  *b = Narrow(wide);
  return overlap;
}

ZANDRIL_API int32_t sf_clip(rect_t* out, const rect_t* dst_bounds, const rect_t* dst_clip,
                            const rect_t* src_bounds, const rect_t* src_rect, int32_t x,
                            int32_t y) {
  const Box bounds = Widen(*dst_bounds);
  const Box sbounds = Widen(*src_bounds);
  Box k = Widen(*dst_clip);
  Box s = Widen(*src_rect);
  if (!Overlap(bounds, k) || !Overlap(sbounds, s)) return 0;
  ClipTo(sbounds, s);
  if (!ClipTo(bounds, k)) return 0;
  Box d = {x, y, x + (s.x2 - s.x1), y + (s.y2 - s.y1)};
  if (!Overlap(k, d)) return 0;
  // Each side's overhang past the clip is cut from both rectangles alike: with k.x1 = 10 and x =
  // 4, l = 6, so the blit starts at 10 and the source at s.x1 + 6.
  const int64_t l = x < k.x1 ? k.x1 - x : 0;
  const int64_t t = y < k.y1 ? k.y1 - y : 0;
  const int64_t r = d.x2 > k.x2 ? d.x2 - k.x2 : 0;
  const int64_t b = d.y2 > k.y2 ? d.y2 - k.y2 : 0;
  d = {x + l, y + t, d.x2 - r, d.y2 - b};
  s = {s.x1 + l, s.y1 + t, s.x2 - r, s.y2 - b};
  out[0] = Narrow(d);
  out[1] = Narrow(s);
  return 1;
}
