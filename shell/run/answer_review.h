// The parts of the answer review that need no window: which question a protocol line names,
// the answer the taker gave to it, and its right answer as the test file states it.
#pragma once

#include <optional>
#include <vector>

#include "formats/crypt_mem_ini_file.h"
#include "rtl/strings.h"
#include "rtl/text.h"

namespace run {

struct ReviewedLine {
  rtl::AnsiString key;        // "Вопрос № " and the number: the header of its answer block
  std::optional<int> number;  // 1-based, in the run's order; none for a line without "№"
};
// None for a line that is no question line (without "Вопрос"). Throws when the text between
// "№ " and " =" is no integer.
std::optional<ReviewedLine> ReviewedLineOf(const rtl::AnsiString& line);

// The items of the answer block whose header equals key without regard to case, up to its
// closing "#" line; none when the block is missing or never closed.
std::vector<rtl::AnsiString> GivenAnswerLines(const rtl::TStrings& answers,
                                              const rtl::AnsiString& key);

// The right answer of the question in section, one item per line, by its "TypeOtvet". Throws
// when a matching question has fewer right items than rows.
std::vector<rtl::AnsiString> RightAnswerLines(const formats::TCryptMemIniFile& test,
                                              const rtl::AnsiString& section);

}  // namespace run
