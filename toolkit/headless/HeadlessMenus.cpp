/*
 * A popup is recorded first, then answered by a chooser that serves one popup only, and the item
 * it names is checked against the menu before it is returned. The choosers by tag and caption
 * search with the same function that does this check.
 */
#include "toolkit/headless/HeadlessMenus.h"

namespace tk::headless {

namespace {
// Depth-first search for an item a user could choose.
TMenuItem* find(TMenuItem* Root, const std::function<bool(TMenuItem*)>& Match) {
  for (Integer i = 0; i < Root->getCount(); ++i) {
    TMenuItem* item = Root->getItems(i);
    // Skipping a hidden or disabled parent also rules out everything below it.
    if (!item->getVisible() || !item->getEnabled() || item->IsLine()) continue;
    // An item with children only leads to them and is never a match itself.
    if (item->getCount() > 0) {
      if (TMenuItem* sub = find(item, Match)) return sub;
    } else if (Match(item)) {
      return item;
    }
  }
  return nullptr;
}
}  // namespace

TMenuItem* THeadlessMenus::TrackPopupMenu(TPopupMenu& Menu, Integer X, Integer Y) {
  TShownPopup shown;
  shown.X = X;
  shown.Y = Y;
  TMenuItem* root = Menu.getItems();
  for (Integer i = 0; i < root->getCount(); ++i) {
    TMenuItem* item = root->getItems(i);
    shown.Items.push_back({item->getCaption(), item->getTag(), item->getEnabled(), item->getVisible(),
                           item->getChecked()});
  }
  fShown.push_back(std::move(shown));
  TChooser chooser = std::move(fNext);
  // A moved-from std::function has no guaranteed state, so it is cleared explicitly. This happens
  // before the chooser runs, so the chooser may already set up the following popup.
  fNext = nullptr;
  if (!chooser) return nullptr;
  TMenuItem* chosen = chooser(Menu);
  // Only an item the menu shows can be chosen (a script may name one that is gone), and no
  // disabled, hidden or line item.
  if (chosen == nullptr || find(root, [chosen](TMenuItem* i) { return i == chosen; }) == nullptr) return nullptr;
  if (!chosen->getEnabled() || !chosen->getVisible() || chosen->IsLine() ||
      chosen->getCount() > 0) {
    return nullptr;
  }
  return chosen;
}

void THeadlessMenus::ChooseNextByTag(NativeInt Tag) {
  ChooseNext([Tag](TPopupMenu& m) { return find(m.getItems(), [Tag](TMenuItem* i) { return i->getTag() == Tag; }); });
}

void THeadlessMenus::ChooseNextByCaption(const UnicodeString& Caption) {
  // Both sides are stripped, so the caller may write the caption with or without its mark.
  UnicodeString wanted = StripHotkey(Caption);
  ChooseNext([wanted](TPopupMenu& m) {
    return find(m.getItems(), [&](TMenuItem* i) { return StripHotkey(i->getCaption()) == wanted; });
  });
}

THeadlessMenus* HeadlessMenus() { return dynamic_cast<THeadlessMenus*>(&MenuService()); }

}  // namespace tk::headless
