// The image list, the tree view with per-node data, the track bar and the date picker.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bitmap.h"
#include "controls.h"
#include "rtl/clock.h"

class QDateEdit;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class TImageList : public TComponent {
 public:
  // Returns the index of the added picture.
  int Add(const TBitmap& picture);
  int Count() const { return int(pictures_.size()); }
  // An empty bitmap for an index that is not in the list.
  TBitmap Get(int index) const;

 private:
  std::vector<TBitmap> pictures_;
};

class TTreeView;

class TTreeNode {
 public:
  TTreeNode(TTreeView& tree, QTreeWidgetItem* item) : tree_(tree), item_(item) {}
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  rtl::AnsiString GetText() const;
  void SetText(const rtl::AnsiString& text);
  int GetData() const { return data_; }
  void SetData(int data) { data_ = data; }
  int GetImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  int GetSelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int index);
  TTreeNode* GetParent() const;
  int GetCount() const;
  TTreeNode* GetItem(int index) const;
  bool GetExpanded() const;
  void SetExpanded(bool expanded);

  Property<&TTreeNode::GetText, &TTreeNode::SetText> Text{this};
  // What the program keeps with the node, an integer (a marker, an index).
  Property<&TTreeNode::GetData, &TTreeNode::SetData> Data{this};
  // Pictures of the tree's image list; -1: none. SelectedIndex is shown while selected.
  Property<&TTreeNode::GetImageIndex, &TTreeNode::SetImageIndex> ImageIndex{this};
  Property<&TTreeNode::GetSelectedIndex, &TTreeNode::SetSelectedIndex> SelectedIndex{this};
  // None for a top-level node.
  Property<&TTreeNode::GetParent> Parent{this};
  Property<&TTreeNode::GetCount> Count{this};
  IndexedProperty<&TTreeNode::GetItem, nullptr> Item{this};
  Property<&TTreeNode::GetExpanded, &TTreeNode::SetExpanded> Expanded{this};

  QTreeWidgetItem* QtItem() const { return item_; }
  void UpdateIcon();

 private:
  TTreeView& tree_;
  QTreeWidgetItem* item_;
  int data_ = 0;
  int imageIndex_ = -1;
  int selectedIndex_ = -1;
};

class TTreeNodes {
 public:
  explicit TTreeNodes(TTreeView& tree);
  ~TTreeNodes();
  TTreeNodes(const TTreeNodes&) = delete;
  TTreeNodes& operator=(const TTreeNodes&) = delete;

  // The first sibling of sibling (none: the first top-level node).
  TTreeNode* AddFirst(TTreeNode* sibling, const rtl::AnsiString& text);
  // The last sibling of sibling (none: the last top-level node).
  TTreeNode* Add(TTreeNode* sibling, const rtl::AnsiString& text);
  // The last child of parent (none: the last top-level node).
  TTreeNode* AddChild(TTreeNode* parent, const rtl::AnsiString& text);
  TTreeNode* AddChildObject(TTreeNode* parent, const rtl::AnsiString& text, int data);
  void Clear();

  int GetCount() const;
  // Every node, parents before their children, in the order shown. A walk by ascending index
  // goes on from the node it reached last, so it takes linear time as a whole.
  TTreeNode* GetItem(int index) const;
  Property<&TTreeNodes::GetCount> Count{this};
  IndexedProperty<&TTreeNodes::GetItem, nullptr> Item{this};

  TTreeNode* NodeOf(QTreeWidgetItem* item) const;

 private:
  TTreeNode* Adopt(QTreeWidgetItem* item, const rtl::AnsiString& text);
  TTreeView& tree_;
  std::vector<std::unique_ptr<TTreeNode>> nodes_;
  // Where the last GetItem stopped; any change of the tree forgets it.
  struct Walk;
  mutable std::unique_ptr<Walk> walk_;
};

// Read-only: node texts are not edited in place.
class TTreeView : public TControl {
 public:
  explicit TTreeView(TControl* parent);
  ~TTreeView() override;

  TTreeNode* GetSelected() const;
  void SetSelected(TTreeNode* node);
  TImageList* GetImages() const { return images_; }
  void SetImages(TImageList* images);

  TTreeNodes* const Items{&nodes_};
  // None when nothing is selected. Setting it runs no event.
  Property<&TTreeView::GetSelected, &TTreeView::SetSelected> Selected{this};
  Property<&TTreeView::GetImages, &TTreeView::SetImages> Images{this};

  QTreeWidget* Tree() const { return tree_; }

 private:
  TTreeNodes nodes_;
  QTreeWidget* tree_;
  TImageList* images_ = nullptr;
};

enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };

// A horizontal track bar. Position stays within Min .. Max; OnChange runs whenever it changes,
// by the user or by the program (also when a new Min or Max moves it).
class TTrackBar : public TControl {
 public:
  explicit TTrackBar(TControl* parent);

  int GetMin() const;
  void SetMin(int min);
  int GetMax() const;
  void SetMax(int max);
  int GetPosition() const;
  void SetPosition(int position);
  TTickMark GetTickMarks() const { return tickMarks_; }
  void SetTickMarks(TTickMark marks);

  Property<&TTrackBar::GetMin, &TTrackBar::SetMin> Min{this};
  Property<&TTrackBar::GetMax, &TTrackBar::SetMax> Max{this};
  Property<&TTrackBar::GetPosition, &TTrackBar::SetPosition> Position{this};
  Property<&TTrackBar::GetTickMarks, &TTrackBar::SetTickMarks> TickMarks{this};

  TNotifyEvent OnChange;

 private:
  QSlider* slider_;
  TTickMark tickMarks_ = tmBottomRight;
};

// A date shown as "dd.mm.yyyy", typed or chosen from a calendar that drops down.
class TDateTimePicker : public TControl {
 public:
  explicit TDateTimePicker(TControl* parent);

  rtl::TDateTime GetDateTime() const;
  void SetDateTime(const rtl::TDateTime& moment);

  // The day shown and the time of day it was given with; the user changes the day only.
  Property<&TDateTimePicker::GetDateTime, &TDateTimePicker::SetDateTime> DateTime{this};

 private:
  QDateEdit* edit_;
  rtl::TDateTime time_;  // the time of day of the last DateTime set
};

}  // namespace ui
