// Files and folders. Names inside the programs are Windows-1251; on disk they are UTF-8, and
// SystemPath converts at this boundary.
#pragma once

#include <string>
#include <string_view>

#include "rtl/errors.h"
#include "rtl/text.h"

namespace rtl {

std::string SystemPath(std::string_view name);

// The whole content of a file; EFOpenError or EReadError.
std::string ReadWholeFile(const AnsiString& fileName);
// Writes bytes to a temporary file in the same folder, flushes it to disk and renames it over
// fileName. On failure (EFOpenError or EWriteError) the old file stays whole and no temporary
// file is left.
void ReplaceFile(const AnsiString& fileName, std::string_view bytes);

}  // namespace rtl
