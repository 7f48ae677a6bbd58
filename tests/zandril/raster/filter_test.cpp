/*
 * Exercises the surface library's filters: Gaussian kernel generation, convolution through
 * sf_kernel, threshold, grayscale, negative, adjust and smooth. Each test builds a small surface
 * through the Surface wrapper, writes known bytes, makes one library call and compares every
 * resulting byte with a hand-worked value or with reference::Convolve. Failure paths are checked
 * through PrintedBy, whose captured error lines show line numbers as N.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

#include "raster.h"
#include "reference.h"
#include "support/error_lines.h"

namespace {

// Reads a kernel surface's pixel buffer as width times height floats, so it relies on
// sf_kernel_gaussian storing its weights as floats in pixels; callers only use it on kernels that
// have a buffer.
std::vector<float> Weights(const Surface& kernel) {
  const float* w = reinterpret_cast<const float*>(kernel.s.pixels);
  return {w, w + static_cast<size_t>(kernel.s.width) * kernel.s.height};
}

TEST(Gaussian, RowAndSquareSamples) {
  Surface row;
  ASSERT_EQ(sf_kernel_gaussian(&row.s, 5), 1);
  ASSERT_EQ(row.s.width, 5);
  ASSERT_EQ(row.s.height, 1);
  // The weights are symmetric about the centre, and the test also requires the two ends to be
  // equal bit for bit.
  const float expected[] = {0.0318f, 0.2364f, 0.4613f, 0.2364f, 0.0318f};
  const std::vector<float> w = Weights(row);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(w[i], expected[i], 5e-5) << i;
  EXPECT_EQ(w[0], w[4]);

  Surface three, square;
  ASSERT_EQ(sf_kernel_gaussian(&three.s, 3), 1);
  // A negative size asks for a square of that many samples per side; its centre weight is checked
  // to equal the 3-sample row's centre exactly.
  ASSERT_EQ(sf_kernel_gaussian(&square.s, -3), 1);
  ASSERT_EQ(square.s.width, 3);
  ASSERT_EQ(square.s.height, 3);
  EXPECT_NEAR(Weights(square)[4], 0.6076f, 5e-5);
  EXPECT_EQ(Weights(square)[4], Weights(three)[1]);  // the same one-dimensional norm

  Surface one, none;
  ASSERT_EQ(sf_kernel_gaussian(&one.s, 1), 1);
  // The lone weight of a one-sample kernel is 1.0736, not 1.
  EXPECT_NEAR(Weights(one)[0], 1.0736f, 5e-5);
  // Size 0 still succeeds, but leaves no pixel buffer.
  ASSERT_EQ(sf_kernel_gaussian(&none.s, 0), 1);
  EXPECT_EQ(none.s.pixels, nullptr);
}

TEST(Gaussian, EvenSizeIsOffCentre) {
  Surface k;
  ASSERT_EQ(sf_kernel_gaussian(&k.s, 4), 1);
  // With four samples the centre is index 2, so -1 and 1 mirror each other, 0 is largest and -2,
  // which has no partner, is smallest.
  const std::vector<float> w = Weights(k);  // samples at -2, -1, 0, 1
  EXPECT_EQ(w[1], w[3]);
  EXPECT_GT(w[2], w[1]);
  EXPECT_LT(w[0], w[1]);
}

TEST(Gaussian, ImpossibleSizeFails) {
  surface_t k;
  int32_t result = -1;
  // INT32_MIN cannot be allocated; the allocation failure in sf_create prints first, then each
  // caller adds its own pair of lines, with the deeper line of each pair indented by two tabs.
  const std::string printed = PrintedBy([&] { result = sf_kernel_gaussian(&k, INT32_MIN); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(printed,
            "surface.cpp:N:\t\tsf_create: malloc\nsurface.cpp:N:\tsf_create.\n"
            "kernel.cpp:N:\t\tsf_kernel_gaussian: \nkernel.cpp:N:\tsf_kernel_gaussian.\n");
}

TEST(Kernel, GoldenResults) {
  struct Case {
    std::vector<uint8_t> pixels;
    int32_t w, h;
    std::vector<float> k;
    int32_t kw, kh;
    std::vector<uint8_t> expected;
  };
  // Traced through reference::Convolve, which puts the centre tap at index kw / 2: in the second
  // case pixel 0 loses tap -1 off the left edge, so acc = 200 and out = -1, giving 200 * (1 + -1 /
  // 2) = 100. Pixel 1 gets -100 + 80 = -20.
  const Case cases[] = {
      {{7, 200, 0, 99}, 2, 2, {1.0f}, 1, 1, {7, 200, 0, 99}},
      {{100, 40, 40}, 3, 1, {-1, 2, 0}, 3, 1, {100, 20, 40}},  // -20 is stored as its magnitude
      // A 2 x 2 box reaching up and left; off-surface weight is made up from the rest.
      {{10, 20, 30, 41}, 2, 2, {0.25f, 0.25f, 0.25f, 0.25f}, 2, 2, {10, 15, 20, 25}},
      // Weights summing to 0: an infinite result is limited, one without a value is 0.
      {{10, 10, 30}, 3, 1, {1, -1}, 2, 1, {255, 0, 255}},
      {{200, 0, 10}, 3, 1, {-3, 0.5f, 3}, 3, 1, {50, 255, 5}},  // -1140 is limited to 255
  };
  // In the fourth case the weights sum to 0: pixel 0 gives -10 / 0 times an infinite factor, which
  // is limited to 255, while pixel 1 gives 0 / 0, which has no value and becomes 0.
  for (const Case& c : cases) {
    Surface s(c.w, c.h, 1);
    std::memcpy(s.s.pixels, c.pixels.data(), c.pixels.size());
    ASSERT_EQ(sf_kernel(&s.s, c.k.data(), c.kw, c.kh), 1);
    EXPECT_EQ(s.Bytes(), c.expected)
        << "kernel " << c.kw << "x" << c.kh << " first weight " << c.k[0];
  }
}

TEST(Kernel, GaussianCompensatedAtTheEdges) {
  Surface k, s(10, 1, 1);
  ASSERT_EQ(sf_kernel_gaussian(&k.s, 5), 1);
  std::memset(s.s.pixels, 100, 10);
  ASSERT_EQ(sf_kernel(&s.s, Weights(k).data(), 5, 1), 1);
  // Edge compensation keeps a flat row close to flat, but truncation leaves the two pixels at each
  // end at 99.
  EXPECT_EQ(s.Bytes(), std::vector<uint8_t>({99, 99, 100, 100, 100, 100, 100, 100, 99, 99}));
}

// Each of the four bytes is convolved on its own. At (1, 0) the low byte has two taps off the
// surface, so out = 0.5 and (110 + 115) / 4 * 2 = 112.5 truncates to 0x70, while the constant 0xFF
// byte stays 0xFF.
TEST(Kernel, EveryChannelOfAFourByteSurface) {
  Surface s(2, 2, 4);
  const uint32_t in[] = {0xFF000A6E, 0xFF001473, 0xFF001E78, 0xFF00297D};
  for (int i = 0; i < 4; ++i) s.SetWord(i % 2, i / 2, in[i]);
  const float box[] = {0.25f, 0.25f, 0.25f, 0.25f};
  ASSERT_EQ(sf_kernel(&s.s, box, 2, 2), 1);
  EXPECT_EQ(s.Word(0, 0), 0xFF000A6Eu);
  EXPECT_EQ(s.Word(1, 0), 0xFF000F70u);
  EXPECT_EQ(s.Word(0, 1), 0xFF001473u);
  EXPECT_EQ(s.Word(1, 1), 0xFF001975u);
}

TEST(Kernel, MatchesThePlainConvolutionBitForBit) {
  // The fixed seed keeps the inputs repeatable, and weights down to -0.3 make negative taps and
  // negative sums possible.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> weight(-0.3f, 1.0f);
  std::uniform_int_distribution<int> byte(0, 255);
  struct Shape {
    int32_t w, h, bpp, kw, kh;
  };
  // The shapes cover kernels larger than the surface (9 x 9 on 5 x 4), one-dimensional kernels in
  // both directions, even kernel sizes and depths of 3 and 5 bytes.
  for (const Shape& sh : {Shape{13, 7, 4, 5, 1}, Shape{9, 11, 1, 1, 7}, Shape{6, 5, 3, 3, 4},
                          Shape{5, 4, 4, 9, 9}, Shape{8, 3, 5, 2, 3}}) {
    Surface s(sh.w, sh.h, sh.bpp);
    const size_t n = size_t(sh.w) * sh.h * sh.bpp;
    for (size_t i = 0; i < n; ++i) s.s.pixels[i] = uint8_t(byte(rng));
    std::vector<float> k(size_t(sh.kw) * sh.kh);
    for (float& v : k) v = weight(rng);
    std::vector<uint8_t> expected(n);
    reference::Convolve(expected.data(), s.s.pixels, sh.w, sh.h, sh.bpp, k.data(), sh.kw, sh.kh);
    ASSERT_EQ(sf_kernel(&s.s, k.data(), sh.kw, sh.kh), 1);
    EXPECT_EQ(s.Bytes(), expected)
        << sh.w << "x" << sh.h << "x" << sh.bpp << " kernel " << sh.kw << "x" << sh.kh;
  }
}

// Per channel, values equal to the median go to 0 and only larger ones go to 255: blue 30 becomes
// 0 and 40 becomes 255, while 0 stays 0 and 255 stays 255. Byte 3 is left alone.
TEST(Threshold, MiddleValuesSplitAtTheirMedianPerChannel) {
  Surface s(6, 1, 4);
  const uint8_t blue[] = {10, 20, 30, 40, 50, 0}, green[] = {255, 0, 7, 7, 7, 200};
  for (int x = 0; x < 6; ++x) {
    uint8_t* p = s.At(x, 0);
    p[0] = blue[x];
    p[1] = green[x];
    p[2] = 128;
    p[3] = uint8_t(100 + x);
  }
  ASSERT_EQ(sf_threshold(&s.s), 1);
  const uint8_t blue_out[] = {0, 0, 0, 255, 255, 0}, green_out[] = {255, 0, 0, 0, 0, 255};
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(s.At(x, 0)[0], blue_out[x]) << x;
    EXPECT_EQ(s.At(x, 0)[1], green_out[x]) << x;
    EXPECT_EQ(s.At(x, 0)[2], 0) << x;  // a single middle value goes to 0
    EXPECT_EQ(s.At(x, 0)[3], 100 + x) << x;
  }
}

// Bytes 0x30, 0x20 and 0x10 become 0x20 in place, and byte 3 (0x80) is kept. Converting into one
// byte also resets color, and a second call then fails because the surface is no longer 4 bytes
// deep.
TEST(Grayscale, InPlaceAndIntoOneByte) {
  Surface s(1, 1, 4);
  s.SetWord(0, 0, 0x80102030);
  s.s.color = 0xFF00FF00;
  ASSERT_EQ(sf_grayscale(&s.s, 0), 1);
  EXPECT_EQ(s.Word(0, 0), 0x80202020u);
  s.SetWord(0, 0, 0x80102030);
  ASSERT_EQ(sf_grayscale(&s.s, 1), 1);
  ASSERT_EQ(s.s.bpp, 1);
  EXPECT_EQ(s.Bytes(), std::vector<uint8_t>({32}));
  EXPECT_EQ(s.s.color, 0u);
  EXPECT_EQ(sf_grayscale(&s.s, 0), 0);  // only 4-byte surfaces
}

// Every byte is replaced by 255 minus itself, byte 3 included: 0x80 becomes 0x7F.
TEST(Negative, EveryByte) {
  Surface s(1, 1, 4);
  s.SetWord(0, 0, 0x80102030);
  ASSERT_EQ(sf_negative(&s.s), 1);
  EXPECT_EQ(s.Word(0, 0), 0x7FEFDFCFu);
}

TEST(Adjust, CurvesOnTheColourChannels) {
  struct Case {
    float gamma, scale, offset;
    uint8_t in, out;
  };
  // Offsets of plus or minus 1 push any input to an end of the range, and a scale of 2 clips 200
  // at 255. Byte 3 is never changed.
  const Case cases[] = {
      {1, 1, 0, 0, 0},    {1, 1, 0, 77, 77},  {1, 1, 0, 255, 255},
      {1, 1, 1, 3, 255},  {2, 1, 0, 64, 127}, {1, 2, 0, 200, 255},
      {1, 1, -1, 100, 0}, {2, 1, -1, 100, 0},  // no root of a negative
      {0, 1, 0, 100, 0},                       // exponent infinite
  };
  for (const Case& c : cases) {
    Surface s(1, 1, 4);
    s.SetBytes({c.in, c.in, c.in, 99});
    ASSERT_EQ(sf_adjust(&s.s, c.gamma, c.scale, c.offset), 1);
    EXPECT_EQ(s.At(0, 0)[0], c.out)
        << c.gamma << " " << c.scale << " " << c.offset << " " << int(c.in);
    EXPECT_EQ(s.At(0, 0)[2], c.out);
    EXPECT_EQ(s.At(0, 0)[3], 99);
  }
}

// Each pixel becomes the mean of itself and its right neighbour, with a missing neighbour counted
// as 0; then each row keeps half its value plus half of the row below. So a lone 200 gives 100 and
// then 50.
TEST(Smooth, HalvesTowardsTheRightThenDown) {
  Surface one(1, 1, 1);
  one.SetBytes({200});
  ASSERT_EQ(sf_smooth(&one.s), 1);
  EXPECT_EQ(one.Bytes(), std::vector<uint8_t>({50}));

  Surface s(3, 2, 1);
  s.SetBytes({100, 51, 200, 9, 80, 255});
  ASSERT_EQ(sf_smooth(&s.s), 1);
  // Across: 75 125 100 / 44 167 127; then down, each half plus half the value below.
  EXPECT_EQ(s.Bytes(), std::vector<uint8_t>({37 + 22, 62 + 83, 50 + 63, 22, 83, 63}));

  Surface rgba(1, 1, 4);
  rgba.SetWord(0, 0, 0xC8C8C8C8);
  ASSERT_EQ(sf_smooth(&rgba.s), 1);
  // Only the three low bytes are smoothed: 200 becomes 50 (0x32), while byte 3 stays 0xC8.
  EXPECT_EQ(rgba.Word(0, 0), 0xC8323232u);

  // A zero-width surface has no pixels, so smoothing fails.
  Surface empty(0, 3, 1);
  EXPECT_EQ(sf_smooth(&empty.s), 0);
}

}  // namespace
