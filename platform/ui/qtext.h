// The one place where Windows-1251 texts of the programs meet Qt's UTF-16 strings.
#pragma once

#include <QString>

#include <string_view>

#include "rtl/text.h"

namespace ui {

inline QString ToQString(std::string_view ansi) {
  return QString::fromStdU16String(rtl::ToUtf16(ansi));
}

inline rtl::AnsiString FromQString(const QString& text) {
  return rtl::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                            std::size_t(text.size())));
}

// File names go through the same conversion: Qt hands them to the file system as UTF-8.

}  // namespace ui
