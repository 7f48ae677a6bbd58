// Stores the archive named on its first input line over its own file, again and again until it
// is killed, turning the content of its record "flag" from "A" to "B" and back each time.
#include <cstdio>
#include <cstring>

#include "zandril.h"

int main() {
  std::printf("ready\n");
  std::fflush(stdout);
  char path[4096];
  if (!std::fgets(path, sizeof path, stdin)) return 1;
  path[std::strcspn(path, "\n")] = '\0';
  for (;;) {
    arch_t* a = nullptr;
    if (!arch_ff(&a, path) || !arch_first(a, "flag") || !arch_lock(a, nullptr, nullptr)) return 1;
    char flag[2] = {};
    if (!arch_read(a, flag, 1)) return 1;
    const char next = flag[0] == 'A' ? 'B' : 'A';
    if (!arch_data(a, &next, 1) || !arch_store(a, nullptr)) return 1;
    arch_release(&a);
  }
}
