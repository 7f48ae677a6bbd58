/*
 * Checks the float vector and 4x4 matrix helpers against hand-worked values. The expected matrices
 * read as sixteen floats, row by row. mm44_mulv4 dots each row with a column vector. mm44_mulv3
 * applies the upper 3x3 rows and then adds the offset held in m[12..14]. Results built from
 * kHalfPi are compared within 1e-6, because the sine and cosine of that rounded float are not
 * exactly 1 and 0.
 */
#include "zandril.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The cosine of this float is about -4e-8, small enough for the 1e-6 tolerance but not exactly
// zero.
constexpr float kHalfPi = 1.57079632679f;

void ExpectMatrix(const mm44_t& m, const float (&expected)[16], const char* what) {
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(m.m[i], expected[i], 1e-6f) << what << ", m[" << i << "]";
}

void ExpectVector(mv3_t v, float x, float y, float z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-6f) << what;
  EXPECT_NEAR(v.y, y, 1e-6f) << what;
  EXPECT_NEAR(v.z, z, 1e-6f) << what;
}

TEST(Mathlib, VectorOperations) {
  EXPECT_FLOAT_EQ(mv2_length({3, 4}), 5);
  EXPECT_FLOAT_EQ(mv3_length({3, 4, 0}), 5);
  EXPECT_FLOAT_EQ(mv3_length({2, 3, 6}), 7);
  const mv2_t n2 = mv2_normal({3, 4});
  EXPECT_FLOAT_EQ(n2.x, 0.6f);
  EXPECT_FLOAT_EQ(n2.y, 0.8f);
  EXPECT_FLOAT_EQ(mv2_dot({1, 2}, {3, -4}), -5);
  const mv2_t sum = mv2_add({1, 2}, {3, 4}), difference = mv2_sub({1, 2}, {3, 5});
  const mv2_t product = mv2_mul({1, -2}, 3), quotient = mv2_div({3, -6}, 3);
  EXPECT_EQ(sum.x, 4);
  EXPECT_EQ(sum.y, 6);
  EXPECT_EQ(difference.x, -2);
  EXPECT_EQ(difference.y, -3);
  EXPECT_EQ(product.x, 3);
  EXPECT_EQ(product.y, -6);
  EXPECT_EQ(quotient.x, 1);
  EXPECT_EQ(quotient.y, -2);

  ExpectVector(mv3_normal({2, 3, 6}), 2 / 7.f, 3 / 7.f, 6 / 7.f, "normal");
  EXPECT_FLOAT_EQ(mv3_dot({1, 2, 3}, {4, -5, 6}), 12);
  ExpectVector(mv3_cross({1, 0, 0}, {0, 1, 0}), 0, 0, 1, "x cross y");
  ExpectVector(mv3_cross({0, 1, 0}, {1, 0, 0}), 0, 0, -1, "y cross x");
  ExpectVector(mv3_cross({1, 2, 3}, {4, 5, 6}), -3, 6, -3, "cross");
  ExpectVector(mv3_add({1, 2, 3}, {4, 5, 6}), 5, 7, 9, "add");
  ExpectVector(mv3_sub({1, 2, 3}, {4, 6, 8}), -3, -4, -5, "sub");
  ExpectVector(mv3_mul({1, 2, 3}, -2), -2, -4, -6, "mul");
  ExpectVector(mv3_div({2, 4, 6}, 2), 1, 2, 3, "div");
}

// A zero vector has no direction, and the helpers give NaN in every component rather than zero or
// a unit vector, so callers must check the length before normalizing.
TEST(Mathlib, NormalOfZeroIsNotFinite) {
  const mv2_t n2 = mv2_normal({0, 0});
  const mv3_t n3 = mv3_normal({0, 0, 0});
  EXPECT_TRUE(std::isnan(n2.x) && std::isnan(n2.y));
  EXPECT_TRUE(std::isnan(n3.x) && std::isnan(n3.y) && std::isnan(n3.z));
}

TEST(Mathlib, Rotations) {
  ExpectMatrix(mm44_identity(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "identity");
  // Read row by row, a quarter turn about x has rows (0, cos, -sin) and (0, sin, cos), with cos 0
  // and sin 1.
  ExpectMatrix(mm44_rotate_x(kHalfPi), {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}, "x");
  ExpectMatrix(mm44_rotate_y(kHalfPi), {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}, "y");
  ExpectMatrix(mm44_rotate_z(kHalfPi), {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "z");
  ExpectMatrix(mm44_rotate(0, 0, 0), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "none");

  // Row 0 of the z turn is (0, -1, 0, 0) and row 1 is (1, 0, 0, 0), so (1, 0, 0) becomes (0, 1,
  // 0); w stays 1 through the fourth row (0, 0, 0, 1).
  const mv4_t turned = mm44_mulv4(mm44_rotate_z(kHalfPi), {1, 0, 0, 1});
  EXPECT_NEAR(turned.x, 0, 1e-6f);
  EXPECT_NEAR(turned.y, 1, 1e-6f);
  EXPECT_NEAR(turned.z, 0, 1e-6f);
  EXPECT_NEAR(turned.w, 1, 1e-6f);

  // Rx(x) * Ry(y): the y turn acts first on a column vector.
  const mv4_t both = mm44_mulv4(mm44_rotate(kHalfPi, kHalfPi, 0), {1, 0, 0, 0});
  // Traced: Ry sends (1, 0, 0) to (0, 0, -1), then Rx sends that to (0, 1, 0); applying Rx first
  // would give (0, 0, -1) instead.
  EXPECT_NEAR(both.x, 0, 1e-6f);
  EXPECT_NEAR(both.y, 1, 1e-6f);
  EXPECT_NEAR(both.z, 0, 1e-6f);
}

TEST(Mathlib, Products) {
  mm44_t a;
  for (int i = 0; i < 16; ++i) a.m[i] = static_cast<float>(i);
  // With m[i] = i, entry m[r*4+c] is row r dotted with column c: m[0] = 0*0 + 1*4 + 2*8 + 3*12 =
  // 56, and m[15] = 12*3 + 13*7 + 14*11 + 15*15 = 506.
  const mm44_t square = mm44_mulmm44(a, a);
  EXPECT_EQ(square.m[0], 56);
  EXPECT_EQ(square.m[1], 62);
  EXPECT_EQ(square.m[4], 152);
  EXPECT_EQ(square.m[15], 506);
  const mm44_t same = mm44_mulmm44(a, mm44_identity());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(same.m[i], a.m[i]);

  // Each component is one row's sum, e.g. 4 + 5 + 6 + 7 = 22 for y.
  const mv4_t rows = mm44_mulv4(a, {1, 1, 1, 1});
  EXPECT_EQ(rows.x, 6);
  EXPECT_EQ(rows.y, 22);
  EXPECT_EQ(rows.z, 38);
  EXPECT_EQ(rows.w, 54);

  mm44_t column_translation = mm44_identity(), row_translation = mm44_identity();
  column_translation.m[3] = 5;
  row_translation.m[12] = 5;
  ExpectVector(mm44_mulv3(column_translation, {1, 2, 3}), 1, 2, 3, "m[3] is ignored");
  ExpectVector(mm44_mulv3(row_translation, {1, 2, 3}), 6, 2, 3, "m[12] is added");
  // x' = m[0] + m[12] = 12, y' = m[4] + m[13] = 17, z' = m[8] + m[14] = 22.
  ExpectVector(mm44_mulv3(a, {1, 0, 0}), 12, 17, 22, "column 0 plus the fourth row");
}

TEST(Mathlib, LookAt) {
  // Looking from (0, 0, -5) at the origin needs no turn, so the 3x3 part is identity and the
  // offset 5 lands in m[14], the slot mm44_mulv3 adds.
  ExpectMatrix(mm44_lookat({0, 0, -5}, {0, 0, 0}, {0, 1, 0}),
               {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1}, "along z");
  // Looking down -x from (2, 0, 0): forward (-1, 0, 0), side up x forward = (0, 0, 1).
  ExpectMatrix(mm44_lookat({2, 0, 0}, {0, 0, 0}, {0, 1, 0}),
               {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 2, 1}, "along -x");
}

}  // namespace
