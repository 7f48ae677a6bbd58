/*
 * Keeps tab sheets in a QTabWidget. Building a sheet adds its widget as a tab of the parent
 * control and appends it to pages_. Each caption or visibility access finds the tab by looking up
 * the sheet's widget in the tab widget at that moment. The active page is found by matching the
 * current widget against pages_.
 */
#include "pagecontrol.h"

#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

#include "qtext.h"

namespace ui {

TTabSheet::TTabSheet(TControl* parent, const rtl::AnsiString& caption)
    : TControl(parent, new QWidget), pages_(static_cast<TPageControl&>(*parent)) {
  pages_.tabs_->addTab(Widget(), ToQString(caption));
  pages_.pages_.push_back(this);
}

// The index is looked up on each call rather than stored, so it follows the tab's current place.
int TTabSheet::Index() const { return pages_.tabs_->indexOf(Widget()); }

rtl::AnsiString TTabSheet::GetCaption() const {
  return FromQString(pages_.tabs_->tabText(Index()));
}

void TTabSheet::SetCaption(const rtl::AnsiString& caption) {
  pages_.tabs_->setTabText(Index(), ToQString(caption));
}

bool TTabSheet::GetTabVisible() const { return pages_.tabs_->isTabVisible(Index()); }

void TTabSheet::SetTabVisible(bool visible) { pages_.tabs_->setTabVisible(Index(), visible); }

TPageControl::TPageControl(TControl* parent)
    : TControl(parent, new QTabWidget), tabs_(static_cast<QTabWidget*>(Widget())) {}

int TPageControl::PageCount() const { return int(pages_.size()); }

int TPageControl::TabsWidth() const {
  // Polishing first applies the style and font, so the size hint measures the tabs as they will be
  // drawn.
  tabs_->ensurePolished();
  tabs_->tabBar()->ensurePolished();
  return tabs_->tabBar()->sizeHint().width() + 4;  // and the frame's edges
}

TTabSheet* TPageControl::GetActivePage() const {
  QWidget* current = tabs_->currentWidget();
  auto found = std::find_if(pages_.begin(), pages_.end(),
                            [current](TTabSheet* page) { return page->Widget() == current; });
  // Null when the current widget is none of the pages, for example when there are no pages.
  return found == pages_.end() ? nullptr : *found;
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // A null page is ignored, and the current page stays.
  if (page) tabs_->setCurrentWidget(page->Widget());
}

}  // namespace ui
