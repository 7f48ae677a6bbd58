#include "listview.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

#include "qtext.h"
#include "rtl/convert.h"

namespace ui {

namespace {

[[noreturn]] void IndexError(int index) {
  throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(index) + ")");
}

}  // namespace

// ---- TListColumn ----

void TListColumn::SetCaption(const rtl::AnsiString& caption) {
  caption_ = caption;
  view_.ColumnChanged(index_);
}

void TListColumn::SetWidth(int width) {
  width_ = std::max(width, minWidth_);
  view_.ColumnChanged(index_);
}

void TListColumn::SetMinWidth(int width) {
  minWidth_ = width;
  width_ = std::max(width_, minWidth_);
  view_.ColumnChanged(index_);
}

// ---- TListColumns ----

TListColumn* TListColumns::Add() {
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
  caption_ = caption;
  Changed();
}

int TListItem::GetIndex() const { return view_.Items->IndexOf(this); }

void TListItem::Changed() {
  const int index = GetIndex();
  if (index >= 0) view_.RowChanged(index);
}

// ---- TListItems ----

TListItem* TListItems::Add() {
  items_.push_back(std::make_unique<TListItem>(view_));
  view_.RowChanged(GetCount() - 1);
  return items_.back().get();
}

TListItem* TListItems::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) IndexError(index);
  return items_[std::size_t(index)].get();
}

void TListItems::Clear() {
  items_.clear();
  view_.RowsReset();
}

int TListItems::IndexOf(const TListItem* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return int(i);
  return -1;
}

// ---- TListView ----

TListView::TListView(TControl* parent)
    : TControl(parent, new QTableWidget),
      columns_(*this),
      items_(*this),
      table_(static_cast<QTableWidget*>(Widget())) {
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setHighlightSections(false);
  table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table_->horizontalHeader()->setMinimumSectionSize(1);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setWordWrap(false);
  table_->setShowGrid(false);
  QObject::connect(table_->horizontalHeader(), &QHeaderView::sectionResized, Context(),
                   [this](int column, int, int width) { KeepMinimumWidth(column, width); });
  Watch(table_->viewport());
}

TListView::~TListView() = default;

void TListView::SetGridLines(bool on) {
  gridLines_ = on;
  table_->setShowGrid(on);
}

void TListView::KeepMinimumWidth(int column, int width) {
  if (column >= Columns->Count) return;
  TListColumn* c = Columns->Items[column];
  if (width < c->MinWidth) table_->horizontalHeader()->resizeSection(column, c->MinWidth);
}

void TListView::ColumnChanged(int index) {
  if (table_->columnCount() <= index) table_->setColumnCount(index + 1);
  TListColumn* column = Columns->Items[index];
  auto* header = table_->horizontalHeaderItem(index);
  if (!header) {
    header = new QTableWidgetItem;
    table_->setHorizontalHeaderItem(index, header);
  }
  header->setText(ToQString(column->Caption()));
  table_->horizontalHeader()->resizeSection(index, column->Width);
  for (int row = 0; row < Items->Count; ++row) RowChanged(row);
}

void TListView::RowChanged(int index) {
  if (table_->rowCount() <= index) table_->setRowCount(index + 1);
  TListItem* item = Items->Item[index];
  for (int column = 0; column < table_->columnCount(); ++column) {
    rtl::AnsiString text;
    if (column == 0)
      text = item->Caption;
    else if (column - 1 < item->SubItems->Count)
      text = item->SubItems->Strings[column - 1];
    auto* cell = table_->item(index, column);
    if (!cell) {
      cell = new QTableWidgetItem;
      table_->setItem(index, column, cell);
    }
    cell->setText(ToQString(text));
  }
}

void TListView::RowsReset() { table_->setRowCount(Items->Count); }

}  // namespace ui
