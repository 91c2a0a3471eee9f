// The built-in context menu: undo, redo, the clipboard and select all, enabled for the state
// the control is in when it opens.
#include "editor/Vexapad.h"
#include "toolkit/gui/Clipboard.h"

namespace vp {

namespace {
// A tag is stored in its menu item and read back in PopupClickHandler, which picks the command by
// it; separators carry 0, which matches no case and does nothing.
enum TPopupTag : NativeInt {
  ptUndo = 100,
  ptRedo = 101,
  ptCut = 102,
  ptCopy = 103,
  ptPaste = 104,
  ptSelectAll = 105,
};

struct TPopupItemDef {
  const char16_t* Caption;
  NativeInt Tag;
};

// The order is fixed by PopupClickHandler, which enables entries by index: 0 and 1 for undo and
// redo, 3 to 5 for cut, copy and paste. Inserting an entry means changing those numbers and the
// array size.
constexpr TPopupItemDef PopupItems[8] = {
    {u"&Undo", ptUndo}, {u"&Redo", ptRedo},   {u"-", 0},     {u"Cu&t", ptCut},
    {u"&Copy", ptCopy}, {u"&Paste", ptPaste}, {u"-", 0},     {u"&Select all", ptSelectAll},
};
}  // namespace

void TVexapad::CreatePopupMenu() {
  fInternalPopup = new TPopupMenu(this);
  // The menu and its items share one handler; it tells them apart by Sender, so opening updates
  // the enabled states and a click runs a command.
  fInternalPopup->OnPopup = [this](TObject* Sender) { PopupClickHandler(Sender); };
  for (std::size_t i = 0; i < std::size(PopupItems); ++i) {
    auto* item = new TMenuItem(nullptr);
    item->setCaption(PopupItems[i].Caption);
    item->setTag(PopupItems[i].Tag);
    item->OnClick = [this](TObject* Sender) { PopupClickHandler(Sender); };
    fInternalPopup->getItems()->Add(item);
    fInternalPopupItems[i] = item;
  }
}

TPopupMenu* TVexapad::getInternalPopup() {
  if (fInternalPopup == nullptr) CreatePopupMenu();
  return fInternalPopup;
}

void TVexapad::PopupClickHandler(TObject* Sender) {
  if (Sender == fInternalPopup) {
    const bool editable = !fReadOnly && !fDisplayOnly;
    const bool selection = fSelLen != 0 || fBlockSelection;
    // Undo and redo change the text like any edit.
    fInternalPopupItems[0]->setEnabled(CanUndo() && editable);
    fInternalPopupItems[1]->setEnabled(CanRedo() && editable);
    fInternalPopupItems[3]->setEnabled(selection && editable);
    fInternalPopupItems[4]->setEnabled(selection);
    fInternalPopupItems[5]->setEnabled(editable && Clipboard()->HasFormat(CF_UNICODETEXT));
    // Called after the built-in states are set, so the application's handler can override them.
    if (OnInternalPopup) OnInternalPopup(fInternalPopup);
    return;
  }
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (item == nullptr) return;
  // A command can change the text and run handlers that end the control, so the scroll happens
  // just while the token is alive; copying and selecting all leave the view where it is.
  TLifeToken life = LifeToken();
  bool scroll = true;
  switch (item->getTag()) {
    case ptUndo: Undo(); break;
    case ptRedo: Redo(); break;
    case ptCut: CutToClipboard(); break;
    case ptPaste: PasteFromClipboard(); break;
    case ptCopy:
      CopyToClipboard();
      scroll = false;
      break;
    case ptSelectAll:
      SelectAll();
      scroll = false;
      break;
    default: return;
  }
  if (scroll && life.Alive()) ScrollInView();
}

void TVexapad::ShowPopupMenu(Integer X, Integer Y) {
  TPopupMenu* menu = getPopupMenu();
  if (menu == nullptr) {
    // A view-only control has nothing to offer but copying, which it does not allow either.
    if (fDisplayOnly || fOptions.contains(vpoNoDefaultPopup)) return;
    menu = getInternalPopup();
  }
  const TPoint p = HandleAllocated() ? ClientToScreen({X, Y}) : TPoint{X, Y};
  menu->setPopupComponent(this);
  menu->Popup(p.X, p.Y);
}

}  // namespace vp
