// qv-base-folder SETTINGS.ini FOLDER
// Sets the test shell's base folder, "LanPath" of [Settings], in the shell's settings file. The
// file is the program's profile file: the folder, given in UTF-8 as the system names it, is
// stored in Windows-1251, and every other line of the file stays as it was. Used by the demo.
#include <cstdio>
#include <string_view>

#include "rtl/errors.h"
#include "rtl/ini.h"
#include "rtl/text.h"
#include "windows/shell_settings.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qv-base-folder SETTINGS.ini FOLDER\n");
    return 2;
  }
  const std::string_view folder = argv[2];
  const rtl::AnsiString lanPath = rtl::FromUtf8(folder);
  if (rtl::ToUtf8(lanPath) != folder) {
    std::fprintf(stderr, "qv-base-folder: %s: not UTF-8, or a character that Windows-1251 lacks\n",
                 argv[2]);
    return 1;
  }
  try {
    rtl::TIniFile settings(rtl::FromUtf8(argv[1]));
    settings.WriteString(shell::settings::kSection, shell::settings::kLanPath, lanPath);
  } catch (const rtl::Exception& error) {
    std::fprintf(stderr, "qv-base-folder: %s\n", rtl::ToUtf8(error.Message()).c_str());
    return 1;
  }
  return 0;
}
