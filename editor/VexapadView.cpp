// What the editor's settings do to the window while it exists: which parts are repainted
// after a change. Painting, scrolling and the caret have their own files.
#include <algorithm>

#include "core/ParagraphAccess.h"
#include "editor/Vexapad.h"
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
  const bool any = fSelStart->getPos() != fSelStop->getPos() || fBlockSelection;
  if (!DisplayLive() || !any) return;
  const Integer first = fSelStart->getVisibleLineNumber();
  const Integer last = fSelStop->getVisibleLineNumber();
  TRect r = LineRows(first, last, fLayout.LineHeight, fLayout.TopOrigin, getClientWidth());
  InvalidateRect(getHandle(), &r, false);
}

void TVexapad::RepaintParagraph(Integer ParNb) {
  if (!DisplayLive()) return;
  const ParInfo& par = *fParagraphs->getParPointers(ParNb);
  if (par.ParState.contains(vppHidden)) return;
  if (fPaintNav == nullptr) fPaintNav = new TVexaNavigator(this);
  fPaintNav->setParNumber(ParNb);
  const Integer first = fPaintNav->getVisibleLineNumber();
  const Integer last = first + std::max(GetLineCount(par), Integer(1)) - 1;
  TRect r = LineRows(first, last, fLayout.LineHeight, fLayout.TopOrigin, getClientWidth());
  InvalidateRect(getHandle(), &r, false);
}

}  // namespace vp
