/*
 * Builds menus as a tree of TMenuItem objects over Qt. Each item except a root holds a QAction
 * added to its parent's container, and gets its own submenu QMenu only when its first child is
 * added. A root item has no action and puts its children straight into the menu's Container, the
 * popup QMenu or the QMenuBar. Setters store the value and then push it to the action when there
 * is one. Pictures come from the menu's image list, and UpdatePicture walks the whole subtree, so
 * a new list reaches every item from the root.
 */
#include "menus.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

#include "dispatcher.h"
#include "qtext.h"
#include "rtl/convert.h"

namespace ui {

void TMenu::SetImages(TImageList* images) {
  images_ = images;
  // Starting at the root makes every item re-read its picture from the new list, or clear it when
  // the list is null.
  Root().UpdatePicture();
}

TMenuItem::TMenuItem(TMenu& menu, QWidget* container) : menu_(menu) {
  if (!container) return;
  action_ = container->addAction(QString());
  // The action is the connection's context object, so the connection ends when Qt deletes the
  // action; choosing the entry runs OnClick through Fire.
  QObject::connect(action_, &QAction::triggered, action_, [this] { Fire(OnClick); });
}

// The actions belong to their menus, which Qt deletes with the popup menu.
TMenuItem::~TMenuItem() = default;

QWidget* TMenuItem::ChildMenu() {
  // The root's children go directly into the menu's own widget.
  if (!action_) return menu_.Container();
  if (!childMenu_) {
    // Made on demand: an item without children stays a plain entry, and its first Add turns it
    // into a submenu.
    childMenu_ = new QMenu(menu_.Container());  // deleted with the whole menu
    action_->setMenu(childMenu_);
  }
  return childMenu_;
}

TMenuItem* TMenuItem::Add() {
  // The child's container is this item's submenu, or the menu widget for the root, so its action
  // is appended as the last entry there.
  items_.push_back(std::make_unique<TMenuItem>(menu_, ChildMenu()));
  return items_.back().get();
}

TMenuItem* TMenuItem::GetItem(int index) const {
  // With 3 children, indices 0 to 2 pass and both -1 and 3 throw.
  if (index < 0 || index >= GetCount())
    throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(index) + ")");
  return items_[std::size_t(index)].get();
}

void TMenuItem::SetCaption(const rtl::AnsiString& caption) {
  caption_ = caption;
  if (!action_) return;
  // A separator shows no text, but caption_ still holds "-", so GetCaption returns it.
  const bool separator = caption == "-";
  action_->setSeparator(separator);
  action_->setText(separator ? QString() : ToQString(caption));
}

void TMenuItem::SetImageIndex(int index) {
  imageIndex_ = index;
  UpdatePicture();
}

void TMenuItem::SetShortCut(const rtl::AnsiString& keys) {
  shortCut_ = keys;
  if (!action_) return;
  // PortableText reads names such as "Ctrl+O"; an empty text gives an empty sequence, which
  // removes the shortcut.
  action_->setShortcut(QKeySequence(ToQString(keys), QKeySequence::PortableText));
  action_->setShortcutContext(Qt::WindowShortcut);
}

void TMenuItem::UpdatePicture() {
  if (action_) {
    // Without an image list, or when Get returns an empty bitmap, the icon is cleared.
    TBitmap picture = menu_.Images() ? menu_.Images()->Get(imageIndex_) : TBitmap();
    action_->setIcon(picture.Empty() ? QIcon() : QIcon(QPixmap::fromImage(picture.Image())));
  }
  for (auto& item : items_) item->UpdatePicture();
}

void TMenuItem::Click() { Fire(OnClick); }

// qmenu_ is declared before root_, so it exists when root_ is built; the null container gives the
// root no action.
TPopupMenu::TPopupMenu() : qmenu_(std::make_unique<QMenu>()), root_(*this, nullptr) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int x, int y) { qmenu_->popup(QPoint(x, y)); }

bool TPopupMenu::Showing() const { return qmenu_->isVisible(); }

void TPopupMenu::CloseMenu() { qmenu_->hide(); }

QWidget* TPopupMenu::Container() const { return qmenu_.get(); }

TMainMenu::TMainMenu(TControl* parent) : TControl(parent, new QMenuBar), root_(*this, nullptr) {
  SetHeight(Widget()->sizeHint().height());
  SetAlign(alTop);
}

TMainMenu::~TMainMenu() = default;

bool TMainMenu::HandleEvent(QObject* target, QEvent* event) {
  const QEvent::Type type = event->type();
  // Added or changed entries and a new font alter the bar's preferred height, so the height is
  // taken again from sizeHint.
  if (target == Widget() &&
      (type == QEvent::ActionAdded || type == QEvent::ActionChanged || type == QEvent::FontChange))
    SetHeight(Widget()->sizeHint().height());
  return TControl::HandleEvent(target, event);
}

}  // namespace ui
