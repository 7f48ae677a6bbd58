/* The growable array: contiguous raw elements of one size, grown and shrunk in whole steps,
   with a cursor for walking. Element i lies at data + i * unit. Addresses handed out stay
   valid only until the next resize, insertion, erasure or release. */
#ifndef ZANDRIL_VECTOR_H
#define ZANDRIL_VECTOR_H

#include "zandril/api.h"

typedef struct vect_t {
  uint8_t* data;    /* null while the capacity is 0 */
  int32_t count;    /* elements in use */
  int32_t unit;     /* bytes per element */
  int32_t capacity; /* elements the storage holds: count rounded up to a multiple of step */
  int32_t step;     /* growth step in elements, 32 after creation */
  int32_t cursor;   /* current element; only vect_at validates it */
} vect_t;

ZANDRIL_API int32_t vect_create(vect_t** handle, int32_t unit);
ZANDRIL_API void vect_release(vect_t** handle);

/* n < 1 frees the storage. New elements are not cleared. */
ZANDRIL_API int32_t vect_size(vect_t* v, int32_t n);
/* Grow or shrink by n >= 1 elements; shrinking by more than the count empties the array. */
ZANDRIL_API int32_t vect_alloc(vect_t* v, int32_t n);
ZANDRIL_API int32_t vect_free(vect_t* v, int32_t n);
ZANDRIL_API int32_t vect_clear(vect_t* v);
/* Meant for an empty array: existing bytes are not converted. */
ZANDRIL_API void vect_unit(vect_t* v, int32_t unit);
/* Takes effect at the next resize; a step below 1 counts as 1. */
ZANDRIL_API void vect_step(vect_t* v, int32_t step);

/* Moves the cursor to element index and hands it out through copy (unit bytes) and address,
   either may be null. Out of range: 0 with the cursor at the count. */
ZANDRIL_API int32_t vect_at(vect_t* v, int32_t index, void* copy, void** address);
ZANDRIL_API int32_t vect_first(vect_t* v, void* copy, void** address);
ZANDRIL_API int32_t vect_next(vect_t* v, void* copy, void** address);
ZANDRIL_API int32_t vect_back(vect_t* v, void* copy, void** address);
ZANDRIL_API int32_t vect_prev(vect_t* v, void* copy, void** address);

/* The element or source may lie inside the array's own storage. */
ZANDRIL_API int32_t vect_push(vect_t* v, const void* element);
ZANDRIL_API int32_t vect_pop(vect_t* v, void* copy);
ZANDRIL_API int32_t vect_insert(vect_t* v, const void* source, int32_t index, int32_t n);
ZANDRIL_API int32_t vect_erase(vect_t* v, void* copy, int32_t index, int32_t n);
ZANDRIL_API int32_t vect_swap(vect_t* v, int32_t a, int32_t b, int32_t n);

#endif
