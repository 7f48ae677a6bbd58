#include "server_program.h"

#include "Unit1.h"
#include "Unit2.h"

namespace server {

ServerProgram::ServerProgram(ui::TApplication& application, ServerProcess process)
    : Application(application), AppDir(process.AppDir), process_(std::move(process)) {
  Application.Title = "Quivora-Server"_a;
  Form1 = Application.CreateForm<TForm1>(*this);
  Form2 = Application.CreateForm<TForm2>(*this);
}

// The about box goes first: it is centred over the main window and asks nothing of it.
ServerProgram::~ServerProgram() {
  Form2.reset();
  Form1.reset();
}

}  // namespace server
