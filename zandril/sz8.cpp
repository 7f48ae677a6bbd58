#include "zandril/sz8.h"

#include <cstdint>
#include <cstring>

#include "report.h"

ZANDRIL_API int32_t sz8_write(FILE* stream, const char* string) {
  static const char zeros[8] = {};
  const size_t length = std::strlen(string);
  if (std::fwrite(string, 1, length, stream) != length ||
      std::fwrite(zeros, 1, 7 - length % 8, stream) != 7 - length % 8) {
    Z_FAIL("fwrite");
    Z_EXIT();
    return 0;
  }
  if (std::fputc(0, stream) == EOF) {
    Z_FAIL("fputc");
    Z_EXIT();
    return 0;
  }
  return 1;
}

ZANDRIL_API int32_t sz8_read(FILE* stream, char* destination) {
  const long start = std::ftell(stream);
  if (start < 0) {
    Z_FAIL("ftell");
    Z_EXIT();
    return 0;
  }
  // The blocks are kept as they are read; a span past the longest string is refused without
  // reading further, so a key that never ends costs no more than one that is too long.
  char span[SZ8_LONGEST + 1];
  size_t read = 0;
  do {
    if (read == sizeof span || std::fread(span + read, 1, 8, stream) != 8) {
      std::fseek(stream, start, SEEK_SET);
      return 0;
    }
    read += 8;
  } while (span[read - 1] != 0);
  if (span[0] == 0) {
    std::fseek(stream, start, SEEK_SET);
    return 0;
  }
  const size_t length = std::strlen(span);
  if (destination) std::memcpy(destination, span, length + 1);
  return static_cast<int32_t>(length);
}
