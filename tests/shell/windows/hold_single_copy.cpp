// Plays a running test shell for the start-up tests: claims the shell's single-copy name,
// says "held" on standard output and keeps the claim until standard input ends.
#include <unistd.h>

#include <cstdio>

#include "rtl/process.h"
#include "windows/single_copy.h"

int main() {
  if (!rtl::ClaimSingleInstance(shell::kSingleCopyName)) return 1;
  std::puts("held");
  std::fflush(stdout);
  char byte;
  while (::read(0, &byte, 1) > 0) {
  }
  return 0;
}
