// The tool bar: a row of buttons along the top of its form that show pictures of the bar's
// image list, laid out left to right in the order they are made.
//
//   InsPanel = Add<ui::TToolBar>();
//   InsPanel->Images = ImageList1;
//   dir_btn = InsPanel->Add<ui::TToolButton>();
//   dir_btn->ImageIndex = 0;
#pragma once

#include <vector>

#include "comctrls.h"
#include "controls.h"

class QToolButton;

namespace ui {

class TToolButton;

class TToolBar : public TControl {
 public:
  // Aligned to the top of its parent.
  explicit TToolBar(TControl* parent);

  TImageList* GetImages() const { return images_; }
  void SetImages(TImageList* images);
  bool GetFlat() const { return flat_; }
  void SetFlat(bool flat);
  int GetButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int width);
  int GetButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int height);

  Property<&TToolBar::GetImages, &TToolBar::SetImages> Images{this};
  // Flat buttons show their frame only under the mouse.
  Property<&TToolBar::GetFlat, &TToolBar::SetFlat> Flat{this};
  Property<&TToolBar::GetButtonWidth, &TToolBar::SetButtonWidth> ButtonWidth{this};
  Property<&TToolBar::GetButtonHeight, &TToolBar::SetButtonHeight> ButtonHeight{this};

  // Internal to the layer: a button joins the bar (it lives as long as the bar, which owns it).
  void ButtonAdded(TToolButton& button);

 private:
  void Arrange();
  std::vector<TToolButton*> buttons_;
  TImageList* images_ = nullptr;
  bool flat_ = false;
  int buttonWidth_ = 23;
  int buttonHeight_ = 22;
};

// A button of a tool bar: a picture only, its hint as the tip.
class TToolButton : public TControl {
 public:
  // parent is the tool bar.
  explicit TToolButton(TControl* parent);

  int GetImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  // A picture of the bar's Images; -1: none.
  Property<&TToolButton::GetImageIndex, &TToolButton::SetImageIndex> ImageIndex{this};

  // Runs OnClick, as a press of the button does.
  void Click();

  // Internal to the layer: the bar's look changed.
  void UpdateLook();

 private:
  TToolBar& bar_;
  QToolButton* button_;
  int imageIndex_ = -1;
};

}  // namespace ui
