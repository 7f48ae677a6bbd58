// The picture gallery: thumbnails in a grid of as many columns as fit, scrolled vertically.
// Each picture carries a user text. A click selects one picture; with MultiSelect, Ctrl-click
// adds a picture to the selection or takes it out, and the selection keeps the order in which
// the pictures were chosen. A selection takes effect when the mouse button is released.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "bitmap.h"
#include "controls.h"

class QAbstractScrollArea;

namespace ui {

// index: the position of the clicked picture.
using TImageSelectEvent = std::function<void(int index)>;

class TImageEnMView : public TControl {
 public:
  explicit TImageEnMView(TControl* parent);

  // Both append an empty picture for what cannot be read or decoded, and return its position.
  int AppendImage(const rtl::AnsiString& fileName, const rtl::AnsiString& userText);
  int AppendImageData(std::string_view data, const rtl::AnsiString& userText);
  // Removes every picture and the selection; runs no event.
  void Clear();

  int GetImageCount() const { return int(pictures_.size()); }
  // The list index error outside 0 .. ImageCount - 1.
  rtl::AnsiString GetImageUserText(int index) const;
  // The pictures chosen, in the order chosen.
  std::vector<int> GetMultiSelectedImages() const { return selection_; }
  // The last picture chosen that is still selected; -1: none.
  int GetSelectedImage() const { return selection_.empty() ? -1 : selection_.back(); }
  bool GetMultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool multiSelect) { multiSelect_ = multiSelect; }
  int GetThumbWidth() const { return thumbWidth_; }
  void SetThumbWidth(int width);
  int GetThumbHeight() const { return thumbHeight_; }
  void SetThumbHeight(int height);
  int GetHorizBorder() const { return horizBorder_; }
  void SetHorizBorder(int border);
  int GetVertBorder() const { return vertBorder_; }
  void SetVertBorder(int border);
  int GetSelectionWidth() const { return selectionWidth_; }
  void SetSelectionWidth(int width);
  TColor GetSelectionColor() const { return selectionColor_; }
  void SetSelectionColor(TColor color);
  TColor GetThumbnailsBorderColor() const { return thumbnailsBorderColor_; }
  void SetThumbnailsBorderColor(TColor color);

  Property<&TImageEnMView::GetImageCount> ImageCount{this};
  IndexedProperty<&TImageEnMView::GetImageUserText> ImageUserText{this};
  Property<&TImageEnMView::GetMultiSelectedImages> MultiSelectedImages{this};
  Property<&TImageEnMView::GetSelectedImage> SelectedImage{this};
  Property<&TImageEnMView::GetMultiSelect, &TImageEnMView::SetMultiSelect> MultiSelect{this};
  // The box of each thumbnail; the picture is shrunk into it keeping its aspect.
  Property<&TImageEnMView::GetThumbWidth, &TImageEnMView::SetThumbWidth> ThumbWidth{this};
  Property<&TImageEnMView::GetThumbHeight, &TImageEnMView::SetThumbHeight> ThumbHeight{this};
  // The gaps between thumbnails and around them.
  Property<&TImageEnMView::GetHorizBorder, &TImageEnMView::SetHorizBorder> HorizBorder{this};
  Property<&TImageEnMView::GetVertBorder, &TImageEnMView::SetVertBorder> VertBorder{this};
  // The frame drawn around each selected thumbnail, in its gap.
  Property<&TImageEnMView::GetSelectionWidth, &TImageEnMView::SetSelectionWidth> SelectionWidth{
      this};
  Property<&TImageEnMView::GetSelectionColor, &TImageEnMView::SetSelectionColor> SelectionColor{
      this};
  // The one-pixel line around every thumbnail.
  Property<&TImageEnMView::GetThumbnailsBorderColor, &TImageEnMView::SetThumbnailsBorderColor>
      ThumbnailsBorderColor{this};

  // Where the thumbnail of the picture at index lies now, in the coordinates of the scrolled
  // area (Viewport()).
  TRect ThumbRect(int index) const;
  // The widget that shows the thumbnails and takes the mouse.
  QWidget* Viewport() const;

  // A click on a picture, after the selection has changed (also when it took the picture out).
  TImageSelectEvent OnImageSelect;
  // OnDblClick (inherited) runs for a double click anywhere in the gallery.

 protected:
  bool HandleEvent(QObject* target, QEvent* event) override;

 private:
  struct Picture {
    TBitmap bitmap;
    rtl::AnsiString userText;
  };
  int Append(TBitmap bitmap, const rtl::AnsiString& userText);
  int Columns() const;
  // The picture under a point of the viewport; -1: none.
  int ImageAt(int x, int y) const;
  void Choose(int index, bool toggle);
  void Paint();
  void Relayout();

  QAbstractScrollArea* area_;
  std::vector<Picture> pictures_;
  std::vector<int> selection_;
  int pressed_ = -1;  // the picture under the last press, until the release
  bool multiSelect_ = false;
  int thumbWidth_ = 100;
  int thumbHeight_ = 100;
  int horizBorder_ = 4;
  int vertBorder_ = 4;
  int selectionWidth_ = 2;
  TColor selectionColor_ = clHighlight;
  TColor thumbnailsBorderColor_ = clGray;
};

}  // namespace ui
