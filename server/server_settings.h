// "ServerSettings.ini" beside the program file, a plain profile file: read at start, written
// when the main window closes.
#pragma once

#include <string_view>

#include "rtl/files.h"
#include "rtl/text.h"

namespace server::settings {

inline constexpr std::string_view kSection = "Settings";
inline constexpr std::string_view kPort = "Port";  // the listening port, as decimal text
inline constexpr std::string_view kDefaultPort = "3791";

inline rtl::AnsiString FileIn(const rtl::AnsiString& appDir) {
  return rtl::SafeJoin(appDir, "ServerSettings.ini");
}

}  // namespace server::settings
