/*
 * Lays a tool bar's buttons out in a row. Each button must be made under its bar and joins the
 * bar's list when it is built. The bar places the buttons left to right at its button size and
 * keeps its own height 4 pixels over the button height. When Images or Flat changes, the bar has
 * every button redo its look from those settings and its ImageIndex.
 */
#include "toolbar.h"

#include <QFrame>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

#include <stdexcept>

#include "dispatcher.h"

namespace ui {

namespace {

// A button made under any other control throws std::logic_error before it is set up.
TToolBar& BarOf(TControl* parent) {
  auto* bar = dynamic_cast<TToolBar*>(parent);
  if (!bar) throw std::logic_error("a tool button belongs in a tool bar");
  return *bar;
}

}  // namespace

TToolBar::TToolBar(TControl* parent) : TControl(parent, new QFrame) {
  SetHeight(buttonHeight_ + 4);
  SetAlign(alTop);
}

void TToolBar::SetImages(TImageList* images) {
  images_ = images;
  for (TToolButton* button : buttons_) button->UpdateLook();
}

void TToolBar::SetFlat(bool flat) {
  flat_ = flat;
  for (TToolButton* button : buttons_) button->UpdateLook();
}

void TToolBar::SetButtonWidth(int width) {
  buttonWidth_ = width;
  Arrange();
}

void TToolBar::SetButtonHeight(int height) {
  buttonHeight_ = height;
  SetHeight(buttonHeight_ + 4);
  Arrange();
}

void TToolBar::ButtonAdded(TToolButton& button) {
  buttons_.push_back(&button);
  Arrange();
}

void TToolBar::Arrange() {
  // Buttons follow each other without gaps, 2 pixels in from the left and top: at the default
  // width of 23, the third starts at 2 + 2 × 23 = 48.
  int left = 2;
  for (TToolButton* button : buttons_) {
    button->SetBounds(left, 2, buttonWidth_, buttonHeight_);
    left += buttonWidth_;
  }
}

TToolButton::TToolButton(TControl* parent)
    : TControl(parent, new QToolButton),
      bar_(BarOf(parent)),
      button_(static_cast<QToolButton*>(Widget())) {
  button_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  button_->setFocusPolicy(Qt::NoFocus);
  QObject::connect(button_, &QToolButton::clicked, Context(), [this] { Fire(OnClick); });
  // The button gets its look before it joins the bar, and joining places it.
  UpdateLook();
  bar_.ButtonAdded(*this);
}

void TToolButton::SetImageIndex(int index) {
  imageIndex_ = index;
  UpdateLook();
}

void TToolButton::UpdateLook() {
  button_->setAutoRaise(bar_.Flat);
  // Without an image list the button gets an empty picture. An empty picture clears the icon and
  // leaves the icon size as it was.
  const TBitmap picture = bar_.Images() ? bar_.Images()->Get(imageIndex_) : TBitmap();
  button_->setIcon(picture.Empty() ? QIcon() : QIcon(QPixmap::fromImage(picture.Image())));
  if (!picture.Empty()) button_->setIconSize(QSize(picture.Width(), picture.Height()));
}

// Fires OnClick without going through the widget.
void TToolButton::Click() { Fire(OnClick); }

}  // namespace ui
