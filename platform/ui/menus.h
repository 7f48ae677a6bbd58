// Menus: items with captions, pictures of the menu's image list, shortcuts and click events;
// the popup menu that shows them at a point of the screen, and the main menu, the bar at the
// top of a form. The caption "-" makes a separator.
#pragma once

#include <memory>
#include <vector>

#include "comctrls.h"
#include "controls.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace ui {

class TMenuItem;

// What the items of a menu share: the image list of their pictures and where the top items go.
class TMenu {
 public:
  TMenu() = default;
  TMenu(const TMenu&) = delete;
  TMenu& operator=(const TMenu&) = delete;
  virtual ~TMenu() = default;

  TImageList* GetImages() const { return images_; }
  void SetImages(TImageList* images);
  Property<&TMenu::GetImages, &TMenu::SetImages> Images{this};

  // Internal to the layer: the widget that shows the top items, and the parent of submenus.
  virtual QWidget* Container() const = 0;

 protected:
  virtual TMenuItem& Root() = 0;

 private:
  TImageList* images_ = nullptr;
};

class TMenuItem {
 public:
  // Internal to the layer: items are made by Add of their parent; the root item of a menu
  // (no container) shows its children in the menu itself.
  TMenuItem(TMenu& menu, QWidget* container);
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
  rtl::AnsiString GetShortCut() const { return shortCut_; }
  void SetShortCut(const rtl::AnsiString& keys);

  Property<&TMenuItem::GetCount> Count{this};
  IndexedProperty<&TMenuItem::GetItem, nullptr> Items{this};
  Property<&TMenuItem::GetCaption, &TMenuItem::SetCaption> Caption{this};
  // A picture of the menu's Images; -1: none.
  Property<&TMenuItem::GetImageIndex, &TMenuItem::SetImageIndex> ImageIndex{this};
  // The keys that choose the item while its form is active, as "Ctrl+O"; empty: none.
  Property<&TMenuItem::GetShortCut, &TMenuItem::SetShortCut> ShortCut{this};

  // Runs OnClick, as choosing the item does.
  void Click();
  TNotifyEvent OnClick;

  void UpdatePicture();
  QAction* Action() const { return action_; }

 private:
  QWidget* ChildMenu();
  TMenu& menu_;
  QAction* action_ = nullptr;   // none for the root
  QMenu* childMenu_ = nullptr;  // the menu of the children, made for the first one
  std::vector<std::unique_ptr<TMenuItem>> items_;
  rtl::AnsiString caption_;
  rtl::AnsiString shortCut_;
  int imageIndex_ = -1;
};

class TPopupMenu : public TComponent, public TMenu {
  std::unique_ptr<QMenu> qmenu_;  // before the items, which live in it
  TMenuItem root_;

 public:
  TPopupMenu();
  ~TPopupMenu() override;

  bool GetAutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool on) { autoPopup_ = on; }

  // The items of the menu.
  TMenuItem* const Items{&root_};
  // Whether the control that owns the menu shows it by itself (a right click).
  Property<&TPopupMenu::GetAutoPopup, &TPopupMenu::SetAutoPopup> AutoPopup{this};

  // Opens the menu at the screen point and returns; a choice runs the item's OnClick.
  void Popup(int x, int y);
  bool Showing() const;
  void CloseMenu();

  QMenu* Menu() const { return qmenu_.get(); }
  QWidget* Container() const override;

 protected:
  TMenuItem& Root() override { return root_; }

 private:
  bool autoPopup_ = true;
};

// The menu bar of a form: its items are the bar's entries, their children the menus that
// open from them. Made first by its form (Add<TMainMenu>()), it takes the form's top edge
// before every other control aligned there.
class TMainMenu : public TControl, public TMenu {
  TMenuItem root_;

 public:
  explicit TMainMenu(TControl* parent);
  ~TMainMenu() override;

  // The entries of the bar.
  TMenuItem* const Items{&root_};

  QWidget* Container() const override { return Widget(); }

 protected:
  TMenuItem& Root() override { return root_; }
  // Its height follows its entries.
  bool HandleEvent(QObject* target, QEvent* event) override;
};

}  // namespace ui
