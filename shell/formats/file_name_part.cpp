#include "formats/file_name_part.h"

namespace formats {
namespace {

bool NeedsReplacing(unsigned char c) {
  // 0x98 has no character in Windows-1251; the codec gives it U+0098, a control character in
  // the name on disk.
  return c == '/' || c < 0x20 || c == 0x7F || c == 0x98;
}

}  // namespace

rtl::AnsiString CleanFileNamePart(std::string_view name) {
  rtl::AnsiString cleaned(name);
  for (char& c : cleaned)
    if (NeedsReplacing(static_cast<unsigned char>(c))) c = '_';
  return cleaned;
}

std::optional<rtl::AnsiString> CleanFileName(std::string_view name) {
  if (name == "." || name == "..") return std::nullopt;
  return CleanFileNamePart(name);
}

}  // namespace formats
