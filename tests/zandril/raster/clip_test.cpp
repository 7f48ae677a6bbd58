/*
 * Tests of the rectangle helpers, of sf_clip's cutting of a destination and source rectangle, of
 * sf_blend's placement under negative origins, anchors and extreme coordinates, and of the clip
 * stack kept by sf_push and sf_pop. The blit fixture fills its source with distinct nonzero bytes,
 * so each destination byte shows which source pixel landed there, and counting nonzero bytes gives
 * the area drawn. The anchor cases depend on sf_blend resetting anchor_x and anchor_y to 0 after
 * every call, whether or not anything was drawn.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "raster.h"

namespace {

bool Same(const rect_t& a, const rect_t& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

TEST(Rect, ValidOverlapAndClip) {
  struct Case {
    rect_t a, b;
    int32_t overlap;
    rect_t clipped;  // b after sf_rect_clip
  };
  // Touching edges overlap nothing, yet sf_rect_clip still narrows b to the shared zero-width
  // edge; a zero-width or inverted b, or an inverted a, is left as it was.
  const Case cases[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, 0, {10, 0, 10, 10}},  // touching edges
      {{0, 0, 10, 10}, {9, 9, 20, 20}, 1, {9, 9, 10, 10}},
      {{0, 0, 10, 10}, {-5, -5, 50, 50}, 1, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, {3, 3, 3, 8}, 0, {3, 3, 3, 8}},  // zero width overlaps nothing
      {{0, 0, 10, 10}, {5, 5, 2, 8}, 0, {5, 5, 2, 8}},  // invalid b stays alone
      {{10, 0, 0, 10}, {0, 0, 5, 5}, 0, {0, 0, 5, 5}},  // invalid a
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {-1, -1, 1, 1}, 1, {-1, -1, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sf_rect_overlap(&c.a, &c.b), c.overlap);
    rect_t b = c.b;
    EXPECT_EQ(sf_rect_clip(&c.a, &b), c.overlap);
    EXPECT_TRUE(Same(b, c.clipped)) << b.x1 << "," << b.y1 << "," << b.x2 << "," << b.y2;
  }
  // A rectangle of zero area is valid; only x2 < x1 (or y2 < y1) makes it invalid.
  const rect_t empty = {4, 4, 4, 4}, inverted = {4, 4, 3, 5};
  EXPECT_EQ(sf_rect_valid(&empty), 1);
  EXPECT_EQ(sf_rect_valid(&inverted), 0);
}

TEST(Clip, CutsDestinationAndSourceByTheSameAmounts) {
  const rect_t bounds = {0, 0, 100, 100}, sbounds = {0, 0, 10, 10};
  struct Case {
    int32_t x, y;
    rect_t clip, d, s;
  };
  // At (95, 97) only 5 columns and 3 rows fit in the 100 x 100 bounds, so the source becomes {0,
  // 0, 5, 3}; at (-3, -4) the destination starts at 0 and the source loses 3 columns and 4 rows.
  const Case cases[] = {
      {95, 97, bounds, {95, 97, 100, 100}, {0, 0, 5, 3}},
      {-3, -4, bounds, {0, 0, 7, 6}, {3, 4, 10, 10}},
      {20, 20, {22, 21, 25, 40}, {22, 21, 25, 30}, {2, 1, 5, 10}},
      {0, 0, {-50, -50, 5, 5}, {0, 0, 5, 5}, {0, 0, 5, 5}},  // clip narrowed to the surface
  };
  for (const Case& c : cases) {
    rect_t out[2];
    ASSERT_EQ(sf_clip(out, &bounds, &c.clip, &sbounds, &sbounds, c.x, c.y), 1);
    EXPECT_TRUE(Same(out[0], c.d)) << c.x << "," << c.y;
    EXPECT_TRUE(Same(out[1], c.s)) << c.x << "," << c.y;
  }
}

// Source pixel (x, y) of a 10 x 10 one-byte surface holds 10 y + x + 1.
struct BlitFixture : testing::Test {
  // Both surfaces are one byte deep, as sf_blend_copy requires.
  Surface src{10, 10, 1}, dst{100, 100, 1};
  void SetUp() override {
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) *src.At(x, y) = static_cast<uint8_t>(10 * y + x + 1);
  }
  int Drawn() {
    int n = 0;
    for (int32_t y = 0; y < dst.s.height; ++y)
      for (int32_t x = 0; x < dst.s.width; ++x) n += *dst.At(x, y) != 0;
    return n;
  }
  int32_t Blit(const rect_t* r, int32_t x, int32_t y) {
    return sf_blend(&dst.s, &src.s, r, x, y, sf_blend_copy);
  }
};

TEST_F(BlitFixture, NegativeOriginDrawsTheVisiblePart) {
  ASSERT_EQ(Blit(nullptr, -3, -4), 1);
  // Origin (-3, -4) puts source pixel (3, 4) at (0, 0), holding 44; 7 columns by 6 rows stay
  // visible, 42 pixels.
  EXPECT_EQ(*dst.At(0, 0), 10 * 4 + 3 + 1);
  EXPECT_EQ(*dst.At(6, 5), 100);
  EXPECT_EQ(Drawn(), 7 * 6);
}

TEST_F(BlitFixture, SourceRectangleLeftOfTheSourceStartsAtThePosition) {
  // The part left of the source is dropped, yet source pixel (0, 0) still lands at the given
  // position rather than 5 to its right.
  const rect_t r = {-5, 0, 10, 10};
  ASSERT_EQ(Blit(&r, 50, 50), 1);
  EXPECT_EQ(*dst.At(50, 50), 1);
  EXPECT_EQ(*dst.At(59, 59), 100);
  EXPECT_EQ(Drawn(), 100);
}

TEST_F(BlitFixture, AnchorMovesOneBlitOnly) {
  // On a 10 x 10 source, anchors of 0.5 and 1.0 shift the blit 5 left and 10 up, from (50, 50) to
  // (45, 40).
  dst.s.anchor_x = 0.5f;
  dst.s.anchor_y = 1.0f;
  ASSERT_EQ(Blit(nullptr, 50, 50), 1);
  EXPECT_EQ(*dst.At(45, 40), 1);
  EXPECT_EQ(*dst.At(44, 40), 0);
  EXPECT_EQ(dst.s.anchor_x, 0.0f);
  EXPECT_EQ(dst.s.anchor_y, 0.0f);
  ASSERT_EQ(Blit(nullptr, 70, 70), 1);
  EXPECT_EQ(*dst.At(70, 70), 1);
}

TEST_F(BlitFixture, NothingVisibleReturnsZeroAndStillUsesTheAnchor) {
  struct Case {
    rect_t r;
    int32_t x, y;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, 103, 0},
      {{0, 0, 10, 10}, -10, 50},
      {{0, 0, 10, 10}, INT32_MAX, INT32_MAX},
      {{0, 0, 10, 10}, INT32_MIN, INT32_MIN},
      {{20, 20, 30, 30}, 0, 0},
      {{5, 5, 2, 2}, 0, 0},
      {{INT32_MIN, 0, INT32_MAX, 10}, INT32_MIN, 0},
  };
  for (const Case& c : cases) {
    dst.s.anchor_x = 0.25f;  // moves a 10-wide blit 2 to the left
    // Each case draws nothing, including positions whose sum with the width would pass INT32_MAX
    // and an inverted source rectangle.
    EXPECT_EQ(Blit(&c.r, c.x, c.y), 0) << c.x << "," << c.y;
    EXPECT_EQ(dst.s.anchor_x, 0.0f);
  }
  EXPECT_EQ(Drawn(), 0);
}

TEST_F(BlitFixture, NonFiniteAnchorsStayBounded) {
  const float inf = std::numeric_limits<float>::infinity();
  dst.s.anchor_x = inf;  // moved out of reach
  EXPECT_EQ(Blit(nullptr, 50, 50), 0);
  dst.s.anchor_x = -inf;
  EXPECT_EQ(Blit(nullptr, 50, 50), 0);
  dst.s.anchor_x = std::nanf("");  // no shift at all
  EXPECT_EQ(Blit(nullptr, 50, 50), 1);
  EXPECT_EQ(*dst.At(50, 50), 1);
  // With y at INT32_MAX the shifted position still lies off the surface.
  dst.s.anchor_y = 1e30f;
  EXPECT_EQ(Blit(nullptr, 0, INT32_MAX), 0);
}

TEST_F(BlitFixture, DefaultBlenderNeedsAFourByteDestination) {
  // A one-byte destination is refused, and so is a two-byte source onto a four-byte destination.
  EXPECT_EQ(sf_blend(&dst.s, &src.s, nullptr, 0, 0, nullptr), 0);
  Surface deep(4, 4, 4), two(2, 2, 2);
  EXPECT_EQ(sf_blend(&deep.s, &two.s, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(sf_blend(&deep.s, &src.s, nullptr, 0, 0, nullptr), 1);
}

TEST(ClipStack, PushNarrowsPopRestores) {
  Surface s(100, 100, 4);
  rect_t a = {0, 0, 50, 50}, b = {40, 40, 80, 80}, c = {60, 60, 70, 70};
  // Each push intersects the rectangle with the current clip and writes the result back into the
  // caller's rectangle; a push that overlaps nothing returns 0 and leaves the clip alone.
  ASSERT_EQ(sf_push(&s.s, &a), 1);
  ASSERT_EQ(sf_push(&s.s, &b), 1);
  EXPECT_TRUE(Same(*s.s.clip, {40, 40, 50, 50}));
  EXPECT_TRUE(Same(b, {40, 40, 50, 50}));
  EXPECT_EQ(sf_push(&s.s, &c), 0);
  EXPECT_TRUE(Same(*s.s.clip, {40, 40, 50, 50}));
  ASSERT_EQ(sf_pop(&s.s), 1);
  EXPECT_TRUE(Same(*s.s.clip, {0, 0, 50, 50}));
  ASSERT_EQ(sf_pop(&s.s), 1);
  EXPECT_EQ(s.s.clip, nullptr);
  EXPECT_EQ(s.s.clip_stack, nullptr);
  EXPECT_EQ(sf_pop(&s.s), 0);
}

TEST(ClipStack, ClipFollowsTheStackThroughGrowth) {
  Surface s(64, 64, 4);
  for (int32_t i = 0; i < 20; ++i) {  // past the growth step, so the storage moves
    rect_t r = {i, i, 64, 64};
    ASSERT_EQ(sf_push(&s.s, &r), 1);
    EXPECT_TRUE(Same(*s.s.clip, {i, i, 64, 64}));
  }
  // The first pop removes the 20th rectangle, exposing the one pushed at i = 18.
  for (int32_t i = 18; i >= 0; --i) {
    ASSERT_EQ(sf_pop(&s.s), 1);
    EXPECT_TRUE(Same(*s.s.clip, {i, i, 64, 64}));
  }
}

TEST(ClipStack, FillsAndBlitsStayInsideTheClip) {
  Surface s(8, 8, 4), src(8, 8, 4);
  src.FillWords(0xFFFFFFFF);
  // The fill reaches only columns 0 to 2 of rows 2 and 3; the later copy at (1, 1) likewise
  // changes only pixels inside that band.
  rect_t r = {-5, 2, 3, 4};  // reaching off the surface
  ASSERT_EQ(sf_push(&s.s, &r), 1);
  s.s.color = 0xFF0000FF;
  ASSERT_EQ(sf_fill(&s.s, nullptr), 1);
  EXPECT_EQ(s.Word(0, 2), 0xFF0000FFu);
  EXPECT_EQ(s.Word(2, 3), 0xFF0000FFu);
  EXPECT_EQ(s.Word(3, 3), 0u);
  EXPECT_EQ(s.Word(0, 4), 0u);
  const rect_t outside = {5, 5, 8, 8};
  EXPECT_EQ(sf_fill(&s.s, &outside), 0);
  EXPECT_EQ(sf_blend(&s.s, &src.s, nullptr, 4, 4, sf_blend_copy), 0);
  ASSERT_EQ(sf_blend(&s.s, &src.s, nullptr, 1, 1, sf_blend_copy), 1);
  EXPECT_EQ(s.Word(1, 1), 0u);
  EXPECT_EQ(s.Word(1, 2), 0xFFFFFFFFu);
  EXPECT_EQ(s.Word(3, 2), 0u);
}

}  // namespace
