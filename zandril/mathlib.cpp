/*
 * Carries out the vector and matrix operations on row-major mm44_t values. Lengths, dot and cross
 * products, and matrix products widen float inputs to double, while component-wise add, sub, mul
 * and div stay in float. mm44_rotate and mm44_lookat are built from simpler matrices through
 * mm44_mulmm44.
 */
#include "zandril/mathlib.h"

#include <cmath>

// Sums and products are carried in double and rounded to float once, when stored.

namespace {

const mm44_t kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

float Cos(float angle) { return static_cast<float>(std::cos(static_cast<double>(angle))); }
float Sin(float angle) { return static_cast<float>(std::sin(static_cast<double>(angle))); }

}  // namespace

ZANDRIL_API float mv2_length(mv2_t v) {
  const double x = v.x, y = v.y;
  return static_cast<float>(std::sqrt(x * x + y * y));
}

// A zero vector has length 0, so each component becomes 0 / 0, which is NaN.
ZANDRIL_API mv2_t mv2_normal(mv2_t v) {
  const float l = mv2_length(v);
  return {v.x / l, v.y / l};
}

ZANDRIL_API float mv2_dot(mv2_t a, mv2_t b) {
  return static_cast<float>(static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y);
}

ZANDRIL_API mv2_t mv2_add(mv2_t a, mv2_t b) { return {a.x + b.x, a.y + b.y}; }
ZANDRIL_API mv2_t mv2_sub(mv2_t a, mv2_t b) { return {a.x - b.x, a.y - b.y}; }
ZANDRIL_API mv2_t mv2_mul(mv2_t v, float s) { return {v.x * s, v.y * s}; }
ZANDRIL_API mv2_t mv2_div(mv2_t v, float s) { return {v.x / s, v.y / s}; }

ZANDRIL_API float mv3_length(mv3_t v) {
  const double x = v.x, y = v.y, z = v.z;
  return static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

ZANDRIL_API mv3_t mv3_normal(mv3_t v) {
  const float l = mv3_length(v);
  return {v.x / l, v.y / l, v.z / l};
}

ZANDRIL_API float mv3_dot(mv3_t a, mv3_t b) {
  return static_cast<float>(static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                            static_cast<double>(a.z) * b.z);
}

ZANDRIL_API mv3_t mv3_cross(mv3_t a, mv3_t b) {
  const double ax = a.x, ay = a.y, az = a.z;
  return {static_cast<float>(ay * b.z - az * b.y), static_cast<float>(az * b.x - ax * b.z),
          static_cast<float>(ax * b.y - ay * b.x)};
}

ZANDRIL_API mv3_t mv3_add(mv3_t a, mv3_t b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
ZANDRIL_API mv3_t mv3_sub(mv3_t a, mv3_t b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
ZANDRIL_API mv3_t mv3_mul(mv3_t v, float s) { return {v.x * s, v.y * s, v.z * s}; }
ZANDRIL_API mv3_t mv3_div(mv3_t v, float s) { return {v.x / s, v.y / s, v.z / s}; }

ZANDRIL_API mm44_t mm44_identity(void) { return kIdentity; }

// Row-major, so for a column vector an angle of π/2 turns (0, 1, 0) into (0, 0, 1).
ZANDRIL_API mm44_t mm44_rotate_x(float angle) {
  const float c = Cos(angle), s = Sin(angle);
  return {{1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1}};
}

// An angle of π/2 turns (0, 0, 1) into (1, 0, 0).
ZANDRIL_API mm44_t mm44_rotate_y(float angle) {
  const float c = Cos(angle), s = Sin(angle);
  return {{c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1}};
}

// An angle of π/2 turns (1, 0, 0) into (0, 1, 0).
ZANDRIL_API mm44_t mm44_rotate_z(float angle) {
  const float c = Cos(angle), s = Sin(angle);
  return {{c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

// Applied to a column vector, the z turn happens first, then y, then x.
ZANDRIL_API mm44_t mm44_rotate(float x, float y, float z) {
  return mm44_mulmm44(mm44_rotate_x(x), mm44_mulmm44(mm44_rotate_y(y), mm44_rotate_z(z)));
}

ZANDRIL_API mm44_t mm44_mulmm44(mm44_t a, mm44_t b) {
  mm44_t p;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      // Element p[r][c] sums row r of a times column c of b in double and rounds to float once.
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(a.m[4 * r + k]) * b.m[4 * k + c];
      p.m[4 * r + c] = static_cast<float>(sum);
    }
  return p;
}

ZANDRIL_API mv4_t mm44_mulv4(mm44_t m, mv4_t v) {
  float out[4];
  for (int r = 0; r < 4; ++r)
    out[r] = static_cast<float>(
        static_cast<double>(m.m[4 * r]) * v.x + static_cast<double>(m.m[4 * r + 1]) * v.y +
        static_cast<double>(m.m[4 * r + 2]) * v.z + static_cast<double>(m.m[4 * r + 3]) * v.w);
  return {out[0], out[1], out[2], out[3]};
}

// The fourth column and m[15] are never read, and no division by w follows.
ZANDRIL_API mv3_t mm44_mulv3(mm44_t m, mv3_t v) {
  float out[3];
  for (int r = 0; r < 3; ++r)
    out[r] = static_cast<float>(static_cast<double>(m.m[4 * r]) * v.x +
                                static_cast<double>(m.m[4 * r + 1]) * v.y +
                                static_cast<double>(m.m[4 * r + 2]) * v.z + m.m[12 + r]);
  return {out[0], out[1], out[2]};
}

ZANDRIL_API mm44_t mm44_lookat(mv3_t eye, mv3_t target, mv3_t up) {
  const mv3_t f = mv3_normal(mv3_sub(target, eye));
  // An up vector parallel to the view direction makes this cross product zero, and its normal NaN.
  const mv3_t s = mv3_normal(mv3_cross(up, f));
  // f and s are perpendicular unit vectors, so u already has unit length and is not normalised.
  const mv3_t u = mv3_cross(f, s);
  const mm44_t rotation = {{s.x, u.x, f.x, 0, s.y, u.y, f.y, 0, s.z, u.z, f.z, 0, 0, 0, 0, 1}};
  const mm44_t translation = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -eye.x, -eye.y, -eye.z, 1}};
  // Putting the translation first makes the fourth row (-s·eye, -u·eye, -f·eye, 1). With eye (0,
  // 0, -5), the origin as target and up (0, 1, 0), s is (1, 0, 0), u is (0, 1, 0), f is (0, 0, 1),
  // and the origin lands at depth 5.
  return mm44_mulmm44(translation, rotation);
}
