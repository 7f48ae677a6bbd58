/* Small vectors and 4 x 4 matrices of floats, passed and returned by value. Matrices are stored
   by rows: m[4 * r + c] is row r, column c. Angles are in radians. */
#ifndef ZANDRIL_MATHLIB_H
#define ZANDRIL_MATHLIB_H

#include "zandril/api.h"

typedef struct mv2_t {
  float x, y;
} mv2_t;

typedef struct mv3_t {
  float x, y, z;
} mv3_t;

typedef struct mv4_t {
  float x, y, z, w;
} mv4_t;

typedef struct mm44_t {
  float m[16];
} mm44_t;

ZANDRIL_API float mv2_length(mv2_t v);
ZANDRIL_API mv2_t mv2_normal(mv2_t v);
ZANDRIL_API float mv2_dot(mv2_t a, mv2_t b);
ZANDRIL_API mv2_t mv2_add(mv2_t a, mv2_t b);
ZANDRIL_API mv2_t mv2_sub(mv2_t a, mv2_t b);
ZANDRIL_API mv2_t mv2_mul(mv2_t v, float s);
ZANDRIL_API mv2_t mv2_div(mv2_t v, float s);

ZANDRIL_API float mv3_length(mv3_t v);
ZANDRIL_API mv3_t mv3_normal(mv3_t v);
ZANDRIL_API float mv3_dot(mv3_t a, mv3_t b);
ZANDRIL_API mv3_t mv3_cross(mv3_t a, mv3_t b);
ZANDRIL_API mv3_t mv3_add(mv3_t a, mv3_t b);
ZANDRIL_API mv3_t mv3_sub(mv3_t a, mv3_t b);
ZANDRIL_API mv3_t mv3_mul(mv3_t v, float s);
ZANDRIL_API mv3_t mv3_div(mv3_t v, float s);

ZANDRIL_API mm44_t mm44_identity(void);
/* Rotations of column vectors, counter-clockwise about the axis. */
ZANDRIL_API mm44_t mm44_rotate_x(float angle);
ZANDRIL_API mm44_t mm44_rotate_y(float angle);
ZANDRIL_API mm44_t mm44_rotate_z(float angle);
/* Rx(x) * (Ry(y) * Rz(z)). */
ZANDRIL_API mm44_t mm44_rotate(float x, float y, float z);
ZANDRIL_API mm44_t mm44_mulmm44(mm44_t a, mm44_t b);
/* The matrix times a column vector. */
ZANDRIL_API mv4_t mm44_mulv4(mm44_t m, mv4_t v);
/* The 3 x 3 part times a column vector, plus the translation of the fourth row
   (m[12], m[13], m[14]). */
ZANDRIL_API mv3_t mm44_mulv3(mm44_t m, mv3_t v);
/* The view matrix for row vectors: side, up and forward axes in the columns, the translation in
   the fourth row. */
ZANDRIL_API mm44_t mm44_lookat(mv3_t eye, mv3_t target, mv3_t up);

#endif
