// The packed shell as one object: the shell's windows in their packed variant, the archive of
// its own program file and the private media folder, and the start-up that opens the one test
// it carries, guards its single running copy and reveals the personal data (or asks the start
// password) and opens the instruction once the message loop runs.
//
//   ui::TApplication application(argc, argv);
//   packed::PackedProgram program(application);
//   return program.Run();
#pragma once

#include <functional>
#include <memory>

#include "archive/rda_file.h"
#include "program/shell_program.h"
#include "rtl/text.h"
#include "source/media_temp_folder.h"
#include "ui/application.h"
#include "ui/timer.h"

namespace formats {
class TCryptMemIniFile;
}

namespace packed {

// What the program takes from the process. Tests give a packed file and a folder of their own
// and catch the end of the program.
struct PackedProcess {
  // The file that carries the archive: the running program's own.
  rtl::AnsiString ProgramFile = "/proc/self/exe";
  shell::ShellProcess Shell;
};

class PackedProgram {
 public:
  explicit PackedProgram(ui::TApplication& application, PackedProcess process = {});
  PackedProgram(const PackedProgram&) = delete;
  PackedProgram& operator=(const PackedProgram&) = delete;

  // Runs the message loop until the program ends.
  int Run() { return Shell.Run(); }

  // Declared before the windows, which use them until they are gone.
  std::unique_ptr<MediaTempFolder> MediaFolder;
  TRDAFile Archive;
  shell::ShellProgram Shell;
  // One-shot: the first reveals the personal data or asks the start password, the second
  // (started only for a test with an instruction) opens the instruction.
  ui::TTimer Timer1;
  ui::TTimer Timer2;

  void Timer1Timer();
  void Timer2Timer();

 private:
  enum class Opened { Ready, NoArchive, NoMediaFolder, SecondCopy };
  // The archive, the media folder, the test and the single running copy; throws where a step
  // fails.
  Opened OpenTest();
  void ApplyTest(const formats::TCryptMemIniFile& test);
  void CannotStart();
  void NoMediaFolder();

  rtl::AnsiString programFile_;
  std::function<void(int code)> endAtOnce_;
};

}  // namespace packed
