// Plays a running packed shell for the tests of its media folder: makes the folder, puts a
// copy in it, says the folder's path on standard output and waits for a word on standard
// input: "return" ends the program by returning from main, "halt" ends it at once. Standard
// input is read without stdio, whose lock the shut-down steps' flush would wait for.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "rtl/process.h"
#include "rtl/text.h"
#include "source/media_temp_folder.h"

int main() {
  packed::MediaTempFolder folder;
  if (folder.WriteCopy("sound.wav", "RIFF").empty()) return 1;
  std::printf("%s\n", rtl::ToUtf8(folder.Path()).c_str());
  std::fflush(stdout);
  std::string word;
  char byte;
  while (::read(0, &byte, 1) == 1 && byte != '\n') word += byte;
  if (word == "halt") rtl::HaltNow(0);
  return 0;
}
