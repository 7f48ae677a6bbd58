#include "formats/file_name_part.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Each name as a piece of a file name and as a whole one: only the whole name "." or ".." is
// refused.
TEST(CleanFileNamePart, ReplacesWhatNoFileNameMayHoldAndRefusesOnlyWholeFolderNames) {
  struct Case {
    const char* what;
    std::string name;
    std::optional<std::string> cleaned;  // nullopt: refused as a whole name
  } cases[] = {
      {"a Cyrillic name stays", "Иванов Пётр_Физика"_a, "Иванов Пётр_Физика"_a},
      {"high letters of the code page stay", "\xA8\xB8\xFF\xC0", "\xA8\xB8\xFF\xC0"},
      {"a slash", "../etc/passwd", ".._etc_passwd"},
      {"a lone slash", "/", "_"},
      {"a backslash is an ordinary character", "\\\\server\\tests", "\\\\server\\tests"},
      {"NUL", std::string("a\0b", 3), "a_b"},
      {"tab, CR and LF", "a\tb\r\nc", "a_b__c"},
      {"the last control characters below the space", "\x1F\x01", "__"},
      {"DEL", "a\x7F", "a_"},
      {"the byte without a character", "a\x98", "a_"},
      {"a dot alone", ".", std::nullopt},
      {"two dots alone", "..", std::nullopt},
      {"three dots", "...", "..."},
      {"dots around a blank", ". .", ". ."},
      {"a leading dot", ".hidden", ".hidden"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formats::CleanFileName(c.name), c.cleaned) << c.what;
    EXPECT_EQ(formats::CleanFileNamePart(c.name), c.cleaned.value_or(c.name)) << c.what;
  }
}

}  // namespace
