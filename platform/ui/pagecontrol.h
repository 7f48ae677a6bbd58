// The page control: tabs over pages of controls, one page shown at a time.
#pragma once

#include <vector>

#include "controls.h"

class QTabWidget;

namespace ui {

class TPageControl;

// One page: its controls are created inside it and aligned in it.
class TTabSheet : public TControl {
 public:
  TTabSheet(TControl* parent, const rtl::AnsiString& caption);

  rtl::AnsiString GetCaption() const;
  void SetCaption(const rtl::AnsiString& caption);
  bool GetTabVisible() const;
  void SetTabVisible(bool visible);

  Property<&TTabSheet::GetCaption, &TTabSheet::SetCaption> Caption{this};
  // A hidden tab's page cannot be chosen; the control shows another page.
  Property<&TTabSheet::GetTabVisible, &TTabSheet::SetTabVisible> TabVisible{this};

 private:
  TPageControl& pages_;
  int Index() const;
};

class TPageControl : public TControl {
 public:
  explicit TPageControl(TControl* parent);

  // A new last page.
  TTabSheet* AddPage(const rtl::AnsiString& caption) { return Add<TTabSheet>(caption); }
  int PageCount() const;
  // The width at which every tab shows its whole caption, in the control's font.
  int TabsWidth() const;
  TTabSheet* GetActivePage() const;
  // Setting it runs no event.
  void SetActivePage(TTabSheet* page);
  Property<&TPageControl::GetActivePage, &TPageControl::SetActivePage> ActivePage{this};

  QTabWidget* Tabs() const { return tabs_; }

 private:
  friend class TTabSheet;
  QTabWidget* tabs_;
  std::vector<TTabSheet*> pages_;
};

}  // namespace ui
