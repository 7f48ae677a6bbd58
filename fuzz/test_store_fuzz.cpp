// Arbitrary bytes as a test file, both as the scrambled file and as plain text: every read
// must hold, and the saved text must load back to the same content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/crypt_mem_ini_file.h"
#include "formats/test_file_scramble.h"
#include "rtl/streams.h"
#include "rtl/stringlist.h"

namespace {

void ReadEverything(const rtl::TMemIniFile& ini) {
  rtl::TStringList sections, keys, values;
  ini.ReadSections(sections);
  for (int s = 0; s < sections.Count(); ++s) {
    ini.ReadSection(sections[s], keys);
    ini.ReadSectionValues(sections[s], values);
    for (int k = 0; k < keys.Count(); ++k) {
      ini.ReadString(sections[s], keys[k], "");
      ini.ReadInteger(sections[s], keys[k], 0);
      ini.ReadBool(sections[s], keys[k], false);
    }
  }
}

rtl::AnsiString TextOf(const rtl::TMemIniFile& ini) {
  rtl::TStringList lines;
  ini.GetStrings(lines);
  return lines.Text();
}

// The saved text of a store loads back to the same content.
void CheckRoundTrip(const formats::TCryptMemIniFile& ini) {
  const rtl::AnsiString saved = TextOf(ini);
  rtl::TStringList lines;
  lines.SetText(saved);
  formats::TCryptMemIniFile again;
  again.SetStrings(lines);
  if (TextOf(again) != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rtl::AnsiString bytes(reinterpret_cast<const char*>(data), size);

  // As a test file: the bytes are unscrambled on the way in.
  rtl::TMemoryStream item;
  item.WriteBuffer(bytes);
  formats::TCryptMemIniFile fromFile;
  fromFile.LoadFromStream(item);
  ReadEverything(fromFile);
  CheckRoundTrip(fromFile);

  // As plain text, straight into the store.
  rtl::TStringList lines;
  lines.SetText(bytes);
  formats::TCryptMemIniFile plain;
  plain.SetStrings(lines);
  ReadEverything(plain);
  CheckRoundTrip(plain);

  rtl::AnsiString twice = bytes;
  formats::TestFileScramble(twice.data(), twice.size());
  formats::TestFileScramble(twice.data(), twice.size());
  if (twice != bytes) std::abort();
  return 0;
}
