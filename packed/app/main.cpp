// quivora-packed: the packed-test shell, which runs the test packed into its own program file.
#include "program/packed_program.h"
#include "ui/application.h"

int main(int argc, char** argv) {
  ui::TApplication application(argc, argv);
  packed::PackedProgram program(application);
  return program.Run();
}
