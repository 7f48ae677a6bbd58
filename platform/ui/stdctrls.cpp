/*
 * Wraps Qt widgets as the layer's standard controls: each control builds its Qt widget through
 * TControl, converts texts between ANSI strings and QString on every get and set, and turns Qt
 * signals into its events through Fire. Item lists (memo lines, list box and combo box items) are
 * TStrings adapters that read and write the widget directly; the memo's adapter caches the split
 * lines until the document changes. List box and combo box raise a counter through guards while
 * the layer itself changes the widget, so the signals this causes raise no user event. Auto-sized
 * labels refit on caption, wrap and font changes.
 */
#include "stdctrls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <optional>
#include <vector>

#include "dispatcher.h"
#include "qtext.h"
#include "textwrap.h"

namespace ui {

// ---- TLabel ----

TLabel::TLabel(TControl* parent)
    : TControl(parent, new QLabel), label_(static_cast<QLabel*>(Widget())) {
  // Plain text keeps a caption that looks like markup from being shown as rich text.
  label_->setTextFormat(Qt::PlainText);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // AutoSize starts on, so an empty label is sized at once: FittedSize sees one empty line, giving
  // width 0 and one line's height.
  FitText();
}

rtl::AnsiString TLabel::GetCaption() const { return FromQString(label_->text()); }

void TLabel::SetCaption(const rtl::AnsiString& caption) {
  label_->setText(ToQString(caption));
  // Without the refit, Width and Height would still hold the old caption's size.
  FitText();
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  // Turning AutoSize on fits at once; turning it off keeps the current bounds, as FitText then
  // does nothing.
  FitText();
}

bool TLabel::GetWordWrap() const { return label_->wordWrap(); }

void TLabel::SetWordWrap(bool wrap) {
  label_->setWordWrap(wrap);
  // Wrapping changes how FittedSize measures, so the size is fitted again.
  FitText();
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  // taLeftJustify maps to left.
  Qt::Alignment horizontal = alignment == taCenter         ? Qt::AlignHCenter
                             : alignment == taRightJustify ? Qt::AlignRight
                                                           : Qt::AlignLeft;
  // The vertical part stays at the top for every horizontal choice.
  label_->setAlignment(horizontal | Qt::AlignTop);
}

// An auto-sized label fits its caption whatever bounds it is given: the width it is set to is
// kept only for a word-wrapped label, whose height then follows the wrapped text.
void TLabel::ApplyBounds(int left, int top, int width, int height) {
  // Left and top pass through unchanged; only the size is replaced by the fitted one.
  if (autoSize_) {
    const QSize fitted = FittedSize(width);
    width = fitted.width();
    height = fitted.height();
  }
  TControl::ApplyBounds(left, top, width, height);
}

void TLabel::FitText() {
  // Reapplies the current bounds so that ApplyBounds replaces the size with the fitted one.
  if (autoSize_) ApplyBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

// Measured from the font itself: the label's own size hint still holds the old font while a
// font change is being delivered.
QSize TLabel::FittedSize(int width) const {
  QFontMetrics metrics(label_->font());
  if (label_->wordWrap()) {
    // A rectangle 1 << 20 high leaves the height open, so boundingRect reports the whole wrapped
    // height at the given width.
    QRect bounds =
        metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, label_->text());
    return {width, bounds.height()};
  }
  // Only "\n" breaks a line here. For "ab\ncd" there are two lines: the height is one font height
  // plus one line spacing, the width the wider of the two.
  const QStringList lines = label_->text().split(QChar('\n'));
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  return {widest, metrics.height() + metrics.lineSpacing() * int(lines.size() - 1)};
}

bool TLabel::HandleEvent(QObject* target, QEvent* event) {
  if (target == label_) {
    // Refitting here makes a new font change Width and Height as well.
    if (event->type() == QEvent::FontChange) FitText();
    // Only a left-button release inside the label counts as a click, so a press dragged off the
    // label and released elsewhere runs no OnClick.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        label_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
      Fire(OnClick);
  }
  // The event still goes on to TControl::HandleEvent, whose result is returned.
  return TControl::HandleEvent(target, event);
}

// ---- TEdit ----

namespace {

// Refuses an edit that would make the text longer than the limit, and nothing else: Qt's own
// limit would also cut the text that code sets.
class LengthLimit : public QValidator {
 public:
  // The limit is held by reference to the edit's maxLength_, so a later MaxLength change applies
  // without touching the validator. The textChanged connection keeps length_ at the current text's
  // length for the next check.
  LengthLimit(QLineEdit* edit, const int& limit) : QValidator(edit), limit_(limit) {
    QObject::connect(edit, &QLineEdit::textChanged, this,
                     [this](const QString& text) { length_ = text.size(); });
  }
  // Text set by code is taken as it is.
  void Accept(const QString& text) { length_ = text.size(); }
  State validate(QString& input, int&) const override {
    const bool grows = input.size() > length_;
    // Only growth past the limit is refused. With a limit of 5 and 7 characters set by code,
    // deleting one gives 6, not more than 7, and is accepted; typing one gives 8 and is refused. A
    // limit of 0 accepts everything.
    return limit_ > 0 && grows && input.size() > limit_ ? Invalid : Acceptable;
  }

 private:
  const int& limit_;
  qsizetype length_ = 0;  // of the text before the edit
};

}  // namespace

TEdit::TEdit(TControl* parent)
    : TControl(parent, new QLineEdit), edit_(static_cast<QLineEdit*>(Widget())) {
  // The validator is parented to the edit.
  edit_->setValidator(new LengthLimit(edit_, maxLength_));
  // textChanged comes for typed and for set text alike, so both run OnChange.
  QObject::connect(edit_, &QLineEdit::textChanged, Context(), [this] { Fire(OnChange); });
}

rtl::AnsiString TEdit::GetText() const { return FromQString(edit_->text()); }
void TEdit::SetText(const rtl::AnsiString& text) {
  const QString shown = ToQString(text);
  // The validator is given the new length before setText, so a text longer than MaxLength becomes
  // the base: later edits are refused only if they make it longer still.
  static_cast<LengthLimit*>(const_cast<QValidator*>(edit_->validator()))->Accept(shown);
  edit_->setText(shown);
}

void TEdit::SetPasswordChar(char c) {
  passwordChar_ = c;
  // Any non-zero character switches to password echo; 0 shows the text again and drops the style
  // sheet.
  edit_->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
  // Qt's styles mask with a character of their own; the style sheet names ours.
  edit_->setStyleSheet(c ? QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                               .arg(int(ToQString(std::string_view(&c, 1)).front().unicode()))
                         : QString());
}

// A negative length becomes 0, which means no limit.
void TEdit::SetMaxLength(int length) { maxLength_ = std::max(length, 0); }
bool TEdit::GetReadOnly() const { return edit_->isReadOnly(); }
void TEdit::SetReadOnly(bool readOnly) { edit_->setReadOnly(readOnly); }
void TEdit::SelectAll() { edit_->selectAll(); }

// ---- TButton ----

TButton::TButton(TControl* parent)
    : TControl(parent, new QPushButton), button_(static_cast<QPushButton*>(Widget())) {
  // With autoDefault off, focus alone does not make a button the form's default button.
  button_->setAutoDefault(false);
  QObject::connect(button_, &QPushButton::clicked, Context(), [this] { Fire(OnClick); });
}

rtl::AnsiString TButton::GetCaption() const { return FromQString(button_->text()); }
void TButton::SetCaption(const rtl::AnsiString& caption) { button_->setText(ToQString(caption)); }
bool TButton::GetDefault() const { return button_->isDefault(); }
void TButton::SetDefault(bool isDefault) { button_->setDefault(isDefault); }
// Calls Fire directly rather than going through the Qt button.
void TButton::Click() { Fire(OnClick); }

// ---- TCheckBox ----

TCheckBox::TCheckBox(TControl* parent)
    : TControl(parent, new QCheckBox), box_(static_cast<QCheckBox*>(Widget())) {
  // toggled is emitted for setChecked as well as for clicks, so SetChecked from code runs OnClick
  // too; setting the value it already has emits nothing.
  QObject::connect(box_, &QCheckBox::toggled, Context(), [this] { Fire(OnClick); });
}

rtl::AnsiString TCheckBox::GetCaption() const { return FromQString(box_->text()); }
void TCheckBox::SetCaption(const rtl::AnsiString& caption) { box_->setText(ToQString(caption)); }
bool TCheckBox::GetChecked() const { return box_->isChecked(); }
void TCheckBox::SetChecked(bool checked) { box_->setChecked(checked); }

// ---- TMemo ----

namespace {

// Turns CR LF and lone CR into LF: "a\r\nb\rc" becomes "a\nb\nc". CR LF is replaced first;
// otherwise each would become two line ends.
QString ToQtLines(const rtl::AnsiString& text) {
  QString q = ToQString(text);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  q.replace(QChar('\r'), QChar('\n'));
  return q;
}

// The memo's text with "\n" between its lines. Qt's plain text turns no-break spaces into
// blanks; the raw text keeps every character as it was put in.
void SetQtLines(QPlainTextEdit& edit, const QString& text) {
  edit.setWordWrapMode(WrapModeFor(text));
  edit.setPlainText(text);
}

QString QtLinesOf(const QPlainTextEdit& edit) {
  // Between blocks the raw text holds paragraph separators, and within them line separators, so
  // both are mapped back to "\n".
  QString text = edit.document()->toRawText();
  for (QChar& c : text)
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QChar('\n');
  return text;
}

}  // namespace

// The lines are split out of the memo's text once and kept until the text changes, so that
// reading them one by one, as Text and every loop over them do, costs one pass over the text.
class TMemo::MemoLines : public TStrings {
 public:
  MemoLines(QPlainTextEdit* edit, QObject* context) : edit_(edit) {
    // The cache is dropped on every content change of the document, whoever made it, so the next
    // read splits the text again.
    QObject::connect(edit_->document(), &QTextDocument::contentsChanged, context,
                     [this] { lines_.reset(); });
  }

  int GetCount() const override { return int(Lines().size()); }
  rtl::AnsiString Get(int index) const override {
    CheckIndex(index);
    return Lines()[std::size_t(index)];
  }
  void Put(int index, const rtl::AnsiString& text) override {
    CheckIndex(index);
    // Edits take a copy of the cached lines, change it and store the whole text; storing fires
    // contentsChanged, which empties the cache, so a reference into it would be left dangling.
    auto lines = Lines();
    lines[std::size_t(index)] = text;
    Store(lines);
  }
  int GetObject(int index) const override {
    CheckIndex(index);
    return 0;  // memo lines carry no objects
  }
  // Objects are not kept; only the index is checked.
  void PutObject(int index, int) override { CheckIndex(index); }
  void InsertObject(int index, const rtl::AnsiString& text, int) override {
    // Inserting checks with CheckInsertIndex, unlike the other edits, which check with CheckIndex.
    CheckInsertIndex(index);
    auto lines = Lines();
    lines.insert(lines.begin() + index, text);
    Store(lines);
  }
  void Delete(int index) override {
    CheckIndex(index);
    auto lines = Lines();
    lines.erase(lines.begin() + index);
    Store(lines);
  }
  // Clearing the document also fires contentsChanged, which drops the cache.
  void Clear() override { edit_->clear(); }
  // Straight from the memo's text, without a string for every line.
  rtl::AnsiString GetText() const override {
    const QString text = edit_->document()->toRawText();
    return rtl::FromUtf16Lines(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                   std::size_t(text.size())));
  }

 private:
  const std::vector<rtl::AnsiString>& Lines() const {
    if (lines_) return *lines_;
    std::vector<rtl::AnsiString>& lines = lines_.emplace();
    const rtl::AnsiString text = FromQString(QtLinesOf(*edit_));
    // Splits on "\n": "a\n\nb\n" gives "a", "", "b", and an empty text gives no lines, so Count is
    // 0.
    for (std::size_t start = 0; start < text.size();) {
      // find returns npos for a last line without "\n"; min turns that into the text's end.
      const std::size_t end = std::min(text.find('\n', start), text.size());
      lines.emplace_back(text, start, end - start);
      start = end + 1;  // a last line end is no line of its own
    }
    return lines;
  }
  void Store(const std::vector<rtl::AnsiString>& lines) {
    rtl::AnsiString text;
    // Joined with "\n" and no end after the last: "a", "b" gives "a\nb", and no lines give an
    // empty text.
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    SetQtLines(*edit_, ToQString(text));
  }

  QPlainTextEdit* edit_;
  mutable std::optional<std::vector<rtl::AnsiString>> lines_;  // none once the text changed
};

// lines_ is declared before edit_ and so built first, which is why it is made from Widget() and
// not from edit_.
TMemo::TMemo(TControl* parent)
    : TControl(parent, new QPlainTextEdit),
      lines_(std::make_unique<MemoLines>(static_cast<QPlainTextEdit*>(Widget()), Context())),
      Lines(lines_.get()),
      edit_(static_cast<QPlainTextEdit*>(Widget())) {
  // A plain text edit takes its mouse input on the viewport, so the viewport is passed to Watch as
  // well.
  Watch(edit_->viewport());
  // Sets both scroll bars off at once, to match the scrollBars_ default.
  SetScrollBars(ssNone);
  // Runs on every text change, typed or set by code.
  QObject::connect(edit_, &QPlainTextEdit::textChanged, Context(), [this] { Fire(OnChange); });
}

TMemo::~TMemo() = default;

rtl::AnsiString TMemo::GetText() const {
  QString text = QtLinesOf(*edit_);
  // Lines go out with CR LF: "a\nb" reads as "a\r\nb".
  text.replace(QChar('\n'), QStringLiteral("\r\n"));
  return FromQString(text);
}

void TMemo::SetText(const rtl::AnsiString& text) { SetQtLines(*edit_, ToQtLines(text)); }
bool TMemo::GetReadOnly() const { return edit_->isReadOnly(); }
void TMemo::SetReadOnly(bool readOnly) { edit_->setReadOnly(readOnly); }

void TMemo::SetScrollBars(TScrollStyle style) {
  scrollBars_ = style;
  bool vertical = style == ssVertical || style == ssBoth;
  bool horizontal = style == ssHorizontal || style == ssBoth;
  // Each bar is either always shown or never; there is no shown-when-needed setting.
  edit_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  edit_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// Only wrapping at the widget's width counts as word wrap.
bool TMemo::GetWordWrap() const { return edit_->lineWrapMode() == QPlainTextEdit::WidgetWidth; }

void TMemo::SetWordWrap(bool wrap) {
  edit_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// ---- TCustomListBox ----

class TCustomListBox::ChangeGuard {
 public:
  // A counter rather than a flag, so guards may nest and Changing stays true until the outermost
  // guard ends.
  explicit ChangeGuard(TCustomListBox& box) : box_(box) { ++box_.changing_; }
  ~ChangeGuard() { --box_.changing_; }
  ChangeGuard(const ChangeGuard&) = delete;
  ChangeGuard& operator=(const ChangeGuard&) = delete;

 private:
  TCustomListBox& box_;
};

class TCustomListBox::ListItems : public TStrings {
 public:
  ListItems(TCustomListBox& box, bool checkable) : box_(box), checkable_(checkable) {}

  int GetCount() const override { return box_.list_->count(); }
  rtl::AnsiString Get(int index) const override { return FromQString(At(index)->text()); }
  void Put(int index, const rtl::AnsiString& text) override {
    ChangeGuard guard(box_);
    At(index)->setText(ToQString(text));
  }
  // The object sits in the item's user role; an item with none there reads as 0.
  int GetObject(int index) const override { return At(index)->data(Qt::UserRole).toInt(); }
  void PutObject(int index, int object) override {
    ChangeGuard guard(box_);
    At(index)->setData(Qt::UserRole, object);
  }
  void InsertObject(int index, const rtl::AnsiString& text, int object) override {
    CheckInsertIndex(index);
    ChangeGuard guard(box_);
    auto* item = new QListWidgetItem(ToQString(text));
    item->setData(Qt::UserRole, object);
    // Items of a check list box get a box that starts unchecked.
    if (checkable_) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
    box_.list_->insertItem(index, item);
  }
  void Delete(int index) override {
    CheckIndex(index);
    ChangeGuard guard(box_);
    // takeItem gives up the item to the caller, so it is deleted here.
    delete box_.list_->takeItem(index);
  }
  void Clear() override {
    ChangeGuard guard(box_);
    box_.list_->clear();
  }

  QListWidgetItem* At(int index) const {
    CheckIndex(index);
    return box_.list_->item(index);
  }

 private:
  TCustomListBox& box_;
  bool checkable_;
};

class TCustomListBox::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(TCustomListBox& box) : QStyledItemDelegate(box.list_), box_(box) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // Standard painting unless the style is owner-drawn and a handler is set.
    if (box_.style_ != lbOwnerDrawFixed || !box_.OnDrawItem) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // Saved and restored around the handler, so painter changes it makes do not carry over to the
    // next line.
    painter->save();
    painter->setFont(option.font);
    TCanvas canvas(*painter);
    bool selected = option.state & QStyle::State_Selected;
    TOwnerDrawState state =
        (selected ? odSelected : 0u) | (option.state & QStyle::State_HasFocus ? odFocused : 0u);
    canvas.Brush.Color = selected ? clHighlight : box_.Color();
    canvas.Font.Color = selected ? clHighlightText : box_.Font->Color();
    canvas.Font.Style = box_.Font->Style();
    const QRect& r = option.rect;
    // QRect's right and bottom are inclusive, TRect's are not: a line at top 20 and 16 high has
    // bottom 35 and gives a TRect bottom of 36.
    TRect rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    // Marks the handler's run, so that SetItemHeight called from it puts off the layout.
    box_.painting_ = true;
    Fire(box_.OnDrawItem, index.row(), canvas, rect, state);
    box_.painting_ = false;
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Owner-drawn lines all take ItemHeight; the width stays the standard one.
    if (box_.style_ == lbOwnerDrawFixed) size.setHeight(box_.itemHeight_);
    return size;
  }

 private:
  TCustomListBox& box_;
};

TCustomListBox::TCustomListBox(TControl* parent, bool checkable)
    : TControl(parent, new QListWidget),
      items_(std::make_unique<ListItems>(*this, checkable)),
      Items(items_.get()),
      list_(static_cast<QListWidget*>(Widget())) {
  // The delegate is parented to the list.
  list_->setItemDelegate(new Delegate(*this));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The viewport gets the mouse presses that HandleEvent watches for.
  Watch(list_->viewport());
  // Moves made during a mouse press are held back; itemClicked reports the pick on release, so a
  // press and release give one OnClick. Key moves report here as they happen.
  QObject::connect(list_, &QListWidget::currentRowChanged, Context(), [this] {
    if (!Changing() && !mouseDown_) Fire(OnClick);
  });
  QObject::connect(list_, &QListWidget::itemClicked, Context(), [this] {
    if (Changing()) return;
    mouseDown_ = false;
    Fire(OnClick);
  });
}

TCustomListBox::~TCustomListBox() = default;

QListWidgetItem* TCustomListBox::ItemAt(int index) const { return items_->At(index); }

int TCustomListBox::GetItemIndex() const { return list_->currentRow(); }

// Runs under a guard, so the row change raises no OnClick.
void TCustomListBox::SetItemIndex(int index) {
  ChangeGuard guard(*this);
  if (index < 0 || index >= list_->count()) {
    // An index outside the items clears both the current item and the selection, so ItemIndex then
    // reads -1.
    list_->setCurrentItem(nullptr);
    list_->clearSelection();
  } else {
    list_->setCurrentRow(index);
  }
}

void TCustomListBox::SetStyle(TListBoxStyle style) {
  style_ = style;
  // Uniform sizes are used only for owner-drawn lines, which share one height.
  list_->setUniformItemSizes(style == lbOwnerDrawFixed);
  // Laid out and repainted so the new line heights show at once.
  list_->doItemsLayout();
  list_->viewport()->update();
}

void TCustomListBox::SetItemHeight(int height) {
  // Setting the height it already has does nothing, so a handler that sets it on every paint costs
  // no layout.
  if (height == itemHeight_) return;
  itemHeight_ = height;
  // A layout inside the paint would move the rows under the painter and paint again at once.
  if (painting_) {
    // One deferred layout is queued at most, however many lines set a height during one paint.
    if (layoutPending_) return;
    layoutPending_ = true;
    // A zero timer runs once control is back in the event loop, after the paint.
    QTimer::singleShot(0, Context(), [this] {
      layoutPending_ = false;
      list_->doItemsLayout();
      list_->viewport()->update();
    });
    return;
  }
  list_->doItemsLayout();
  list_->viewport()->update();
}

bool TCustomListBox::HandleEvent(QObject* target, QEvent* event) {
  // A mouse pick is reported once, on release (itemClicked); key moves as they happen.
  if (event->type() == QEvent::MouseButtonPress && target == list_->viewport()) mouseDown_ = true;
  // Any key press clears the mouse state, so key moves report through currentRowChanged.
  if (event->type() == QEvent::KeyPress) mouseDown_ = false;
  return TControl::HandleEvent(target, event);
}

// ---- TCheckListBox ----

TCheckListBox::TCheckListBox(TControl* parent) : TCustomListBox(parent, true) {
  // itemChanged also comes for text and object changes, but those run under ListItems' guard; a
  // tick by the user is not guarded.
  QObject::connect(List(), &QListWidget::itemChanged, Context(), [this] {
    if (!Changing()) Fire(OnClickCheck);
  });
}

bool TCheckListBox::GetChecked(int index) const {
  return ItemAt(index)->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool checked) {
  // ItemAt checks the index and throws the list error for one outside the items.
  QListWidgetItem* item = ItemAt(index);
  ChangeGuard guard(*this);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// ---- TComboBox ----

class TComboBox::ComboItems : public TStrings {
 public:
  explicit ComboItems(TComboBox& box) : box_(box) {}

  int GetCount() const override { return box_.combo_->count(); }
  rtl::AnsiString Get(int index) const override {
    CheckIndex(index);
    return FromQString(box_.combo_->itemText(index));
  }
  void Put(int index, const rtl::AnsiString& text) override {
    CheckIndex(index);
    Guard guard(box_);
    box_.combo_->setItemText(index, ToQString(text));
  }
  int GetObject(int index) const override {
    CheckIndex(index);
    return box_.combo_->itemData(index).toInt();
  }
  void PutObject(int index, int object) override {
    CheckIndex(index);
    box_.combo_->setItemData(index, object);
  }
  void InsertObject(int index, const rtl::AnsiString& text, int object) override {
    CheckInsertIndex(index);
    Guard guard(box_);
    // Inserting into an empty combo box makes the new item current; the guard keeps that from
    // running OnChange.
    box_.combo_->insertItem(index, ToQString(text), object);
  }
  void Delete(int index) override {
    CheckIndex(index);
    Guard guard(box_);
    // Removing the current item moves the index, which the guard keeps from running OnChange.
    box_.combo_->removeItem(index);
  }
  void Clear() override {
    Guard guard(box_);
    box_.combo_->clear();
  }

  // While the layer changes the list, its index moves by no choice of the user.
  class Guard {
   public:
    // Counts up, so guards may nest; OnChange runs only while the count is 0.
    explicit Guard(TComboBox& box) : box_(box) { ++box_.changing_; }
    ~Guard() { --box_.changing_; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    TComboBox& box_;
  };

 private:
  TComboBox& box_;
};

TComboBox::TComboBox(TControl* parent)
    : TControl(parent, new QComboBox),
      items_(std::make_unique<ComboItems>(*this)),
      Items(items_.get()),
      combo_(static_cast<QComboBox*>(Widget())) {
  // Not editable, so the user can only choose among the items.
  combo_->setEditable(false);
  QObject::connect(combo_, &QComboBox::currentIndexChanged, Context(), [this] {
    if (changing_ == 0) Fire(OnChange);
  });
}

TComboBox::~TComboBox() = default;

int TComboBox::GetItemIndex() const { return combo_->currentIndex(); }

void TComboBox::SetItemIndex(int index) {
  ComboItems::Guard guard(*this);
  // An index outside the items becomes -1: nothing is chosen and Text reads empty.
  combo_->setCurrentIndex(index < 0 || index >= combo_->count() ? -1 : index);
}

rtl::AnsiString TComboBox::GetText() const { return FromQString(combo_->currentText()); }

// ---- TGroupBox ----

TGroupBox::TGroupBox(TControl* parent)
    : TControl(parent, new QGroupBox), box_(static_cast<QGroupBox*>(Widget())) {}

rtl::AnsiString TGroupBox::GetCaption() const { return FromQString(box_->title()); }
void TGroupBox::SetCaption(const rtl::AnsiString& caption) { box_->setTitle(ToQString(caption)); }

bool TGroupBox::CaptionFits() const {
  QStyleOptionGroupBox option;
  option.initFrom(box_);
  option.text = box_->title();
  option.textAlignment = box_->alignment();
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  // Asks the style where it draws the title for the box's current text, alignment and font.
  const QRect title =
      box_->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box_);
  // right() is inclusive, so a title ending at x = width - 1 fits and one ending at x = width does
  // not.
  return title.right() < box_->width();
}

// ---- TPanel ----

TPanel::TPanel(TControl* parent)
    : TControl(parent, new QFrame), frame_(static_cast<QFrame*>(Widget())) {
  // With the defaults, a raised outer bevel and no border, the panel starts with a raised frame
  // one line wide.
  UpdateFrame();
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
  bevelOuter_ = bevel;
  UpdateFrame();
}

void TPanel::SetBevelInner(TBevelCut bevel) {
  bevelInner_ = bevel;
  UpdateFrame();
}

void TPanel::SetBorderWidth(int width) {
  borderWidth_ = width;
  UpdateFrame();
}

void TPanel::UpdateFrame() {
  // Qt draws a single frame: the outer bevel decides raised or sunken, and the inner one decides
  // only when there is no outer bevel.
  TBevelCut shown = bevelOuter_ != bvNone ? bevelOuter_ : bevelInner_;
  if (shown == bvNone) {
    frame_->setFrameStyle(QFrame::NoFrame);
    return;
  }
  frame_->setFrameStyle(QFrame::Panel | (shown == bvLowered ? QFrame::Sunken : QFrame::Raised));
  int bevels = (bevelOuter_ != bvNone) + (bevelInner_ != bvNone);
  // One line per bevel plus the border: a raised outer bevel, a lowered inner one and BorderWidth
  // 2 give a raised frame 4 wide.
  frame_->setLineWidth(bevels + borderWidth_);
}

TLabel* AddLabel(TControl& parent, int left, int top, const rtl::AnsiString& caption) {
  auto* label = parent.Add<TLabel>();
  label->Caption = caption;
  label->Left = left;
  label->Top = top;
  return label;
}

TLabel* AddLink(TControl& parent, const TLabel& label, const rtl::AnsiString& caption) {
  // Relies on the label's auto-fitted Width: a label at left 10 and 60 wide puts the link at left
  // 74, on the same top.
  TLabel* link = AddLabel(parent, label.Left + label.Width + 4, label.Top, caption);
  // Blue text and a hand cursor; the click comes from TLabel's left-button release inside the
  // label.
  link->Font->Color = clBlue;
  link->Cursor = crHandPoint;
  return link;
}

}  // namespace ui
