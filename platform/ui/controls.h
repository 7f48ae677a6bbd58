// Controls: thin objects that own a Qt widget and give it the shape the windows are written
// against. Geometry is absolute pixels (Left, Top, Width, Height, Align, Anchors); there are no
// Qt layouts inside forms. Events are std::function members, bound by the form to its handlers
// (Next->OnClick = [this] { NextClick(); }); every event runs through Dispatch.
//
// A control is created inside its parent and owned by it:
//   Button1 = GroupBox1->Add<ui::TButton>();
//   Timer = Add<ui::TTimer>();                  // non-visual parts are owned the same way
//
// Adding a control: derive from TControl, create the widget in the constructor, declare the
// getters, setters and Property members it adds, and override HandleEvent or connect the
// widget's signals (with Context()) to Fire for its own events.
#pragma once

#include <QSize>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "graphics.h"
#include "property.h"
#include "rtl/text.h"

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

namespace ui {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;  // akLeft | akTop by default
enum TCursor { crDefault, crHandPoint };

enum TShiftKind : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32
};
using TShiftState = unsigned;
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Key codes of OnKeyDown.
inline constexpr int VK_BACK = 8;
inline constexpr int VK_TAB = 9;
inline constexpr int VK_RETURN = 13;
inline constexpr int VK_ESCAPE = 27;
inline constexpr int VK_SPACE = 32;
inline constexpr int VK_PRIOR = 33;
inline constexpr int VK_NEXT = 34;
inline constexpr int VK_END = 35;
inline constexpr int VK_HOME = 36;
inline constexpr int VK_LEFT = 37;
inline constexpr int VK_UP = 38;
inline constexpr int VK_RIGHT = 39;
inline constexpr int VK_DOWN = 40;
inline constexpr int VK_DELETE = 46;
inline constexpr int VK_F1 = 112;

using TNotifyEvent = std::function<void()>;
// Setting key to 0 drops the key.
using TKeyEvent = std::function<void(int& key, TShiftState shift)>;
// key is the typed character in Windows-1251 ('\r' for Enter); 0 drops it, another character
// replaces it.
using TKeyPressEvent = std::function<void(char& key)>;
// x and y in the control's own coordinates.
using TMouseEvent = std::function<void(TMouseButton button, TShiftState shift, int x, int y)>;

// What a control or a form owns besides its child controls: timers, image lists.
class TComponent {
 public:
  TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  virtual ~TComponent() = default;
};

class EventBridge;
class TControl;

// The least size of a control; for a form, of a sizeable one.
class TSizeConstraints {
 public:
  explicit TSizeConstraints(TControl* control) : control_(control) {}
  TSizeConstraints(const TSizeConstraints&) = delete;
  TSizeConstraints& operator=(const TSizeConstraints&) = delete;
  int GetMinWidth() const { return minWidth_; }
  void SetMinWidth(int width);
  int GetMinHeight() const { return minHeight_; }
  void SetMinHeight(int height);
  Property<&TSizeConstraints::GetMinWidth, &TSizeConstraints::SetMinWidth> MinWidth{this};
  Property<&TSizeConstraints::GetMinHeight, &TSizeConstraints::SetMinHeight> MinHeight{this};

 private:
  TControl* control_;
  int minWidth_ = 0;
  int minHeight_ = 0;
};

class TControl : public TComponent {
  // First, so that the public Font below can point at font_.
  TControl* parent_;
  QWidget* widget_;
  TFont font_;

 public:
  ~TControl() override;

  // Creates a child control of this one, or a component it owns.
  template <class T, class... Args>
  T* Add(Args&&... args) {
    std::unique_ptr<T> made;
    if constexpr (std::is_base_of_v<TControl, T>)
      made = std::make_unique<T>(this, std::forward<Args>(args)...);
    else
      made = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = made.get();
    owned_.push_back(std::move(made));
    return raw;
  }

  TControl* Parent() const { return parent_; }
  // The Qt widget, for the layer and for tests that drive it with real input.
  QWidget* Widget() const { return widget_; }

  int GetLeft() const;
  void SetLeft(int left);
  int GetTop() const;
  void SetTop(int top);
  int GetWidth() const;
  void SetWidth(int width);
  int GetHeight() const;
  void SetHeight(int height);
  TAlign GetAlign() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors GetAnchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors) { anchors_ = anchors; }
  bool GetVisible() const;
  virtual void SetVisible(bool visible);
  bool GetEnabled() const;
  void SetEnabled(bool enabled);
  rtl::AnsiString GetHint() const { return hint_; }
  void SetHint(const rtl::AnsiString& hint);
  bool GetShowHint() const { return showHint_; }
  void SetShowHint(bool show);
  TCursor GetCursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  TColor GetColor() const;
  void SetColor(TColor color);

  Property<&TControl::GetLeft, &TControl::SetLeft> Left{this};
  Property<&TControl::GetTop, &TControl::SetTop> Top{this};
  Property<&TControl::GetWidth, &TControl::SetWidth> Width{this};
  Property<&TControl::GetHeight, &TControl::SetHeight> Height{this};
  Property<&TControl::GetAlign, &TControl::SetAlign> Align{this};
  Property<&TControl::GetAnchors, &TControl::SetAnchors> Anchors{this};
  Property<&TControl::GetVisible, &TControl::SetVisible> Visible{this};
  Property<&TControl::GetEnabled, &TControl::SetEnabled> Enabled{this};
  Property<&TControl::GetHint, &TControl::SetHint> Hint{this};
  Property<&TControl::GetShowHint, &TControl::SetShowHint> ShowHint{this};
  Property<&TControl::GetCursor, &TControl::SetCursor> Cursor{this};
  // The background colour.
  Property<&TControl::GetColor, &TControl::SetColor> Color{this};

  // The control's font; set on a form, it is the font of all its controls.
  TFont* const Font{&font_};
  // The control is never made smaller than this, aligned or not.
  TSizeConstraints* const Constraints{&constraints_};

  void SetBounds(int left, int top, int width, int height);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  void SetFocus();
  bool Focused() const;
  void BringToFront();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TMouseEvent OnMouseDown;

 protected:
  // Takes ownership of widget and places it inside parent (none for a form).
  TControl(TControl* parent, QWidget* widget);

  // The space kept free inside the edges for aligned children (a form's BorderWidth).
  int GetAlignMargin() const { return alignMargin_; }
  void SetAlignMargin(int width);
  virtual void ApplySizeLimits();

  // Where child controls go; a form or panel puts them straight into its widget.
  virtual QWidget* ClientWidget() const { return widget_; }
  // Every event of the watched objects, before Qt handles it; true swallows it. The base
  // handles keys, mouse presses, double clicks and the alignment of children.
  virtual bool HandleEvent(QObject* target, QEvent* event);
  virtual void ApplyBounds(int left, int top, int width, int height);
  // Moves and sizes the anchored children by how much the control's size changed since they
  // last followed it, then realigns; every ApplyBounds ends with it.
  void FollowSize();
  // Routes the events of another object (a scroll area's viewport) to HandleEvent.
  void Watch(QObject* object);
  // The context of the control's signal connections (QObject::connect(sender, signal,
  // Context(), slot)): they end with the control, before its widget goes.
  QObject* Context() const;
  void Realign();

 private:
  friend class EventBridge;
  friend class TSizeConstraints;
  bool HandleKey(QObject* target, QKeyEvent* event);
  bool Filter(QObject* target, QEvent* event);

  std::unique_ptr<EventBridge> bridge_;
  std::vector<std::unique_ptr<TComponent>> owned_;
  std::vector<TControl*> children_;
  TAlign align_ = alNone;
  TAnchors anchors_ = akLeft | akTop;
  // The size that the anchored children's bounds were last placed for: a hidden widget gets no
  // resize events, so anchors follow our own sizing, not Qt's events.
  QSize anchoredFor_;
  rtl::AnsiString hint_;
  bool showHint_ = false;
  TCursor cursor_ = crDefault;
  TSizeConstraints constraints_{this};
  int alignMargin_ = 0;
  bool replayingKey_ = false;
};

}  // namespace ui
