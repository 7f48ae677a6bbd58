// Names from a person or a file that become part of a file name: a taker's name, a test's
// name, an archive item's name. The programs that write such files and the viewer that
// rebuilds their names clean them alike, here.
#pragma once

#include <optional>
#include <string_view>

#include "rtl/text.h"

namespace formats {

// name with "/", NUL and every control character turned into "_"; "\" is an ordinary
// character on Linux and stays. nullopt for "." and "..", which name folders, not files.
std::optional<rtl::AnsiString> CleanFileNamePart(std::string_view name);

}  // namespace formats
