// quivora-server: the testing server.
#include "server_program.h"
#include "ui/application.h"

// Builds the server program on the application and returns Run's exit code.
int main(int argc, char** argv) {
  ui::TApplication application(argc, argv);
  server::ServerProgram program(application);
  return program.Run();
}
