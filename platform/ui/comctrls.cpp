/*
 * Wraps Qt widgets as a tree view, a track bar, a date picker and an image list. TTreeNodes owns
 * one TTreeNode per QTreeWidgetItem it creates. Each item stores its node's address in the
 * UserRole data of column 0, so NodeOf can map any Qt item back to its node. Indexed access walks
 * every level of the tree in Qt's iterator order and keeps the last position, and that cache is
 * dropped whenever nodes are added or cleared. A node's icon is rebuilt from the tree's image list
 * whenever the node's indices or the list change.
 */
#include "comctrls.h"

#include <QDateEdit>
#include <QIcon>
#include <QPixmap>
#include <QSlider>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "dispatcher.h"
#include "qtext.h"

namespace ui {

int TImageList::Add(const TBitmap& picture) {
  pictures_.push_back(picture);
  // The index the picture gets: 0 for the first one added, 1 for the next.
  return int(pictures_.size()) - 1;
}

TBitmap TImageList::Get(int index) const {
  // Any index out of range, such as -1 for none, gives an empty bitmap, which UpdateIcon treats as
  // no picture.
  if (index < 0 || index >= Count()) return {};
  return pictures_[std::size_t(index)];
}

// ---- TTreeNode ----

rtl::AnsiString TTreeNode::GetText() const { return FromQString(item_->text(0)); }
void TTreeNode::SetText(const rtl::AnsiString& text) { item_->setText(0, ToQString(text)); }

void TTreeNode::SetImageIndex(int index) {
  imageIndex_ = index;
  UpdateIcon();
}

void TTreeNode::SetSelectedIndex(int index) {
  selectedIndex_ = index;
  UpdateIcon();
}

// The icon is built afresh each time, so an index that no longer names a picture removes the old
// one. Without an image list, the item gets an empty icon.
void TTreeNode::UpdateIcon() {
  TImageList* images = tree_.Images;
  QIcon icon;
  if (images) {
    TBitmap normal = images->Get(imageIndex_);
    TBitmap selected = images->Get(selectedIndex_);
    if (!normal.Empty()) icon.addPixmap(QPixmap::fromImage(normal.Image()), QIcon::Normal);
    if (!selected.Empty()) icon.addPixmap(QPixmap::fromImage(selected.Image()), QIcon::Selected);
  }
  item_->setIcon(0, icon);
}

// Top-level items have no Qt parent, so their parent node is nullptr.
TTreeNode* TTreeNode::GetParent() const { return tree_.Items->NodeOf(item_->parent()); }
int TTreeNode::GetCount() const { return item_->childCount(); }
TTreeNode* TTreeNode::GetItem(int index) const { return tree_.Items->NodeOf(item_->child(index)); }
bool TTreeNode::GetExpanded() const { return item_->isExpanded(); }
void TTreeNode::SetExpanded(bool expanded) { item_->setExpanded(expanded); }

// ---- TTreeNodes ----

struct TTreeNodes::Walk {
  // The cached position of indexed access: the iterator and the index it stands at.
  QTreeWidgetItemIterator at;
  int index = 0;
};

TTreeNodes::TTreeNodes(TTreeView& tree) : tree_(tree) {}
TTreeNodes::~TTreeNodes() = default;

TTreeNode* TTreeNodes::Adopt(QTreeWidgetItem* item, const rtl::AnsiString& text) {
  // A new item shifts the positions after it, so the cached walk no longer holds.
  walk_.reset();
  nodes_.push_back(std::make_unique<TTreeNode>(tree_, item));
  TTreeNode* node = nodes_.back().get();
  // Lets NodeOf find this node again from the Qt item.
  item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(node)));
  node->Text = text;
  return node;
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const rtl::AnsiString& text) {
  auto* item = new QTreeWidgetItem;
  // The new node goes first among the sibling's siblings, or first at the top level when there is
  // no sibling or the sibling is at the top.
  QTreeWidgetItem* parent = sibling ? sibling->QtItem()->parent() : nullptr;
  if (parent)
    parent->insertChild(0, item);
  else
    tree_.Tree()->insertTopLevelItem(0, item);
  return Adopt(item, text);
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const rtl::AnsiString& text) {
  // Appends the node last under the sibling's parent, or at the top level.
  return AddChild(sibling ? sibling->Parent() : nullptr, text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const rtl::AnsiString& text) {
  auto* item = new QTreeWidgetItem;
  if (parent)
    parent->QtItem()->addChild(item);
  else
    tree_.Tree()->addTopLevelItem(item);
  return Adopt(item, text);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const rtl::AnsiString& text, int data) {
  TTreeNode* node = AddChild(parent, text);
  node->Data = data;
  return node;
}

void TTreeNodes::Clear() {
  walk_.reset();
  tree_.Tree()->clear();
  nodes_.clear();
}

// Counts nodes at every level, one per added item, not just the top-level ones.
int TTreeNodes::GetCount() const { return int(nodes_.size()); }

TTreeNode* TTreeNodes::GetItem(int index) const {
  if (index < 0) return nullptr;
  // The walk only moves forward, so an earlier index restarts it from the top. Reading Item[0],
  // Item[1] and so on in order then costs one step each; for example, Item[3] right after Item[5]
  // walks three steps from the top.
  if (!walk_ || walk_->index > index)
    walk_ = std::make_unique<Walk>(Walk{QTreeWidgetItemIterator(tree_.Tree()), 0});
  // Past the last item the iterator yields null, so NodeOf returns nullptr.
  while (*walk_->at && walk_->index < index) {
    ++walk_->at;
    ++walk_->index;
  }
  return NodeOf(*walk_->at);
}

TTreeNode* TTreeNodes::NodeOf(QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  return reinterpret_cast<TTreeNode*>(item->data(0, Qt::UserRole).value<quintptr>());
}

// ---- TTreeView ----

TTreeView::TTreeView(TControl* parent)
    : TControl(parent, new QTreeWidget), nodes_(*this), tree_(static_cast<QTreeWidget*>(Widget())) {
  // The tree has a single column with no header, one selected item at a time and no in-place
  // editing.
  tree_->setHeaderHidden(true);
  tree_->setColumnCount(1);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Clicks on the items land on the viewport, not on the tree widget itself.
  Watch(tree_->viewport());
}

TTreeView::~TTreeView() {
  nodes_.Clear();  // the items go before the nodes that point at them
}

TTreeNode* TTreeView::GetSelected() const {
  QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  // Single selection mode leaves at most one selected item.
  return selected.isEmpty() ? nullptr : Items->NodeOf(selected.front());
}

void TTreeView::SetSelected(TTreeNode* node) {
  if (node) {
    tree_->setCurrentItem(node->QtItem());
  } else {
    tree_->setCurrentItem(nullptr);
    // Both the current item and the selection are emptied.
    tree_->clearSelection();
  }
}

void TTreeView::SetImages(TImageList* images) {
  images_ = images;
  // Reading the items in rising order keeps the cached walk moving forward, so the refresh takes
  // one pass.
  for (int i = 0, n = Items->Count; i < n; ++i) Items->Item[i]()->UpdateIcon();
}

// ---- TTrackBar ----

TTrackBar::TTrackBar(TControl* parent)
    : TControl(parent, new QSlider(Qt::Horizontal)), slider_(static_cast<QSlider*>(Widget())) {
  // The range is set before OnChange is connected, so setting it fires no event.
  slider_->setRange(0, 10);
  SetTickMarks(tickMarks_);
  // valueChanged is also emitted when code sets the position, so SetPosition fires OnChange too.
  QObject::connect(slider_, &QSlider::valueChanged, Context(), [this] { Fire(OnChange); });
}

int TTrackBar::GetMin() const { return slider_->minimum(); }
void TTrackBar::SetMin(int min) { slider_->setMinimum(min); }
int TTrackBar::GetMax() const { return slider_->maximum(); }
void TTrackBar::SetMax(int max) { slider_->setMaximum(max); }
int TTrackBar::GetPosition() const { return slider_->value(); }
void TTrackBar::SetPosition(int position) { slider_->setValue(position); }

void TTrackBar::SetTickMarks(TTickMark marks) {
  tickMarks_ = marks;
  // tmBoth puts ticks on both sides, tmTopLeft puts them above, and every other value puts them
  // below.
  slider_->setTickPosition(marks == tmBoth      ? QSlider::TicksBothSides
                           : marks == tmTopLeft ? QSlider::TicksAbove
                                                : QSlider::TicksBelow);
}

// ---- TDateTimePicker ----

TDateTimePicker::TDateTimePicker(TControl* parent)
    : TControl(parent, new QDateEdit), edit_(static_cast<QDateEdit*>(Widget())) {
  edit_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  edit_->setCalendarPopup(true);
  SetDateTime(time_);
}

rtl::TDateTime TDateTimePicker::GetDateTime() const {
  // Only the date comes from the edit; the time of day is kept from the last SetDateTime.
  rtl::TDateTime moment = time_;
  const QDate day = edit_->date();
  moment.year = day.year();
  moment.month = day.month();
  moment.day = day.day();
  return moment;
}

void TDateTimePicker::SetDateTime(const rtl::TDateTime& moment) {
  time_ = moment;
  edit_->setDate(QDate(moment.year, moment.month, moment.day));
}

}  // namespace ui
