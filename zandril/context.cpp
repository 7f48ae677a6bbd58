#include "report.h"
#include "zandril/surface.h"
#include "zandril/vector.h"

namespace {

// The stack's storage may move on every push and pop, so the clip is always taken afresh.
bool PointClipAtTop(surface_t* surface) {
  void* top = nullptr;
  if (!vect_back(surface->clip_stack, nullptr, &top)) return false;
  surface->clip = static_cast<rect_t*>(top);
  return true;
}

}  // namespace

ZANDRIL_API int32_t sf_push(surface_t* surface, rect_t* r) {
  if (surface->clip && !sf_rect_clip(surface->clip, r)) return 0;
  if (!surface->clip_stack) {
    if (!vect_create(&surface->clip_stack, sizeof(rect_t))) {
      Z_FAIL("");
      Z_EXIT();
      return 0;
    }
    vect_step(surface->clip_stack, 8);
  }
  if (!vect_push(surface->clip_stack, r)) {
    Z_FAIL("");
    // A stack that the failed push left empty goes, as after the pop that empties it.
    if (surface->clip_stack->count == 0) vect_release(&surface->clip_stack);
    Z_EXIT();
    return 0;
  }
  if (!PointClipAtTop(surface)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  return 1;
}

ZANDRIL_API int32_t sf_pop(surface_t* surface) {
  surface->clip = nullptr;
  if (!surface->clip_stack) return 0;
  if (vect_pop(surface->clip_stack, nullptr) && PointClipAtTop(surface)) return 1;
  vect_release(&surface->clip_stack);
  return 1;
}
