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

int32_t ParseSz8(const uint8_t* bytes, size_t available, char* destination, size_t* span) {
  // Blocks up to the first whose eighth byte is zero, within the longest a reader accepts.
  for (size_t end = 8; end <= SZ8_LONGEST + 1 && end <= available; end += 8) {
    if (bytes[end - 1] != 0) continue;
    if (bytes[0] == 0) return 0;
    const size_t length = std::strlen(reinterpret_cast<const char*>(bytes));
    if (destination) std::memcpy(destination, bytes, length + 1);
    *span = end;
    return static_cast<int32_t>(length);
  }
  return 0;
}

}  // namespace zandril

ZANDRIL_API int32_t sz8_read(FILE* stream, char* destination) {
  // Block by block, so that nothing past the string is taken from the stream; a span past the
  // longest string is refused without reading further. A refusal steps back over what was
  // read, which stays within the stream's buffer.
  uint8_t blocks[SZ8_LONGEST + 1];
  size_t read = 0, span = 0;
  for (;;) {
    const size_t got = std::fread(blocks + read, 1, 8, stream);
    read += got;
    if (got != 8) break;
    const int32_t length = zandril::ParseSz8(blocks, read, destination, &span);
    if (length > 0) return length;
    if (blocks[read - 1] == 0 || read == sizeof blocks) break;
  }
  std::fseek(stream, -static_cast<long>(read), SEEK_CUR);
  return 0;
}
