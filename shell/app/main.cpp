// quivora-shell: the test shell.
#include "program/shell_program.h"
#include "ui/application.h"

// Builds the shell program on the application and returns Run's exit code.
int main(int argc, char** argv) {
  ui::TApplication application(argc, argv);
  shell::ShellProgram program(application);
  return program.Run();
}
