/*
 * Implements the top-level window. Border style and border icons become Qt window flags, and
 * sizing follows the border style. The window's close box calls Close. While a modal loop runs,
 * Close only quits that loop; otherwise OnClose decides at once. ShowModal runs a nested
 * QEventLoop, keeping any earlier loop pointer and restoring it on return. SetModalResult and
 * SetVisible(false) both quit the running loop. Enter without modifiers clicks this form's focused
 * push button, or else the first visible, enabled default button.
 */
#include "forms.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "activation.h"
#include "application.h"
#include "qtext.h"

namespace ui {

TForm::TForm() : TControl(nullptr, new QWidget(nullptr, Qt::Window)) {
  // Closing must only hide the widget, since the TForm keeps using it afterwards.
  Widget()->setAttribute(Qt::WA_DeleteOnClose, false);
  UpdateWindowFlags();
}

TForm::~TForm() {
  if (Application) Application->FormDestroyed(*this);
}

rtl::AnsiString TForm::GetCaption() const { return FromQString(Widget()->windowTitle()); }

void TForm::SetCaption(const rtl::AnsiString& caption) {
  Widget()->setWindowTitle(ToQString(caption));
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  UpdateWindowFlags();
  ApplySizeLimits();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  UpdateWindowFlags();
}

void TForm::SetAlphaBlend(bool on) {
  alphaBlend_ = on;
  ApplyOpacity();
}

void TForm::SetAlphaBlendValue(int value) {
  // Example: 128 gives an opacity of 128/255, about 0.50; out-of-range values are pinned to 0 or
  // 255.
  alphaBlendValue_ = std::clamp(value, 0, 255);
  ApplyOpacity();
}

void TForm::ApplyOpacity() {
  Widget()->setWindowOpacity(alphaBlend_ ? alphaBlendValue_ / 255.0 : 1.0);
}

void TForm::UpdateWindowFlags() {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (borderIcons_ & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  // Whatever BorderIcons holds, a dialog never gets a minimise box and only a sizeable form gets a
  // maximise box.
  if (borderStyle_ != bsDialog && (borderIcons_ & biMinimize))
    flags |= Qt::WindowMinimizeButtonHint;
  if (borderStyle_ == bsSizeable && (borderIcons_ & biMaximize))
    flags |= Qt::WindowMaximizeButtonHint;
  bool shown = Widget()->isVisible();
  Widget()->setWindowFlags(flags);
  if (shown) Widget()->show();  // changing the flags hides a window
}

void TForm::ApplySizeLimits() {
  QWidget* w = Widget();
  if (borderStyle_ == bsSizeable) {
    w->setMinimumSize(Constraints->MinWidth, Constraints->MinHeight);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    // A fixed border freezes the current size as both minimum and maximum.
    w->setFixedSize(w->size());
  }
}

void TForm::ApplyBounds(int left, int top, int width, int height) {
  QWidget* w = Widget();
  w->move(left, top);
  if (borderStyle_ == bsSizeable) {
    // A sizeable form is never made smaller than its constraints; a fixed form gets exactly the
    // requested size.
    w->resize(std::max(width, Constraints->MinWidth()), std::max(height, Constraints->MinHeight()));
  } else {
    w->setFixedSize(width, height);
  }
  FollowSize();
}

void TForm::Centre() {
  QWidget* w = Widget();
  // Falls back to the primary screen, and to a 1024x768 area when no screen is known.
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  if (position_ == poMainFormCenter && Application && Application->MainForm() &&
      Application->MainForm() != this && Application->MainForm()->Visible())
    area = Application->MainForm()->Widget()->frameGeometry();
  w->move(area.center().x() - w->width() / 2, area.center().y() - w->height() / 2);
}

void TForm::SetVisible(bool visible) {
  QWidget* w = Widget();
  if (visible) {
    // Only a hidden form is placed, so showing a visible form does not move it; poDesigned keeps
    // its own position.
    if (w->isHidden() && position_ != poDesigned) Centre();
    w->show();
    w->raise();
    w->activateWindow();
  } else {
    w->hide();
    // ShowModal then sees the hidden window and returns mrCancel unless a result was already set.
    if (modalLoop_) modalLoop_->quit();
  }
}

void TForm::SetModalResult(int result) {
  modalResult_ = result;
  if (modalLoop_ && result != mrNone) modalLoop_->quit();
}

bool TForm::CloseAccepted() {
  TCloseAction action = caHide;
  Fire(OnClose, action);
  // Because caHide is the default, a handler that leaves the action alone accepts the close; only
  // caNone refuses it.
  return action != caNone;
}

void TForm::Close() {
  if (modalLoop_) {
    // The modal loop asks OnClose once it has returned.
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    modalLoop_->quit();
    return;
  }
  if (!CloseAccepted()) return;
  Widget()->hide();
  if (Application && Application->MainForm() == this) Application->Terminate();
}

int TForm::ShowModal() {
  auto terminated = [] { return Application && Application->Terminated(); };
  if (terminated()) return mrCancel;
  const KeyboardReturn keyboard;
  QWidget* w = Widget();
  QEventLoop loop;
  QEventLoop* outer = modalLoop_;
  modalLoop_ = &loop;
  modalResult_ = mrNone;
  if (Application && Application->MainForm() && Application->MainForm() != this) {
    // winId makes the native window exist, so windowHandle is not null when the main form is set
    // as its transient parent.
    w->winId();
    w->windowHandle()->setTransientParent(Application->MainForm()->Widget()->windowHandle());
  }
  w->setWindowModality(Qt::ApplicationModal);
  SetVisible(true);
  // Runs on the loop's first pass; the check skips the notice if the modal loop has already ended
  // by then.
  QTimer::singleShot(0, Context(), [this] {
    if (Application && modalLoop_) Application->Dialogs().ModalFormShown(*this);
  });
  for (;;) {
    // The loop is entered only while there is no result and the form is shown; otherwise it would
    // wait for a quit that has already happened.
    if (modalResult_ == mrNone && !w->isHidden() && !terminated()) loop.exec();
    if (terminated() || w->isHidden()) {
      if (modalResult_ == mrNone) modalResult_ = mrCancel;
      break;
    }
    // A result was set or Close was called, and OnClose decides. Example: OK is pressed and
    // OnClose sets caNone, so the result returns to mrNone and the loop runs again.
    if (CloseAccepted()) break;
    modalResult_ = mrNone;
  }
  modalLoop_ = outer;
  w->hide();
  w->setWindowModality(Qt::NonModal);
  return modalResult_;
}

void TForm::Minimize() { Widget()->setWindowState(Widget()->windowState() | Qt::WindowMinimized); }

void TForm::Restore() {
  Widget()->setWindowState(Widget()->windowState() & ~Qt::WindowMinimized);
  SetVisible(true);
}

bool TForm::Minimized() const { return Widget()->isMinimized(); }

bool TForm::PressDefaultButton() {
  // A focused push button in this window takes Enter first, even when it is not the default one.
  if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
      focused && focused->window() == Widget()) {
    focused->click();
    return true;
  }
  for (QPushButton* button : Widget()->findChildren<QPushButton*>()) {
    if (button->isDefault() && button->isVisible() && button->isEnabled()) {
      button->click();
      return true;
    }
  }
  return false;
}

bool TForm::HandleEvent(QObject* target, QEvent* event) {
  if (target == Widget()) {
    switch (event->type()) {
      case QEvent::Close:
        // The native close is always refused; Close hides the form itself, or only ends the modal
        // loop.
        event->ignore();
        Close();
        return true;
      case QEvent::Show:
        // Shows the window system makes on its own are spontaneous; OnShow runs only for shows the
        // program makes.
        if (!event->spontaneous()) Fire(OnShow);
        break;
      case QEvent::WindowActivate:
        Fire(OnActivate);
        break;
      case QEvent::WindowStateChange: {
        auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Fires only on the change into the minimised state.
        if (Widget()->isMinimized() && !(change->oldState() & Qt::WindowMinimized))
          Fire(OnMinimize);
        break;
      }
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter is consumed only when a button was clicked; otherwise it goes on to the base
        // handling.
        if (enter && key->modifiers() == Qt::NoModifier && PressDefaultButton()) return true;
        break;
      }
      default:
        break;
    }
  }
  return TControl::HandleEvent(target, event);
}

}  // namespace ui
