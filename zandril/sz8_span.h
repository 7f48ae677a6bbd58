// The sz8 rules shared by sz8_read and the archive loader, which parses keys from its own
// blocks of the file instead of asking the stream for a few bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zandril {

// The sz8 string at the start of the first `available` bytes: its length, with the string and
// its terminator copied into destination (if not null) and the bytes it takes in *span; 0 when
// those bytes hold no whole string a reader accepts (too short, too long or empty).
int32_t ParseSz8(const uint8_t* bytes, size_t available, char* destination, size_t* span);

}  // namespace zandril
