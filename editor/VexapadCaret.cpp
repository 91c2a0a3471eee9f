// The caret: where it stands in client pixels, the system caret that shows it, its width, and
// the reports of caret moves and style changes that listeners and OnSelMove/OnStyleChange see.
#include <algorithm>

#include "core/ParagraphAccess.h"
#include "editor/Vexapad.h"
#include "toolkit/gui/Caret.h"

namespace vp {

namespace {
}  // namespace

// Turns the caret navigator's position into client pixels, keeps the system caret there, and
// compares position, extra columns, selection length and style with the last recorded values to
// decide what to report. UpdateCaret is the centre of this and does nothing while the control is
// locked. The column setter stores columns past the line's end in fExtraCols, which UpdateCaret
// later converts to pixels.
void TVexapad::ApplyCaretWidth() {
  // Integer division: a line height of 13 gives width 1, 16 gives 2 and 28 gives 3.
  if (fAutoCaretWidth) fCaretWidth = fLayout.LineHeight / 14 + 1;
}

Integer TVexapad::GetCaretWidth() {
  // The wide caret applies only without a selection and takes the display width at the caret
  // navigator, so it can differ at each position.
  if (fSelLen == 0 && fOverWrite && fOptions.contains(vpoWideOverwriteCaret) && DisplayLive())
    return fcp->getDisplayWidth();
  return fCaretWidth;
}

void TVexapad::CreateCaretNow(Integer Height) {
  if (!fFocused || fDisplayOnly || !HandleAllocated()) return;
  ApplyCaretWidth();
  // A negative Height asks for the default, one pixel less than the line; the call below raises
  // any result under 1 to 1.
  if (Height < 0) Height = fLayout.LineHeight - 1;
  CreateCaret(getHandle(), 0, std::max(GetCaretWidth(), Integer(1)), std::max(Height, Integer(1)));
  UpdateCaret();
  ShowCaret(getHandle());
}

void TVexapad::DestroyCaretNow() {
  // The system caret is shared between windows, so it is destroyed only while this window owns it.
  if (HandleAllocated() && CaretState().Owner == getHandle()) DestroyCaret();
}

void TVexapad::PlaceCaret() {
  if (!HandleAllocated() || CaretState().Owner != getHandle()) return;
  Integer x = fCaretX;
  // A caret past the wrap edge would stand outside the window.
  if (fLayout.WordWrap && x >= fLineWidth) x = fLineWidth - 1;
  SetCaretPos(x, fCaretY);
}

void TVexapad::UpdateCaret() { UpdateCaret(false); }

void TVexapad::UpdateCaret(bool Recreate) {
  if (fLockedCount > 0) return;
  TLifeToken life = LifeToken();
  if (DisplayLive()) {
    const Integer par = fcp->getParNumber();
    // The pixel position depends on layout, so an unformatted caret paragraph is formatted first;
    // the life token catches the control being destroyed meanwhile.
    if (!fParagraphs->getParPointers(par)->ParState.contains(vppFormatted)) {
      FormatNow(par, par, false, false);
      if (!life.Alive()) return;
    }
    Int64 x = fcp->getDisplayX();
    // The text's left edge in client pixels, negative once scrolled past the margin: margin 10 and
    // origin 30 give -20. Tab stops are measured from this edge, so a caret at x 50 passes 70 to
    // NextTabStop.
    const Int64 edge = Int64(fLayout.LeftMargin) - fLayout.LeftOrigin;
    for (Char c : fExtraCols) {
      if (c == TabChar)
        x = edge + NextTabStop(fLayout, x - edge);
      else
        x += fLayout.SpaceWidth;
    }
    fCaretX = ClampToInteger(x);
    fCaretY = ClampToInteger(Int64(fcp->getVisibleLineNumber()) * fLayout.LineHeight -
                             fLayout.TopOrigin);
    if (fFocused && !fDisplayOnly && HandleAllocated()) {
      // The wide caret's width follows the position, so it must be rebuilt on each update;
      // otherwise moving the existing caret is enough.
      if (Recreate || (fOverWrite && fOptions.contains(vpoWideOverwriteCaret))) {
        DestroyCaretNow();
        CreateCaret(getHandle(), 0, std::max(GetCaretWidth(), Integer(1)),
                    std::max(fLayout.LineHeight, Integer(1)));
        ShowCaret(getHandle());
      }
      PlaceCaret();
    }
  }

  // Reports: what moved or changed since the last report.
  ParseStartStopNow(fcp->getParNumber());
  if (!life.Alive()) return;
  const Byte style = getSelStyle();
  TvpEvents events;
  if (fcp->getPos() != fsPos || fExtraCols != fsExtraCols) {
    // The new values are recorded before any handler runs, so a nested update doesn't report the
    // same move again.
    fsPos = fcp->getPos();
    fsExtraCols = fExtraCols;
    fsPosDirty = true;
    events = events + vpeSelMove;
  }
  // A changed length alone triggers OnSelMove but adds no vpeSelMove for listeners.
  if (fSelLen != fsSelLen) {
    fsSelLen = fSelLen;
    fsSelLenDirty = true;
  }
  DoSelMove();
  if (!life.Alive()) return;
  if (style != fsStyle) {
    fsStyle = style;
    events = events + vpeStyleChange;
    if (OnStyleChange) {
      OnStyleChange(this);
      if (!life.Alive()) return;
    }
  }
  if (events.toInt() != 0) NotifyListeners(fNotifyList, events);
}

void TVexapad::DoSelMove() {
  // While the count is nonzero the dirty flags stay set, so the move is reported by a later call.
  if (fSelMoveUpdateCount != 0 || !(fsPosDirty || fsSelLenDirty)) return;
  fsPosDirty = false;
  fsSelLenDirty = false;
  if (OnSelMove) OnSelMove(this);
}

void TVexapad::setSelLine(Integer Value) {
  HandleNeeded();
  TVexaNavigator* nav = fIndependantCpNav;
  if (fLayout.WordWrap) {
    // With word wrap Value counts visible lines, otherwise paragraphs; both are clamped, so
    // out-of-range values land on the first or last one.
    const Integer line = std::clamp(Value, Integer(0),
                                    std::max(fParagraphs->fVisibleLineCount - 1, Integer(0)));
    FormatUpToLine(line);
    nav->setVisibleLineNumber(line);
  } else {
    nav->setParNumber(std::clamp(Value, Integer(0), getParagraphCount() - 1));
  }
  fExtraCols.clear();
  PlaceSelection(nav->getPos(), 0);
}

void TVexapad::setSelCol(Integer Value) {
  Value = std::max(Value, Integer(0));
  TVexaNavigator* nav = fIndependantCpNav;
  nav->Assign(*fSelStart);
  const Integer line = nav->getParLine();
  nav->setCol(Value);
  // The column actually reached can be less than Value when the line is shorter.
  const Integer reached = nav->getCol();
  Integer pos = nav->getPos();
  // Offsets at a wrap point belong to the next line: stay on this one.
  if (nav->getParLine() != line) {
    // Returns to the original line and adds the reached column to its position: 40 plus 8 gives
    // 48.
    nav->Assign(*fSelStart);
    nav->setParLine(line);
    pos = nav->getPos() + reached;
  }
  fExtraCols.clear();
  // Asking for column 10 on a line that ends at 6 stores four spaces as extra columns; the text
  // itself is not changed here.
  if (fOptions.contains(vpoKeepColumnPos) && !fLayout.WordWrap && reached < Value)
    fExtraCols.assign(std::size_t(Value - reached), u' ');
  PlaceSelection(pos, 0);
}

}  // namespace vp
