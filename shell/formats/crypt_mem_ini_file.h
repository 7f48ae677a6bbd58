// The store of test files: an in-memory INI text whose whole content is scrambled on disk.
// Every reader creates its own store, loads it, reads what it needs and frees it; the store
// never writes itself back.
#pragma once

#include <cstddef>

#include "rtl/ini.h"
#include "rtl/streams.h"

namespace formats {

class TCryptMemIniFile : public rtl::TMemIniFile {
 public:
  TCryptMemIniFile() = default;

  // Replaces the content by the unscrambled text of the file. EFOpenError or EReadError when
  // the file cannot be read; the content is then left as it was.
  void LoadFromFile(const rtl::AnsiString& fileName);
  // The same for the whole of a stream, from its start whatever its position; the stream is
  // left at its end. EReadError when it gives fewer bytes than its size.
  void LoadFromStream(rtl::TStream& stream);
  // The text, scrambled, replacing the file (EFOpenError or EWriteError, the old file kept).
  void SaveToFile(const rtl::AnsiString& fileName) const;
  // Writing happens only through SaveToFile.
  void UpdateFile() override {}

  static void Decrypt(char* buffer, std::size_t count);
  static void Encrypt(char* buffer, std::size_t count) { Decrypt(buffer, count); }

 private:
  void LoadScrambled(rtl::AnsiString bytes);
};

}  // namespace formats
