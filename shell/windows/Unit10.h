// The picture viewer: a gallery picture at its own size.
#pragma once

#include "ui/bitmap.h"
#include "ui/extctrls.h"
#include "ui/forms.h"

namespace shell {

class TForm10 : public ui::TForm {
 public:
  TForm10();

  ui::TImage* Allimage;

  // Sizes the viewer to the picture and shows it modally.
  void ShowPicture(const ui::TBitmap& picture);

  void FormClose(ui::TCloseAction& action);
};

}  // namespace shell
