// The sz8 rules shared by sz8_read and the archive loader, which parses keys from its own
// blocks of the file instead of asking the stream for a few bytes at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zandril/sz8.h"

namespace zandril {

// The sz8 string at the start of the first `available` bytes: its length, with the string and
// its terminator copied into destination (if not null) and the bytes it takes in *span; 0 when
// those bytes hold no whole string a reader accepts (too short, too long or empty).
inline int32_t ParseSz8(const uint8_t* bytes, size_t available, char* destination, size_t* span) {
  // Blocks up to the first whose eighth byte is zero, within the longest a reader accepts; the
  // string ends at the first zero byte of any block, found a word at a time.
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  size_t length = SIZE_MAX;
  for (size_t end = 8; end <= SZ8_LONGEST + 1 && end <= available; end += 8) {
    if (length == SIZE_MAX) {
      uint64_t word;
      std::memcpy(&word, bytes + end - 8, 8);
      // The lowest flagged byte is the first zero byte; flags above it may be false.
      const uint64_t zeros = (word - kOnes) & ~word & kHighs;
      if (zeros) {
        if constexpr (std::endian::native == std::endian::little)
          length = end - 8 + static_cast<size_t>(std::countr_zero(zeros)) / 8;
        else
          length = end - 8 + std::strlen(reinterpret_cast<const char*>(bytes + end - 8));
      }
    }
    if (bytes[end - 1] != 0) continue;
    if (length == 0) return 0;
    if (destination) std::memcpy(destination, bytes, length + 1);
    *span = end;
    return static_cast<int32_t>(length);
  }
  return 0;
}

}  // namespace zandril
