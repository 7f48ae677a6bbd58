/*
 * Implements the thumbnail gallery on a scroll area whose viewport does the painting and takes the
 * clicks. Layout is computed, not stored. Columns derives the column count from the viewport
 * width. ThumbRect places each index from that count and the scroll bar value. Relayout only sets
 * the bar's range and steps, then repaints. Size and gap changes go through Relayout, while colour
 * and frame-width changes only repaint. A press remembers the thumbnail under the mouse; a release
 * over the same thumbnail calls Choose, which updates the ordered selection and fires
 * OnImageSelect.
 */
#include "gallery.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

#include "dispatcher.h"
#include "rtl/convert.h"
#include "rtl/errors.h"

namespace ui {

TImageEnMView::TImageEnMView(TControl* parent)
    : TControl(parent, new QAbstractScrollArea),
      area_(static_cast<QAbstractScrollArea*>(Widget())) {
  // Always shown, so that the column count does not change with the bar's coming and going.
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area_->viewport()->setBackgroundRole(QPalette::Base);
  area_->viewport()->setAutoFillBackground(true);
  Watch(area_->viewport());
  // Scrolling only changes the offset that ThumbRect subtracts, so a repaint is enough.
  QObject::connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, Context(),
                   [this] { area_->viewport()->update(); });
  Relayout();
}

QWidget* TImageEnMView::Viewport() const { return area_->viewport(); }

int TImageEnMView::AppendImage(const rtl::AnsiString& fileName, const rtl::AnsiString& userText) {
  return Append(DecodeImageFile(fileName), userText);
}

int TImageEnMView::AppendImageData(std::string_view data, const rtl::AnsiString& userText) {
  return Append(DecodeImage(data), userText);
}

int TImageEnMView::Append(TBitmap bitmap, const rtl::AnsiString& userText) {
  pictures_.push_back({std::move(bitmap), userText});
  Relayout();
  // The new picture is always last; example: appending to a gallery of 3 returns 3.
  return GetImageCount() - 1;
}

void TImageEnMView::Clear() {
  pictures_.clear();
  selection_.clear();
  // A press on a picture now removed must not choose anything at the next release.
  pressed_ = -1;
  area_->verticalScrollBar()->setValue(0);
  Relayout();
}

rtl::AnsiString TImageEnMView::GetImageUserText(int index) const {
  if (index < 0 || index >= GetImageCount())
    throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(index) + ")");
  return pictures_[std::size_t(index)].userText;
}

void TImageEnMView::SetThumbWidth(int width) {
  // Kept at least 1, so the divisor in Columns (thumbWidth_ + horizBorder_) is never zero.
  thumbWidth_ = std::max(width, 1);
  Relayout();
}

void TImageEnMView::SetThumbHeight(int height) {
  thumbHeight_ = std::max(height, 1);
  Relayout();
}

void TImageEnMView::SetHorizBorder(int border) {
  horizBorder_ = std::max(border, 0);
  Relayout();
}

void TImageEnMView::SetVertBorder(int border) {
  vertBorder_ = std::max(border, 0);
  Relayout();
}

void TImageEnMView::SetSelectionWidth(int width) {
  selectionWidth_ = std::max(width, 0);
  area_->viewport()->update();
}

void TImageEnMView::SetSelectionColor(TColor color) {
  selectionColor_ = color;
  area_->viewport()->update();
}

void TImageEnMView::SetThumbnailsBorderColor(TColor color) {
  thumbnailsBorderColor_ = color;
  area_->viewport()->update();
}

int TImageEnMView::Columns() const {
  // Example: a viewport 420 wide with thumbnails of 100 and gaps of 4 gives room 416, and 416/104
  // = 4 columns. The result is at least 1 even when the viewport is narrower than a thumbnail.
  const int room = area_->viewport()->width() - horizBorder_;
  return std::max(1, room / (thumbWidth_ + horizBorder_));
}

TRect TImageEnMView::ThumbRect(int index) const {
  const int columns = Columns();
  const int left = horizBorder_ + (index % columns) * (thumbWidth_ + horizBorder_);
  // With 4 columns, index 5 lies in row 1, column 1; subtracting the scroll value turns content
  // coordinates into viewport ones.
  const int top = vertBorder_ + (index / columns) * (thumbHeight_ + vertBorder_) -
                  area_->verticalScrollBar()->value();
  return TRect{left, top, left + thumbWidth_, top + thumbHeight_};
}

int TImageEnMView::ImageAt(int x, int y) const {
  for (int i = 0; i < GetImageCount(); ++i) {
    const TRect r = ThumbRect(i);
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return i;
  }
  return -1;
}

void TImageEnMView::Relayout() {
  const int columns = Columns();
  // Rounded up: 5 pictures in 4 columns make 2 rows. The content height has a gap above each row
  // and one below the last.
  const int rows = (GetImageCount() + columns - 1) / columns;
  const int content = vertBorder_ + rows * (thumbHeight_ + vertBorder_);
  const int visible = area_->viewport()->height();
  QScrollBar* bar = area_->verticalScrollBar();
  // The range is 0 when everything fits; a page step is one viewport height, and an arrow step is
  // a quarter of a thumbnail.
  bar->setRange(0, std::max(0, content - visible));
  bar->setPageStep(std::max(visible, 1));
  bar->setSingleStep(std::max(thumbHeight_ / 4, 1));
  area_->viewport()->update();
}

void TImageEnMView::Choose(int index, bool toggle) {
  auto chosen = std::find(selection_.begin(), selection_.end(), index);
  // Without toggle, the selection becomes just this picture. With toggle, a picture already
  // selected is taken out and any other is appended last, keeping the order of choice that
  // GetSelectedImage relies on.
  if (!toggle)
    selection_.assign(1, index);
  else if (chosen != selection_.end())
    selection_.erase(chosen);
  else
    selection_.push_back(index);
  area_->viewport()->update();
  // Fired after the change, so handlers read the new selection.
  Fire(OnImageSelect, index);
}

void TImageEnMView::Paint() {
  QWidget* viewport = area_->viewport();
  QPainter painter(viewport);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QColor border = ToQColor(thumbnailsBorderColor_);
  const QColor frame = ToQColor(selectionColor_);
  for (int i = 0; i < GetImageCount(); ++i) {
    const TRect r = ThumbRect(i);
    const QRect box(r.Left, r.Top, r.Width(), r.Height());
    const int w = selectionWidth_;
    // Skips thumbnails whose box and frame lie wholly outside the viewport.
    if (!box.adjusted(-w, -w, w, w).intersects(viewport->rect())) continue;

    const QImage& image = pictures_[std::size_t(i)].bitmap.Image();
    if (!image.isNull()) {
      // Shrunk to fit inside the border line, never enlarged; centred.
      const QSize room = box.size() - QSize(2, 2);
      QSize size = image.size();
      if (size.width() > room.width() || size.height() > room.height())
        size.scale(room, Qt::KeepAspectRatio);
      const QRect target(box.left() + (box.width() - size.width()) / 2,
                         box.top() + (box.height() - size.height()) / 2, size.width(),
                         size.height());
      painter.drawImage(target, image);
    }
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one so the outline stays inside the box, since a one-pixel pen draws one pixel
    // beyond the right and bottom edges.
    painter.drawRect(box.adjusted(0, 0, -1, -1));

    if (w > 0 && std::find(selection_.begin(), selection_.end(), i) != selection_.end()) {
      // The frame is four bars in the gap. The top and bottom bars span the full width and the
      // side bars only the box's height, so each corner is painted once.
      const QRect outer = box.adjusted(-w, -w, w, w);
      painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), w), frame);
      painter.fillRect(QRect(outer.left(), box.bottom() + 1, outer.width(), w), frame);
      painter.fillRect(QRect(outer.left(), box.top(), w, box.height()), frame);
      painter.fillRect(QRect(box.right() + 1, box.top(), w, box.height()), frame);
    }
  }
}

bool TImageEnMView::HandleEvent(QObject* target, QEvent* event) {
  if (target != area_->viewport()) {
    // Mouse events the viewport leaves come up to the area; they were handled there.
    const QEvent::Type type = event->type();
    // Returning false here keeps these events from the base handling a second time.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) return false;
    return TControl::HandleEvent(target, event);
  }
  switch (event->type()) {
    case QEvent::Paint:
      Paint();
      return true;
    case QEvent::Resize:
      // A new width may change the column count, and a new height the scroll range.
      Relayout();
      break;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      // Only a left press on an enabled gallery records a picture; any other press clears it, so
      // its release chooses nothing.
      pressed_ =
          mouse->button() == Qt::LeftButton && area_->isEnabled() ? ImageAt(at.x(), at.y()) : -1;
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      // The press is cleared in every case. Example: pressing on 2 and releasing over 3 chooses
      // nothing. Ctrl toggles the picture only with MultiSelect.
      const int pressed = std::exchange(pressed_, -1);
      if (mouse->button() == Qt::LeftButton && pressed >= 0 && ImageAt(at.x(), at.y()) == pressed)
        Choose(pressed, multiSelect_ && (mouse->modifiers() & Qt::ControlModifier));
      break;
    }
    case QEvent::MouseButtonDblClick:
      pressed_ = -1;  // the release that ends a double click chooses nothing more
      break;
    default:
      break;
  }
  return TControl::HandleEvent(target, event);
}

}  // namespace ui
