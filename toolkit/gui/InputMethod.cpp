/*
 * Stores composition position and font in the window they belong to, then tells that window's peer
 * to pick them up. A context is simply the window handle under another type, so it holds no state
 * of its own. Composition start and end go as messages to the focus window, while committed text
 * takes the ordinary character input path.
 */
#include "toolkit/gui/InputMethod.h"

#include "toolkit/gui/Font.h"
#include "toolkit/gui/Window.h"

namespace tk {

namespace {
bool gAvailable = true;

TWindow* contextWindow(HIMC Context) {
  // Switching the input method off also disables contexts handed out earlier, since each use is
  // looked up again.
  return gAvailable ? FindWindowObject(HWND(Context)) : nullptr;
}

void changed(TWindow& w) {
  // A window without a peer keeps the new state in its Composition() and nobody is notified.
  if (IWindowPeer* p = w.getPeer()) p->InputMethodChanged();
}
}  // namespace

TLogFont LogFontOf(const TFont& Font) {
  TLogFont lf;
  lf.lfHeight = Font.getHeight();
  TFontStyles style = Font.getStyle();
  // Only two weights arise, 700 for bold and 400 for the rest, as TFontStyles knows bold only as a
  // flag.
  lf.lfWeight = style.contains(fsBold) ? 700 : 400;
  lf.lfItalic = style.contains(fsItalic) ? 1 : 0;
  lf.lfUnderline = style.contains(fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = style.contains(fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = Byte(Font.getCharset());
  lf.lfFaceName = Font.getName();
  return lf;
}

bool InputMethodAvailable() { return gAvailable; }
void SetInputMethodAvailable(bool Available) { gAvailable = Available; }

HIMC ImmGetContext(HWND Window) { return gAvailable && IsWindow(Window) ? HIMC(Window) : 0; }

// Contexts own nothing, so there is nothing to free; the result only tells whether the context was
// non-null.
bool ImmReleaseContext(HWND, HIMC Context) { return Context != 0; }

bool ImmSetCompositionWindow(HIMC Context, const TCompositionForm& Form) {
  TWindow* w = contextWindow(Context);
  if (w == nullptr) return false;
  TCompositionState& c = w->Composition();
  // CFS_DEFAULT gives the placement back to the input method; the position is still stored but
  // marked as not set.
  c.HasPosition = Form.dwStyle != CFS_DEFAULT;
  c.Position = Form.ptCurrentPos;
  changed(*w);
  return true;
}

bool ImmSetCompositionFont(HIMC Context, const TLogFont& Font) {
  TWindow* w = contextWindow(Context);
  if (w == nullptr) return false;
  TCompositionState& c = w->Composition();
  c.HasFont = true;
  c.FontName = Font.lfFaceName;
  c.FontHeight = Font.lfHeight;
  changed(*w);
  return true;
}

void CompositionStartInput() {
  if (HWND h = GetFocus()) SendMessage(h, WM_IME_STARTCOMPOSITION, 0, 0);
}

void CompositionCommitInput(const UnicodeString& Text) { CharInput(Text); }

void CompositionEndInput() {
  if (HWND h = GetFocus()) SendMessage(h, WM_IME_ENDCOMPOSITION, 0, 0);
}

}  // namespace tk
