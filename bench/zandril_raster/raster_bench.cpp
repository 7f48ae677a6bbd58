// Blits, fills and convolution of the library, each beside its reference in the same run at
// three sizes: every blender under each kind of pen against its pixman peer, on UI-like data
// (opaque and transparent runs with edges between them) and on random alpha. The ratios of
// library to reference time are printed after the runs. Measure in a Release build.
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
constexpr Size kSizes[] = {{16, 16}, {64, 64}, {1920, 1080}};

enum class Data { kUi, kRandom };

// Coverage or alpha values: runs of 0 and 255 with short ramps between them, as glyphs, icons
// and controls have; or every value at random.
std::vector<uint8_t> Levels(size_t n, Data data, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  if (data == Data::kRandom) {
    for (uint8_t& x : v) x = static_cast<uint8_t>(rng());
    return v;
  }
  std::uniform_int_distribution<int> length(1, 24), kind(0, 9);
  for (size_t i = 0; i < n;) {
    const int k = kind(rng);
    const size_t end = std::min(n, i + static_cast<size_t>(length(rng)));
    for (; i < end; ++i) v[i] = k < 5 ? 0 : k < 9 ? 255 : static_cast<uint8_t>(rng());
  }
  return v;
}

// A source of bpp bytes per pixel. 4-byte pixels take the levels as alpha with colours no
// larger (valid premultiplied pixels for pixman); 3-byte coverage repeats each level with small
// differences, as subpixel rendering gives.
void FillSource(surface_t& s, Data data, uint32_t seed) {
  const size_t n = static_cast<size_t>(s.width) * s.height;
  const std::vector<uint8_t> level = Levels(n, data, seed);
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
  for (size_t i = 0; i < n; ++i) s.pixels[i] = static_cast<uint8_t>(rng());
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
  bool with_map;
  // The peer: OVER of a source (the picture itself, or a solid of the pen) through a mask (none,
  // a solid of the pen's alpha, the picture as a8 coverage, or the picture as component alpha).
  enum class Peer { kSourceOver, kSourceInPenOver, kPenInMaskOver, kPenInComponentsOver } peer;
};

const Blit kBlits[] = {
    {"over", 4, 0xFFFFFFFF, false, Blit::Peer::kSourceOver},
    {"over_pen_alpha", 4, 0x80FFFFFF, false, Blit::Peer::kSourceInPenOver},
    {"over_pen_colour", 4, 0xC0806040, false, Blit::Peer::kSourceInPenOver},
    {"over_skip_map", 4, 0xFFFFFFFF, true, Blit::Peer::kSourceOver},
    {"mask", 1, 0xFF336699, false, Blit::Peer::kPenInMaskOver},
    {"mask_pen_alpha", 1, 0x80336699, false, Blit::Peer::kPenInMaskOver},
    {"mask_skip_map", 1, 0xFF336699, true, Blit::Peer::kPenInMaskOver},
    {"lcd", 3, 0xFF336699, false, Blit::Peer::kPenInComponentsOver},
    {"lcd_pen_alpha", 3, 0x80336699, false, Blit::Peer::kPenInComponentsOver},
};

struct Scene {
  surface_t dst{}, src{};
  surface_t peer_src{};  // the source as pixman takes it: 4 bytes per pixel
  pixman_image_t *pdst = nullptr, *psrc = nullptr, *pmask = nullptr;

  Scene(const Blit& b, Size size, Data data) {
    sf_create(&dst, size.w, size.h, 4);
    Noise(dst, 1);
    dst.color = b.pen;
    sf_create(&src, size.w, size.h, b.src_bpp);
    FillSource(src, data, 2);
    if (b.with_map) sf_strip(&src);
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
      case Blit::Peer::kPenInMaskOver:
        psrc = pixman_image_create_solid_fill(&pen);
        pmask = pixman_image_create_bits(PIXMAN_a8, size.w, size.h,
                                         reinterpret_cast<uint32_t*>(src.pixels), size.w);
        break;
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

// pixman's a8 images need rows padded to 4 bytes: the mask sizes here are all multiples of 4.
static_assert(kSizes[0].w % 4 == 0 && kSizes[1].w % 4 == 0 && kSizes[2].w % 4 == 0);

template <class Body>
void Measure(benchmark::State& state, Size size, Body body) {
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * size.w * size.h);
}

void Zandril(benchmark::State& state, const Blit* b, Size size, Data data) {
  Scene scene(*b, size, data);
  Measure(state, size, [&] { sf_blend(&scene.dst, &scene.src, nullptr, 0, 0, nullptr); });
}

void Pixman(benchmark::State& state, const Blit* b, Size size, Data data) {
  Scene scene(*b, size, data);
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
  for (const Blit& b : kBlits) {
    for (const Data data : {Data::kUi, Data::kRandom}) {
      if (b.with_map && data == Data::kRandom) continue;  // random alpha has no runs to skip
      for (const Size size : kSizes) {
        const std::string label =
            std::string(b.name) + (data == Data::kUi ? " ui " : " random ") + SizeName(size);
        const std::string what =
            std::string(b.name) + (data == Data::kUi ? "/ui/" : "/random/") + SizeName(size);
        pair(
            label, what, "pixman", 1.0,
            [&b, size, data](benchmark::State& s) { Zandril(s, &b, size, data); },
            [&b, size, data](benchmark::State& s) { Pixman(s, &b, size, data); });
      }
    }
  }
  for (const Comparison& c : kComparisons) {
    for (const Size size : kSizes) {
      pair(
          std::string(c.name) + " " + SizeName(size), std::string(c.name) + "/" + SizeName(size),
          c.reference_name, c.goal, [&c, size](benchmark::State& s) { c.library(s, size); },
          [&c, size](benchmark::State& s) { c.reference(s, size); });
    }
  }
  return bench::RunAndPrintRatios(argc, argv, ratios);
}
