// Runs of the test shell with nobody at the windows, for the fuzz target and the benchmarks:
// offscreen windows, every box answered at once, every modal window closed as it shows, and a
// test that comes as the bytes of a test file.
#pragma once

#include "program/shell_program.h"
#include "rtl/text.h"

namespace shell {

// The one application of the process, on the offscreen platform, made on first use.
ui::TApplication& UnattendedApplication();

// The packed shell's windows on UnattendedApplication(), which end nothing at once.
class UnattendedProgram {
 public:
  UnattendedProgram();
  // Starts a run of the test file's bytes (scrambled, as on disk) from the personal data, as
  // "Начать тестирование" does; false when the start was refused.
  bool StartRun(rtl::AnsiString testFile);

  ShellProgram Program;
};

}  // namespace shell
