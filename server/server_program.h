// The testing server as one object: it sets the title, creates the main window and the about
// box in the program's order, owns them until the process ends, and is how the windows reach
// each other.
//
//   ui::TApplication application(argc, argv);
//   server::ServerProgram program(application);
//   return program.Run();
#pragma once

#include <functional>
#include <memory>

#include "net/address.h"
#include "rtl/files.h"
#include "rtl/process.h"
#include "rtl/text.h"
#include "ui/application.h"

namespace server {

class TForm1;
class TForm2;

// The caption of every message box of the server.
inline rtl::AnsiString ServerBoxCaption() { return "Quivora Server"_a; }

// What the program takes from the process it runs in. Tests give a folder of their own, catch
// the end of the program and listen on loopback only.
struct ServerProcess {
  rtl::AnsiString AppDir = rtl::AppDir();
  std::function<void(int code)> EndAtOnce = [](int code) { rtl::HaltNow(code); };
  // The address the listener binds at switch-on; empty text: every interface.
  std::function<rtl::AnsiString()> ListenAddress = [] { return net::LocalListenAddress(); };
};

class ServerProgram {
 public:
  explicit ServerProgram(ui::TApplication& application, ServerProcess process = {});
  ~ServerProgram();
  ServerProgram(const ServerProgram&) = delete;
  ServerProgram& operator=(const ServerProgram&) = delete;

  // Shows the main window and runs the message loop until it closes.
  int Run() { return Application.Run(); }
  // Ends the program at once, before any window is shown, with exit code 0.
  void EndAtOnce() { process_.EndAtOnce(0); }
  rtl::AnsiString ListenAddress() const { return process_.ListenAddress(); }

  ui::TApplication& Application;
  // The folder of the program file, without a trailing separator.
  const rtl::AnsiString AppDir;

  // The windows, in the order they are created.
  std::unique_ptr<TForm1> Form1;
  std::unique_ptr<TForm2> Form2;

 private:
  ServerProcess process_;
};

}  // namespace server
