// Arbitrary bytes as the test file of a run: the run starts from the personal data and every
// question is shown, then the one before the last again. Whatever the numbers in the file say,
// each input must end in time and memory that its size bounds.
#include <cstddef>
#include <cstdint>

#include "program/unattended_run.h"
#include "windows/Unit3.h"

// The font configuration library keeps what it loads for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  shell::UnattendedProgram unattended;
  if (!unattended.StartRun(rtl::AnsiString(reinterpret_cast<const char*>(data), size))) return 0;
  shell::ShellProgram& program = unattended.Program;
  while (program.State.CurIndex + 1 < program.State.voprosy.Count())
    program.Form3->ShowNextQuestion();
  program.Form3->BackClick();
  return 0;
}
