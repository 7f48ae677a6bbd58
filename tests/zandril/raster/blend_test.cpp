#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "raster.h"
#include "reference.h"
#include "support/error_lines.h"

namespace {

constexpr uint32_t kDst = 0x80402010;  // b 16, g 32, r 64, a 128

// One pixel of src blended onto kDst under the pen.
uint32_t BlendOne(uint32_t pen, int32_t bpp, std::initializer_list<uint8_t> src_bytes,
                  sf_blender_t blender) {
  Surface dst(1, 1, 4), src(1, 1, bpp);
  dst.SetWord(0, 0, kDst);
  dst.s.color = pen;
  src.SetBytes(src_bytes);
  EXPECT_EQ(sf_blend(&dst.s, &src.s, nullptr, 0, 0, blender), 1);
  return dst.Word(0, 0);
}

TEST(Blender, FourByteSourceUnderEachPen) {
  struct Case {
    uint32_t pen, src, expected;
  };
  const Case cases[] = {
      {0xFFFFFFFF, 0xC0FF8040, 0xDFCF6733},  // source as it is
      {0x80FFFFFF, 0xC0FF8040, 0xAF874321},  // white pen: alpha scaled only
      {0xFF808080, 0xC0FF8040, 0xDF6E371B},  // every channel scaled
      {0x00FFFFFF, 0xC0FF8040, kDst},        // pen alpha 0: nothing at all
      {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFEFEFE},  // the shift by 8 keeps 255 from 255
      {0xFFFFFFFF, 0x00000000, 0x7F3F1F0F},  // transparent still darkens
  };
  for (const Case& c : cases) {
    const uint32_t s = c.src;
    EXPECT_EQ(BlendOne(c.pen, 4, {uint8_t(s), uint8_t(s >> 8), uint8_t(s >> 16), uint8_t(s >> 24)},
                       nullptr),
              c.expected)
        << std::hex << c.pen << " " << c.src;
  }
}

TEST(Blender, MaskAndCoverageSources) {
  EXPECT_EQ(BlendOne(0xFF0080FF, 1, {100}, nullptr), 0xB126456Du);
  EXPECT_EQ(BlendOne(0x800080FF, 1, {100}, nullptr), 0x9833323Eu);
  EXPECT_EQ(BlendOne(0x000080FF, 1, {100}, nullptr), kDst);
  EXPECT_EQ(BlendOne(0xFF0080FF, 3, {255, 0, 128}, nullptr),
            0xFF001F86u);  // red, green, blue cover
  EXPECT_EQ(BlendOne(0x000080FF, 3, {255, 0, 128}, nullptr), kDst);
}

TEST(Blender, CopyNeedsEqualDepths) {
  EXPECT_EQ(BlendOne(0, 4, {1, 2, 3, 4}, sf_blend_copy), 0x04030201u);
  EXPECT_EQ(BlendOne(0, 1, {9}, sf_blend_copy), kDst);
  EXPECT_EQ(BlendOne(0xFFFFFFFF, 1, {9}, sf_blend_4b4b), kDst);  // a blender refuses other depths
}

TEST(Blender, CalledDirectlyWithRectanglesOffTheSurfaceDrawsNothing) {
  Surface dst(4, 4, 4), src(4, 4, 4);
  src.FillWords(0xFFFFFFFF);
  dst.s.color = 0xFFFFFFFF;
  sf_blend_4b4b(&dst.s, {2, 2, 6, 6}, &src.s, {0, 0, 4, 4});
  sf_blend_copy(&dst.s, {0, 0, 2, 2}, &src.s, {-1, 0, 1, 2});
  sf_blend_copy(&dst.s, {0, 0, 2, 2}, &src.s, {0, 0, 3, 3});
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(dst.Word(x, y), 0u);
}

TEST(Fill, OpaqueStoresTheWordTranslucentBlends) {
  Surface s(3, 2, 4);
  s.FillWords(kDst);
  s.s.color = 0xFFFFFFFF;
  const rect_t left = {0, 0, 1, 2};
  ASSERT_EQ(sf_fill(&s.s, &left), 1);
  s.s.color = 0x80FF0000;
  const rect_t right = {1, 0, 9, 9};
  ASSERT_EQ(sf_fill(&s.s, &right), 1);
  EXPECT_EQ(s.Word(0, 1), 0xFFFFFFFFu);
  EXPECT_EQ(s.Word(1, 0), 0xBF9F0F07u);
  EXPECT_EQ(s.Word(2, 1), 0xBF9F0F07u);
}

TEST(Fill, Refusals) {
  Surface s(3, 3, 4), grey(3, 3, 1);
  s.s.color = 0x00FFFFFF;
  EXPECT_EQ(sf_fill(&s.s, nullptr), 0);  // pen alpha 0
  s.s.color = 0xFFFFFFFF;
  const rect_t outside = {3, 0, 5, 3}, inverted = {2, 2, 1, 1}, no_width = {1, 0, 1, 3},
               no_height = {0, 2, 3, 2};
  EXPECT_EQ(sf_fill(&s.s, &outside), 0);
  EXPECT_EQ(sf_fill(&s.s, &inverted), 0);
  EXPECT_EQ(sf_fill(&s.s, &no_width), 0);
  EXPECT_EQ(sf_fill(&s.s, &no_height), 0);
  grey.s.color = 0xFFFFFFFF;
  EXPECT_EQ(sf_fill(&grey.s, nullptr), 0);
  EXPECT_EQ(grey.Bytes(), std::vector<uint8_t>(9, 0));
  EXPECT_EQ(s.Word(0, 0), 0u);
}

TEST(Strip, RunsCountDownAndWrapAt256) {
  Surface s(6, 2, 4);
  s.SetWord(3, 0, 0x01000000);  // only the alpha byte is set
  ASSERT_EQ(sf_strip(&s.s), 1);
  EXPECT_EQ(std::vector<uint8_t>(s.s.strip, s.s.strip + 12),
            std::vector<uint8_t>({3, 2, 1, 0, 2, 1, 6, 5, 4, 3, 2, 1}));

  Surface wide(300, 1, 1);
  ASSERT_EQ(sf_strip(&wide.s), 1);
  EXPECT_EQ(wide.s.strip[0], 300 % 256);
  EXPECT_EQ(wide.s.strip[299], 1);

  *s.At(0, 0) = 5;  // a rebuild reuses the map and sees the change
  uint8_t* map = s.s.strip;
  ASSERT_EQ(sf_strip(&s.s), 1);
  EXPECT_EQ(s.s.strip, map);
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[1], 2);
}

TEST(Strip, BlitsJumpOverTransparentRuns) {
  // Source row: transparent, transparent, opaque white, transparent.
  Surface src(4, 1, 4), dst(4, 1, 4);
  src.SetWord(2, 0, 0xFFFFFFFF);
  dst.FillWords(kDst);
  dst.s.color = 0xFFFFFFFF;
  ASSERT_EQ(sf_strip(&src.s), 1);
  ASSERT_EQ(sf_blend(&dst.s, &src.s, nullptr, 0, 0, nullptr), 1);
  EXPECT_EQ(dst.Word(0, 0), kDst);
  EXPECT_EQ(dst.Word(1, 0), kDst);
  EXPECT_EQ(dst.Word(2, 0), 0xFFFEFEFEu);
  EXPECT_EQ(dst.Word(3, 0), kDst);
}

TEST(Strip, RunLongerThan255LandsInsideTheRun) {
  // 300 transparent pixels: the map says 44, so pixel 44 is drawn (darkened) and the map is
  // read again at 45, where 255 more are skipped, landing on 300: the row ends there.
  Surface src(301, 1, 4), dst(301, 1, 4);
  src.SetWord(300, 0, 0xFFFFFFFF);
  dst.FillWords(kDst);
  dst.s.color = 0xFFFFFFFF;
  ASSERT_EQ(sf_strip(&src.s), 1);
  ASSERT_EQ(sf_blend(&dst.s, &src.s, nullptr, 0, 0, nullptr), 1);
  for (int32_t x = 0; x < 300; ++x) EXPECT_EQ(dst.Word(x, 0), x == 44 ? 0x7F3F1F0Fu : kDst) << x;
  EXPECT_EQ(dst.Word(300, 0), 0xFFFEFEFEu);
}

TEST(Strip, FailsOnlyWhenTheMapCannotBeAllocated) {
  Surface empty(0, 0, 4);
  EXPECT_EQ(sf_strip(&empty.s), 1);
  EXPECT_EQ(empty.s.strip, nullptr);
}

// The blit of the columns [from, to) of a source (all of them unless to is given) at (x0, 0),
// pixel by pixel with the skip map's rule; a source left of the destination is cut off there,
// and its map read from the cut.
void ReferenceBlit(Surface& dst, Surface& src, int32_t x0, uint32_t pen, int32_t from = 0,
                   int32_t to = -1) {
  const int32_t w = src.s.width;
  if (to < 0) to = w;
  auto pixel = src.s.bpp == 4   ? reference::Over
               : src.s.bpp == 1 ? reference::Mask
                                : reference::Cover;
  for (int32_t r = 0; r < src.s.height; ++r) {
    for (int32_t i = std::max(from, from - x0); i < to; ++i) {
      if (src.s.strip) {
        const uint8_t n = src.s.strip[r * w + i];
        i += n;
        if (i >= to) break;
      }
      pixel(dst.At(x0 + i - from, r), src.At(i, r), pen);
    }
  }
}

// Runs of 1 to 12 pixels that are all zero, all opaque (every byte 255 but the colour of a
// 4-byte pixel), or noise: what the vector code treats as a whole step occurs as well as mixed
// steps.
void Randomise(Surface& s, std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255), kind(0, 2), length(1, 12);
  const size_t unit = size_t(s.s.bpp), n = size_t(s.s.width) * s.s.height;
  for (size_t i = 0; i < n;) {
    const int k = kind(rng);
    for (size_t end = std::min(n, i + size_t(length(rng))); i < end; ++i) {
      for (size_t c = 0; c < unit; ++c) {
        const bool opaque_part = unit != 4 || c == 3;
        s.s.pixels[i * unit + c] = k == 0 ? 0 : k == 1 && opaque_part ? 255 : uint8_t(byte(rng));
      }
    }
  }
}

// Every row code (each source depth under each kind of pen), at widths that reach each vector
// step and every length of tail, without a skip map, with one as sf_strip makes it, and with one
// changed afterwards (whose runs no longer count down), on rows off 16-byte alignment and cut off
// on the left.
TEST(FastPaths, BlitMatchesTheScalarFormulasBitForBit) {
  enum class Map { kNone, kStripped, kChanged };
  std::mt19937 rng(7);
  const uint32_t pens[] = {0xFFFFFFFF, 0x80FFFFFF, 0x01FFFFFF, 0xFF808080,
                           0x7F10E0FF, 0xFF000000, 0xFF0080FF, 0x00FFFFFF};
  for (const int32_t bpp : {4, 1, 3}) {
    for (const uint32_t pen : pens) {
      std::vector<int32_t> widths = {255, 256, 257, 300, 1030};
      for (int32_t w = 1; w <= 40; ++w) widths.push_back(w);
      for (const int32_t w : widths) {
        for (const Map map : {Map::kNone, Map::kStripped, Map::kChanged}) {
          for (const int32_t x0 : {w % 3, -std::min(w - 1, w % 5)}) {
            const int32_t h = w > 1000 ? 70 : 3;  // a large area is drawn without shortcuts
            Surface src(w, h, bpp), dst(w + 3, h, 4), expected(w + 3, h, 4);
            Randomise(src, rng);
            if (w > 256)  // a transparent run longer than a map byte counts
              std::memset(src.s.pixels + 7 * bpp, 0, size_t(280) * bpp);
            Randomise(dst, rng);
            std::memcpy(expected.s.pixels, dst.s.pixels, size_t(w + 3) * h * 4);
            if (map != Map::kNone) {
              ASSERT_EQ(sf_strip(&src.s), 1);
            }
            if (map == Map::kChanged) {
              std::uniform_int_distribution<int> at(0, w * h - 1), byte(0, 255);
              for (int k = 0; k < 1 + w / 8; ++k) src.s.strip[at(rng)] = uint8_t(byte(rng));
            }
            dst.s.color = pen;
            ASSERT_EQ(sf_blend(&dst.s, &src.s, nullptr, x0, 0, nullptr), 1);
            ReferenceBlit(expected, src, x0, pen);
            ASSERT_EQ(std::memcmp(dst.s.pixels, expected.s.pixels, size_t(w + 3) * h * 4), 0)
                << "bpp " << bpp << " pen " << std::hex << pen << std::dec << " width " << w
                << " map " << int(map) << " at " << x0;
          }
        }
      }
    }
  }
}

// A blit large enough to choose row by row whether to look for whole transparent or opaque
// steps: bands of long runs (where it does) alternate with bands of short mixed runs (where it
// does not), at widths of power-of-two and odd strides, under each formula, without a skip map,
// with one and with one changed afterwards, so that rows of both kinds and the changes between
// them are drawn.
TEST(FastPaths, LargeBlitsMatchTheScalarFormulasWhicheverWayARowIsDrawn) {
  std::mt19937 rng(13);
  const uint32_t pens[] = {0xFFFFFFFF, 0x80FFFFFF, 0xFF0080FF, 0x7F10E0FF};
  for (const int32_t bpp : {4, 1, 3}) {
    for (const int32_t w : {1024, 1031}) {
      const int32_t h = 1024 * 1024 / w + 2;
      Surface src(w, h, bpp);
      Randomise(src, rng);
      for (int32_t y = 0; y < h; ++y) {
        if (y / 40 % 2) continue;  // a band of short runs
        for (int32_t x = 0; x < w; ++x) {
          // Runs of 100 to 300 pixels: transparent, opaque or noise, with a ramp at each edge.
          const int32_t run = (x + 37 * y) / 200 % 3;
          uint8_t* p = src.At(x, y);
          for (int32_t c = 0; c < bpp; ++c)
            p[c] = run == 0 ? 0 : run == 1 && (bpp != 4 || c == 3) ? 255 : uint8_t(rng());
        }
      }
      for (const int map : {0, 1, 2}) {  // none, as sf_strip makes it, changed
        if (map) {
          ASSERT_EQ(sf_strip(&src.s), 1);
        }
        if (map == 2) {
          std::uniform_int_distribution<int> at(0, w * h - 1), byte(0, 255);
          for (int k = 0; k < h; ++k) src.s.strip[at(rng)] = uint8_t(byte(rng));
        }
        for (const uint32_t pen : pens) {
          Surface dst(w, h, 4), expected(w, h, 4);
          Randomise(dst, rng);
          std::memcpy(expected.s.pixels, dst.s.pixels, size_t(w) * h * 4);
          dst.s.color = pen;
          ASSERT_EQ(sf_blend(&dst.s, &src.s, nullptr, 0, 0, nullptr), 1);
          ReferenceBlit(expected, src, 0, pen);
          ASSERT_EQ(std::memcmp(dst.s.pixels, expected.s.pixels, size_t(w) * h * 4), 0)
              << "bpp " << bpp << " pen " << std::hex << pen << std::dec << " width " << w
              << " map " << map;
        }
      }
    }
  }
}

// A map changed at any one place no longer counts down there: a 2 before a zero makes the
// blit jump over the pixel after it, wherever the checks of the map put that byte (within or at
// the end of a window, in either row of a pair, in a last row of its own).
TEST(FastPaths, AChangeAnywhereInTheMapIsFollowed) {
  std::mt19937 rng(11);
  for (const int32_t w : {5, 15, 16, 17, 31, 32, 33, 40}) {
    for (const int32_t h : {3, 4}) {
      for (const int32_t x0 : {0, -1}) {
        for (int32_t at = 0; at < w * h; ++at) {
          if (at % w < -x0 || at % w > w - 2) continue;  // a pixel after it in the row
          Surface src(w, h, 4), dst(w, h, 4), expected(w, h, 4);
          Randomise(src, rng);
          for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) *(src.At(x, y) + 3) = 255;  // nothing transparent
          Randomise(dst, rng);
          std::memcpy(expected.s.pixels, dst.s.pixels, size_t(w) * h * 4);
          ASSERT_EQ(sf_strip(&src.s), 1);
          src.s.strip[at] = 2;
          dst.s.color = 0xFFFFFFFF;
          ASSERT_EQ(sf_blend(&dst.s, &src.s, nullptr, x0, 0, nullptr), 1);
          ReferenceBlit(expected, src, x0, 0xFFFFFFFF);
          ASSERT_EQ(std::memcmp(dst.s.pixels, expected.s.pixels, size_t(w) * h * 4), 0)
              << "width " << w << " height " << h << " at " << at << " from " << x0;
        }
      }
    }
  }
}

// A part of a source cut off on both sides, under the map sf_strip makes and under one changed
// afterwards inside the part: the part's map counts down past its right edge, where a run jumps
// out of it, and from its left edge, where a run began before it.
TEST(FastPaths, APartOfASourceFollowsItsMap) {
  std::mt19937 rng(17);
  for (const int32_t bpp : {4, 1, 3}) {
    for (const uint32_t pen : {0xFFFFFFFFu, 0x80FFFFFFu, 0xFF0080FFu}) {
      for (int32_t w = 8; w <= 72; ++w) {
        for (const bool changed : {false, true}) {
          const int32_t left = 5, h = 4;
          Surface src(left + w + 7, h, bpp), dst(w, h, 4), expected(w, h, 4);
          Randomise(src, rng);
          Randomise(dst, rng);
          std::memcpy(expected.s.pixels, dst.s.pixels, size_t(w) * h * 4);
          ASSERT_EQ(sf_strip(&src.s), 1);
          if (changed) {
            std::uniform_int_distribution<int> x(left, left + w - 1), y(0, h - 1), byte(1, 255);
            src.s.strip[y(rng) * src.s.width + x(rng)] = uint8_t(byte(rng));
          }
          dst.s.color = pen;
          const rect_t part = {left, 0, left + w, h};
          ASSERT_EQ(sf_blend(&dst.s, &src.s, &part, 0, 0, nullptr), 1);
          ReferenceBlit(expected, src, 0, pen, left, left + w);
          ASSERT_EQ(std::memcmp(dst.s.pixels, expected.s.pixels, size_t(w) * h * 4), 0)
              << "bpp " << bpp << " pen " << std::hex << pen << std::dec << " width " << w
              << " changed " << changed;
        }
      }
    }
  }
}

TEST(FastPaths, FillMatchesTheScalarFormulasBitForBit) {
  std::mt19937 rng(11);
  for (const uint32_t pen : {0x80FF0000u, 0x01FFFFFFu, 0xFE123456u, 0xFF123456u, 0xFFFFFFFFu}) {
    for (int32_t w = 1; w <= 19; ++w) {
      for (const bool whole : {false, true}) {  // whole rows make one block
        Surface s(w + 2, 2, 4), expected(w + 2, 2, 4);
        Randomise(s, rng);
        std::memcpy(expected.s.pixels, s.s.pixels, size_t(w + 2) * 2 * 4);
        s.s.color = pen;
        const rect_t inner = {1, 0, w + 1, 2};
        ASSERT_EQ(sf_fill(&s.s, whole ? nullptr : &inner), 1);
        for (int32_t y = 0; y < 2; ++y) {
          for (int32_t x = whole ? 0 : 1; x < (whole ? w + 2 : w + 1); ++x) {
            if (pen >> 24 == 255)
              expected.SetWord(x, y, pen);
            else
              reference::BlendStep(expected.At(x, y), pen & 0xFF, (pen >> 8) & 0xFF,
                                   (pen >> 16) & 0xFF, pen >> 24);
          }
        }
        ASSERT_EQ(std::memcmp(s.s.pixels, expected.s.pixels, size_t(w + 2) * 2 * 4), 0)
            << std::hex << pen << std::dec << " width " << w << " whole " << whole;
      }
    }
  }
}

TEST(OutlinePixel, ExactComposite) {
  struct Case {
    uint32_t top, bottom, expected;
  };
  const Case cases[] = {
      {0xFF102030, 0x80405060, 0xFF102030},  // opaque top wins
      {0x00102030, 0x80405060, 0x80405060},  // transparent top leaves the bottom
      {0x00102030, 0x00405060, 0x00405060},  // both transparent: bottom colour, alpha 0
      {0x80FF0000, 0xFF0000FF, 0xFF80007F}, {0x80FF0000, 0x800000FF, 0xBFAA0055},
  };
  for (const Case& c : cases) {
    uint32_t out = 0;
    sf_pixel_alphablend_outline(&out, reinterpret_cast<const uint8_t*>(&c.top),
                                reinterpret_cast<const uint8_t*>(&c.bottom));
    EXPECT_EQ(out, c.expected) << std::hex << c.top << " over " << c.bottom;
  }
}

}  // namespace
