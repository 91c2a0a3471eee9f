/*
 * Menu items form a tree in which each parent deletes its children, and Insert and Remove keep the
 * child list and fParent in step. A popup menu owns an invisible root item; Popup lets the handler
 * prepare the menu, has the menu service track it, then clicks the chosen item if it still exists.
 * Shortcuts and captions have small helpers of their own.
 */
#include "toolkit/gui/Menus.h"

#include <algorithm>

namespace tk {

TShortCut ShortCut(Word Key, TShiftState Shift) {
  // Bits above the low byte would mix with the modifier flags added below.
  if ((Key & 0xFF00) != 0) return scNone;
  TShortCut r = Key;
  if (Shift.contains(ssShift)) r |= scShift;
  if (Shift.contains(ssCtrl)) r |= scCtrl;
  if (Shift.contains(ssAlt)) r |= scAlt;
  return r;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  Destroying();
  // Children go first, while this item is still whole; then it leaves its parent's list, so no
  // dangling pointer stays there.
  Clear();
  if (fParent != nullptr) fParent->Remove(this);
}

TMenuItem* TMenuItem::getItems(Integer Index) const {
  if (Index < 0 || Index >= getCount()) RaiseListIndexError();
  return fItems[std::size_t(Index)];
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(fItems.begin(), fItems.end(), Item);
  return it == fItems.end() ? -1 : Integer(it - fItems.begin());
}

void TMenuItem::Add(TMenuItem* Item) { Insert(getCount(), Item); }

void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (Item == nullptr) return;
  if (Index < 0 || Index > getCount()) RaiseListIndexError();
  // An item is in one menu at a time; an ancestor cannot become a child.
  for (TMenuItem* p = this; p != nullptr; p = p->fParent) {
    // Starts at this item itself, so inserting an item into itself is refused as well as a cycle
    // through an ancestor.
    if (p == Item) throw EInvalidOperation("Menu item inserted twice");
  }
  if (Item->fParent == this) throw EInvalidOperation("Menu item inserted twice");
  // Reached only after every check, so a refused insertion leaves the item in its old menu. The
  // old parent is a different item, so Index stays valid.
  if (Item->fParent != nullptr) Item->fParent->Remove(Item);
  fItems.insert(fItems.begin() + Index, Item);
  Item->fParent = this;
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(fItems.begin(), fItems.end(), Item);
  if (it == fItems.end()) return;
  fItems.erase(it);
  Item->fParent = nullptr;
}

void TMenuItem::Delete(Integer Index) {
  TMenuItem* item = getItems(Index);
  // Unlinking clears fParent, so the item's destructor does not search this list again.
  Remove(item);
  delete item;
}

// Deletes from the end, so no remaining items have to shift; each child clears its own subtree in
// its destructor.
void TMenuItem::Clear() {
  while (!fItems.empty()) Delete(getCount() - 1);
}

void TMenuItem::Click() {
  if (fEnabled && OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), fItems(std::make_unique<TMenuItem>()) {}

TPopupMenu::~TPopupMenu() { Destroying(); }

void TPopupMenu::setPopupComponent(TComponent* Value) {
  if (fPopupComponent == Value) return;
  // Ends the old registration before the new one, so this menu hears only of the component it
  // currently points to.
  if (fPopupComponent != nullptr) fPopupComponent->RemoveFreeNotification(this);
  fPopupComponent = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Without this, the pointer would dangle after the component's destruction and the next
  // setPopupComponent would call into it.
  if (Operation == opRemove && AComponent == fPopupComponent) fPopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender) {
  if (OnPopup) OnPopup(Sender);
}

namespace {
// Whether Item is still somewhere below Root: a handler may have deleted it meanwhile.
bool contains(const TMenuItem* Root, const TMenuItem* Item) {
  // Walks the live tree and only compares addresses; Item is never dereferenced, as it may already
  // be deleted.
  for (Integer i = 0; i < Root->getCount(); ++i) {
    const TMenuItem* child = Root->getItems(i);
    if (child == Item || contains(child, Item)) return true;
  }
  return false;
}
}  // namespace

void TPopupMenu::Popup(Integer X, Integer Y) {
  fPopupX = X;
  fPopupY = Y;
  // Runs before tracking, so an OnPopup handler can still add, remove or disable items, and can
  // read the position stored above.
  DoPopup(this);
  TMenuItem* chosen = MenuService().TrackPopupMenu(*this, X, Y);
  if (chosen != nullptr && contains(fItems.get(), chosen)) chosen->Click();
}

UnicodeString StripHotkey(const UnicodeString& Caption) {
  UnicodeString r;
  r.reserve(Caption.size());
  for (std::size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == u'&') {
      // A doubled '&' stands for a literal one and a single '&' is dropped, even at the end: "Save
      // && E&xit" becomes "Save & Exit".
      if (i + 1 < Caption.size() && Caption[i + 1] == u'&') {
        r.push_back(u'&');
        ++i;
      }
      continue;
    }
    r.push_back(Caption[i]);
  }
  return r;
}

}  // namespace tk
