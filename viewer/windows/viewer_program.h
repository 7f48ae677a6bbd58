// The results viewer as one object: it sets the title, creates the five windows in the
// program's order, owns them until the process ends, and is how the windows reach each other.
//
//   ui::TApplication application(argc, argv);
//   viewer::ViewerProgram program(application);
//   return program.Run();
#pragma once

#include <memory>

#include "rtl/files.h"
#include "rtl/text.h"
#include "ui/application.h"

namespace viewer {

class TMainForm;
class TLogForm;
class TFindForm;
class TAboutForm;
class TAddForm;

// The application title, the caption of every message box of the viewer.
inline rtl::AnsiString ViewerTitle() { return "Scorvane"_a; }

class ViewerProgram {
 public:
  // appDir: the folder of the program file, without a trailing separator; its protocols are
  // listed at start.
  explicit ViewerProgram(ui::TApplication& application, rtl::AnsiString appDir = rtl::AppDir());
  ~ViewerProgram();
  ViewerProgram(const ViewerProgram&) = delete;
  ViewerProgram& operator=(const ViewerProgram&) = delete;

  // Shows the main window and runs the message loop until it closes.
  int Run() { return Application.Run(); }

  ui::TApplication& Application;
  const rtl::AnsiString AppDir;

  // The windows, in the order they are created.
  std::unique_ptr<TMainForm> MainForm;
  std::unique_ptr<TLogForm> LogForm;
  std::unique_ptr<TFindForm> FindForm;
  std::unique_ptr<TAboutForm> AboutForm;
  std::unique_ptr<TAddForm> AddForm;
};

}  // namespace viewer
