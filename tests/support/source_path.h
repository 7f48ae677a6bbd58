// Files of the source tree that tests read: fixtures, demo media, helper scripts. The tree may
// lie in a folder whose name holds blanks or Cyrillic letters, so its path is given in each of
// the two encodings that take it.
#pragma once

#include <string>
#include <string_view>

#include "rtl/text.h"

namespace support {

// The path of a file of the tree (relative as "tests/..."): UTF-8, as the system, the standard
// library and Qt take it.
std::string SourcePath(std::string_view relative);
// The same path as a file name of the programs, in Windows-1251.
rtl::AnsiString SourceFileName(std::string_view relative);

}  // namespace support
