// The clipboard: the selection copied as plain text (style codes kept unless the options say
// otherwise, column blocks with their marker format), cut, and pasted back; the edit messages.
#include "core/StyleCodes.h"
#include "editor/Vexapad.h"
#include "toolkit/gui/Clipboard.h"

namespace vp {

namespace {
constexpr char ColumnBlockMark = 2;
}  // namespace

Word TVexapad::ColumnBlockFormat() {
  static const Word format = RegisterClipboardFormat(u"Borland IDE Block Type");
  return format;
}

void TVexapad::CopyToClipboard() {
  if (fSelLen == 0 && !fBlockSelection) return;
  UnicodeString text = getSelText();
  if (!fBlockSelection && fOptions.contains(vpoPlainClipboard)) text = StripCodes(text);
  TClipboard& clipboard = *Clipboard();
  clipboard.Open();  // raises when another program holds it
  try {
    clipboard.setAsText(text);
    if (fBlockSelection) clipboard.SetBuffer(ColumnBlockFormat(), &ColumnBlockMark, 1);
  } catch (...) {
    clipboard.Close();
    throw;
  }
  clipboard.Close();
}

void TVexapad::CutToClipboard() {
  // A copy that fails raises here, before anything is deleted.
  CopyToClipboard();
  setSelText(UnicodeString());
}

void TVexapad::PasteFromClipboard() {
  // Everything is read first, so that a clipboard that cannot be opened changes nothing.
  TClipboard& clipboard = *Clipboard();
  bool hasText = false;
  bool block = false;
  UnicodeString text;
  clipboard.Open();
  try {
    hasText = clipboard.HasFormat(CF_UNICODETEXT);
    if (hasText) text = clipboard.getAsText();
    if (hasText && fOptions.contains(vpoBlockSelection) && clipboard.HasFormat(ColumnBlockFormat())) {
      const auto mark = clipboard.GetAsBytes(ColumnBlockFormat());
      block = !mark || mark->empty() || (*mark)[0] == ColumnBlockMark;
    }
  } catch (...) {
    clipboard.Close();
    throw;
  }
  clipboard.Close();

  TVexaNavigator* nav1 = nullptr;
  TVexaNavigator* nav2 = nullptr;
  TPoint cols{};
  const bool keep = fOptions.contains(vpoNoOverwriteBlocks);
  if (keep) PrepareKeepBlock(nav1, nav2, cols);
  TLifeToken life = LifeToken();
  try {
    if (hasText) {
      // The paste is an undo step of its own.
      fUndoBreak = true;
      if (block)
        InsertBlock(text);
      else
        setSelText(text);
      if (!life.Alive()) return;
      fUndoBreak = true;
    }
  } catch (...) {
    if (keep && life.Alive()) EndKeepBlock(nav1, nav2, cols);
    throw;
  }
  if (keep) EndKeepBlock(nav1, nav2, cols);
}

// The edit messages act for the user: a control the user may not change ignores those that
// would change it.
void TVexapad::WMCut(TMessage&) {
  if (fReadOnly || fDisplayOnly) return;
  TLifeToken life = LifeToken();
  CutToClipboard();
  if (life.Alive()) ScrollInView();
}

void TVexapad::WMCopy(TMessage&) { CopyToClipboard(); }

void TVexapad::WMPaste(TMessage&) {
  if (fReadOnly || fDisplayOnly) return;
  TLifeToken life = LifeToken();
  PasteFromClipboard();
  if (life.Alive()) ScrollInView();
}

void TVexapad::WMUndo(TMessage&) {
  if (fReadOnly || fDisplayOnly) return;
  Undo();
}

}  // namespace vp
