// The standard controls: label, edit, button, check box, memo, list box, check list box,
// combo box, group box and panel. Texts are shown as plain text, never as markup.
#pragma once

#include <functional>
#include <memory>

#include "controls.h"
#include "strings.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QSize;

namespace ui {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TLabel : public TControl {
 public:
  explicit TLabel(TControl* parent);

  rtl::AnsiString GetCaption() const;
  void SetCaption(const rtl::AnsiString& caption);
  bool GetAutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  bool GetWordWrap() const;
  void SetWordWrap(bool wrap);
  TAlignment GetAlignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

  Property<&TLabel::GetCaption, &TLabel::SetCaption> Caption{this};
  // On by default: the width and height follow the text and the font at once, so layout code
  // can read them right after setting the caption.
  Property<&TLabel::GetAutoSize, &TLabel::SetAutoSize> AutoSize{this};
  Property<&TLabel::GetWordWrap, &TLabel::SetWordWrap> WordWrap{this};
  Property<&TLabel::GetAlignment, &TLabel::SetAlignment> Alignment{this};

 protected:
  bool HandleEvent(QObject* target, QEvent* event) override;
  void ApplyBounds(int left, int top, int width, int height) override;

 private:
  void FitText();
  QSize FittedSize(int width) const;
  QLabel* label_;
  bool autoSize_ = true;
  TAlignment alignment_ = taLeftJustify;
};

class TEdit : public TControl {
 public:
  explicit TEdit(TControl* parent);

  rtl::AnsiString GetText() const;
  void SetText(const rtl::AnsiString& text);
  char GetPasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char c);
  int GetMaxLength() const { return maxLength_; }
  void SetMaxLength(int length);
  bool GetReadOnly() const;
  void SetReadOnly(bool readOnly);

  Property<&TEdit::GetText, &TEdit::SetText> Text{this};
  // Any character other than 0 hides the text: each character shows as this one.
  Property<&TEdit::GetPasswordChar, &TEdit::SetPasswordChar> PasswordChar{this};
  // What the user types stops at it; text set by code is kept whole. 0: no limit.
  Property<&TEdit::GetMaxLength, &TEdit::SetMaxLength> MaxLength{this};
  Property<&TEdit::GetReadOnly, &TEdit::SetReadOnly> ReadOnly{this};

  void Clear() { SetText({}); }
  void SelectAll();

  // Every change of the text, typed or set.
  TNotifyEvent OnChange;

 private:
  QLineEdit* edit_;
  char passwordChar_ = 0;
  int maxLength_ = 0;
};

// Enter in a form presses its default button, unless the focused control takes Enter itself
// (a memo) or a key handler drops it (key = 0); a focused button is pressed by Enter itself.
class TButton : public TControl {
 public:
  explicit TButton(TControl* parent);

  rtl::AnsiString GetCaption() const;
  void SetCaption(const rtl::AnsiString& caption);
  bool GetDefault() const;
  void SetDefault(bool isDefault);

  Property<&TButton::GetCaption, &TButton::SetCaption> Caption{this};
  Property<&TButton::GetDefault, &TButton::SetDefault> Default{this};

  // Runs OnClick, as a press of the button does (also when the button is hidden).
  void Click();

 private:
  QPushButton* button_;
};

class TCheckBox : public TControl {
 public:
  explicit TCheckBox(TControl* parent);

  rtl::AnsiString GetCaption() const;
  void SetCaption(const rtl::AnsiString& caption);
  bool GetChecked() const;
  void SetChecked(bool checked);

  Property<&TCheckBox::GetCaption, &TCheckBox::SetCaption> Caption{this};
  // A change, by the user or by code, runs OnClick.
  Property<&TCheckBox::GetChecked, &TCheckBox::SetChecked> Checked{this};

 private:
  QCheckBox* box_;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public TControl {
  class MemoLines;
  std::unique_ptr<MemoLines> lines_;  // before Lines, which points at it

 public:
  explicit TMemo(TControl* parent);
  ~TMemo() override;

  rtl::AnsiString GetText() const;
  void SetText(const rtl::AnsiString& text);
  bool GetReadOnly() const;
  void SetReadOnly(bool readOnly);
  TScrollStyle GetScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle style);
  bool GetWordWrap() const;
  void SetWordWrap(bool wrap);

  // Lines end with CR LF.
  Property<&TMemo::GetText, &TMemo::SetText> Text{this};
  Property<&TMemo::GetReadOnly, &TMemo::SetReadOnly> ReadOnly{this};
  Property<&TMemo::GetScrollBars, &TMemo::SetScrollBars> ScrollBars{this};
  Property<&TMemo::GetWordWrap, &TMemo::SetWordWrap> WordWrap{this};
  TStrings* const Lines;

  void Clear() { SetText({}); }

  TNotifyEvent OnChange;

 private:
  QPlainTextEdit* edit_;
  TScrollStyle scrollBars_ = ssNone;
};

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };
enum TOwnerDrawStateKind : unsigned { odSelected = 1, odFocused = 2 };
using TOwnerDrawState = unsigned;
// The canvas comes prepared: brush and font colours of a normal or a selected line.
using TDrawItemEvent =
    std::function<void(int index, TCanvas& canvas, const TRect& rect, TOwnerDrawState state)>;

// What list boxes and check list boxes share: items with objects, the current item, clicks
// and owner-drawn lines.
class TCustomListBox : public TControl {
  class ListItems;
  std::unique_ptr<ListItems> items_;  // before Items, which points at it

 public:
  ~TCustomListBox() override;

  int GetItemIndex() const;
  void SetItemIndex(int index);
  TListBoxStyle GetStyle() const { return style_; }
  void SetStyle(TListBoxStyle style);
  int GetItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);

  TStrings* const Items;
  // -1: none. Setting it runs no event.
  Property<&TCustomListBox::GetItemIndex, &TCustomListBox::SetItemIndex> ItemIndex{this};
  Property<&TCustomListBox::GetStyle, &TCustomListBox::SetStyle> Style{this};
  // The line height of owner-drawn lines. Set from OnDrawItem, the list is laid out anew
  // after the paint, never inside it.
  Property<&TCustomListBox::GetItemHeight, &TCustomListBox::SetItemHeight> ItemHeight{this};

  void Clear() { Items->Clear(); }

  // OnClick (inherited) runs when the user picks a line by mouse or keys.
  TDrawItemEvent OnDrawItem;

 protected:
  TCustomListBox(TControl* parent, bool checkable);
  bool HandleEvent(QObject* target, QEvent* event) override;
  QListWidget* List() const { return list_; }
  // The item at index, or the list index error.
  QListWidgetItem* ItemAt(int index) const;
  // True while the layer itself changes the list, so no user event is raised.
  bool Changing() const { return changing_ > 0; }
  class ChangeGuard;

 private:
  class Delegate;
  QListWidget* list_;
  TListBoxStyle style_ = lbStandard;
  int itemHeight_ = 16;
  int changing_ = 0;
  bool mouseDown_ = false;
  bool painting_ = false;
  bool layoutPending_ = false;
};

class TListBox : public TCustomListBox {
 public:
  explicit TListBox(TControl* parent) : TCustomListBox(parent, false) {}
};

class TCheckListBox : public TCustomListBox {
 public:
  explicit TCheckListBox(TControl* parent);

  bool GetChecked(int index) const;
  // Runs no event.
  void SetChecked(int index, bool checked);

  IndexedProperty<&TCheckListBox::GetChecked, &TCheckListBox::SetChecked> Checked{this};

  // The user ticked or cleared a box (mouse or space bar).
  TNotifyEvent OnClickCheck;
};

// A drop-down list of texts to choose one from; the user cannot type another.
class TComboBox : public TControl {
  class ComboItems;
  std::unique_ptr<ComboItems> items_;  // before Items, which points at it

 public:
  explicit TComboBox(TControl* parent);
  ~TComboBox() override;

  int GetItemIndex() const;
  void SetItemIndex(int index);
  rtl::AnsiString GetText() const;

  TStrings* const Items;
  // -1: none. Setting it runs no event.
  Property<&TComboBox::GetItemIndex, &TComboBox::SetItemIndex> ItemIndex{this};
  // The chosen item's text, empty when none is chosen.
  Property<&TComboBox::GetText> Text{this};

  // The user chose another item (mouse or keys); changes by code run no event.
  TNotifyEvent OnChange;

 private:
  QComboBox* combo_;
  int changing_ = 0;
};

class TGroupBox : public TControl {
 public:
  explicit TGroupBox(TControl* parent);

  rtl::AnsiString GetCaption() const;
  void SetCaption(const rtl::AnsiString& caption);
  Property<&TGroupBox::GetCaption, &TGroupBox::SetCaption> Caption{this};

  // Whether the caption shows whole within the box's width.
  bool CaptionFits() const;

 private:
  QGroupBox* box_;
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TControl {
 public:
  explicit TPanel(TControl* parent);

  TBevelCut GetBevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut bevel);
  TBevelCut GetBevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut bevel);
  int GetBorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);

  Property<&TPanel::GetBevelOuter, &TPanel::SetBevelOuter> BevelOuter{this};
  Property<&TPanel::GetBevelInner, &TPanel::SetBevelInner> BevelInner{this};
  Property<&TPanel::GetBorderWidth, &TPanel::SetBorderWidth> BorderWidth{this};

 private:
  void UpdateFrame();
  QFrame* frame_;
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
  int borderWidth_ = 0;
};

// A label placed at left, top with its caption and its font's own width.
TLabel* AddLabel(TControl& parent, int left, int top, const rtl::AnsiString& caption);
// A link right of its label.
TLabel* AddLink(TControl& parent, const TLabel& label, const rtl::AnsiString& caption);

}  // namespace ui
