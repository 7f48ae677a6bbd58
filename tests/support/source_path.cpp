/*
 * Joins the compile-time source folder with a relative path, in UTF-8 or converted to
 * Windows-1251.
 */
#include "support/source_path.h"

namespace support {

std::string SourcePath(std::string_view relative) {
  return std::string(QUIVORA_SOURCE_DIR "/").append(relative);
}

rtl::AnsiString SourceFileName(std::string_view relative) {
  return rtl::FromUtf8(SourcePath(relative));
}

}  // namespace support
