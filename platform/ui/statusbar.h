// The status bar: a row of text panels at the bottom of its form (aligned there on creation).
// Every panel but the last has its width; the last takes the rest.
#pragma once

#include <memory>
#include <vector>

#include "controls.h"

class QLabel;
class QStatusBar;

namespace ui {

class TStatusBar;

class TStatusPanel {
 public:
  TStatusPanel(TStatusBar& bar, QLabel* label) : bar_(bar), label_(label) {}
  TStatusPanel(const TStatusPanel&) = delete;
  TStatusPanel& operator=(const TStatusPanel&) = delete;

  rtl::AnsiString GetText() const { return text_; }
  void SetText(const rtl::AnsiString& text);
  int GetWidth() const { return width_; }
  void SetWidth(int width);

  // Plain text, never markup.
  Property<&TStatusPanel::GetText, &TStatusPanel::SetText> Text{this};
  Property<&TStatusPanel::GetWidth, &TStatusPanel::SetWidth> Width{this};

  QLabel* Label() const { return label_; }

 private:
  TStatusBar& bar_;
  QLabel* label_;
  rtl::AnsiString text_;
  int width_ = 50;
};

class TStatusPanels {
 public:
  explicit TStatusPanels(TStatusBar& bar) : bar_(bar) {}
  TStatusPanels(const TStatusPanels&) = delete;
  TStatusPanels& operator=(const TStatusPanels&) = delete;

  TStatusPanel* Add();
  int GetCount() const { return int(panels_.size()); }
  // rtl::EListError for an index outside the panels.
  TStatusPanel* GetItem(int index) const;

  Property<&TStatusPanels::GetCount> Count{this};
  IndexedProperty<&TStatusPanels::GetItem, nullptr> Items{this};

 private:
  TStatusBar& bar_;
  std::vector<std::unique_ptr<TStatusPanel>> panels_;
};

class TStatusBar : public TControl {
 public:
  explicit TStatusBar(TControl* parent);

  TStatusPanels* const Panels{&panels_};

  // Internal to the layer: the panels' widths changed.
  void LayOutPanels();
  QStatusBar* Bar() const { return bar_; }

 private:
  TStatusPanels panels_;
  QStatusBar* bar_;
};

}  // namespace ui
