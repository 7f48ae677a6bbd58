#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <iomanip>
#include <map>
#include <ostream>
#include <utility>

#include "raster.h"
#include "reference.h"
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

TEST(Line, RefusesOtherDepthsAndEndsWithoutAValue) {
  Surface grey(4, 2, 1);
  EXPECT_EQ(sf_line(&grey.s, 0, 0, 3, 0, kColour), 0);
  const float ends[][4] = {{std::nanf(""), 0, 3, 0}, {0, 0, INFINITY, 0}, {1, -INFINITY, 1, 3}};
  for (const auto& e : ends) {
    Surface s(4, 2, 4);
    s.FillWords(kDst);
    EXPECT_EQ(sf_line(&s.s, e[0], e[1], e[2], e[3], kColour), 0);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(s.Word(x, 0), kDst);
  }
}

struct Line {
  float x1, y1, x2, y2;
};

std::ostream& operator<<(std::ostream& out, const Line& l) {
  return out << std::setprecision(10) << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2;
}

// The walk as written, every step from the first end point until it passes the other, step i at
// a + i on the main axis and at its start + i * slope across; points off the surface dropped.
void WalkLine(Surface& s, const Line& l, uint32_t colour) {
  auto plot = [&](double x, double y, double coverage) {
    if (x < 0 || y < 0 || x >= s.s.width || y >= s.s.height) return;
    reference::BlendStep(s.At(static_cast<int32_t>(x), static_cast<int32_t>(y)), colour & 0xFF,
                         (colour >> 8) & 0xFF, (colour >> 16) & 0xFF,
                         static_cast<uint32_t>(coverage * 255));
  };
  double xa = l.x1, ya = l.y1, xb = l.x2, yb = l.y2;
  if (xa > xb) std::swap(xa, xb), std::swap(ya, yb);
  const double dx = xb - xa, dy = yb - ya;
  if (dx != 0 && std::trunc(dy / dx) == 0) {
    for (double i = 0; xa + i <= xb; ++i) {
      const double x = std::floor(xa + i), y = ya + i * (dy / dx), f = y - std::floor(y);
      if (x < 0 || x >= s.s.width) continue;  // neither pixel of this step is on the surface
      plot(x, std::floor(y), 1 - f);
      plot(x, std::floor(y + 1), f);
    }
    return;
  }
  if (ya > yb) std::swap(xa, xb), std::swap(ya, yb);
  for (double i = 0; ya + i <= yb; ++i) {
    const double y = std::floor(ya + i), x = xa + i * (dy != 0 ? dx / dy : 0),
                 f = x - std::floor(x);
    if (y < 0 || y >= s.s.height) continue;
    plot(std::floor(x), y, 1 - f);
    plot(std::floor(x + 1), y, f);
  }
}

// The line drawn on a small surface gives the pixels of the walk of `walked`, which names the
// same points on the surface.
void ExpectWalkedPixels(const Line& drawn, const Line& walked) {
  Surface line(6, 5, 4), expected(6, 5, 4);
  line.FillWords(kDst);
  expected.FillWords(kDst);
  ASSERT_EQ(sf_line(&line.s, drawn.x1, drawn.y1, drawn.x2, drawn.y2, kColour), 1) << drawn;
  WalkLine(expected, walked, kColour);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(line.Word(x, y), expected.Word(x, y)) << drawn << " at " << x << "," << y;
}

TEST(Line, EndsFarOffTheSurfaceDrawTheVisiblePartOfTheWalk) {
  const Line far[] = {
      {-9e6f, 1.5f, 4, 2.25f},
      {4, 2.25f, -9e6f, 1.5f},             // end points exchanged
      {-16777224.0f, -4194303.0f, 5, 3},   // a slope near 1/4 from past 2^24
      {2.5f, -3e7f, 3.25f, 4},             // steep, from far above
      {1.25f, 0, 2, 2e7f},                 // ending far below
      {-1e7f, -4e7f, 3, 2},                // steep, both coordinates far off
      {-1.5e7f, -1.5e7f, 1.5e7f, 1.5e7f},  // a diagonal through the surface
      {-1e7f, -1e7f, 1e7f, -0.99999e7f},   // passing above
      {-1e7f, 10, 1e7f, 10.5f},            // passing below
      {-0.75f, -1e7f, 7, 1e7f},            // across the top edge at a slant
  };
  for (const Line& l : far) ExpectWalkedPixels(l, l);
  // Too far for the walk to be run step by step: each is drawn as the near line that passes
  // through the same points of the surface.
  const std::pair<Line, Line> farther[] = {
      {{-1073741824.0f, 1, 3, 1}, {-2, 1, 3, 1}},
      {{-1073741824.0f, -1073741824.0f, 2, 2}, {-2, -2, 2, 2}},
      {{-1073741824.0f, -268435456.0f, 1073741824.0f, 268435456.0f}, {-4, -1, 8, 2}},
      {{-FLT_MAX, 2.5f, FLT_MAX, 2.5f}, {-3, 2.5f, 9, 2.5f}},
      {{1.5f, -FLT_MAX, 1.5f, FLT_MAX}, {1.5f, -3, 1.5f, 9}},
      {{FLT_MAX, 0, -FLT_MAX, 0}, {0, 0, 6, 0}},
  };
  for (const auto& [drawn, walked] : farther) ExpectWalkedPixels(drawn, walked);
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
