/*
 * Holds a report-style list: the items live in TListItems as a vector in row order, together with
 * a set keyed by caption. The Model shows Qt only the rows and columns published to it as counts.
 * Items and columns report each change to the view through ColumnChanged, RowChanged, RowsAdded
 * and RowsCleared. The view then publishes the new count and, for a sorted list, re-sorts. A sort
 * reorders the vector in place and renumbers each item's index_. It runs inside MoveRows, so that
 * Qt's persistent indexes, such as the selection, follow their items.
 */
#include "listview.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

#include "qtext.h"
#include "rtl/convert.h"

namespace ui {

namespace {

[[noreturn]] void IndexError(int index) {
  throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(index) + ")");
}

}  // namespace

// What the Qt view sees of the list: the rows and columns published to it so far (rows added
// in an update batch come later), each cell's text made when the view asks for it.
class TListView::Model : public QAbstractTableModel {
 public:
  explicit Model(TListView& list) : list_(list) {}

  // rows_ can lag behind the item count during an update batch, and the view sees only rows_.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : columns_;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_) return {};
    const TListItem& item = *list_.items_.items_[std::size_t(index.row())];
    if (index.column() == 0) return ToQString(item.Caption());
    const int sub = index.column() - 1;
    // A row with fewer sub-items than columns shows empty cells there. Sub-items beyond the last
    // column are never asked for.
    if (sub >= item.SubItems->Count) return {};
    return ToQString(item.SubItems->Strings[sub]());
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columns_) return {};
    return ToQString(list_.Columns->Items[section]()->Caption());
  }

  // Columns only grow. Example: with columns_ 2 and count 3, column 2 is inserted; a count of 2 or
  // less does nothing.
  void PublishColumns(int count) {
    if (count <= columns_) return;
    beginInsertColumns({}, columns_, count - 1);
    columns_ = count;
    endInsertColumns();
  }
  // Makes the header read the column's caption again.
  void HeaderChanged(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }

  // Rows are only appended. Example: with rows_ 5 and count 8, rows 5 to 7 are inserted.
  void PublishRows(int count) {
    if (count <= rows_) return;
    beginInsertRows({}, rows_, count - 1);
    rows_ = count;
    endInsertRows();
  }
  void RemoveRows() {
    if (rows_ == 0) return;
    beginRemoveRows({}, 0, rows_ - 1);
    rows_ = 0;
    endRemoveRows();
  }
  void RowChanged(int row) {
    // An index is valid only when a column exists, so with no columns nothing is signalled.
    if (row < rows_ && columns_ > 0) emit dataChanged(index(row, 0), index(row, columns_ - 1));
  }

  // Runs reorder, which moves the shown rows and renumbers them; the selection and the current
  // row follow their items.
  template <class Reorder>
  void MoveRows(Reorder reorder) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The item pointers are taken before reorder runs, because reorder changes which item each row
    // number names.
    const QModelIndexList before = persistentIndexList();
    std::vector<const TListItem*> items;
    items.reserve(std::size_t(before.size()));
    for (const QModelIndex& index : before)
      items.push_back(list_.items_.items_[std::size_t(index.row())].get());
    reorder();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
      after.push_back(index(items[std::size_t(i)]->index_, before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }

 private:
  TListView& list_;
  int rows_ = 0;
  int columns_ = 0;
};

// ---- TListColumn ----

void TListColumn::SetCaption(const rtl::AnsiString& caption) {
  caption_ = caption;
  view_.ColumnChanged(index_);
}

void TListColumn::SetWidth(int width) {
  // Example: with MinWidth 40, SetWidth(30) stores 40.
  width_ = std::max(width, minWidth_);
  view_.ColumnChanged(index_);
}

void TListColumn::SetMinWidth(int width) {
  minWidth_ = width;
  // Raising the minimum also widens a column that is now narrower than it.
  width_ = std::max(width_, minWidth_);
  view_.ColumnChanged(index_);
}

// ---- TListColumns ----

TListColumn* TListColumns::Add() {
  // The new column's index is the count before the push.
  columns_.push_back(std::make_unique<TListColumn>(view_, GetCount()));
  view_.ColumnChanged(GetCount() - 1);
  return columns_.back().get();
}

TListColumn* TListColumns::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) IndexError(index);
  return columns_[std::size_t(index)].get();
}

// ---- TListItem ----

class TListItem::SubItemLines : public TStrings {
 public:
  explicit SubItemLines(TListItem& item) : item_(item) {}

  // Each change below calls Changed, so the row repaints and a sorted list re-sorts.
  int GetCount() const override { return int(lines_.size()); }
  rtl::AnsiString Get(int index) const override {
    CheckIndex(index);
    return lines_[std::size_t(index)];
  }
  void Put(int index, const rtl::AnsiString& text) override {
    CheckIndex(index);
    lines_[std::size_t(index)] = text;
    item_.Changed();
  }
  // Sub-items carry no objects.
  int GetObject(int index) const override {
    CheckIndex(index);
    return 0;
  }
  // Only checks the index; the value is ignored.
  void PutObject(int index, int) override { CheckIndex(index); }
  void InsertObject(int index, const rtl::AnsiString& text, int) override {
    CheckInsertIndex(index);
    lines_.insert(lines_.begin() + index, text);
    item_.Changed();
  }
  void Delete(int index) override {
    CheckIndex(index);
    lines_.erase(lines_.begin() + index);
    item_.Changed();
  }
  void Clear() override {
    lines_.clear();
    item_.Changed();
  }

 private:
  TListItem& item_;
  std::vector<rtl::AnsiString> lines_;
};

TListItem::TListItem(TListView& view)
    : subItems_(std::make_unique<SubItemLines>(*this)), SubItems(subItems_.get()), view_(view) {}

TListItem::~TListItem() = default;

void TListItem::SetCaption(const rtl::AnsiString& caption) {
  // Goes through the list so that byCaption_ is re-keyed: an item's caption must not change while
  // the set holds it.
  view_.Items->Rename(*this, caption);
  Changed();
}

int TListItem::GetIndex() const { return index_; }

void TListItem::Changed() {
  // An item that has no row number yet has no row to repaint.
  if (index_ >= 0) view_.RowChanged(index_);
}

// ---- TListItems ----

TListItem* TListItems::Add() {
  items_.push_back(std::make_unique<TListItem>(view_));
  // index_ must be set before the insert, because the set's ordering breaks ties between equal
  // captions by index_.
  items_.back()->index_ = GetCount() - 1;
  byCaption_.insert(items_.back().get());
  // Publishes the row and sorts, unless an update batch is open.
  view_.RowsAdded();
  return items_.back().get();
}

TListItem* TListItems::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) IndexError(index);
  return items_[std::size_t(index)].get();
}

void TListItems::Clear() {
  // The model is emptied first, so the view stops asking for cells of items that are about to be
  // destroyed.
  view_.RowsCleared();
  byCaption_.clear();
  items_.clear();
}

void TListItems::BeginUpdate() { ++updates_; }

void TListItems::EndUpdate() {
  // An unmatched EndUpdate is ignored. Example: Begin, Begin, End leaves updates_ at 1 and
  // publishes nothing; the next End brings it to 0 and publishes.
  if (updates_ == 0 || --updates_ > 0) return;
  view_.RowsAdded();
}

int TListItems::IndexOf(const TListItem* item) const {
  // Also rejects an item whose index_ points at a different item, such as one from another list.
  if (!item || item->index_ < 0 || item->index_ >= GetCount()) return -1;
  return items_[std::size_t(item->index_)].get() == item ? item->index_ : -1;
}

TListItem* TListItems::FindCaption(std::string_view caption) const {
  // Among equal captions the set orders by index_, so lower_bound finds the topmost of them.
  const auto found = byCaption_.lower_bound(caption);
  return found != byCaption_.end() && (*found)->caption_ == caption ? *found : nullptr;
}

void TListItems::Rename(TListItem& item, const rtl::AnsiString& caption) {
  // The item must be erased under its old key, since the set locates it by its caption and index.
  byCaption_.erase(&item);
  item.caption_ = caption;
  byCaption_.insert(&item);
}

// ---- TListView ----

TListView::TListView(TControl* parent)
    : TControl(parent, new QTableView),
      columns_(*this),
      items_(*this),
      model_(std::make_unique<Model>(*this)),
      view_(static_cast<QTableView*>(Widget())) {
  view_->setModel(model_.get());
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows have a fixed height of the font's line height plus 4 pixels.
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
  view_->horizontalHeader()->setHighlightSections(false);
  view_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The header's own minimum is dropped, so each column's MinWidth governs through
  // KeepMinimumWidth.
  view_->horizontalHeader()->setMinimumSectionSize(1);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setWordWrap(false);
  view_->setShowGrid(false);
  // A user drag below MinWidth is pushed back up to MinWidth.
  QObject::connect(view_->horizontalHeader(), &QHeaderView::sectionResized, Context(),
                   [this](int column, int, int width) { KeepMinimumWidth(column, width); });
  Watch(view_->viewport());
}

// The view goes with the control's widget, after the model it shows; it must not see it go.
TListView::~TListView() { view_->setModel(nullptr); }

void TListView::SetGridLines(bool on) {
  gridLines_ = on;
  view_->setShowGrid(on);
}

void TListView::SetSortType(TSortType type) {
  sortType_ = type;
  // Switching to stText sorts at once; stNone leaves the rows in their current order.
  Sort();
}

TListItem* TListView::GetSelected() const {
  const QModelIndexList rows = view_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return nullptr;
  return items_.items_[std::size_t(rows.front().row())].get();
}

void TListView::SetSelected(TListItem* item) {
  // An item from another list, or one not yet published during a batch, clears the selection
  // instead.
  if (items_.IndexOf(item) < 0 || item->index_ >= model_->rowCount({})) {
    view_->selectionModel()->clearSelection();
    return;
  }
  const QModelIndex index = model_->index(item->index_, 0);
  view_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(index);
}

void TListView::KeepMinimumWidth(int column, int width) {
  // The resize below fires this handler again, this time with a width that passes.
  if (column >= Columns->Count) return;
  TListColumn* c = Columns->Items[column];
  if (width < c->MinWidth) view_->horizontalHeader()->resizeSection(column, c->MinWidth);
}

void TListView::ColumnChanged(int index) {
  // Publishes every column up to Count, so columns added earlier appear as well.
  model_->PublishColumns(Columns->Count);
  model_->HeaderChanged(index);
  view_->horizontalHeader()->resizeSection(index, Columns->Items[index]()->Width);
}

void TListView::RowChanged(int index) {
  model_->RowChanged(index);
  // The change may be to the caption, which can move the row in a sorted list.
  Sort();
}

void TListView::RowsAdded() {
  // During a batch nothing is published; the outermost EndUpdate calls this method again.
  if (items_.updates_ > 0) return;
  model_->PublishRows(Items->Count);
  Sort();
}

void TListView::RowsCleared() { model_->RemoveRows(); }

// Equal captions keep the order in which their rows came.
void TListView::Sort() {
  if (sortType_ != stText || items_.updates_ > 0) return;
  auto& rows = items_.items_;
  auto before = [](const std::unique_ptr<TListItem>& a, const std::unique_ptr<TListItem>& b) {
    return rtl::CollateRussian(a->caption_, b->caption_) < 0;
  };
  // An edit that leaves the order as it is sends no layout signals.
  if (std::is_sorted(rows.begin(), rows.end(), before)) return;
  model_->MoveRows([&] {
    std::stable_sort(rows.begin(), rows.end(), before);
    // Keeps each item's index_ equal to its position in the vector.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i]->index_ = int(i);
  });
}

}  // namespace ui
