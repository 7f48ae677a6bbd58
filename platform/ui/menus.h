// Menus: items with captions, pictures of the menu's image list and click events, and the
// popup menu that shows them at a point of the screen. The caption "-" makes a separator.
#pragma once

#include <memory>
#include <vector>

#include "comctrls.h"
#include "controls.h"

class QAction;
class QMenu;

namespace ui {

class TPopupMenu;

class TMenuItem {
 public:
  // Internal to the layer: items are made by Add of their parent; the root item of a menu
  // (no parent menu) shows its children in the menu itself.
  TMenuItem(TPopupMenu& menu, QMenu* parentMenu);
  ~TMenuItem();
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  // A new last child of this item.
  TMenuItem* Add();
  int GetCount() const { return int(items_.size()); }
  // rtl::EListError for an index outside the children.
  TMenuItem* GetItem(int index) const;

  rtl::AnsiString GetCaption() const { return caption_; }
  void SetCaption(const rtl::AnsiString& caption);
  int GetImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);

  Property<&TMenuItem::GetCount> Count{this};
  IndexedProperty<&TMenuItem::GetItem, nullptr> Items{this};
  Property<&TMenuItem::GetCaption, &TMenuItem::SetCaption> Caption{this};
  // A picture of the menu's Images; -1: none.
  Property<&TMenuItem::GetImageIndex, &TMenuItem::SetImageIndex> ImageIndex{this};

  // Runs OnClick, as choosing the item does.
  void Click();
  TNotifyEvent OnClick;

  void UpdatePicture();
  QAction* Action() const { return action_; }

 private:
  QMenu* ChildMenu();
  TPopupMenu& menu_;
  QAction* action_ = nullptr;   // none for the root
  QMenu* childMenu_ = nullptr;  // the menu of the children, made for the first one
  std::vector<std::unique_ptr<TMenuItem>> items_;
  rtl::AnsiString caption_;
  int imageIndex_ = -1;
};

class TPopupMenu : public TComponent {
  std::unique_ptr<QMenu> qmenu_;  // before the items, which live in it
  TMenuItem root_;

 public:
  TPopupMenu();
  ~TPopupMenu() override;

  TImageList* GetImages() const { return images_; }
  void SetImages(TImageList* images);
  bool GetAutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool on) { autoPopup_ = on; }

  // The items of the menu.
  TMenuItem* const Items{&root_};
  Property<&TPopupMenu::GetImages, &TPopupMenu::SetImages> Images{this};
  // Whether the control that owns the menu shows it by itself (a right click).
  Property<&TPopupMenu::GetAutoPopup, &TPopupMenu::SetAutoPopup> AutoPopup{this};

  // Opens the menu at the screen point and returns; a choice runs the item's OnClick.
  void Popup(int x, int y);
  bool Showing() const;
  void CloseMenu();

  QMenu* Menu() const { return qmenu_.get(); }

 private:
  TImageList* images_ = nullptr;
  bool autoPopup_ = true;
};

}  // namespace ui
