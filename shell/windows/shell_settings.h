// "settings.ini" beside the program file, a plain profile file. Only the settings window writes
// it; the test list reads the base folder at start and the server's address at every opening.
#pragma once

#include <string_view>

#include "rtl/files.h"
#include "rtl/text.h"

namespace shell::settings {

inline constexpr std::string_view kSection = "Settings";
inline constexpr std::string_view kLanPath = "LanPath";  // the folder that holds "Base" and "Files"
inline constexpr std::string_view kIp = "IP";            // host of the testing server
inline constexpr std::string_view kPort = "Port";        // its TCP port, as text

inline rtl::AnsiString FileIn(const rtl::AnsiString& appDir) {
  return rtl::SafeJoin(appDir, "settings.ini");
}

}  // namespace shell::settings
