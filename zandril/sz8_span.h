// The sz8 rules shared by sz8_read and the archive loader, which parses keys from its own
// blocks of the file instead of asking the stream for a few bytes at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zandril/sz8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zandril {

// The bytes a parse may read from its start, whatever the stream holds: the longest string's
// blocks and a word more.
constexpr size_t kSz8Look = 64;

// The first zero byte within the first kSz8Look bytes, which hold one: with kVectors sixteen
// bytes at a time, else a word at a time, where the lowest flagged byte of a word is its first
// zero byte (flags above it may be false).
template <bool kVectors>
inline size_t FirstZero(const uint8_t* bytes) {
#if defined(__SSE2__)
  if constexpr (kVectors) {
    for (size_t at = 0;; at += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
      if (const auto zeros =
              static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))))
        return at + static_cast<size_t>(std::countr_zero(zeros));
    }
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    for (size_t at = 0;; at += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + at, 8);
      if (const uint64_t zeros = (word - kOnes) & ~word & kHighs)
        return at + static_cast<size_t>(std::countr_zero(zeros)) / 8;
    }
  }
  return std::strlen(reinterpret_cast<const char*>(bytes));
}

// The sz8 string at the start of bytes, of which the first `available` are the stream's and
// kSz8Look may be read: its length, with the string and its terminator copied into destination
// (if not null) and the bytes it takes in *span; 0 when the stream's bytes hold no whole string
// a reader accepts (too short, too long or empty). With kVectors, the end of the string is
// found sixteen bytes at a time.
template <bool kVectors = false>
inline int32_t ParseSz8(const uint8_t* bytes, size_t available, char* destination, size_t* span) {
  // The span block by block: a branch for each block, which predicts well, lets the reader of
  // many strings go on to the next before these bytes arrive.
  size_t end = 8;
  while (bytes[end - 1] != 0) {
    end += 8;
    if (end > SZ8_LONGEST + 1) return 0;
  }
  if (end > available) return 0;
  // The string ends at the first zero byte of any block.
  const size_t length = FirstZero<kVectors>(bytes);
  if (length == 0) return 0;
  if (destination) std::memcpy(destination, bytes, length + 1);
  *span = end;
  return static_cast<int32_t>(length);
}

}  // namespace zandril
