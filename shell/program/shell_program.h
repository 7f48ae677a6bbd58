// The test shell as one object: it sets the title, creates every window in the program's fixed
// order, owns them and the state of the run until the process ends, and is how the windows
// reach each other, the run and the program's globals. The windows use this header alone; only
// the program's source creates them.
//
//   ui::TApplication application(argc, argv);
//   shell::ShellProgram program(application);
//   return program.Run();
#pragma once

#include <functional>
#include <memory>

#include "rtl/files.h"
#include "rtl/process.h"
#include "rtl/text.h"
#include "run/run_state.h"
#include "run/test_source.h"
#include "ui/application.h"
#include "ui/graphics.h"

namespace shell {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm9;
class TForm10;
class TForm11;
class TForm12;
class TForm13;
class TForm14;
class TForm15;

// The application title, also the caption of the shell's message boxes.
inline rtl::AnsiString ShellTitle() { return "Quivora"_a; }

// What the program takes from the process it runs in. Tests give a folder of their own and
// catch the end of the program instead of ending the test process.
struct ShellProcess {
  rtl::AnsiString AppDir = rtl::AppDir();
  std::function<void(int code)> EndAtOnce = [](int code) { rtl::HaltNow(code); };
};

// The two programs built from these windows: the test shell with its test list and settings,
// and the packed shell, which runs the one test that its own program file carries and has no
// test list, no settings and no result messages.
enum class ShellVariant { TestShell, Packed };

class ShellProgram {
 public:
  explicit ShellProgram(ui::TApplication& application, ShellProcess process = {},
                        ShellVariant variant = ShellVariant::TestShell);
  ~ShellProgram();
  ShellProgram(const ShellProgram&) = delete;
  ShellProgram& operator=(const ShellProgram&) = delete;

  // Shows the main window (the test list, or the packed shell's personal data) and runs the message
  // loop until the program ends.
  int Run() { return Application.Run(); }
  // Ends the program at once: no further window event, the shut-down steps, exit code 0.
  void EndAtOnce() { process_.EndAtOnce(0); }

  ui::TApplication& Application;
  const ShellVariant Variant;
  bool Packed() const { return Variant == ShellVariant::Packed; }

  // ---- Program globals
  // The folder of the program file, without a trailing separator.
  rtl::AnsiString AppDir;
  // The open test: its name (the test file's name without ".qv"), its [Questions] "PassTest"
  // and "HTML".
  rtl::AnsiString TestName;
  rtl::AnsiString StartPassword;
  int HtmlMode = 0;
  // The test's "Color", read when the run starts; black until then.
  ui::TColor TextColor = ui::clBlack;
  // Where the run reads the open test and its media from.
  std::unique_ptr<run::TestSource> TestSource;
  // The run of the open test.
  run::RunState State;

  // ---- The windows, in the order they are created; the packed shell has no Form1 and no
  // Form11
  std::unique_ptr<TForm1> Form1;
  std::unique_ptr<TForm2> Form2;
  std::unique_ptr<TForm3> Form3;
  std::unique_ptr<TForm4> Form4;
  std::unique_ptr<TForm5> Form5;
  std::unique_ptr<TForm6> Form6;
  std::unique_ptr<TForm7> Form7;
  std::unique_ptr<TForm9> Form9;
  std::unique_ptr<TForm10> Form10;
  std::unique_ptr<TForm11> Form11;
  std::unique_ptr<TForm12> Form12;
  std::unique_ptr<TForm13> Form13;
  std::unique_ptr<TForm14> Form14;
  std::unique_ptr<TForm15> Form15;

 private:
  ShellProcess process_;
};

}  // namespace shell
