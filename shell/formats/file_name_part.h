// Names from a person or a file that become part of a file name: a taker's name, a test's
// name, an archive item's name. The programs that write such files and the viewer that
// rebuilds their names clean them alike, here.
#pragma once

#include <optional>
#include <string_view>

#include "rtl/text.h"

namespace formats {

// A piece of a file name: name with "/", NUL and every control character turned into "_";
// "\" is an ordinary character on Linux and stays. A piece is never refused: beside the other
// pieces, even "." or ".." is part of an ordinary name.
rtl::AnsiString CleanFileNamePart(std::string_view name);
// A whole file name, cleaned as a piece; nullopt for "." and "..", which name folders, not
// files.
std::optional<rtl::AnsiString> CleanFileName(std::string_view name);

}  // namespace formats
