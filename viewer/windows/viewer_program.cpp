#include "viewer_program.h"

#include "AboutForm_Unit.h"
#include "AddForm_Unit.h"
#include "FindForm_Unit.h"
#include "LogForm_Unit.h"
#include "MainForm_Unit.h"

namespace viewer {

ViewerProgram::ViewerProgram(ui::TApplication& application, rtl::AnsiString appDir)
    : Application(application), AppDir(std::move(appDir)) {
  Application.Title = ViewerTitle();
  MainForm = Application.CreateForm<TMainForm>(*this);
  LogForm = Application.CreateForm<TLogForm>(*this);
  FindForm = Application.CreateForm<TFindForm>(*this);
  AboutForm = Application.CreateForm<TAboutForm>(*this);
  AddForm = Application.CreateForm<TAddForm>(*this);
}

// The dialogs go first: they are centred over the main window and ask nothing of it.
ViewerProgram::~ViewerProgram() {
  AddForm.reset();
  AboutForm.reset();
  FindForm.reset();
  LogForm.reset();
  MainForm.reset();
}

}  // namespace viewer
