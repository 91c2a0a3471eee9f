// What the editor's settings do to the window while it exists: repainting lines, the scroll
// bars' ranges and positions, and the caret. Painting, scrolling and the caret's own rules
// build on these.
#include <algorithm>

#include "editor/Vexapad.h"
#include "toolkit/gui/Caret.h"
#include "toolkit/gui/Window.h"

namespace vp {

void TVexapad::LayoutChanged() {
  Reformat();
  if (!DisplayLive()) return;
  UpdateScrollBars();
  UpdateCaret();
  RefreshView();
}

void TVexapad::RefreshView() {
  if (HandleAllocated()) Invalidate();
}

namespace {
// The client rows of visible lines First..Last.
TRect LineRows(Integer First, Integer Last, Integer LineHeight, Integer TopOrigin, Integer Width) {
  const Int64 top = Int64(First) * LineHeight - TopOrigin;
  const Int64 bottom = Int64(Last + 1) * LineHeight - TopOrigin;
  auto clip = [](Int64 v) { return Integer(std::clamp<Int64>(v, -1, MaxInt / 2)); };
  return Rect(0, clip(top), Width, clip(bottom));
}
}  // namespace

void TVexapad::RepaintSelection() {
  if (!DisplayLive() || fSelLen == 0) return;
  const Integer first = fSelStart->getVisibleLineNumber();
  const Integer last = fSelStop->getVisibleLineNumber();
  TRect r = LineRows(first, last, fLayout.LineHeight, fLayout.TopOrigin, getClientWidth());
  InvalidateRect(getHandle(), &r, false);
}

void TVexapad::RepaintParagraph(Integer ParNb) {
  if (!DisplayLive()) return;
  const ParInfo& par = *fParagraphs->getParPointers(ParNb);
  if (par.ParState.contains(vppHidden)) return;
  const Integer first = par.StartLine;
  const Integer last = first + std::max(GetLineCount(par), Integer(1)) - 1;
  TRect r = LineRows(first, last, fLayout.LineHeight, fLayout.TopOrigin, getClientWidth());
  InvalidateRect(getHandle(), &r, false);
}

void TVexapad::UpdateScrollBars() {
  if (!HandleAllocated() || fInSetScroll) return;
  fInSetScroll = true;
  const HWND h = getHandle();
  const Cardinal mask =
      SIF_RANGE | SIF_PAGE | SIF_POS | (fOptions.contains(vpoAutoScrollBars) ? 0 : SIF_DISABLENOSCROLL);
  // Positions stay within 16 bits for the thumb messages: large ranges are scaled down.
  auto factor = [](Int64 Extent) {
    return Integer(std::max<Int64>(1, Extent / 32767 + 1));
  };
  if (fVScrollBar) {
    const Int64 extent = Int64(fParagraphs->fVisibleLineCount) * std::max(fLayout.LineHeight, 1);
    fVScrollfact = factor(extent);
    TScrollInfo si;
    si.fMask = mask;
    si.nMin = 0;
    si.nMax = Integer(std::max<Int64>(extent - 1, 0) / fVScrollfact);
    si.nPage = Cardinal(std::max(getClientHeight(), 0) / fVScrollfact);
    si.nPos = fLayout.TopOrigin / fVScrollfact;
    SetScrollInfo(h, SB_VERT, si, true);
  }
  // Lines are as wide as the client area, which a bar showing or hiding or a resize changes.
  const Integer width = getClientWidth();
  if (fLineBmp && width != fLineWidth) {
    fLineWidth = width;
    fLineBmp->SetSize(std::max(width, Integer(1)), std::max(fLayout.LineHeight, Integer(1)));
    if (fLockedCount == 0 && !ParagraphsAreLines(fLayout)) {
      if (fCanvas != nullptr) {
        fParagraphs->MarkUnformatted();
      } else {
        Reformat();
        RefreshView();
      }
    }
  }
  if (fHScrollBar) {
    const Int64 extent = Int64(fMaxLineWidth) + fLayout.LeftMargin + fLayout.RightMargin;
    fHScrollFact = factor(extent);
    TScrollInfo si;
    si.fMask = mask;
    si.nMin = 0;
    si.nMax = Integer(std::max<Int64>(extent - 1, 0) / fHScrollFact);
    si.nPage = Cardinal(std::max(getClientWidth(), 0) / fHScrollFact);
    si.nPos = fLayout.LeftOrigin / fHScrollFact;
    SetScrollInfo(h, SB_HORZ, si, true);
  }
  fInSetScroll = false;
}

void TVexapad::ApplyCaretWidth() {
  if (fAutoCaretWidth) fCaretWidth = fLayout.LineHeight / 14 + 1;
}

void TVexapad::CreateCaretNow(Integer Height) {
  if (!fFocused || fDisplayOnly || !HandleAllocated()) return;
  ApplyCaretWidth();
  if (Height < 0) Height = fLayout.LineHeight - 1;
  CreateCaret(getHandle(), 0, fCaretWidth, std::max(Height, Integer(1)));
  UpdateCaret();
  ShowCaret(getHandle());
}

void TVexapad::DestroyCaretNow() {
  if (HandleAllocated() && CaretState().Owner == getHandle()) DestroyCaret();
}

void TVexapad::UpdateCaret() {
  if (!fFocused || fDisplayOnly || !DisplayLive() || fLockedCount > 0) return;
  const TPoint p = fcp->getDisplayPos();
  fCaretX = p.X;
  fCaretY = p.Y - fLayout.LineBase;
  if (CaretState().Owner == getHandle()) SetCaretPos(fCaretX, fCaretY);
}

}  // namespace vp
