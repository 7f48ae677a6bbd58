/* Filters and drawing on surfaces: kernels and convolution, point filters, antialiased lines,
   ring masks, bevelled frames and nine-patch shapes. */
#ifndef ZANDRIL_DRAW_H
#define ZANDRIL_DRAW_H

#include "zandril/api.h"
#include "zandril/surface.h"

/* n >= 0: an n x 1 kernel; n < 0: a -n x -n square. One float per 4-byte pixel; the record's
   previous content is overwritten, not released. */
ZANDRIL_API int32_t sf_kernel_gaussian(surface_t* kernel, int32_t n);
/* kw x kh weights in row order; weights falling off the surface are compensated. */
ZANDRIL_API int32_t sf_kernel(surface_t* surface, const float* kernel, int32_t kw, int32_t kh);
ZANDRIL_API int32_t sf_threshold(surface_t* surface);
/* flag 0: grey in place; otherwise the surface becomes a 1-byte grey surface. */
ZANDRIL_API int32_t sf_grayscale(surface_t* surface, int32_t flag);
ZANDRIL_API int32_t sf_negative(surface_t* surface);
ZANDRIL_API int32_t sf_adjust(surface_t* surface, float gamma, float scale, float offset);
ZANDRIL_API int32_t sf_smooth(surface_t* surface);
/* The colour's alpha is replaced by the coverage of each point; clip and pen are ignored. */
ZANDRIL_API int32_t sf_line(surface_t* surface, float x1, float y1, float x2, float y2,
                            uint32_t color);
/* thickness <= 0 gives a disc. */
ZANDRIL_API int32_t sf_render_ring(surface_t* mask, float radius, float thickness);
ZANDRIL_API void sf_frame(surface_t* surface, const rect_t* r, uint32_t light, uint32_t dark,
                          int32_t thickness);
ZANDRIL_API void sf_shape(surface_t* dst, const surface_t* shape, const rect_t* r);

#endif
