// Scripted popup menus: a test says which item the next popup chooses (by tag, by caption or
// by a function) and reads back what the menu showed.
#pragma once

#include <functional>

#include "toolkit/gui/Menus.h"

namespace tk::headless {

// What a popup showed, for tests: one line per item of the top level.
struct TShownMenuItem {
  UnicodeString Caption;
  NativeInt Tag = 0;
  bool Enabled = true;
  bool Visible = true;
  bool Checked = false;
};

struct TShownPopup {
  Integer X = 0;
  Integer Y = 0;
  std::vector<TShownMenuItem> Items;
};

class THeadlessMenus : public IMenuService {
 public:
  using TChooser = std::function<TMenuItem*(TPopupMenu& Menu)>;

  TMenuItem* TrackPopupMenu(TPopupMenu& Menu, Integer X, Integer Y) override;

  // The next popup chooses by this function; without one it is dismissed.
  void ChooseNext(TChooser Chooser) { fNext = std::move(Chooser); }
  void ChooseNextByTag(NativeInt Tag);
  void ChooseNextByCaption(const UnicodeString& Caption);  // compared without access-key marks

  const std::vector<TShownPopup>& getShown() const { return fShown; }
  void ClearShown() { fShown.clear(); }

 private:
  TChooser fNext;
  std::vector<TShownPopup> fShown;
};

THeadlessMenus* HeadlessMenus();

}  // namespace tk::headless
