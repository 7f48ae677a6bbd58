// The list view in report style: columns with captions, widths and least widths, and rows of
// a caption and sub-items, shown with grid lines, read-only, selected as whole rows. The items
// are the list's own data; the view shows the cells that have a column and converts the texts
// of the rows it paints only, so a list of many thousand rows fills quickly. A sorted list
// keeps its rows in the Russian collation of their captions. A row is found by its caption in
// logarithmic time, however many rows the list has.
#pragma once

#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "controls.h"
#include "strings.h"

class QTableView;

namespace ui {

class TListView;

class TListColumn {
 public:
  TListColumn(TListView& view, int index) : view_(view), index_(index) {}
  TListColumn(const TListColumn&) = delete;
  TListColumn& operator=(const TListColumn&) = delete;

  rtl::AnsiString GetCaption() const { return caption_; }
  void SetCaption(const rtl::AnsiString& caption);
  int GetWidth() const { return width_; }
  void SetWidth(int width);
  int GetMinWidth() const { return minWidth_; }
  void SetMinWidth(int width);

  Property<&TListColumn::GetCaption, &TListColumn::SetCaption> Caption{this};
  // Never less than MinWidth, also when the user drags the header.
  Property<&TListColumn::GetWidth, &TListColumn::SetWidth> Width{this};
  Property<&TListColumn::GetMinWidth, &TListColumn::SetMinWidth> MinWidth{this};

 private:
  TListView& view_;
  int index_;
  rtl::AnsiString caption_;
  int width_ = 50;
  int minWidth_ = 0;
};

class TListColumns {
 public:
  explicit TListColumns(TListView& view) : view_(view) {}
  TListColumns(const TListColumns&) = delete;
  TListColumns& operator=(const TListColumns&) = delete;

  TListColumn* Add();
  int GetCount() const { return int(columns_.size()); }
  // rtl::EListError for an index outside the columns.
  TListColumn* GetItem(int index) const;

  Property<&TListColumns::GetCount> Count{this};
  IndexedProperty<&TListColumns::GetItem, nullptr> Items{this};

 private:
  TListView& view_;
  std::vector<std::unique_ptr<TListColumn>> columns_;
};

class TListItem {
  class SubItemLines;
  std::unique_ptr<SubItemLines> subItems_;  // before SubItems, which points at it

 public:
  explicit TListItem(TListView& view);
  ~TListItem();
  TListItem(const TListItem&) = delete;
  TListItem& operator=(const TListItem&) = delete;

  rtl::AnsiString GetCaption() const { return caption_; }
  void SetCaption(const rtl::AnsiString& caption);
  int GetIndex() const;

  // The first cell of the row.
  Property<&TListItem::GetCaption, &TListItem::SetCaption> Caption{this};
  // The cells after the caption; reading or writing one that does not exist raises
  // rtl::EListError.
  TStrings* const SubItems;
  Property<&TListItem::GetIndex> Index{this};

 private:
  friend class TListItems;
  friend class TListView;
  void Changed();
  TListView& view_;
  rtl::AnsiString caption_;
  int index_ = -1;  // the row it is shown in
};

class TListItems {
 public:
  explicit TListItems(TListView& view) : view_(view) {}
  TListItems(const TListItems&) = delete;
  TListItems& operator=(const TListItems&) = delete;

  // A new row at the end (of a sorted list: in its place once the caption is set).
  TListItem* Add();
  int GetCount() const { return int(items_.size()); }
  // rtl::EListError for an index outside the rows.
  TListItem* GetItem(int index) const;
  void Clear();
  // Between BeginUpdate and EndUpdate the view shows the rows it had and is not sorted: the
  // rows added meanwhile appear, in their order, at the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  Property<&TListItems::GetCount> Count{this};
  IndexedProperty<&TListItems::GetItem, nullptr> Item{this};

  int IndexOf(const TListItem* item) const;
  // The first row from the top whose caption is exactly caption; none when no row has it.
  TListItem* FindCaption(std::string_view caption) const;

 private:
  friend class TListItem;
  friend class TListView;
  // Rows by caption, then by place. A sort moves no row past another of the same caption (it is
  // stable), so the order holds across sorts; a caption changes only through Rename.
  struct ByCaption {
    using is_transparent = void;
    bool operator()(const TListItem* a, const TListItem* b) const {
      const int order = a->caption_.compare(b->caption_);
      return order != 0 ? order < 0 : a->index_ < b->index_;
    }
    bool operator()(const TListItem* a, std::string_view b) const { return a->caption_ < b; }
    bool operator()(std::string_view a, const TListItem* b) const { return a < b->caption_; }
  };
  void Rename(TListItem& item, const rtl::AnsiString& caption);

  TListView& view_;
  std::vector<std::unique_ptr<TListItem>> items_;
  std::set<TListItem*, ByCaption> byCaption_;
  int updates_ = 0;
};

enum TSortType { stNone, stText };

class TListView : public TControl {
 public:
  explicit TListView(TControl* parent);
  ~TListView() override;

  bool GetGridLines() const { return gridLines_; }
  void SetGridLines(bool on);
  TSortType GetSortType() const { return sortType_; }
  void SetSortType(TSortType type);
  TListItem* GetSelected() const;
  void SetSelected(TListItem* item);

  TListColumns* const Columns{&columns_};
  TListItems* const Items{&items_};
  Property<&TListView::GetGridLines, &TListView::SetGridLines> GridLines{this};
  // stText: the rows stay in ascending Russian collation of their captions (equal ones in the
  // order they came), also when a caption changes.
  Property<&TListView::GetSortType, &TListView::SetSortType> SortType{this};
  // The selected row, none when no row is; setting it also makes it the current row and
  // scrolls it into view, and runs no event.
  Property<&TListView::GetSelected, &TListView::SetSelected> Selected{this};

  // Internal to the layer: the items and columns tell the view what changed.
  void ColumnChanged(int index);
  void RowChanged(int index);
  void RowsAdded();
  void RowsCleared();
  QTableView* View() const { return view_; }

 private:
  class Model;
  void KeepMinimumWidth(int column, int width);
  void Sort();
  TListColumns columns_;
  TListItems items_;
  std::unique_ptr<Model> model_;
  QTableView* view_;
  bool gridLines_ = false;
  TSortType sortType_ = stNone;
};

}  // namespace ui
