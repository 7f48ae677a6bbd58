/* BMP and PNG files: loading picks the format by the file's first bytes, storing by the name's
   extension. BMP: 24- and 32-bit bottom-up files in, 32-bit top-down files out. PNG: 8 bits per
   channel, colour bytes kept in the surface's blue, green, red, alpha order.
   A surface handed to a loading function must be empty; after a failed load it is empty. */
#ifndef ZANDRIL_IMAGE_H
#define ZANDRIL_IMAGE_H

#include <stdio.h>

#include "zandril/api.h"
#include "zandril/surface.h"

/* Format codes. */
enum { SF_IMAGE_UNKNOWN = 0, SF_IMAGE_BMP = 1, SF_IMAGE_PNG = 2 };

ZANDRIL_API int32_t sf_image_determinate_format(const char* path, int32_t* format);
ZANDRIL_API int32_t sf_image_determinate_format_by_extension(const char* path, int32_t* format);
ZANDRIL_API int32_t sf_image_load(surface_t* surface, const char* path);
ZANDRIL_API int32_t sf_image_store(const surface_t* surface, const char* path);

/* Keeps the file's row order: bottom row first. */
ZANDRIL_API int32_t sf_image_bmp_read(surface_t* surface, const char* path);
ZANDRIL_API int32_t sf_image_bmp_load(surface_t* surface, const char* path);
/* 4-byte surfaces only. */
ZANDRIL_API int32_t sf_image_bmp_store(const surface_t* surface, const char* path);

/* Grey and palette files give 1-byte surfaces (palette indexes as stored), RGB and RGBA files
   4-byte ones. */
ZANDRIL_API int32_t sf_image_png_read(surface_t* surface, const char* path);
ZANDRIL_API int32_t sf_image_png_load(surface_t* surface, const char* path);
/* Surfaces of 1, 3 and 4 bytes per pixel: grey, RGB and RGBA files. */
ZANDRIL_API int32_t sf_image_png_store_stream(const surface_t* surface, FILE* stream);
ZANDRIL_API int32_t sf_image_png_store(const surface_t* surface, const char* path);

/* Widen 24-bit pixels at the start of the surface's memory to 4 bytes in place, the fourth
   byte being alpha: rows padded to 4 bytes (BMP) or packed (PNG). */
ZANDRIL_API void sf_image_bmp_expand_2432(surface_t* surface, uint8_t alpha);
ZANDRIL_API void sf_image_png_expand_2432(surface_t* surface, uint8_t alpha);

#endif
