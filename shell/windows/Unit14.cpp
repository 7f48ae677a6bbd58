#include "windows/Unit14.h"

namespace shell {

namespace {

// The frame of Panel1 on each side.
constexpr int kPanelFrame = 2;

}  // namespace

TForm14::TForm14(run::RunState& run) : run_(run) {
  Caption = "Кликните по элементу на изображении:"_a;
  BorderStyle = ui::bsSingle;
  BorderIcons = ui::biSystemMenu;
  Position = ui::poMainFormCenter;

  Panel1 = Add<ui::TPanel>();
  Panel1->BevelOuter = ui::bvNone;
  Panel1->BevelInner = ui::bvLowered;
  Panel1->BorderWidth = kPanelFrame;
  Image1 = Panel1->Add<ui::TImage>();
  Image1->Cursor = ui::crHandPoint;
  Image1->Center = true;
  Image1->Proportional = true;
  Image1->Stretch = true;
  Image1->AutoSize = true;
  Image1->SetBounds(kPanelFrame, kPanelFrame, 0, 0);

  Image1->OnMouseDown = [this](ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
    Image1MouseDown(button, shift, x, y);
  };
}

void TForm14::ShowPicture(const ui::TBitmap& picture) {
  Image1->Picture = picture;
  if (picture.Empty()) Image1->SetBounds(kPanelFrame, kPanelFrame, 0, 0);
  Panel1->SetBounds(0, 0, Image1->Width + 2 * kPanelFrame, Image1->Height + 2 * kPanelFrame);
  Panel1->BorderWidth = kPanelFrame;
  // The client area holds the whole panel, so the whole picture shows.
  SetBounds(Left, Top, Panel1->Width, Panel1->Height);
  ShowModal();
}

void TForm14::Image1MouseDown(ui::TMouseButton, ui::TShiftState, int x, int y) {
  // The point on the picture as drawn, in the picture's own pixels.
  const ui::TBitmap picture = Image1->Picture;
  const ui::TRect drawn = Image1->DestRect();
  if (!picture.Empty() && drawn.Width() > 0 && drawn.Height() > 0) {
    x = int((long long)(x - drawn.Left) * picture.Width() / drawn.Width());
    y = int((long long)(y - drawn.Top) * picture.Height() / drawn.Height());
  }
  run_.ClickX = x;
  run_.ClickY = y;
  run_.PointChosen = true;
  Close();
}

}  // namespace shell
