#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <utility>

#include "raster.h"
#include "support/error_lines.h"

namespace {

constexpr uint32_t kDst = 0x80402010;
constexpr uint32_t kColour = 0xAA123456;  // alpha ignored
constexpr uint32_t kFull = 0xFF113355;    // the colour at coverage 255 onto kDst
constexpr uint32_t kNone = 0x7F3F1F0F;    // coverage 0 still darkens kDst
constexpr uint32_t kHalf = 0xBF282932;    // coverage 127

TEST(Line, GoldenPixels) {
  using Pixels = std::map<std::pair<int, int>, uint32_t>;
  struct Case {
    float x1, y1, x2, y2;
    Pixels drawn;  // every other pixel keeps kDst
  };
  Pixels flat, diagonal, vertical;
  for (int x = 0; x <= 10; ++x) {
    flat[{x, 0}] = kFull;
    flat[{x, 1}] = kNone;
  }
  for (int i = 0; i <= 3; ++i) {
    diagonal[{i, i}] = kFull;
    diagonal[{i + 1, i}] = kNone;
    vertical[{2, i}] = kHalf;
    vertical[{3, i}] = kHalf;
  }
  const Case cases[] = {
      {0, 0, 10, 0, flat},
      {10, 0, 0, 0, flat},  // end points exchanged
      {0, 0, 3, 3, diagonal},
      {3, 3, 0, 0, diagonal},
      {2.5f, 0, 2.5f, 3, vertical},
      {1, 1, 1, 1, {{{1, 1}, kFull}, {{2, 1}, kNone}}},  // a single point
      // Above the surface: the row below gets the lower share, coverage 191.
      {0,
       -0.25f,
       3,
       -0.25f,
       {{{0, 0}, 0xDF1D2E44}, {{1, 0}, 0xDF1D2E44}, {{2, 0}, 0xDF1D2E44}, {{3, 0}, 0xDF1D2E44}}},
      {-2, 1, 0.5f, 1, {{{0, 1}, kFull}, {{0, 2}, kNone}}},       // starts off the surface
      {0.5f, 0, 0.5f, 0.9f, {{{0, 0}, kHalf}, {{1, 0}, kHalf}}},  // stops at the last whole step
  };
  for (const Case& c : cases) {
    Surface s(12, 4, 4);
    s.FillWords(kDst);
    s.s.color = 0;
    ASSERT_EQ(sf_line(&s.s, c.x1, c.y1, c.x2, c.y2, kColour), 1);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 12; ++x) {
        const auto it = c.drawn.find({x, y});
        EXPECT_EQ(s.Word(x, y), it == c.drawn.end() ? kDst : it->second)
            << "line " << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2 << " at " << x << ","
            << y;
      }
    }
  }
}

TEST(Line, RefusalsAndFarEndsStayBounded) {
  Surface grey(4, 2, 1);
  EXPECT_EQ(sf_line(&grey.s, 0, 0, 3, 0, kColour), 0);
  struct Case {
    float x1, y1, x2, y2;
    int32_t result;
    uint32_t row0[4];  // row 0 afterwards
  } cases[] = {
      {std::nanf(""), 0, 3, 0, 0, {kDst, kDst, kDst, kDst}},
      {0, 0, INFINITY, 0, 0, {kDst, kDst, kDst, kDst}},
      // A walk that starts this far out could not end; one that ends far out stops at the edge.
      {-1e9f, 0, 3, 0, 0, {kDst, kDst, kDst, kDst}},
      {1, -1e9f, 1, 3, 0, {kDst, kDst, kDst, kDst}},
      {0, 0, 1e9f, 1, 1, {kFull, kFull, kFull, kFull}},
      {1e9f, 1, 0, 0, 1, {kFull, kFull, kFull, kFull}},
      {1, 0, 1, 1e9f, 1, {kDst, kFull, kNone, kDst}},
      {-5e6f, 0, 5e6f, 0, 1, {kFull, kFull, kFull, kFull}},
      {1, -5e6f, 1, 5e6f, 1, {kDst, kFull, kNone, kDst}},
  };
  for (const Case& c : cases) {
    Surface s(4, 2, 4);
    s.FillWords(kDst);
    EXPECT_EQ(sf_line(&s.s, c.x1, c.y1, c.x2, c.y2, kColour), c.result)
        << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(s.Word(x, 0), c.row0[x])
          << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2 << " at " << x;
  }
}

TEST(Ring, DiscGoldenAfterSmoothingWithSkipMap) {
  Surface disc;
  ASSERT_EQ(sf_render_ring(&disc.s, 2, 0), 1);
  ASSERT_EQ(disc.s.width, 6);
  ASSERT_EQ(disc.s.bpp, 1);
  // Before smoothing: 255 inside radius 1, 149 at distance 1.414, 0 from distance 2 on.
  const std::vector<uint8_t> expected = {
      0, 0,   0,   0,   0,   0,  //
      0, 37,  100, 100, 37,  0,  //
      0, 100, 227, 227, 100, 0,  //
      0, 100, 227, 227, 100, 0,  //
      0, 37,  100, 100, 37,  0,  //
      0, 0,   0,   0,   0,   0,
  };
  EXPECT_EQ(disc.Bytes(), expected);
  ASSERT_NE(disc.s.strip, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(disc.s.strip, disc.s.strip + 12),
            std::vector<uint8_t>({6, 5, 4, 3, 2, 1, 1, 0, 0, 0, 0, 1}));
}

TEST(Ring, RingHasAHole) {
  Surface ring;
  ASSERT_EQ(sf_render_ring(&ring.s, 10, 3), 1);
  ASSERT_EQ(ring.s.width, 22);
  ASSERT_EQ(ring.s.height, 22);
  EXPECT_EQ(*ring.At(11, 11), 0);
  EXPECT_EQ(*ring.At(0, 0), 0);
  EXPECT_GT(*ring.At(11 - 9, 11), 200);      // inside the band, clear of both edges
  EXPECT_EQ(ring.s.strip[11 * 22 + 11], 6);  // the hole reaches 5 pixels right of the centre
}

TEST(Ring, ImpossibleRadiusFails) {
  for (const float r : {-5.0f, std::nanf(""), 3e9f}) {
    surface_t mask;
    int32_t result = -1;
    const std::string printed = PrintedBy([&] { result = sf_render_ring(&mask, r, 1); });
    EXPECT_EQ(result, 0) << r;
    EXPECT_EQ(printed,
              "surface.cpp:N:\t\tsf_create: malloc\nsurface.cpp:N:\tsf_create.\n"
              "render.cpp:N:\t\tsf_render_ring: \nrender.cpp:N:\tsf_render_ring.\n");
  }
}

constexpr uint32_t L = 0xFF0000FF, D = 0xFFFF0000;

std::vector<uint32_t> Words(Surface& s) {
  std::vector<uint32_t> out;
  for (int y = 0; y < s.s.height; ++y)
    for (int x = 0; x < s.s.width; ++x) out.push_back(s.Word(x, y));
  return out;
}

TEST(Frame, LightOwnsTheTopLeftCorners) {
  Surface s(4, 4, 4);
  const rect_t r = {0, 0, 4, 4};
  sf_frame(&s.s, &r, L, D, 1);
  EXPECT_EQ(Words(s), std::vector<uint32_t>({L, L, L, D, L, 0, 0, D, L, 0, 0, D, D, D, D, D}));
  EXPECT_EQ(s.s.color, D);

  Surface t(6, 6, 4);
  const rect_t r6 = {0, 0, 6, 6};
  sf_frame(&t.s, &r6, L, D, 2);
  EXPECT_EQ(Words(t), std::vector<uint32_t>({L, L, L, L, L, D,  //
                                             L, L, L, L, D, D,  //
                                             L, L, 0, 0, D, D,  //
                                             L, L, 0, 0, D, D,  //
                                             L, D, D, D, D, D,  //
                                             D, D, D, D, D, D}));
}

TEST(Frame, ThicknessAndRectangleExtremesStayBounded) {
  Surface s(6, 6, 4);
  const rect_t r = {0, 0, 6, 6};
  sf_frame(&s.s, &r, L, D, INT32_MAX);  // fills the whole rectangle
  EXPECT_EQ(s.Word(2, 2), L);
  EXPECT_EQ(s.Word(3, 3), D);

  Surface none(4, 4, 4);
  sf_frame(&none.s, &r, L, D, 0);
  EXPECT_EQ(Words(none), std::vector<uint32_t>(16, 0));
  EXPECT_EQ(none.s.color, D);

  Surface wide(4, 4, 4);
  const rect_t huge = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  sf_frame(&wide.s, &huge, L, D, 3);  // every ring lies off the surface
  EXPECT_EQ(Words(wide), std::vector<uint32_t>(16, 0));
}

// A 4 x 4 opaque shape whose pixel i (row by row) has blue 10 i + 5.
struct ShapeFixture : testing::Test {
  Surface shape{4, 4, 4}, dst{8, 6, 4};
  static constexpr uint32_t kCentre = 0x68676767;  // white pen at alpha (105 * 255) >> 8
  void SetUp() override {
    for (int i = 0; i < 16; ++i) shape.SetWord(i % 4, i / 4, 0xFF000000u | uint32_t(10 * i + 5));
    dst.s.color = 0xFFFFFFFF;
  }
  static uint32_t Drawn(int i) { return 0xFF000000u | uint32_t((255 * (10 * i + 5)) >> 8); }
};

TEST_F(ShapeFixture, NinePatchGolden) {
  const rect_t r = {0, 0, 8, 6};
  sf_shape(&dst.s, &shape.s, &r);
  constexpr int C = -1;
  const int pieces[6][8] = {
      {0, 1, 2, 2, 2, 2, 2, 3},   {4, 5, 6, 6, 6, 6, 6, 7},       {8, 9, C, C, C, C, 10, 11},
      {8, 9, C, C, C, C, 10, 11}, {8, 9, 10, 10, 10, 10, 10, 11}, {12, 13, 14, 14, 14, 14, 14, 15},
  };
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(dst.Word(x, y), pieces[y][x] == C ? kCentre : Drawn(pieces[y][x])) << x << "," << y;
  EXPECT_EQ(dst.s.color, 0xFFFFFFFFu);
}

TEST_F(ShapeFixture, HugeRectangleAndEmptyShapeStayBounded) {
  const rect_t huge = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  sf_shape(&dst.s, &shape.s, &huge);  // only the centre reaches the surface
  EXPECT_EQ(Words(dst), std::vector<uint32_t>(48, kCentre));

  Surface empty(0, 0, 4), fresh(8, 6, 4);
  fresh.s.color = 0xFFFFFFFF;
  const rect_t r = {0, 0, 8, 6};
  sf_shape(&fresh.s, &empty.s, &r);
  EXPECT_EQ(Words(fresh), std::vector<uint32_t>(48, 0));
}

}  // namespace
