/*
 * Tests surface lifetime and geometry helpers: create and release, flips, duplicate, enlarge,
 * convert, neighbour lists and contrast. Raw surface_t records, checked with AllZero, show that
 * release and failed creation leave an all-zero record; the other tests use the self-releasing
 * Surface wrapper. Error output is captured with PrintedBy and compared line by line.
 */
#include <gtest/gtest.h>

#include <climits>

#include "raster.h"
#include "support/error_lines.h"

// Impossible sizes must fail as allocations, also under AddressSanitizer.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

// Compares the record byte for byte with a value-initialised one.
bool AllZero(const surface_t& s) {
  const surface_t zero{};
  return std::memcmp(&s, &zero, sizeof s) == 0;
}

// A zero width keeps the other sizes but allocates nothing, and blend in either direction and fill
// then return 0.
TEST(SurfaceCreate, ZeroWidthHasSizesButNoPixelsAndDrawsNothing) {
  Surface empty(0, 5, 4);
  EXPECT_EQ(empty.s.pixels, nullptr);
  EXPECT_EQ(empty.s.height, 5);
  EXPECT_EQ(empty.s.bpp, 4);
  Surface other(4, 4, 4);
  other.FillWords(0xFF00FF00);
  EXPECT_EQ(sf_blend(&other.s, &empty.s, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(sf_blend(&empty.s, &other.s, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(sf_fill(&empty.s, nullptr), 0);
}

TEST(SurfaceCreate, PixelsStartZeroAndPenClipAnchorsAreCleared) {
  surface_t s;
  // The 0xAB fill means no field can be zero by chance, so sf_create must set each one itself.
  std::memset(&s, 0xAB, sizeof s);  // a record that never held a surface
  ASSERT_EQ(sf_create(&s, 3, 2, 4), 1);
  for (int i = 0; i < 3 * 2 * 4; ++i) EXPECT_EQ(s.pixels[i], 0);
  EXPECT_EQ(s.color, 0u);
  EXPECT_EQ(s.clip, nullptr);
  EXPECT_EQ(s.clip_stack, nullptr);
  EXPECT_EQ(s.strip, nullptr);
  EXPECT_EQ(s.anchor_x, 0.0f);
  sf_release(&s);
  EXPECT_TRUE(AllZero(s));
}

// The cases overflow the size (INT32_MAX squared), have a negative width or depth, or multiply to
// 2^60 * 16 = 2^64, which does not fit in 64 bits. Each case must fail with the same two lines and
// leave the uninitialised record all zero.
TEST(SurfaceCreate, SizesThatCannotBeAllocatedFailCleanly) {
  struct Case {
    int32_t w, h, bpp;
  };
  for (const Case c : {Case{INT32_MAX, INT32_MAX, 4}, Case{-1, 10, 4}, Case{10, 10, -4},
                       Case{1 << 30, 1 << 30, 16}}) {
    surface_t s;
    int32_t result = -1;
    const std::string printed = PrintedBy([&] { result = sf_create(&s, c.w, c.h, c.bpp); });
    EXPECT_EQ(result, 0) << c.w << "x" << c.h << "x" << c.bpp;
    EXPECT_TRUE(AllZero(s));
    EXPECT_EQ(printed, "surface.cpp:N:\t\tsf_create: malloc\nsurface.cpp:N:\tsf_create.\n");
  }
}

// sf_strip and sf_push allocate extra storage that sf_release must free before it zeroes the
// record.
TEST(SurfaceRelease, FreesSkipMapAndClipStack) {
  surface_t s;
  ASSERT_EQ(sf_create(&s, 4, 4, 4), 1);
  ASSERT_EQ(sf_strip(&s), 1);
  rect_t r = {0, 0, 2, 2};
  ASSERT_EQ(sf_push(&s, &r), 1);
  sf_release(&s);  // the leak checker of the sanitised build watches the rest
  EXPECT_TRUE(AllZero(s));
}

// A 3 x 3 one-byte surface holding 1 ... 9 row by row.
void Numbered(Surface& s) { s.SetBytes({1, 2, 3, 4, 5, 6, 7, 8, 9}); }

// With an odd height the middle row stays where it is in both directions.
TEST(SurfaceFlip, MirrorsInPlaceAndIntoAnotherSurface) {
  const std::vector<uint8_t> vertical = {7, 8, 9, 4, 5, 6, 1, 2, 3};
  const std::vector<uint8_t> horizontal = {3, 2, 1, 6, 5, 4, 9, 8, 7};
  for (const bool in_place : {true, false}) {
    Surface src(3, 3, 1), dst(3, 3, 1);
    Numbered(src);
    Surface& v_target = in_place ? src : dst;
    sf_flip_vertical(&src.s, &v_target.s);
    EXPECT_EQ(v_target.Bytes(), vertical) << "in place " << in_place;  // middle row included

    Surface src2(3, 3, 1), dst2(3, 3, 1);
    Numbered(src2);
    Surface& h_target = in_place ? src2 : dst2;
    sf_flip_horizontal(&src2.s, &h_target.s);
    EXPECT_EQ(h_target.Bytes(), horizontal) << "in place " << in_place;
  }
}

// Into another surface, only the source's leading w x h region is mirrored, because the expected
// bytes index the source with the target's sizes.
TEST(SurfaceFlip, EveryDepthAndSizeMatchesThePixelByPixelMirror) {
  // Rows of 1100 pixels are longer than the block an in-place row swap moves at a time.
  for (const int32_t bpp : {1, 2, 3, 4}) {
    for (const int32_t w : {1, 2, 5, 1100}) {
      for (const int32_t h : {1, 2, 3}) {
        for (const bool in_place : {true, false}) {
          for (const bool vertical : {true, false}) {
            // Into another surface, the source is one pixel wider and taller than the target.
            const int32_t extra = in_place ? 0 : 1;
            Surface src(w + extra, h + extra, bpp), other(w, h, bpp);
            // The bytes i * 7 + 1 (mod 256) differ between neighbours, so any misplaced byte
            // changes the result.
            for (size_t i = 0; i < src.Bytes().size(); ++i) src.s.pixels[i] = uint8_t(i * 7 + 1);
            std::vector<uint8_t> expected(size_t(w) * h * bpp);
            for (int32_t y = 0; y < h; ++y)
              for (int32_t x = 0; x < w; ++x)
                std::memcpy(&expected[(size_t(y) * w + x) * bpp],
                            src.At(vertical ? x : w - 1 - x, vertical ? h - 1 - y : y), bpp);
            Surface& target = in_place ? src : other;
            (vertical ? sf_flip_vertical : sf_flip_horizontal)(&src.s, &target.s);
            EXPECT_EQ(target.Bytes(), expected) << "bpp " << bpp << " size " << w << "x" << h
                                                << " in place " << in_place << " v " << vertical;
          }
        }
      }
    }
  }
}

// 4-byte pixels trade places whole rather than reversing their bytes.
TEST(SurfaceFlip, MovesWholePixelsAndRefusesMismatchedSurfaces) {
  Surface s(2, 1, 4);
  s.SetWord(0, 0, 0x11223344);
  s.SetWord(1, 0, 0x55667788);
  sf_flip_horizontal(&s.s, &s.s);
  EXPECT_EQ(s.Word(0, 0), 0x55667788u);
  EXPECT_EQ(s.Word(1, 0), 0x11223344u);

  Surface small(2, 2, 1), big(3, 3, 1), deep(3, 3, 4);
  small.SetBytes({1, 2, 3, 4});
  sf_flip_vertical(&small.s, &big.s);  // source smaller than the destination
  sf_flip_vertical(&deep.s, &big.s);   // other depth
  // Both refused flips leave the destination untouched, so it is still all zero.
  EXPECT_EQ(big.Bytes(), std::vector<uint8_t>(9, 0));
}

// Only the pixels are copied: the copy starts with color, strip and anchor_x cleared.
TEST(SurfaceDuplicate, CopiesPixelsOnly) {
  Surface src(2, 2, 4);
  src.FillWords(0x80112233);
  src.s.color = 0xFFFFFFFF;
  src.s.anchor_x = 0.5f;
  ASSERT_EQ(sf_strip(&src.s), 1);
  Surface copy;
  ASSERT_EQ(sf_duplicate(&copy.s, &src.s), 1);
  EXPECT_EQ(copy.Word(1, 1), 0x80112233u);
  EXPECT_EQ(copy.s.color, 0u);
  EXPECT_EQ(copy.s.strip, nullptr);
  EXPECT_EQ(copy.s.anchor_x, 0.0f);
}

TEST(SurfaceEnlarge, KeepsOldPixelsAtTheMarginsOffset) {
  Surface s(10, 10, 4);
  s.FillWords(0xFF010203);
  // The margins are left, top, right and bottom: width 10 + 1 + 3 = 14 and height 10 + 2 + 4 = 16,
  // with the old pixel (0, 0) moved to (1, 2).
  ASSERT_EQ(sf_enlarge(&s.s, 1, 2, 3, 4), 1);
  ASSERT_EQ(s.s.width, 14);
  ASSERT_EQ(s.s.height, 16);
  EXPECT_EQ(s.Word(1, 2), 0xFF010203u);
  EXPECT_EQ(s.Word(10, 11), 0xFF010203u);
  EXPECT_EQ(s.Word(0, 2), 0u);
  EXPECT_EQ(s.Word(1, 1), 0u);
  EXPECT_EQ(s.Word(11, 2), 0u);
  EXPECT_EQ(s.Word(1, 12), 0u);
}

TEST(SurfaceEnlarge, NegativeMarginsCrop) {
  Surface s(4, 1, 1);
  s.SetBytes({1, 2, 3, 4});
  // Cutting 1 byte off the left and 2 off the right of 1 2 3 4 leaves a width of 1, holding 2.
  ASSERT_EQ(sf_enlarge(&s.s, -1, 0, -2, 0), 1);
  EXPECT_EQ(s.Bytes(), std::vector<uint8_t>({2}));
}

TEST(SurfaceEnlarge, SizeBeyondRangeFailsAndKeepsTheSurface) {
  Surface s(4, 4, 4);
  s.FillWords(7);
  int32_t result = -1;
  // A width past INT32_MAX fails inside sf_create, sf_enlarge adds its own lines, and the surface
  // keeps its old size and pixels.
  const std::string printed =
      PrintedBy([&] { result = sf_enlarge(&s.s, INT32_MAX, 0, INT32_MAX, 0); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(printed,
            "surface.cpp:N:\t\tsf_create: malloc\nsurface.cpp:N:\tsf_create.\n"
            "surface.cpp:N:\t\tsf_enlarge: \nsurface.cpp:N:\tsf_enlarge.\n");
  EXPECT_EQ(s.s.width, 4);
  EXPECT_EQ(s.Word(3, 3), 7u);
}

TEST(SurfaceConvert, CallsThePixelFunctionForEveryPixelInOrder) {
  Surface src(3, 2, 4);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x)
      src.SetWord(x, y, 0xFF000000u | static_cast<uint32_t>(10 * y + x) << 8);
  Surface grey;
  // The callback receives the destination pixel at the requested depth of 1 byte and the source
  // pixel; here it copies byte 1, which holds 10 * y + x.
  ASSERT_EQ(sf_convert(&grey.s, &src.s, 1,
                       [](uint8_t* d, const uint8_t* s) -> int32_t {
                         *d = s[1];  // green
                         return 0;
                       }),
            1);
  EXPECT_EQ(grey.Bytes(), std::vector<uint8_t>({0, 1, 2, 10, 11, 12}));
}

TEST(SurfaceNear, ListsInBoundsNeighboursInTheFixedOrder) {
  Surface s(100, 100, 1);
  int32_t p[16];
  // sf_near writes x, y pairs and returns how many are on the surface: at a corner only (0, 1),
  // (1, 1) and (1, 0).
  ASSERT_EQ(sf_near(&s.s, p, 0, 0), 3);
  EXPECT_EQ(std::vector<int32_t>(p, p + 6), std::vector<int32_t>({0, 1, 1, 1, 1, 0}));
  ASSERT_EQ(sf_near(&s.s, p, 5, 5), 8);
  // From (5, 5) the order runs above, then counterclockwise around the point, ending above and to
  // the right; eight pairs fill the 16 slots.
  EXPECT_EQ(std::vector<int32_t>(p, p + 16),
            std::vector<int32_t>({5, 4, 4, 4, 4, 5, 4, 6, 5, 6, 6, 6, 6, 5, 6, 4}));
  EXPECT_EQ(sf_near(&s.s, p, -1, -1), 1);  // the point itself may lie outside
  EXPECT_EQ(sf_near(&s.s, p, INT32_MAX, INT32_MIN), 0);
}

// The result is the largest minus the smallest neighbour value in the channel: at (1, 1) that is
// 90 - 10 = 80. With no neighbour or no such channel it is -255.
TEST(SurfaceContrast, SpreadOfTheNeighboursOnly) {
  Surface one(1, 1, 1);
  EXPECT_EQ(sf_contrast(&one.s, 0, 0, 0), -255);
  Surface s(3, 3, 1);
  s.SetBytes({10, 20, 30, 40, 255, 60, 70, 80, 90});
  EXPECT_EQ(sf_contrast(&s.s, 1, 1, 0), 80);  // the centre 255 does not count
  EXPECT_EQ(sf_contrast(&s.s, 0, 0, 0), 255 - 20);
  EXPECT_EQ(sf_contrast(&s.s, 1, 1, 1), -255);  // no such channel
}

}  // namespace
