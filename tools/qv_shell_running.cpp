// qv-shell-running
// Exits with 0 when a test shell of this user runs, 1 when none does. A shell started while
// another runs ends at once without a word, so the demo asks first.
#include "rtl/process.h"
#include "windows/single_copy.h"

int main() {
  // A claim that is taken ends with this process, so the shell started next takes it.
  return rtl::ClaimSingleInstance(shell::kSingleCopyName) ? 1 : 0;
}
