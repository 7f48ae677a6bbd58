// The click-on-picture dialog of an area question: a press on the picture chooses the point.
#pragma once

#include "run/run_state.h"
#include "ui/bitmap.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace shell {

class TForm14 : public ui::TForm {
 public:
  // A press on the picture chooses run's point (ClickX, ClickY, PointChosen).
  explicit TForm14(run::RunState& run);

  ui::TPanel* Panel1;
  ui::TImage* Image1;

  // Sizes the dialog to the picture and shows it modally.
  void ShowPicture(const ui::TBitmap& picture);

  void Image1MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y);

 private:
  run::RunState& run_;
};

}  // namespace shell
