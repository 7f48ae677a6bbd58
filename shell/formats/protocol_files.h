// The files a run's report is saved as: the plain report (".txt"), the protocol file (".qvl",
// the same bytes through ScrambleProtocolText) and the survey's protocol file, and the name
// the automatic save gives them. The shells write these; the results viewer reads the
// protocol files and rebuilds their names with the same rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "rtl/clock.h"
#include "rtl/stringlist.h"
#include "rtl/strings.h"
#include "rtl/text.h"

namespace formats::protocol {

// Every byte b of a protocol file is ~b - kProtocolScrambleConstant (mod 256). Protocol files
// already written depend on it: it never changes.
inline constexpr std::uint8_t kProtocolScrambleConstant = 0x37;

// Scrambles (or unscrambles: the transform is its own inverse) count bytes in place.
void ScrambleProtocolText(char* data, std::size_t count);

// Every line followed by CR LF; no lines give no bytes.
rtl::AnsiString ReportText(const rtl::TStrings& lines);
// A report text (ReportText of lines, or the text of a memo as it stands) as the bytes of a
// protocol file.
rtl::AnsiString ProtocolFileBytes(std::string_view reportText);

// Each replaces the file atomically (EFOpenError or EWriteError, the old file kept whole).
void WriteReportText(const rtl::AnsiString& fileName, std::string_view reportText);
void WriteProtocolFile(const rtl::AnsiString& fileName, std::string_view reportText);
// A survey's protocol file: a scrambled store of the sections "Test" (TypeTest=MARKETING),
// "General" (the report lines under the keys "0", "1", ...) and "Hide" (the second list,
// numbered alike; absent when that list is empty).
void WriteMarketingProtocolFile(const rtl::AnsiString& fileName, const rtl::TStrings& report,
                                const rtl::TStrings& hidden);

inline constexpr std::string_view kReportTextExtension = ".txt";
inline constexpr std::string_view kProtocolFileExtension = ".qvl";

// The automatic save's file: folder + taker + "_" + test + "_" + date + extension, the date as
// DateText gives it. folder may end in "/" or "\" or in neither. The names pass through
// CleanFileNamePart, so they stay inside the folder.
rtl::AnsiString AutoSaveFileName(std::string_view folder, std::string_view taker,
                                 std::string_view testName, const rtl::TDateTime& date,
                                 std::string_view extension);
// The same name from a date already written as text, as the results viewer finds a listed
// protocol's file again from its lines; the date text is cleaned like the names.
rtl::AnsiString SavedFileName(std::string_view folder, std::string_view taker,
                              std::string_view testName, std::string_view date,
                              std::string_view extension);

}  // namespace formats::protocol
