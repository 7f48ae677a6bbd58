/* Fonts: a font file opened at one size, its glyphs rendered once per UTF-16 code unit and
   cached, strings measured and drawn onto 4-byte surfaces in the pen colour, under the clip
   and anchor of the destination. */
#ifndef ZANDRIL_FACE_H
#define ZANDRIL_FACE_H

#include "zandril/api.h"
#include "zandril/surface.h"

#ifndef __cplusplus
#include <uchar.h>
#endif

/* FreeType's own handle types, declared opaquely so that users need no FreeType header; with
   one included, ft_library is an FT_Library and face_t.face an FT_Face. */
struct FT_LibraryRec_;
struct FT_FaceRec_;

/* Started by the first successful sf_face_create and never shut down. A declaration inside
   extern "C" is already extern; C needs the keyword. */
#ifdef __cplusplus
ZANDRIL_API struct FT_LibraryRec_* ft_library;
#else
ZANDRIL_API extern struct FT_LibraryRec_* ft_library;
#endif

/* A rendered glyph: grey and monochrome coverage in 1 byte per pixel, LCD coverage in 3 (red,
   green, blue); it carries a skip map. */
typedef struct glyph_t {
  surface_t surface;
  int32_t left;      /* bitmap offset from the pen position */
  int32_t top;       /* bitmap offset from the top of the line box */
  int32_t advance_x; /* pen advance in pixels */
  int32_t advance_y;
} glyph_t;

typedef struct face_t {
  glyph_t* glyphs[65536]; /* by UTF-16 code unit; null until rendered */
  struct FT_FaceRec_* face;
  /* Set by the caller after creation; they apply to glyphs rendered afterwards. */
  int32_t autohint;
  int32_t lcd;                      /* 3-byte subpixel glyphs */
  int32_t mono;                     /* no effect while lcd is set */
  int32_t spacing;                  /* extra pixels after every glyph */
  void (*callback)(glyph_t* glyph); /* sees every freshly rendered glyph */
} face_t;

ZANDRIL_API int32_t sf_face_create(face_t** handle, const char* path, int32_t size);
ZANDRIL_API void sf_face_release(face_t** handle);
/* Renders and caches the glyph of a code unit; 0 for codes above 0xFFFF. */
ZANDRIL_API int32_t sf_face_check(face_t* face, uint32_t code);
/* Strings end at length code units (0: no limit) or at the first zero. */
ZANDRIL_API int32_t sf_face_width(face_t* face, const char16_t* text, int32_t length);
ZANDRIL_API int32_t sf_face_height(face_t* face);
ZANDRIL_API int32_t sf_face_width_glyph(face_t* face, uint32_t code);
/* (x, y) is the top-left corner of the line box. */
ZANDRIL_API void sf_face_string(face_t* face, surface_t* dst, const char16_t* text, int32_t length,
                                int32_t x, int32_t y);
ZANDRIL_API void sf_face_glyph(face_t* face, surface_t* dst, uint32_t code, int32_t x, int32_t y);

#endif
