/*
 * Keeps one caret record, gCaret, and lets callers create, move, show, hide and destroy it. The
 * calls that change a live caret update the record first and then tell the owner window's peer,
 * which can read the new state through CaretState. A caret starts with one hide outstanding, so
 * CreateCaret must be followed by one ShowCaret before it is visible.
 */
#include "toolkit/gui/Caret.h"

#include "toolkit/gui/SystemSettings.h"
#include "toolkit/gui/Window.h"

namespace tk {

namespace {
TCaretState gCaret;

void changed() {
  if (TWindow* w = FindWindowObject(gCaret.Owner)) {
    if (IWindowPeer* p = w->getPeer()) p->CaretChanged();
  }
}

bool owns(HWND Window) { return gCaret.Exists && (Window == 0 || Window == gCaret.Owner); }
}  // namespace

bool CreateCaret(HWND Window, Integer, Integer Width, Integer Height) {
  if (!IsWindow(Window)) return false;
  if (gCaret.Exists) DestroyCaret();
  gCaret.Exists = true;
  gCaret.Owner = Window;
  gCaret.Width = Width > 0 ? Width : 1;
  gCaret.Height = Height > 0 ? Height : 1;
  gCaret.Pos = {};
  gCaret.HideCount = 1;
  changed();
  return true;
}

bool DestroyCaret() {
  if (!gCaret.Exists) return false;
  HWND owner = gCaret.Owner;
  // The record is emptied before the peer is told, so the owner's handle has to be saved first.
  gCaret = TCaretState();
  if (TWindow* w = FindWindowObject(owner)) {
    if (IWindowPeer* p = w->getPeer()) p->CaretChanged();
  }
  return true;
}

bool ShowCaret(HWND Window) {
  // The count never drops below 0, so a surplus show fails instead of cancelling a later hide.
  if (!owns(Window) || gCaret.HideCount == 0) return false;
  --gCaret.HideCount;
  changed();
  return true;
}

bool HideCaret(HWND Window) {
  if (!owns(Window)) return false;
  ++gCaret.HideCount;
  changed();
  return true;
}

bool SetCaretPos(Integer X, Integer Y) {
  if (!gCaret.Exists) return false;
  gCaret.Pos = {X, Y};
  changed();
  return true;
}

bool GetCaretPos(TPoint& P) {
  P = gCaret.Exists ? gCaret.Pos : TPoint{};
  return gCaret.Exists;
}

Cardinal GetCaretBlinkTime() { return SystemSettings().CaretBlinkTime; }

const TCaretState& CaretState() { return gCaret; }

void CaretOwnerDestroyed(HWND Window) {
  // The peer is not notified here, since its window is going away.
  if (gCaret.Exists && gCaret.Owner == Window) gCaret = TCaretState();
}

}  // namespace tk
