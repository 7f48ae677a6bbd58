// scorvane: the results viewer.
#include "ui/application.h"
#include "viewer_program.h"

int main(int argc, char** argv) {
  ui::TApplication application(argc, argv);
  // Declared after application, so it is destroyed first; Run's result is the exit code.
  viewer::ViewerProgram program(application);
  return program.Run();
}
