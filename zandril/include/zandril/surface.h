/* Surfaces: blocks of 1, 3 or 4 byte pixels with a pen colour, a clip stack, a one-shot anchor
   and an optional skip map; rectangles, clipping, blits and fills.
   4-byte pixels are little-endian 0xAARRGGBB words with straight alpha. Rectangles are
   half-open: {x1, y1} inclusive, {x2, y2} exclusive. */
#ifndef ZANDRIL_SURFACE_H
#define ZANDRIL_SURFACE_H

#include "zandril/api.h"

struct vect_t; /* the growable array of zandril/vector.h */

typedef struct rect_t {
  int32_t x1;
  int32_t y1;
  int32_t x2;
  int32_t y2;
} rect_t;

/* Owned by the caller; the library fills it in place and frees only what it points to. */
typedef struct surface_t {
  int32_t width;
  int32_t height;
  int32_t bpp;     /* 4: colour with alpha, 3: red, green, blue coverage, 1: grey or mask */
  uint8_t* pixels; /* width * height * bpp bytes, rows top down, no padding */
  uint8_t* strip;  /* skip map, one byte per pixel, or null */
  uint32_t color;  /* pen 0xAARRGGBB */
  rect_t* clip;    /* top of clip_stack, or null */
  struct vect_t* clip_stack; /* rect_t elements */
  float anchor_x;            /* fraction of the next blit's width to move it left; used up by it */
  float anchor_y;
} surface_t;

/* Draws the source rectangle onto the destination rectangle; both have the same size and lie
   inside their surfaces. */
typedef void (*sf_blender_t)(surface_t* dst, rect_t drect, const surface_t* src, rect_t srect);

/* Called by sf_convert for each pixel; the result is ignored. */
typedef int32_t (*sf_pixel_fn_t)(uint8_t* dst, const uint8_t* src);

ZANDRIL_API int32_t sf_create(surface_t* surface, int32_t width, int32_t height, int32_t bpp);
ZANDRIL_API void sf_release(surface_t* surface);
ZANDRIL_API void sf_flip_vertical(const surface_t* src, surface_t* dst);
ZANDRIL_API void sf_flip_horizontal(const surface_t* src, surface_t* dst);
ZANDRIL_API int32_t sf_duplicate(surface_t* copy, const surface_t* src);
ZANDRIL_API int32_t sf_enlarge(surface_t* surface, int32_t left, int32_t top, int32_t right,
                               int32_t bottom);
ZANDRIL_API int32_t sf_convert(surface_t* converted, const surface_t* src, int32_t bpp,
                               sf_pixel_fn_t pixel);
/* points receives up to 8 (x, y) pairs: 16 integers. */
ZANDRIL_API int32_t sf_near(const surface_t* surface, int32_t* points, int32_t x, int32_t y);
ZANDRIL_API int32_t sf_contrast(const surface_t* surface, int32_t x, int32_t y, int32_t channel);

ZANDRIL_API int32_t sf_rect_valid(const rect_t* r);
ZANDRIL_API int32_t sf_rect_overlap(const rect_t* a, const rect_t* b);
ZANDRIL_API int32_t sf_rect_clip(const rect_t* a, rect_t* b);
/* out[0]: visible destination rectangle, out[1]: the matching source rectangle. */
ZANDRIL_API int32_t sf_clip(rect_t* out, const rect_t* dst_bounds, const rect_t* dst_clip,
                            const rect_t* src_bounds, const rect_t* src_rect, int32_t x, int32_t y);
ZANDRIL_API int32_t sf_push(surface_t* surface, rect_t* r);
ZANDRIL_API int32_t sf_pop(surface_t* surface);

ZANDRIL_API int32_t sf_blend(surface_t* dst, const surface_t* src, const rect_t* src_rect,
                             int32_t x, int32_t y, sf_blender_t blender);
ZANDRIL_API void sf_blend_4b4b(surface_t* dst, rect_t drect, const surface_t* src, rect_t srect);
ZANDRIL_API void sf_blend_4b1b(surface_t* dst, rect_t drect, const surface_t* src, rect_t srect);
ZANDRIL_API void sf_blend_4b3b(surface_t* dst, rect_t drect, const surface_t* src, rect_t srect);
ZANDRIL_API void sf_blend_copy(surface_t* dst, rect_t drect, const surface_t* src, rect_t srect);
ZANDRIL_API int32_t sf_fill(surface_t* surface, const rect_t* r);
ZANDRIL_API void sf_pixel_alphablend_outline(uint32_t* out, const uint8_t* top,
                                             const uint8_t* bottom);
ZANDRIL_API int32_t sf_strip(surface_t* surface);

#endif
