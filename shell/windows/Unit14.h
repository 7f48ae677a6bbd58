// The click-on-picture dialog of an area question: a press on the picture chooses the point.
#pragma once

#include <functional>

#include "ui/bitmap.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace shell {

class TForm14 : public ui::TForm {
 public:
  TForm14();

  ui::TPanel* Panel1;
  ui::TImage* Image1;

  // Receives the chosen point in picture pixels; the testing window binds it.
  std::function<void(int x, int y)> OnChoose;

  // Sizes the dialog to the picture and shows it modally.
  void ShowPicture(const ui::TBitmap& picture);

  void Image1MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
};

}  // namespace shell
