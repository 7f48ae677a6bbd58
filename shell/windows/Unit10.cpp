/*
 * Builds the picture viewer, an image that stretches over the whole window. ShowPicture loads a
 * bitmap, sizes the window to the picture's width and height and shows it modally, and closing the
 * window drops the picture again.
 */
#include "windows/Unit10.h"

namespace shell {

TForm10::TForm10() {
  Caption = "Изображение"_a;
  BorderStyle = ui::bsSingle;
  BorderIcons = ui::biSystemMenu;
  Position = ui::poMainFormCenter;

  Allimage = Add<ui::TImage>();
  Allimage->ShowHint = true;
  Allimage->Stretch = true;
  Allimage->Align = ui::alClient;

  OnClose = [this](ui::TCloseAction& action) { FormClose(action); };
}

void TForm10::ShowPicture(const ui::TBitmap& picture) {
  Allimage->Picture = picture;
  SetBounds(Left, Top, picture.Width(), picture.Height());
  ShowModal();
}

// The picture is not kept between showings.
void TForm10::FormClose(ui::TCloseAction&) { Allimage->Picture = ui::TBitmap(); }

}  // namespace shell
