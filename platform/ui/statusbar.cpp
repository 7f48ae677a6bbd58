/*
 * Each status panel is a QLabel in the bar's QStatusBar, wrapped by a TStatusPanel that the panels
 * list owns. Adding a panel or changing a width runs the bar's layout again, which fixes every
 * panel but the last to its width and lets the last one stretch.
 */
#include "statusbar.h"

#include <QLabel>
#include <QStatusBar>

#include "qtext.h"
#include "rtl/convert.h"

namespace ui {

void TStatusPanel::SetText(const rtl::AnsiString& text) {
  text_ = text;
  label_->setText(ToQString(text));
}

void TStatusPanel::SetWidth(int width) {
  width_ = width;
  bar_.LayOutPanels();
}

TStatusPanel* TStatusPanels::Add() {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  label->setIndent(2);
  bar_.Bar()->addWidget(label);
  panels_.push_back(std::make_unique<TStatusPanel>(bar_, label));
  // Laid out again so the panel that was last, and stretched, now gets its fixed width.
  bar_.LayOutPanels();
  return panels_.back().get();
}

TStatusPanel* TStatusPanels::GetItem(int index) const {
  if (index < 0 || index >= GetCount())
    throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(index) + ")");
  return panels_[std::size_t(index)].get();
}

TStatusBar::TStatusBar(TControl* parent)
    : TControl(parent, new QStatusBar), panels_(*this), bar_(static_cast<QStatusBar*>(Widget())) {
  bar_->setSizeGripEnabled(false);
  Height = 19;
  Align = alBottom;
}

void TStatusBar::LayOutPanels() {
  const int count = Panels->Count;
  // Added again in panel order, so the last one is the one that stretches.
  for (int i = 0; i < count; ++i) bar_->removeWidget(Panels->Items[i]()->Label());
  for (int i = 0; i < count; ++i) {
    QLabel* label = Panels->Items[i]()->Label();
    const bool last = i == count - 1;
    if (last) {
      // An earlier layout may have fixed this label's width when it was not yet last, so both
      // limits are reset before it is given the stretch.
      label->setMinimumWidth(0);
      label->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
      label->setFixedWidth(Panels->Items[i]()->Width);
    }
    bar_->addWidget(label, last ? 1 : 0);
    label->show();
  }
}

}  // namespace ui
