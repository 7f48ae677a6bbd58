// The protocol view: one protocol as text, and its save as a plain text file.
#pragma once

#include "rtl/files.h"
#include "rtl/text.h"
#include "ui/forms.h"
#include "ui/savedialog.h"
#include "ui/stdctrls.h"

namespace viewer {

class ViewerProgram;

class TLogForm : public ui::TForm {
 public:
  explicit TLogForm(ViewerProgram& program);

  ui::TMemo* Log_List;
  ui::TPanel* InsPanel;
  ui::TButton* save_btn;
  ui::TButton* close_btn;
  ui::TSaveDialog* save;

  // Reads the protocol file, shows its lines and the window modally; nothing when the file
  // cannot be read.
  void ShowProtocol(const rtl::DiskPath& path);
  void save_btnClick();
  void close_btnClick();

 private:
  ViewerProgram& program_;
};

}  // namespace viewer
