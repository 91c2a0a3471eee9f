// Menus: items with captions, tags, enabled state and click events, and the popup menu that
// a control shows on a right click or the context-menu key.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/gui/ShiftState.h"
#include "toolkit/rtl/Component.h"
#include "toolkit/rtl/Exceptions.h"

namespace tk {

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A key with modifiers, as menus show it: the virtual-key code plus modifier bits.
using TShortCut = Word;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;
TShortCut ShortCut(Word Key, TShiftState Shift);

// A caption of exactly "-" makes an item a separator line.
inline constexpr const char16_t* cLineCaption = u"-";

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner = nullptr);
  ~TMenuItem() override;

  const UnicodeString& getCaption() const { return fCaption; }
  void setCaption(const UnicodeString& Value) { fCaption = Value; }
  bool getEnabled() const { return fEnabled; }
  void setEnabled(bool Value) { fEnabled = Value; }
  bool getVisible() const { return fVisible; }
  void setVisible(bool Value) { fVisible = Value; }
  bool getChecked() const { return fChecked; }
  void setChecked(bool Value) { fChecked = Value; }
  bool getRadioItem() const { return fRadioItem; }
  void setRadioItem(bool Value) { fRadioItem = Value; }
  bool getDefault() const { return fDefault; }
  void setDefault(bool Value) { fDefault = Value; }
  TShortCut getShortCut() const { return fShortCut; }
  void setShortCut(TShortCut Value) { fShortCut = Value; }
  const UnicodeString& getHint() const { return fHint; }
  void setHint(const UnicodeString& Value) { fHint = Value; }
  bool IsLine() const { return fCaption == cLineCaption; }

  // Sub-items. An item owns the items added to it and deletes them with itself.
  Integer getCount() const { return Integer(fItems.size()); }
  TMenuItem* getItems(Integer Index) const;
  TMenuItem* getParent() const { return fParent; }
  Integer IndexOf(const TMenuItem* Item) const;
  void Add(TMenuItem* Item);
  void Insert(Integer Index, TMenuItem* Item);
  // Takes an item out without deleting it.
  void Remove(TMenuItem* Item);
  // Deletes the item at Index.
  void Delete(Integer Index);
  void Clear();

  // What choosing the item does: fires OnClick with the item as Sender.
  virtual void Click();

  TNotifyEvent OnClick;

 private:
  UnicodeString fCaption;
  UnicodeString fHint;
  bool fEnabled = true;
  bool fVisible = true;
  bool fChecked = false;
  bool fRadioItem = false;
  bool fDefault = false;
  TShortCut fShortCut = scNone;
  TMenuItem* fParent = nullptr;
  std::vector<TMenuItem*> fItems;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* AOwner = nullptr);
  ~TPopupMenu() override;

  TMenuItem* getItems() const { return fItems.get(); }
  bool getAutoPopup() const { return fAutoPopup; }
  void setAutoPopup(bool Value) { fAutoPopup = Value; }
  // The component whose right click or context key opened the menu last.
  TComponent* getPopupComponent() const { return fPopupComponent; }
  void setPopupComponent(TComponent* Value);
  Integer getPopupX() const { return fPopupX; }
  Integer getPopupY() const { return fPopupY; }

  // Shows the menu at a screen position and waits for the choice: OnPopup fires first (with
  // the menu as Sender), then the chosen item's Click, if the user chose one and it is still in
  // the menu (OnPopup may rebuild the items).
  virtual void Popup(Integer X, Integer Y);

  TNotifyEvent OnPopup;

 protected:
  virtual void DoPopup(TObject* Sender);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::unique_ptr<TMenuItem> fItems;
  TComponent* fPopupComponent = nullptr;
  bool fAutoPopup = true;
  Integer fPopupX = 0;
  Integer fPopupY = 0;
};

// What a backend offers: showing a popup menu and returning the item the user chose (an enabled,
// visible item that is not a line and has no sub-items), or nullptr when the menu was dismissed.
class IMenuService {
 public:
  virtual ~IMenuService() = default;
  virtual TMenuItem* TrackPopupMenu(TPopupMenu& Menu, Integer X, Integer Y) = 0;
};

// The installed backend's menus (toolkit/gui/Backend.h).
IMenuService& MenuService();

// The caption without its access-key marks: "Cu&t" gives "Cut", "&&" gives "&".
UnicodeString StripHotkey(const UnicodeString& Caption);

}  // namespace tk
