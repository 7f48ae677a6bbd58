// Forms: the top-level windows. A window of a program derives from TForm, creates its controls
// in its constructor and binds their events to its handlers; the application creates the
// forms in the program's order (TApplication::CreateForm).
//
// Width and Height are those of the client area: the window manager draws the frame outside
// it, so ClientWidth equals Width on this platform.
#pragma once

#include <functional>

#include "controls.h"

class QEventLoop;

namespace ui {

enum TFormBorderStyle { bsSizeable, bsSingle, bsDialog };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;
enum TPosition { poDesigned, poScreenCenter, poDesktopCenter, poMainFormCenter };
enum TCloseAction { caNone, caHide };

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

using TCloseEvent = std::function<void(TCloseAction& action)>;

class TForm : public TControl {
 public:
  TForm();
  ~TForm() override;

  rtl::AnsiString GetCaption() const;
  void SetCaption(const rtl::AnsiString& caption);
  TFormBorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TBorderIcons GetBorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TPosition GetPosition() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  int GetModalResult() const { return modalResult_; }
  void SetModalResult(int result);
  void SetVisible(bool visible) override;
  bool GetAlphaBlend() const { return alphaBlend_; }
  void SetAlphaBlend(bool on);
  int GetAlphaBlendValue() const { return alphaBlendValue_; }
  void SetAlphaBlendValue(int value);

  Property<&TForm::GetCaption, &TForm::SetCaption> Caption{this};
  Property<&TForm::GetBorderStyle, &TForm::SetBorderStyle> BorderStyle{this};
  Property<&TForm::GetBorderIcons, &TForm::SetBorderIcons> BorderIcons{this};
  Property<&TForm::GetPosition, &TForm::SetPosition> Position{this};
  // The space kept free inside the window's edges, where aligned controls do not reach.
  Property<&TForm::GetAlignMargin, &TForm::SetAlignMargin> BorderWidth{this};
  Property<&TControl::GetWidth, &TControl::SetWidth> ClientWidth{this};
  Property<&TControl::GetHeight, &TControl::SetHeight> ClientHeight{this};
  // Setting a result other than mrNone ends ShowModal (after OnClose agrees).
  Property<&TForm::GetModalResult, &TForm::SetModalResult> ModalResult{this};
  // With AlphaBlend on, the window is drawn with the opacity AlphaBlendValue (0 transparent,
  // 255 opaque) where the window system can; off, it is opaque.
  Property<&TForm::GetAlphaBlend, &TForm::SetAlphaBlend> AlphaBlend{this};
  Property<&TForm::GetAlphaBlendValue, &TForm::SetAlphaBlendValue> AlphaBlendValue{this};

  // Shows the form, disables the others and runs a nested loop until ModalResult is set, the
  // form is closed or hidden, or the application terminates. Returns ModalResult (mrCancel
  // when closed or hidden without one).
  int ShowModal();
  // As the close box: OnClose decides; an accepted close hides the form, ends its modal loop,
  // and for the main form ends the program.
  void Close();
  bool Modal() const { return modalLoop_ != nullptr; }
  // Keeps the window off the taskbar (a hint to the window manager, where there is one).
  void HideTaskbarButton();
  // Minimising, as the minimise box does, and showing the form again in its normal state.
  void Minimize();
  void Restore();
  bool Minimized() const;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnActivate;
  TCloseEvent OnClose;
  TNotifyEvent OnDestroy;
  // The form was minimised (by its box, the window manager or Minimize).
  TNotifyEvent OnMinimize;

 protected:
  bool HandleEvent(QObject* target, QEvent* event) override;
  void ApplyBounds(int left, int top, int width, int height) override;
  // A sizeable form is bounded below by its constraints, a fixed one keeps its size.
  void ApplySizeLimits() override;

 private:
  void Centre();
  void UpdateWindowFlags();
  void ApplyOpacity();
  bool PressDefaultButton();
  // Runs OnClose; true when the close is accepted.
  bool CloseAccepted();

  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = poDesigned;
  int modalResult_ = mrNone;
  bool alphaBlend_ = false;
  int alphaBlendValue_ = 255;
  QEventLoop* modalLoop_ = nullptr;
};

}  // namespace ui
