// Dragging the selection inside the control: the caret marks the drop point while the button is
// held, and the release moves the selected text there, or copies it with Ctrl.
#include "core/EditorUpdateLock.h"
#include "editor/Vexapad.h"
#include "editor/VexapadCursors.h"
#include "toolkit/gui/Application.h"

namespace vp {

void TVexapad::ShowDragCursor() {
  if (fDraggingOutside)
    SetCursor(Screen->getCursors(crNoDrop));
  else if (fDragCopy)
    SetCursor(DragCopyCursor());
  else
    SetCursor(Screen->getCursors(crDrag));
}

void TVexapad::StartDrag() {
  fDragging = true;
  fDraggingOutside = false;
  fDragCopy = false;
  ShowDragCursor();
  // The caret shows the drop point; the selection stays where it is.
  fIndependantCpNav->Assign(*fMouseNav);
  fcp = fIndependantCpNav;
  UpdateCaret(true);
}

void TVexapad::DragMove(TShiftState Shift, Integer X, Integer Y) {
  const bool inside = getClientRect().Contains({X, Y});
  const bool copy = Shift.contains(ssCtrl);
  if (inside) {
    const bool changed = fDraggingOutside || copy != fDragCopy;
    fDraggingOutside = false;
    fDragCopy = copy;
    if (changed) ShowDragCursor();
    if (fIndependantCpNav->getPos() != fMouseNav->getPos()) {
      fIndependantCpNav->Assign(*fMouseNav);
      fcp = fIndependantCpNav;
      UpdateCaret();
    }
  } else if (!fDraggingOutside && fMouseScroll == msNoScroll) {
    fDraggingOutside = true;
    ShowDragCursor();
  }
}

void TVexapad::Drop(TShiftState Shift, Integer X, Integer Y) {
  TLifeToken life = LifeToken();
  fDragging = false;
  fDraggingOutside = false;
  fDragCopy = false;
  SetCursor(Screen->getCursors(crDefault));
  const Integer drop = fIndependantCpNav->getPos();
  const Integer start = fSelStart->getPos();
  const Integer stop = fSelStop->getPos();
  fcp = fSelLen < 0 ? fSelStop : fSelStart;
  const bool inside = getClientRect().Contains({X, Y});
  if (inside && !fReadOnly && !fDisplayOnly) {
    if (drop < start || drop >= stop) {
      const UnicodeString text = getSelText();
      const bool copy = Shift.contains(ssCtrl);
      UnderUpdateLock(*this, [&] {
        Integer at = drop;
        if (!copy) {
          SetSelTextBuf(nullptr);
          if (drop >= stop) at -= stop - start;
        }
        PlaceSelection(at, 0);
        SetSelTextBuf(text.c_str());
        const Integer end = fcp->getPos();
        PlaceSelection(end, at - end);
      });
      if (!life.Alive()) return;
    } else {
      PlaceSelection(drop, 0);
      if (!life.Alive()) return;
    }
  }
  UpdateCaret(true);
  if (!life.Alive()) return;
  ScrollInView();
  if (!life.Alive()) return;
  EndHover();
  // Shows the cursor for where the mouse now rests.
  MouseMove(Shift - ssLeft, X, Y);
}

}  // namespace vp
