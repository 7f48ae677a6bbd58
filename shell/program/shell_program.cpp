#include "program/shell_program.h"

#include "windows/Unit1.h"
#include "windows/Unit11.h"
#include "windows/Unit5.h"

namespace shell {

ShellProgram::ShellProgram(ui::TApplication& application, ShellProcess process)
    : Application(application), AppDir(process.AppDir), process_(std::move(process)) {
  Application.Title = ShellTitle();
  // The fixed order; the first window is the main window, and only it is shown at first.
  Form1 = Application.CreateForm<TForm1>(*this);
  Form5 = Application.CreateForm<TForm5>(*this);
  Form11 = Application.CreateForm<TForm11>(*this);
}

ShellProgram::~ShellProgram() = default;

}  // namespace shell
