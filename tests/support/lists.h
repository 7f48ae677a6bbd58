// The lines of a list as values a test compares whole, and a list made from such values.
#pragma once

#include <string>
#include <vector>

#include "rtl/stringlist.h"
#include "rtl/strings.h"

namespace support {

// Windows-1251, as held.
std::vector<rtl::AnsiString> Lines(const rtl::TStrings& list);
// UTF-8, as the tests' sources write them.
std::vector<std::string> Utf8Lines(const rtl::TStrings& list);

rtl::TStringList ListOf(const std::vector<rtl::AnsiString>& lines);

}  // namespace support
