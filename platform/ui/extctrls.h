// The picture control.
#pragma once

#include "bitmap.h"
#include "controls.h"

namespace ui {

class TImage : public TControl {
 public:
  explicit TImage(TControl* parent);

  TBitmap GetPicture() const { return picture_; }
  void SetPicture(const TBitmap& picture);
  bool GetStretch() const { return stretch_; }
  void SetStretch(bool stretch);
  bool GetProportional() const { return proportional_; }
  void SetProportional(bool proportional);
  bool GetCenter() const { return center_; }
  void SetCenter(bool center);
  bool GetAutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);

  // An empty bitmap clears the picture.
  Property<&TImage::GetPicture, &TImage::SetPicture> Picture{this};
  // Stretch fills the control; Proportional keeps the aspect (and shrinks a picture larger
  // than the control even without Stretch); Center centres what is drawn; AutoSize gives the
  // control the picture's size.
  Property<&TImage::GetStretch, &TImage::SetStretch> Stretch{this};
  Property<&TImage::GetProportional, &TImage::SetProportional> Proportional{this};
  Property<&TImage::GetCenter, &TImage::SetCenter> Center{this};
  Property<&TImage::GetAutoSize, &TImage::SetAutoSize> AutoSize{this};

  // Where the picture is drawn, in the control's coordinates.
  TRect DestRect() const;

 protected:
  bool HandleEvent(QObject* target, QEvent* event) override;

 private:
  void Changed();
  TBitmap picture_;
  bool stretch_ = false;
  bool proportional_ = false;
  bool center_ = false;
  bool autoSize_ = false;
};

}  // namespace ui
