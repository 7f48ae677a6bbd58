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

ZANDRIL_API int32_t sz8_read(FILE* stream, char* destination) {
  // Block by block, so that nothing past the string is taken from the stream; a span past the
  // longest string is refused without reading further. A refusal steps back over what was
  // read, which stays within the stream's buffer. Bytes not read yet are zero to the parse.
  uint8_t blocks[zandril::kSz8Look] = {};
  size_t read = 0, span = 0;
  for (;;) {
    const size_t got = std::fread(blocks + read, 1, 8, stream);
    read += got;
    if (got != 8) break;
    const int32_t length = zandril::ParseSz8(blocks, read, destination, &span);
    if (length > 0) return length;
    if (blocks[read - 1] == 0 || read == SZ8_LONGEST + 1) break;
  }
  std::fseek(stream, -static_cast<long>(read), SEEK_CUR);
  return 0;
}
