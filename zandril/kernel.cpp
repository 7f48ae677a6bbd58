/*
 * Convolves a surface in place with a float kernel, and builds Gaussian kernels for that.
 * sf_kernel duplicates the surface, then, for each group of up to four channels, ConvolveGroup
 * walks every pixel: Accumulate sums the part of the kernel that lies on the surface, reading from
 * the copy, and the sums are scaled for the weight that fell off the edge and written back through
 * ClampWeighted. sf_kernel_gaussian stores one float weight per 4-byte pixel, row by row, in the
 * k[j * kw + i] order that sf_kernel reads.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pixel_address.h"
#include "report.h"
#include "zandril/draw.h"

using zandril::HasPixels;
using zandril::PixelAt;

namespace {

// 255 above, the magnitude below zero, limited to 255; a result without a value gives 0.
uint8_t ClampWeighted(double r) {
  if (r > 255) return 255;
  if (r >= 0) return static_cast<uint8_t>(r);
  if (r >= -255) return static_cast<uint8_t>(-r);
  if (r < -255) return 255;
  return 0;
}

// Channels are summed in groups of up to four per pass, each in the taps' row order, so every
// channel sees exactly the sums of a channel-by-channel walk.
constexpr int kGroup = 4;

// Sums weight * value over the taps i0 ... i1 - 1 of rows j0 ... j1 - 1, p being the pixel under
// the first of them.
template <int32_t channels>
void Accumulate(double* acc, const float* k, int64_t kw, const uint8_t* p, int64_t i0, int64_t i1,
                int64_t j0, int64_t j1, int32_t bpp, int32_t width) {
  const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(bpp);
#if defined(__SSE2__)
  if constexpr (channels == 4) {
    // Two channels per register, each lane the same multiply and add as the scalar form.
    const __m128i zero = _mm_setzero_si128();
    __m128d acc01 = _mm_setzero_pd(), acc23 = _mm_setzero_pd();
    for (int64_t j = j0; j < j1; ++j, p += stride) {
      const float* row = k + j * kw;
      const uint8_t* q = p;
      for (int64_t i = i0; i < i1; ++i, q += bpp) {
        int32_t bytes;
        std::memcpy(&bytes, q, 4);
        // The pixel's four bytes widen to four 32-bit lanes; lanes 0 and 1 convert to doubles
        // directly, and shuffle 0xEE moves lanes 2 and 3 down for the second pair.
        const __m128i v =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
        const __m128d weight = _mm_set1_pd(row[i]);
        acc01 = _mm_add_pd(acc01, _mm_mul_pd(weight, _mm_cvtepi32_pd(v)));
        acc23 = _mm_add_pd(acc23, _mm_mul_pd(weight, _mm_cvtepi32_pd(_mm_shuffle_epi32(v, 0xEE))));
      }
    }
    // Stored rather than added, which gives the same sums only because the caller hands acc in
    // zeroed.
    _mm_storeu_pd(acc, acc01);
    _mm_storeu_pd(acc + 2, acc23);
    return;
  }
#endif
  for (int64_t j = j0; j < j1; ++j, p += stride) {
    const float* row = k + j * kw;
    const uint8_t* q = p;
    for (int64_t i = i0; i < i1; ++i, q += bpp) {
      const double weight = row[i];
      for (int32_t c = 0; c < channels; ++c) acc[c] += weight * q[c];
    }
  }
}

template <int32_t channels>
void ConvolveGroup(surface_t* surface, const surface_t* copy, const float* k, int32_t kw,
                   int32_t kh, double total, int32_t c0) {
  const int64_t w = surface->width, h = surface->height;
  const int64_t left = kw / 2, up = kh / 2;
  const int32_t bpp = surface->bpp;
  for (int64_t y = 0; y < h; ++y) {
    // The kernel's centre tap is (left, up) = (kw / 2, kh / 2); rows j0 to j1 - 1 are those whose
    // image row y - up + j lies within 0 to h - 1.
    const int64_t j0 = std::max<int64_t>(0, up - y), j1 = std::min<int64_t>(kh, h - y + up);
    for (int64_t x = 0; x < w; ++x) {
      // Columns are bounded the same way: with kw 3 and x 0, i0 is 1, so the left tap, which would
      // read column -1, is skipped.
      const int64_t i0 = std::max<int64_t>(0, left - x), i1 = std::min<int64_t>(kw, w - x + left);
      double acc[kGroup] = {0, 0, 0, 0};
      if (i0 < i1)
        Accumulate<channels>(acc, k, kw, PixelAt(copy, x - left + i0, y - up + j0) + c0, i0, i1, j0,
                             j1, bpp, copy->width);
      // The weight that falls off the surface, summed in the same row order.
      double out = 0;
      // Interior pixels skip this walk and keep out at 0, so their factor below is 1.
      if (j0 > 0 || j1 < kh || i0 > 0 || i1 < kw) {
        for (int64_t j = 0; j < kh; ++j)
          for (int64_t i = 0; i < kw; ++i)
            if (j < j0 || j >= j1 || i < i0 || i >= i1) out += k[j * kw + i];
      }
      uint8_t* d = PixelAt(surface, x, y) + c0;
      // 1 + out / (1 - out) equals 1 / (1 - out), which rescales for the missing weight: for
      // [0.25, 0.5, 0.25] at x 0, out is 0.25 and (0.5 p0 + 0.25 p1) * 4/3 equals (0.5 p0 + 0.25
      // p1) / 0.75.
      for (int32_t c = 0; c < channels; ++c)
        d[c] = ClampWeighted(acc[c] / total * (1 + out / (1 - out)));
    }
  }
}

}  // namespace

ZANDRIL_API int32_t sf_kernel_gaussian(surface_t* kernel, int32_t n) {
  // A negative n asks for a square side by side kernel, and any other n for one row of side
  // weights. For n = INT32_MIN the side is 2^31, which goes to sf_create as width -1 rather than
  // wrapping.
  const int64_t side = n < 0 ? -int64_t{n} : n;
  const int32_t rows = n < 0 ? static_cast<int32_t>(std::min<int64_t>(side, INT32_MAX)) : 1;
  surface_t made;
  if (!sf_create(&made, side > INT32_MAX ? -1 : static_cast<int32_t>(side), rows, 4)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  *kernel = made;
  // A side of 0 returns the created surface with success and no weights.
  if (side == 0) return 1;
  // For side 5, sigma is sqrt(5) * exp(0.05 - 1), about 0.865, and norm is 1 / (sqrt(2π) * sigma),
  // about 0.461.
  const auto sigma =
      static_cast<float>(std::sqrt(static_cast<double>(side)) *
                         std::exp(static_cast<double>(static_cast<float>(side) / 100.0f - 1)));
  const auto norm = static_cast<float>(1 / (2.5066282746310002 * sigma));
  const float two_s2 = 2 * sigma * sigma;
  // Tap i lies x = i - side / 2 from the centre: side 5 gives weights near 0.032, 0.236, 0.461,
  // 0.236, 0.032, and an even side puts one more tap left of the centre than right.
  auto exponent = [&](int64_t i) {
    const int64_t x = i - side / 2;
    return static_cast<float>(-(x * x)) / two_s2;
  };
  float* weights = reinterpret_cast<float*>(made.pixels);
  for (int64_t j = 0; j < rows; ++j) {
    // A square kernel adds the row's exponent to the column's, so each weight is exp(-(x² + y²) /
    // 2σ²) times norm, applied once.
    const float ey = n < 0 ? exponent(j) : 0.0f;
    for (int64_t i = 0; i < side; ++i) {
      const float e = n < 0 ? exponent(i) + ey : exponent(i);
      weights[j * side + i] = static_cast<float>(std::exp(static_cast<double>(e)) * norm);
    }
  }
  return 1;
}

ZANDRIL_API int32_t sf_kernel(surface_t* surface, const float* kernel, int32_t kw, int32_t kh) {
  surface_t copy;
  // The sums read from this unchanged copy while the surface is overwritten; if the copy fails,
  // the surface is left as it was.
  if (!sf_duplicate(&copy, surface)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  if (HasPixels(surface)) {
    // Negative sizes count as 0. Every result is divided by total, the sum of all weights, so a
    // kernel need not sum to 1.
    const int32_t cols = std::max(kw, 0), rows = std::max(kh, 0);
    double total = 0;
    for (int64_t t = 0; t < int64_t{cols} * rows; ++t) total += kernel[t];
    // 4-byte pixels form one group of four, 3-byte pixels one group of three, and 1-byte pixels
    // one group of one.
    for (int32_t c0 = 0; c0 < surface->bpp; c0 += kGroup) {
      switch (std::min(kGroup, surface->bpp - c0)) {
        case 1:
          ConvolveGroup<1>(surface, &copy, kernel, cols, rows, total, c0);
          break;
        case 2:
          ConvolveGroup<2>(surface, &copy, kernel, cols, rows, total, c0);
          break;
        case 3:
          ConvolveGroup<3>(surface, &copy, kernel, cols, rows, total, c0);
          break;
        default:
          ConvolveGroup<4>(surface, &copy, kernel, cols, rows, total, c0);
          break;
      }
    }
  }
  sf_release(&copy);
  return 1;
}
