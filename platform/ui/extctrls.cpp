/*
 * Draws a bitmap in a control, placing it by the Stretch, Proportional and Center flags. Each
 * setter stores its flag and calls Changed, which only schedules a repaint. The paint event then
 * asks DestRect for the target rectangle and draws the bitmap there. With no picture, painting
 * falls through to the base handling.
 */
#include "extctrls.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace ui {

TImage::TImage(TControl* parent) : TControl(parent, new QWidget) {}

void TImage::SetPicture(const TBitmap& picture) {
  picture_ = picture;
  if (autoSize_ && !picture_.Empty()) SetBounds(Left, Top, picture_.Width(), picture_.Height());
  Changed();
}

void TImage::SetStretch(bool stretch) {
  stretch_ = stretch;
  Changed();
}

void TImage::SetProportional(bool proportional) {
  proportional_ = proportional;
  Changed();
}

void TImage::SetCenter(bool center) {
  center_ = center;
  Changed();
}

void TImage::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  // Reapplies the current picture, so turning AutoSize on gives the control the picture's size at
  // once.
  SetPicture(picture_);
}

void TImage::Changed() { Widget()->update(); }

TRect TImage::DestRect() const {
  int cw = Widget()->width(), ch = Widget()->height();
  int w = picture_.Width(), h = picture_.Height();
  if (w > 0 && h > 0 && (stretch_ || (proportional_ && (w > cw || h > ch)))) {
    if (proportional_) {
      // The largest size of the picture's aspect that fits the control.
      if (std::int64_t(cw) * h <= std::int64_t(ch) * w) {
        h = int(std::int64_t(h) * cw / w);
        w = cw;
      } else {
        w = int(std::int64_t(w) * ch / h);
        h = ch;
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  int x = center_ ? (cw - w) / 2 : 0;
  int y = center_ ? (ch - h) / 2 : 0;
  return TRect{x, y, x + w, y + h};
}

bool TImage::HandleEvent(QObject* target, QEvent* event) {
  if (target == Widget() && event->type() == QEvent::Paint && !picture_.Empty()) {
    QPainter painter(Widget());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    TRect r = DestRect();
    painter.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), picture_.Image());
    return true;
  }
  return TControl::HandleEvent(target, event);
}

}  // namespace ui
