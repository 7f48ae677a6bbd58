/*
 * Wraps each Qt widget in a TControl that places it by absolute bounds, moves its anchored
 * children when its size changes and stacks aligned children along its edges. One EventBridge per
 * control filters the events of the widget and of any object passed to Watch, and hands them,
 * inside Dispatch, to the virtual HandleEvent. The base HandleEvent turns resizes into anchoring
 * and realignment, and turns keys, mouse presses and double clicks into the On... handlers. A
 * child enters its parent's children_ list when it is constructed and leaves it when it is
 * destroyed, so layout only walks live controls.
 */
#include "controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "dispatcher.h"
#include "qtext.h"

namespace ui {

class EventBridge : public QObject {
 public:
  explicit EventBridge(TControl* control) : control_(control) {}
  // Returning true keeps Qt from delivering the event; whatever the callback stores in swallow is
  // what is returned.
  bool eventFilter(QObject* target, QEvent* event) override {
    bool swallow = false;
    Dispatch([&] { swallow = control_->Filter(target, event); });
    return swallow;
  }

 private:
  TControl* control_;
};

namespace {

// Maps a Qt key to the code OnKeyDown receives. Letters become upper-case ASCII whatever the Shift
// state, digits become their ASCII digit, and F-keys count up from VK_F1 (Qt::Key_F3 gives 112 + 2
// = 114). Every other key gives 0, and for 0 no OnKeyDown runs.
int VirtualKey(const QKeyEvent* event) {
  int key = event->key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Delete:
      return VK_DELETE;
    default:
      return 0;
  }
}

// Folds modifier keys and held mouse buttons into one bit set; key events pass no buttons, so only
// modifier bits can be set for them.
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {}) {
  TShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

// Any button other than right or middle, including extra buttons, is reported as the left one.
TMouseButton ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton:
      return mbRight;
    case Qt::MiddleButton:
      return mbMiddle;
    default:
      return mbLeft;
  }
}

}  // namespace

// Takes effect at once through the control's virtual ApplySizeLimits.
void TSizeConstraints::SetMinWidth(int width) {
  minWidth_ = width;
  control_->ApplySizeLimits();
}

void TSizeConstraints::SetMinHeight(int height) {
  minHeight_ = height;
  control_->ApplySizeLimits();
}

TControl::TControl(TControl* parent, QWidget* widget)
    : parent_(parent),
      widget_(widget),
      font_(widget),
      bridge_(std::make_unique<EventBridge>(this)) {
  if (parent_) {
    widget_->setParent(parent_->ClientWidget());
    widget_->setVisible(true);  // shown with its parent
    // The parent's anchor base is set when it gets its first child, so later anchoring measures
    // size changes from the size the children were placed at rather than from QSize's invalid
    // default.
    if (parent_->children_.empty()) parent_->anchoredFor_ = parent_->widget_->size();
    parent_->children_.push_back(this);
  }
  // The widget's own events pass through the bridge like those of any watched object.
  Watch(widget_);
}

TControl::~TControl() {
  owned_.clear();   // children first: each takes its widget out of ours
  bridge_.reset();  // no event or signal reaches this object from here on
  // Leaving the parent's list before the widget is deleted keeps the parent's anchoring and
  // Realign from reaching this control.
  if (parent_) std::erase(parent_->children_, this);
  delete widget_;
}

QObject* TControl::Context() const { return bridge_.get(); }

void TControl::Watch(QObject* object) { object->installEventFilter(bridge_.get()); }

int TControl::GetLeft() const { return widget_->x(); }
int TControl::GetTop() const { return widget_->y(); }
int TControl::GetWidth() const { return widget_->width(); }
int TControl::GetHeight() const { return widget_->height(); }
void TControl::SetLeft(int left) { SetBounds(left, GetTop(), GetWidth(), GetHeight()); }
void TControl::SetTop(int top) { SetBounds(GetLeft(), top, GetWidth(), GetHeight()); }
void TControl::SetWidth(int width) { SetBounds(GetLeft(), GetTop(), width, GetHeight()); }
void TControl::SetHeight(int height) { SetBounds(GetLeft(), GetTop(), GetWidth(), height); }

// Negative sizes become 0. An aligned control's own size decides how much edge it takes, so its
// parent lays out all aligned siblings again; for example, a taller alTop control pushes the alTop
// ones after it down.
void TControl::SetBounds(int left, int top, int width, int height) {
  ApplyBounds(left, top, std::max(width, 0), std::max(height, 0));
  if (align_ != alNone && parent_) parent_->Realign();
}

void TControl::ApplyBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, width, height);
  FollowSize();
}

void TControl::FollowSize() {
  const QSize size = widget_->size();
  // Example: the parent grows from 400x300 to 500x300, so dx is 100. A child anchored left and
  // right widens by 100, one anchored right only moves 100 to the right, and a left-only one
  // stays. Each child's ApplyBounds runs its own FollowSize, so anchoring goes down the tree.
  const int dx = size.width() - anchoredFor_.width();
  const int dy = size.height() - anchoredFor_.height();
  // An unchanged size returns at once, without realigning.
  if (dx == 0 && dy == 0) return;
  anchoredFor_ = size;
  for (TControl* c : children_) {
    // Aligned children are skipped here; the Realign below places them.
    if (c->align_ != alNone) continue;
    QRect r = c->widget_->geometry();
    if (c->anchors_ & akRight) {
      if (c->anchors_ & akLeft)
        r.setWidth(r.width() + dx);
      else
        r.translate(dx, 0);
    }
    if (c->anchors_ & akBottom) {
      if (c->anchors_ & akTop)
        r.setHeight(r.height() + dy);
      else
        r.translate(0, dy);
    }
    if (r != c->widget_->geometry()) c->ApplyBounds(r.x(), r.y(), r.width(), r.height());
  }
  Realign();
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  if (parent_) parent_->Realign();
}

void TControl::ApplySizeLimits() {
  widget_->setMinimumSize(constraints_.GetMinWidth(), constraints_.GetMinHeight());
}

void TControl::SetAlignMargin(int width) {
  alignMargin_ = width;
  Realign();
}

bool TControl::GetVisible() const { return !widget_->isHidden(); }

void TControl::SetVisible(bool visible) {
  widget_->setVisible(visible);
  // Hiding or showing an aligned control frees or takes its edge space, so its siblings are
  // realigned.
  if (align_ != alNone && parent_) parent_->Realign();
}

bool TControl::GetEnabled() const { return widget_->isEnabled(); }
void TControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }

void TControl::SetHint(const rtl::AnsiString& hint) {
  hint_ = hint;
  // The hint text is kept while ShowHint is off, so that SetShowHint can apply it again when
  // ShowHint is turned on.
  widget_->setToolTip(showHint_ ? ToQString(hint_) : QString());
}

void TControl::SetShowHint(bool show) {
  showHint_ = show;
  SetHint(hint_);
}

void TControl::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  // Only crHandPoint has a Qt shape; every other cursor falls back to the one the widget inherits.
  if (cursor == crHandPoint)
    widget_->setCursor(Qt::PointingHandCursor);
  else
    widget_->unsetCursor();
}

TColor TControl::GetColor() const {
  return FromQColor(widget_->palette().color(widget_->backgroundRole()));
}

void TControl::SetColor(TColor color) {
  QPalette palette = widget_->palette();
  // Both roles are set because plain widgets fill with Window while text-entry widgets paint their
  // field with Base; auto-fill below makes a child widget paint its background at all.
  palette.setColor(QPalette::Window, ToQColor(color));
  palette.setColor(QPalette::Base, ToQColor(color));
  widget_->setPalette(palette);
  widget_->setAutoFillBackground(true);
}

void TControl::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }
bool TControl::Focused() const { return widget_->hasFocus(); }
void TControl::BringToFront() { widget_->raise(); }

// Aligned children take the edges in the order they were created: top, bottom, left and
// right ones stack inwards, client ones fill what is left.
void TControl::Realign() {
  // Example with no margin: the client is 300x200, with one alTop of height 30, one alBottom of
  // height 20, one alLeft of width 50 and one alClient. Top becomes 30 and bottom 180, the left
  // one gets (0, 30, 50, 150) and the client one gets (50, 30, 250, 150). Hidden children take no
  // space.
  QWidget* client = ClientWidget();
  int left = alignMargin_, top = alignMargin_;
  int right = client->width() - alignMargin_, bottom = client->height() - alignMargin_;
  auto visibleWith = [this](TAlign align) {
    std::vector<TControl*> out;
    for (TControl* c : children_)
      if (c->align_ == align && !c->widget_->isHidden()) out.push_back(c);
    return out;
  };
  // Top and bottom children keep their height and span the width between left and right; left and
  // right children keep their width and span what top and bottom leave.
  for (TControl* c : visibleWith(alTop)) {
    c->ApplyBounds(left, top, right - left, c->GetHeight());
    top += c->GetHeight();
  }
  for (TControl* c : visibleWith(alBottom)) {
    bottom -= c->GetHeight();
    c->ApplyBounds(left, bottom, right - left, c->GetHeight());
  }
  for (TControl* c : visibleWith(alLeft)) {
    c->ApplyBounds(left, top, c->GetWidth(), std::max(bottom - top, 0));
    left += c->GetWidth();
  }
  for (TControl* c : visibleWith(alRight)) {
    right -= c->GetWidth();
    c->ApplyBounds(right, top, c->GetWidth(), std::max(bottom - top, 0));
  }
  for (TControl* c : visibleWith(alClient))
    c->ApplyBounds(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}

bool TControl::Filter(QObject* target, QEvent* event) {
  // While HandleKey re-sends a replaced key, the event passes straight through, so no handler runs
  // on it twice.
  if (replayingKey_) return false;
  return HandleEvent(target, event);
}

bool TControl::HandleEvent(QObject* target, QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
      // Only the client widget's size matters; resizes of other watched objects are ignored.
      if (target != ClientWidget()) return false;
      FollowSize();
      // FollowSize returns early when our own ApplyBounds already followed the new size, so
      // Realign is run again here for every resize Qt reports.
      Realign();
      return false;
    case QEvent::KeyPress:
      return HandleKey(target, static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress: {
      if (!OnMouseDown) return false;
      auto* mouse = static_cast<QMouseEvent*>(event);
      QPoint at = mouse->position().toPoint();
      // A press on a watched object, such as a viewport, is mapped into the control's own
      // coordinates.
      if (target != widget_) at = widget_->mapFrom(static_cast<QWidget*>(target), at);
      Fire(OnMouseDown, ButtonOf(mouse->button()), ShiftOf(mouse->modifiers(), mouse->buttons()),
           at.x(), at.y());
      // Returns false, so Qt still handles the press.
      return false;
    }
    case QEvent::MouseButtonDblClick:
      Fire(OnDblClick);
      return false;
    default:
      return false;
  }
}

bool TControl::HandleKey(QObject* target, QKeyEvent* event) {
  // Keys sent to other watched objects are left to Qt.
  if (target != widget_) return false;
  if (OnKeyDown) {
    int key = VirtualKey(event);
    if (key != 0) {
      Fire(OnKeyDown, key, ShiftOf(event->modifiers()));
      // A handler that sets key to 0 drops the key: returning true keeps it from Qt and from
      // OnKeyPress.
      if (key == 0) return true;
    }
  }
  if (OnKeyPress && !event->text().isEmpty()) {
    // Only the first character of the typed text is offered, converted to the program's code page.
    // If the conversion yields nothing, the handler gets 0, and a 0 after the handler swallows the
    // key.
    rtl::AnsiString typed = FromQString(event->text().left(1));
    char key = typed.empty() ? '\0' : typed[0];
    const char original = key;
    Fire(OnKeyPress, key);
    if (key == 0) return true;
    // A changed character is sent again as a new event with the same key code and modifiers but
    // the new text. replayingKey_ lets that event reach the widget untouched, and the original
    // event is swallowed.
    if (key != original) {
      QKeyEvent replaced(event->type(), event->key(), event->modifiers(),
                         ToQString(rtl::AnsiString(1, key)));
      replayingKey_ = true;
      QApplication::sendEvent(widget_, &replaced);
      replayingKey_ = false;
      return true;
    }
  }
  return false;
}

}  // namespace ui
