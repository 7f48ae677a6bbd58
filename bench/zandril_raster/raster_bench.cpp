// Blits, fills and convolution of the library, each beside its reference in the same run: every
// blender under each kind of pen against its pixman peer, with and without a skip map, on sizes
// from 16x16 to 1920x1080 (powers of two and odd widths) and on pictures with large transparent
// and opaque areas (discs, rings), UI-like runs, random alpha and opaque noise. The ratios of
// library to reference time are printed after the runs. Measure in a Release build, pinned to
// one core, once as it is and once with ZANDRIL_SIMD=sse2; a filter picks a part of the sweep.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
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
constexpr Size kSizes[] = {{16, 16},   {64, 64},     {255, 255},  {256, 256},
                           {512, 512}, {1024, 1024}, {1920, 1080}};
// Fills, copies and convolution, which have no content to vary.
constexpr Size kPlainSizes[] = {{16, 16}, {64, 64}, {1920, 1080}};

enum class Data { kDiscs, kRings, kUi, kRandom, kOpaque };

struct DataName {
  Data data;
  const char* name;
};
constexpr DataName kData[] = {{Data::kDiscs, "discs"},
                              {Data::kRings, "rings"},
                              {Data::kUi, "ui"},
                              {Data::kRandom, "random"},
                              {Data::kOpaque, "opaque"}};

// Coverage or alpha values of a w x h picture: soft-edged discs or rings on a transparent field,
// a few to a picture; runs of 0 and 255 with short ramps between them, as glyphs, icons and
// controls have; every value at random; or all opaque.
std::vector<uint8_t> Levels(Size size, Data data, uint32_t seed) {
  std::mt19937 rng(seed);
  const size_t n = static_cast<size_t>(size.w) * size.h;
  std::vector<uint8_t> v(n, data == Data::kOpaque ? 255 : 0);
  if (data == Data::kRandom) {
    for (uint8_t& x : v) x = static_cast<uint8_t>(rng());
  } else if (data == Data::kUi) {
    std::uniform_int_distribution<int> length(1, 24), kind(0, 9);
    for (size_t i = 0; i < n;) {
      const int k = kind(rng);
      const size_t end = std::min(n, i + static_cast<size_t>(length(rng)));
      for (; i < end; ++i) v[i] = k < 5 ? 0 : k < 9 ? 255 : static_cast<uint8_t>(rng());
    }
  } else if (data == Data::kDiscs || data == Data::kRings) {
    // Each disc in a cell of its own, its edge a ramp of 3 pixels.
    const int cell = std::max(16, std::min(size.w, size.h) / 2);
    const float outer = 0.4f * static_cast<float>(cell), edge = 3;
    const float inner = data == Data::kRings ? 0.25f * static_cast<float>(cell) : -edge;
    for (int y = 0; y < size.h; ++y) {
      for (int x = 0; x < size.w; ++x) {
        const float dx = static_cast<float>(x % cell) + 0.5f - 0.5f * static_cast<float>(cell);
        const float dy = static_cast<float>(y % cell) + 0.5f - 0.5f * static_cast<float>(cell);
        const float r = std::sqrt(dx * dx + dy * dy);
        const float depth = std::min(outer - r, r - inner) / edge;
        v[static_cast<size_t>(y) * size.w + x] =
            static_cast<uint8_t>(std::lround(255 * std::clamp(depth, 0.0f, 1.0f)));
      }
    }
  }
  return v;
}

// A source of bpp bytes per pixel. 4-byte pixels take the levels as alpha with colours no
// larger (valid premultiplied pixels for pixman); 3-byte coverage repeats each level with small
// differences, as subpixel rendering gives.
void FillSource(surface_t& s, Data data, uint32_t seed) {
  const size_t n = static_cast<size_t>(s.width) * s.height;
  const std::vector<uint8_t> level = Levels({s.width, s.height}, data, seed);
  std::mt19937 rng(seed + 1);
  for (size_t i = 0; i < n; ++i) {
    uint8_t* p = s.pixels + i * s.bpp;
    const uint8_t a = level[i];
    if (s.bpp == 1) {
      p[0] = a;
    } else if (s.bpp == 3) {
      for (int c = 0; c < 3; ++c) p[c] = a == 0 || a == 255 ? a : static_cast<uint8_t>(rng());
    } else {
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(a ? rng() % (a + 1u) : 0);
      p[3] = a;
    }
  }
}

void Noise(surface_t& s, uint32_t seed) {
  std::mt19937 rng(seed);
  const size_t n = static_cast<size_t>(s.width) * s.height * s.bpp;
  for (size_t i = 0; i < n; i += 4) {
    const uint32_t word = static_cast<uint32_t>(rng());
    std::memcpy(s.pixels + i, &word, std::min<size_t>(4, n - i));
  }
}

pixman_image_t* Wrap(surface_t& s, pixman_format_code_t format) {
  return pixman_image_create_bits(format, s.width, s.height, reinterpret_cast<uint32_t*>(s.pixels),
                                  s.width * 4);
}

// The pixman colour of a straight-alpha pen, premultiplied.
pixman_color_t Premultiplied(uint32_t pen) {
  const uint32_t a = pen >> 24;
  auto channel = [&](uint32_t shift) {
    return static_cast<uint16_t>(((pen >> shift) & 0xFF) * a / 255 * 257);
  };
  return {channel(16), channel(8), channel(0), static_cast<uint16_t>(a * 257)};
}

// What one blender draws and what its pixman peer composites.
struct Blit {
  const char* name;
  int32_t src_bpp;
  uint32_t pen;
  // The peer: OVER of a source (the picture itself, or a solid of the pen) through a mask (none,
  // a solid of the pen's alpha, the picture as a8 coverage, or the picture as component alpha).
  enum class Peer { kSourceOver, kSourceInPenOver, kPenInMaskOver, kPenInComponentsOver } peer;
};

const Blit kBlits[] = {
    {"over", 4, 0xFFFFFFFF, Blit::Peer::kSourceOver},
    {"over_pen_alpha", 4, 0x80FFFFFF, Blit::Peer::kSourceInPenOver},
    {"over_pen_colour", 4, 0xC0806040, Blit::Peer::kSourceInPenOver},
    {"mask", 1, 0xFF336699, Blit::Peer::kPenInMaskOver},
    {"mask_pen_alpha", 1, 0x80336699, Blit::Peer::kPenInMaskOver},
    {"lcd", 3, 0xFF336699, Blit::Peer::kPenInComponentsOver},
    {"lcd_pen_alpha", 3, 0x80336699, Blit::Peer::kPenInComponentsOver},
};

struct Scene {
  surface_t dst{}, src{};
  surface_t peer_src{};            // a coverage source as pixman takes it: 4 bytes per pixel
  std::vector<uint8_t> peer_mask;  // a mask as pixman takes it: rows padded to 4 bytes
  pixman_image_t *pdst = nullptr, *psrc = nullptr, *pmask = nullptr;

  Scene(const Blit& b, Size size, Data data, bool with_map) {
    sf_create(&dst, size.w, size.h, 4);
    Noise(dst, 1);
    dst.color = b.pen;
    sf_create(&src, size.w, size.h, b.src_bpp);
    FillSource(src, data, 2);
    if (with_map) sf_strip(&src);
    pdst = Wrap(dst, PIXMAN_a8r8g8b8);
    const pixman_color_t pen = Premultiplied(b.pen);
    const pixman_color_t pen_alpha = {0, 0, 0, static_cast<uint16_t>((b.pen >> 24) * 257)};
    switch (b.peer) {
      case Blit::Peer::kSourceOver:
        psrc = Wrap(src, PIXMAN_a8r8g8b8);
        break;
      case Blit::Peer::kSourceInPenOver:
        psrc = Wrap(src, PIXMAN_a8r8g8b8);
        pmask = pixman_image_create_solid_fill(&pen_alpha);
        break;
      case Blit::Peer::kPenInMaskOver: {
        const size_t stride = (static_cast<size_t>(size.w) + 3) / 4 * 4;
        peer_mask.resize(stride * size.h);
        for (int y = 0; y < size.h; ++y)
          std::memcpy(peer_mask.data() + y * stride, src.pixels + static_cast<size_t>(y) * size.w,
                      static_cast<size_t>(size.w));
        psrc = pixman_image_create_solid_fill(&pen);
        pmask = pixman_image_create_bits(PIXMAN_a8, size.w, size.h,
                                         reinterpret_cast<uint32_t*>(peer_mask.data()),
                                         static_cast<int>(stride));
        break;
      }
      case Blit::Peer::kPenInComponentsOver: {
        // Coverage red, green, blue widened to the a8r8g8b8 words of a component-alpha mask.
        sf_create(&peer_src, size.w, size.h, 4);
        for (size_t i = 0, n = static_cast<size_t>(size.w) * size.h; i < n; ++i) {
          const uint8_t* c = src.pixels + 3 * i;
          uint8_t* p = peer_src.pixels + 4 * i;
          p[0] = c[2];
          p[1] = c[1];
          p[2] = c[0];
          p[3] = c[1];
        }
        psrc = pixman_image_create_solid_fill(&pen);
        pmask = Wrap(peer_src, PIXMAN_a8r8g8b8);
        pixman_image_set_component_alpha(pmask, 1);
        break;
      }
    }
  }
  ~Scene() {
    pixman_image_unref(pdst);
    pixman_image_unref(psrc);
    if (pmask) pixman_image_unref(pmask);
    sf_release(&dst);
    sf_release(&src);
    sf_release(&peer_src);
  }
};

template <class Body>
void Measure(benchmark::State& state, Size size, Body body) {
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * size.w * size.h);
}

void Zandril(benchmark::State& state, const Blit* b, Size size, Data data, bool with_map) {
  Scene scene(*b, size, data, with_map);
  Measure(state, size, [&] { sf_blend(&scene.dst, &scene.src, nullptr, 0, 0, nullptr); });
}

void Pixman(benchmark::State& state, const Blit* b, Size size, Data data, bool with_map) {
  Scene scene(*b, size, data, with_map);
  Measure(state, size, [&] {
    pixman_image_composite32(PIXMAN_OP_OVER, scene.psrc, scene.pmask, scene.pdst, 0, 0, 0, 0, 0, 0,
                             size.w, size.h);
  });
}

// Fills, copies and convolution beside plain references.
struct Plain {
  surface_t dst{}, src{};
  explicit Plain(Size size) {
    sf_create(&dst, size.w, size.h, 4);
    sf_create(&src, size.w, size.h, 4);
    Noise(dst, 1);
    Noise(src, 2);
  }
  ~Plain() {
    sf_release(&dst);
    sf_release(&src);
  }
  size_t Bytes() const { return static_cast<size_t>(dst.width) * dst.height * 4; }
};

void FillOpaque(benchmark::State& state, Size size) {
  Plain p(size);
  p.dst.color = 0xFF336699;
  Measure(state, size, [&] { sf_fill(&p.dst, nullptr); });
}

void Memset(benchmark::State& state, Size size) {
  Plain p(size);
  Measure(state, size, [&] { std::memset(p.dst.pixels, 0x5A, p.Bytes()); });
}

void FillTranslucent(benchmark::State& state, Size size) {
  Plain p(size);
  p.dst.color = 0x80336699;
  Measure(state, size, [&] { sf_fill(&p.dst, nullptr); });
}

void PixmanSolidOver(benchmark::State& state, Size size) {
  Plain p(size);
  pixman_image_t* dst = Wrap(p.dst, PIXMAN_a8r8g8b8);
  const pixman_color_t colour = Premultiplied(0x80336699);
  pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
  Measure(state, size, [&] {
    pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, dst, 0, 0, 0, 0, 0, 0, size.w, size.h);
  });
  pixman_image_unref(solid);
  pixman_image_unref(dst);
}

void Copy(benchmark::State& state, Size size) {
  Plain p(size);
  const rect_t inner = {1, 0, size.w - 1, size.h};  // rows that are not one block
  Measure(state, size, [&] { sf_blend(&p.dst, &p.src, &inner, 1, 0, sf_blend_copy); });
}

void RowMemcpy(benchmark::State& state, Size size) {
  Plain p(size);
  const size_t row = static_cast<size_t>(size.w) * 4;
  Measure(state, size, [&] {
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
  Plain p(size);
  surface_t k = Gaussian();
  Measure(state, size, [&] { sf_kernel(&p.dst, reinterpret_cast<const float*>(k.pixels), 5, 1); });
  sf_release(&k);
}

void NaiveKernel(benchmark::State& state, Size size) {
  Plain p(size);
  surface_t k = Gaussian();
  std::vector<uint8_t> out(p.Bytes());
  Measure(state, size, [&] {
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
    {"fill_opaque", FillOpaque, "memset", Memset, 1.25},
    {"fill_translucent", FillTranslucent, "pixman_solid_over", PixmanSolidOver, 0},
    {"blend_copy", Copy, "row_memcpy", RowMemcpy, 0},
    {"kernel_5x1", Kernel, "naive_kernel", NaiveKernel, 0},
};

std::string SizeName(Size size) { return std::to_string(size.w) + "x" + std::to_string(size.h); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::Ratio> ratios;
  auto pair = [&](const std::string& label, const std::string& what, const char* reference_name,
                  double goal, auto ours, auto theirs) {
    const std::string mine = what + "/zandril", other = what + "/" + reference_name;
    benchmark::RegisterBenchmark(mine.c_str(), ours)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(other.c_str(), theirs)->Unit(benchmark::kMicrosecond);
    ratios.push_back({label, mine, other, reference_name, goal});
  };
  // The peer never sees the map, but it is built with it all the same, so that both sides of a
  // pair start from the same pictures.
  for (const Blit& b : kBlits) {
    for (const DataName& data : kData) {
      for (const bool with_map : {false, true}) {
        for (const Size size : kSizes) {
          const std::string map_name = with_map ? "map" : "no_map";
          const std::string label =
              std::string(b.name) + " " + data.name + " " + map_name + " " + SizeName(size);
          const std::string what =
              std::string(b.name) + "/" + data.name + "/" + map_name + "/" + SizeName(size);
          pair(
              label, what, "pixman", 0.85,
              [&b, size, data, with_map](benchmark::State& s) {
                Zandril(s, &b, size, data.data, with_map);
              },
              [&b, size, data, with_map](benchmark::State& s) {
                Pixman(s, &b, size, data.data, with_map);
              });
        }
      }
    }
  }
  for (const Comparison& c : kComparisons) {
    for (const Size size : kPlainSizes) {
      pair(
          std::string(c.name) + " " + SizeName(size), std::string(c.name) + "/" + SizeName(size),
          c.reference_name, c.goal, [&c, size](benchmark::State& s) { c.library(s, size); },
          [&c, size](benchmark::State& s) { c.reference(s, size); });
    }
  }
  // The sweep is long: each run lasts 0.02 s unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string min_time = "--benchmark_min_time=0.02";
  if (std::none_of(args.begin(), args.end(),
                   [](const char* a) { return std::strncmp(a, "--benchmark_min_time", 20) == 0; }))
    args.insert(args.begin() + 1, min_time.data());
  return bench::RunAndPrintRatios(static_cast<int>(args.size()), args.data(), ratios);
}
