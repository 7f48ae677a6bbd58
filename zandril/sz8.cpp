#include "zandril/sz8.h"

#include <cstdint>
#include <cstring>

#include "report.h"
#include "sz8_span.h"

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

namespace zandril {

int32_t ReadSz8(FILE* stream, char* destination, size_t* span) {
  // The blocks are kept as they are read; a span past the longest string is refused without
  // reading further, so a key that never ends costs no more than one that is too long. A
  // refusal steps back over what was read, which stays within the stream's buffer.
  char blocks[SZ8_LONGEST + 1];
  size_t read = 0;
  do {
    size_t got = 0;
    if (read == sizeof blocks || (got = std::fread(blocks + read, 1, 8, stream)) != 8) {
      std::fseek(stream, -static_cast<long>(read + got), SEEK_CUR);
      return 0;
    }
    read += 8;
  } while (blocks[read - 1] != 0);
  if (blocks[0] == 0) {
    std::fseek(stream, -static_cast<long>(read), SEEK_CUR);
    return 0;
  }
  const size_t length = std::strlen(blocks);
  if (destination) std::memcpy(destination, blocks, length + 1);
  *span = read;
  return static_cast<int32_t>(length);
}

}  // namespace zandril

ZANDRIL_API int32_t sz8_read(FILE* stream, char* destination) {
  size_t span;
  return zandril::ReadSz8(stream, destination, &span);
}
