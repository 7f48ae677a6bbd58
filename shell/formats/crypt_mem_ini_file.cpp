/*
 * Loads and saves the test-file store. A file or stream is read whole, unscrambled in place and
 * parsed as INI lines. Saving turns the lines back into text, scrambles it and replaces the file.
 * Encrypt runs the same TestFileScramble as Decrypt.
 */
#include "formats/crypt_mem_ini_file.h"

#include "formats/test_file_scramble.h"
#include "rtl/files.h"
#include "rtl/stringlist.h"

namespace formats {

void TCryptMemIniFile::Decrypt(char* buffer, std::size_t count) { TestFileScramble(buffer, count); }

// Takes the bytes by value, so it unscrambles its own copy in place.
void TCryptMemIniFile::LoadScrambled(rtl::AnsiString bytes) {
  Decrypt(bytes.data(), bytes.size());
  rtl::TStringList lines;
  lines.SetText(bytes);
  SetStrings(lines);
}

void TCryptMemIniFile::LoadFromFile(const rtl::AnsiString& fileName) {
  LoadScrambled(rtl::ReadWholeFile(fileName));
}

void TCryptMemIniFile::LoadFromStream(rtl::TStream& stream) {
  rtl::TMemoryStream buffer;
  buffer.CopyFrom(stream, 0);
  LoadScrambled(buffer.Bytes());
}

void TCryptMemIniFile::SaveToFile(const rtl::AnsiString& fileName) const {
  rtl::TStringList lines;
  GetStrings(lines);
  rtl::AnsiString text = lines.Text();
  Encrypt(text.data(), text.size());
  rtl::ReplaceFile(fileName, text);
}

}  // namespace formats
