/*
 * Turns a run's report into the files saved on disk and builds their names. The plain and protocol
 * files are written through rtl::ReplaceFile, the protocol one from a scrambled copy of the text.
 * The survey's file goes through a TCryptMemIniFile store instead. AutoSaveFileName formats the
 * date and hands over to SavedFileName, so both give identical names.
 */
#include "formats/protocol_files.h"

#include "formats/crypt_mem_ini_file.h"
#include "formats/file_name_part.h"
#include "formats/test_file_model.h"
#include "rtl/convert.h"
#include "rtl/files.h"

namespace formats::protocol {

void ScrambleProtocolText(char* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const auto b = static_cast<std::uint8_t>(data[i]);
    // The complement and the subtraction both wrap in 8 bits through the uint8_t casts, so every
    // byte value maps to a byte.
    data[i] = static_cast<char>(static_cast<std::uint8_t>(~b - kProtocolScrambleConstant));
  }
}

rtl::AnsiString ReportText(const rtl::TStrings& lines) { return lines.GetText(); }

rtl::AnsiString ProtocolFileBytes(std::string_view reportText) {
  // The text is copied first so that the in-place scramble leaves the caller's text as it is.
  rtl::AnsiString bytes(reportText);
  ScrambleProtocolText(bytes.data(), bytes.size());
  return bytes;
}

void WriteReportText(const rtl::AnsiString& fileName, std::string_view reportText) {
  rtl::ReplaceFile(fileName, reportText);
}

void WriteProtocolFile(const rtl::AnsiString& fileName, std::string_view reportText) {
  rtl::ReplaceFile(fileName, ProtocolFileBytes(reportText));
}

void WriteMarketingProtocolFile(const rtl::AnsiString& fileName, const rtl::TStrings& report,
                                const rtl::TStrings& hidden) {
  TCryptMemIniFile store;
  store.WriteString("Test", testfile::kTypeTest, testfile::kMarketingTest);
  // The keys are the zero-based line indexes, so the line order is kept in the key numbers.
  for (int i = 0; i < report.Count(); ++i)
    store.WriteString("General", rtl::IntToStr(i), report[i]);
  for (int i = 0; i < hidden.Count(); ++i) store.WriteString("Hide", rtl::IntToStr(i), hidden[i]);
  store.SaveToFile(fileName);
}

rtl::AnsiString AutoSaveFileName(std::string_view folder, std::string_view taker,
                                 std::string_view testName, const rtl::TDateTime& date,
                                 std::string_view extension) {
  return SavedFileName(folder, taker, testName, rtl::DateText(date), extension);
}

rtl::AnsiString SavedFileName(std::string_view folder, std::string_view taker,
                              std::string_view testName, std::string_view date,
                              std::string_view extension) {
  // The setting comes from tests written on Windows as well.
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.remove_suffix(1);
  return rtl::AnsiString(folder) + "/" + CleanFileNamePart(taker) + "_" +
         CleanFileNamePart(testName) + "_" + CleanFileNamePart(date) + rtl::AnsiString(extension);
}

}  // namespace formats::protocol
