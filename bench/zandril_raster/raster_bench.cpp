// Blits, fills and convolution of the library, each beside its reference in the same run at
// three sizes; the ratios of library to reference time are printed after the runs. Measure in
// a Release build.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ratios.h"
#include "reference.h"
#include "zandril/draw.h"
#include "zandril/surface.h"

namespace {

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{64, 64}, {512, 512}, {1920, 1080}};

// Source pixels with every alpha from transparent to opaque; a destination of noise.
void Noise(surface_t& s, uint32_t seed, bool premultiplied) {
  std::mt19937 rng(seed);
  const size_t n = static_cast<size_t>(s.width) * s.height;
  for (size_t i = 0; i < n; ++i) {
    uint8_t* p = s.pixels + 4 * i;
    const uint32_t v = rng();
    p[3] = static_cast<uint8_t>(v >> 24);
    for (int c = 0; c < 3; ++c) {
      const auto channel = static_cast<uint8_t>(v >> (8 * c));
      p[c] = premultiplied ? static_cast<uint8_t>(channel * p[3] / 255) : channel;
    }
  }
}

struct Pair {
  surface_t dst{}, src{};
  pixman_image_t* pdst = nullptr;
  pixman_image_t* psrc = nullptr;
  explicit Pair(Size size) {
    sf_create(&dst, size.w, size.h, 4);
    sf_create(&src, size.w, size.h, 4);
    Noise(dst, 1, false);
    Noise(src, 2, true);
    pdst = pixman_image_create_bits(PIXMAN_a8r8g8b8, size.w, size.h,
                                    reinterpret_cast<uint32_t*>(dst.pixels), size.w * 4);
    psrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, size.w, size.h,
                                    reinterpret_cast<uint32_t*>(src.pixels), size.w * 4);
  }
  ~Pair() {
    pixman_image_unref(pdst);
    pixman_image_unref(psrc);
    sf_release(&dst);
    sf_release(&src);
  }
  int64_t Bytes() const { return int64_t{dst.width} * dst.height * 4; }
};

template <class Body>
void Measure(benchmark::State& state, const Pair& pair, Body body) {
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pair.Bytes());
}

void BlendOver(benchmark::State& state, Size size) {
  Pair p(size);
  p.dst.color = 0xFFFFFFFF;
  Measure(state, p, [&] { sf_blend(&p.dst, &p.src, nullptr, 0, 0, sf_blend_4b4b); });
}

void PixmanOver(benchmark::State& state, Size size) {
  Pair p(size);
  Measure(state, p, [&] {
    pixman_image_composite32(PIXMAN_OP_OVER, p.psrc, nullptr, p.pdst, 0, 0, 0, 0, 0, 0, size.w,
                             size.h);
  });
}

void FillOpaque(benchmark::State& state, Size size) {
  Pair p(size);
  p.dst.color = 0xFF336699;
  Measure(state, p, [&] { sf_fill(&p.dst, nullptr); });
}

void Memset(benchmark::State& state, Size size) {
  Pair p(size);
  Measure(state, p, [&] { std::memset(p.dst.pixels, 0x5A, static_cast<size_t>(p.Bytes())); });
}

void FillTranslucent(benchmark::State& state, Size size) {
  Pair p(size);
  p.dst.color = 0x80336699;
  Measure(state, p, [&] { sf_fill(&p.dst, nullptr); });
}

void PixmanSolidOver(benchmark::State& state, Size size) {
  Pair p(size);
  const pixman_color_t colour = {0x1A1A, 0x3333, 0x4C4C, 0x8080};  // premultiplied 0x80336699
  pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
  Measure(state, p, [&] {
    pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, p.pdst, 0, 0, 0, 0, 0, 0, size.w,
                             size.h);
  });
  pixman_image_unref(solid);
}

void Copy(benchmark::State& state, Size size) {
  Pair p(size);
  const rect_t inner = {1, 0, size.w - 1, size.h};  // rows that are not one block
  Measure(state, p, [&] { sf_blend(&p.dst, &p.src, &inner, 1, 0, sf_blend_copy); });
}

void RowMemcpy(benchmark::State& state, Size size) {
  Pair p(size);
  const size_t row = static_cast<size_t>(size.w) * 4;
  Measure(state, p, [&] {
    for (int y = 0; y < size.h; ++y)
      std::memcpy(p.dst.pixels + y * row + 4, p.src.pixels + y * row + 4, row - 8);
  });
}

surface_t Gaussian() {
  surface_t k{};
  sf_kernel_gaussian(&k, 5);
  return k;
}

void Kernel(benchmark::State& state, Size size) {
  Pair p(size);
  surface_t k = Gaussian();
  Measure(state, p, [&] { sf_kernel(&p.dst, reinterpret_cast<const float*>(k.pixels), 5, 1); });
  sf_release(&k);
}

void NaiveKernel(benchmark::State& state, Size size) {
  Pair p(size);
  surface_t k = Gaussian();
  std::vector<uint8_t> out(static_cast<size_t>(p.Bytes()));
  Measure(state, p, [&] {
    reference::Convolve(out.data(), p.dst.pixels, size.w, size.h, 4,
                        reinterpret_cast<const float*>(k.pixels), 5, 1);
  });
  sf_release(&k);
}

struct Comparison {
  const char* name;
  void (*library)(benchmark::State&, Size);
  const char* reference_name;
  void (*reference)(benchmark::State&, Size);
  double goal;  // largest acceptable time ratio, 0 for none
};

const Comparison kComparisons[] = {
    {"blend_over", BlendOver, "pixman_over", PixmanOver, 1.0},
    {"fill_opaque", FillOpaque, "memset", Memset, 1.25},
    {"fill_translucent", FillTranslucent, "pixman_solid_over", PixmanSolidOver, 0},
    {"blend_copy", Copy, "row_memcpy", RowMemcpy, 0},
    {"kernel_5x1", Kernel, "naive_kernel", NaiveKernel, 0},
};

std::string Name(const char* what, Size size, const char* who) {
  return std::string(what) + "/" + std::to_string(size.w) + "x" + std::to_string(size.h) + "/" +
         who;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::Ratio> ratios;
  for (const Comparison& c : kComparisons) {
    for (const Size size : kSizes) {
      const std::string ours = Name(c.name, size, "zandril");
      const std::string theirs = Name(c.name, size, c.reference_name);
      benchmark::RegisterBenchmark(ours.c_str(), c.library, size)->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(theirs.c_str(), c.reference, size)
          ->Unit(benchmark::kMicrosecond);
      ratios.push_back(
          {std::string(c.name) + " " + std::to_string(size.w) + "x" + std::to_string(size.h), ours,
           theirs, c.reference_name, c.goal});
    }
  }
  return bench::RunAndPrintRatios(argc, argv, ratios);
}
