// Arbitrary bytes as a settings file (settings.ini, ServerSettings.ini) read and written through
// the profile-file class, as the programs do: one setting written must read back and leave
// every other key of the file, and every section, as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

#include "rtl/files.h"
#include "rtl/ini.h"
#include "rtl/stringlist.h"
#include "rtl/text.h"

namespace {

struct Setting {
  rtl::AnsiString section, ident, value;
};

// What the settings windows write: the shell's base folder and server address, the server's
// port; names in another case; a section that may be new.
const std::vector<Setting>& Writes() {
  static const std::vector<Setting> writes = {
      {"Settings", "LanPath", rtl::FromUtf8("/home/учитель/Тесты школы")},
      {"Settings", "IP", "192.168.0.10"},
      {"Settings", "Port", "3791"},
      {"SETTINGS", "lanpath", "/srv/base"},
      {rtl::FromUtf8("Сервер"), rtl::FromUtf8("Порт"),
       rtl::FromUtf8("ключ = значение ; не комментарий")},
  };
  return writes;
}

std::vector<rtl::AnsiString> Items(const rtl::TStringList& list) {
  std::vector<rtl::AnsiString> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

std::vector<rtl::AnsiString> Sections(const rtl::TIniFile& ini) {
  rtl::TStringList list;
  ini.ReadSections(list);
  return Items(list);
}

// The "name=value" lines of the first section of the name.
std::vector<rtl::AnsiString> Values(const rtl::TIniFile& ini, std::string_view section) {
  rtl::TStringList list;
  ini.ReadSectionValues(section, list);
  return Items(list);
}

bool SameKey(const rtl::AnsiString& line, std::string_view ident) {
  return rtl::SameText(rtl::AnsiString(line.substr(0, line.find('='))), ident);
}

const rtl::AnsiString& FileName() {
  static rtl::PrivateTempFolder folder("settings_file_fuzz");
  static const rtl::AnsiString name = rtl::SafeJoin(folder.Path(), "settings.ini");
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream file(rtl::SystemPath(FileName()), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file) std::abort();
  }
  rtl::TIniFile ini(FileName());
  const Setting& write = Writes()[size ? data[0] % Writes().size() : 0];

  const std::vector<rtl::AnsiString> sections = Sections(ini);
  std::vector<std::vector<rtl::AnsiString>> values;
  for (const rtl::AnsiString& section : sections) values.push_back(Values(ini, section));

  ini.WriteString(write.section, write.ident, write.value);

  if (ini.ReadString(write.section, write.ident, "") != write.value) std::abort();
  std::vector<rtl::AnsiString> sectionsAfter = sections;
  bool known = false;
  for (const rtl::AnsiString& section : sections)
    known = known || rtl::SameText(section, write.section);
  if (!known) sectionsAfter.push_back(write.section);
  if (Sections(ini) != sectionsAfter) std::abort();

  const rtl::AnsiString line = write.ident + "=" + write.value;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    std::vector<rtl::AnsiString> expected = values[s];
    if (rtl::SameText(sections[s], write.section)) {
      // The first line of the key gets the value, or the key comes after the section's others.
      auto key = expected.begin();
      while (key != expected.end() && !SameKey(*key, write.ident)) ++key;
      if (key != expected.end())
        *key = line;
      else
        expected.push_back(line);
    }
    if (Values(ini, sections[s]) != expected) std::abort();
  }
  if (!known && Values(ini, write.section) != std::vector<rtl::AnsiString>{line}) std::abort();
  return 0;
}
