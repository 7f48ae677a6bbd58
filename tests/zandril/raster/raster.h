// Small surfaces for the raster tests: a record that releases itself and pixel access.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "zandril.h"

struct Surface {
  surface_t s{};
  Surface() = default;
  Surface(int32_t w, int32_t h, int32_t bpp) { sf_create(&s, w, h, bpp); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface() { sf_release(&s); }

  uint8_t* At(int32_t x, int32_t y) {
    return s.pixels +
           (static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)) * s.bpp;
  }
  uint32_t Word(int32_t x, int32_t y) {
    uint32_t v;
    std::memcpy(&v, At(x, y), 4);
    return v;
  }
  void SetWord(int32_t x, int32_t y, uint32_t v) { std::memcpy(At(x, y), &v, 4); }
  void FillWords(uint32_t v) {
    for (int32_t y = 0; y < s.height; ++y)
      for (int32_t x = 0; x < s.width; ++x) SetWord(x, y, v);
  }
  // Bytes of a 1-byte surface, row by row.
  std::vector<uint8_t> Bytes() const {
    return {s.pixels, s.pixels + static_cast<size_t>(s.width) * s.height * s.bpp};
  }
  void SetBytes(std::initializer_list<uint8_t> bytes) {
    std::memcpy(s.pixels, bytes.begin(), bytes.size());
  }
};
