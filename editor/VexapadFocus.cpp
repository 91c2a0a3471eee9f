// Focus, dialog codes and the input method: the caret and the selection follow the focus, and
// a composition stands at the caret in the control's font. Also the message table of the edit
// messages, characters and composition.
#include "editor/Vexapad.h"
#include "toolkit/gui/Caret.h"
#include "toolkit/gui/InputMethod.h"

namespace vp {

bool TVexapad::DispatchUndoClipboardFocus(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CUT: WMCut(Message); return true;
    case WM_COPY: WMCopy(Message); return true;
    case WM_PASTE: WMPaste(Message); return true;
    case WM_UNDO: WMUndo(Message); return true;
    case WM_CHAR: WMChar(Message); return true;
    case WM_IME_STARTCOMPOSITION: WMImeStartComposition(Message); return true;
    case WM_IME_ENDCOMPOSITION: WMIMEEndComp(Message); return true;
    default: return false;
  }
}

void TVexapad::WMGetDlgCode(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
  if (fWantTabs && !fDisplayOnly) Message.Result |= DLGC_WANTTAB;
}

void TVexapad::WMSetFocus(TMessage& Message) {
  TLifeToken life = LifeToken();
  TCustomControl::Dispatch(Message);
  if (!life.Alive()) return;
  fFocused = true;
  if (!fDisplayOnly) CreateCaretNow(fLayout.LineHeight);
  if (fHideSelection && (fSelLen != 0 || fBlockSelection) && fLockedCount == 0) RepaintSelection();
}

void TVexapad::WMKillFocus(TMessage& Message) {
  TLifeToken life = LifeToken();
  TCustomControl::Dispatch(Message);
  if (!life.Alive()) return;
  fFocused = false;
  if (!fDisplayOnly) DestroyCaretNow();
  if (fHideSelection && (fSelLen != 0 || fBlockSelection) && fLockedCount == 0) RepaintSelection();
}

// --- Input method ------------------------------------------------------------------------------

void TVexapad::SetCompositionWindow(bool SetPos, bool SetFont) {
  if (!HandleAllocated()) return;
  const HWND window = getHandle();
  const HIMC context = ImmGetContext(window);
  if (context == 0) return;  // no input method: the system places it
  if (SetFont) ImmSetCompositionFont(context, LogFontOf(*getFont()));
  if (SetPos) {
    TCompositionForm form;
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = {fCaretX, fCaretY};
    ImmSetCompositionWindow(context, form);
  }
  ImmReleaseContext(window, context);
}

void TVexapad::WMChar(TMessage& Message) {
  TLifeToken life = LifeToken();
  // The inherited handling types the character (KeyPress).
  TCustomControl::Dispatch(Message);
  if (life.Alive() && fInComposition) SetCompositionWindow(true, false);
}

void TVexapad::WMImeStartComposition(TMessage& Message) {
  TLifeToken life = LifeToken();
  fInComposition = true;
  TCustomControl::Dispatch(Message);
  if (life.Alive()) SetCompositionWindow(true, true);
}

void TVexapad::WMIMEEndComp(TMessage& Message) {
  fInComposition = false;
  TCustomControl::Dispatch(Message);
}

}  // namespace vp
