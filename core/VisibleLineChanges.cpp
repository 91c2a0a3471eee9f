/*
 * Hides and shows paragraphs and keeps start lines and the visible line count in step. In
 * Immediate mode the caller walks the paragraphs between BeginWalk and EndWalk, renumbering each
 * on the way; in Deferred mode the changes gather until Finish renumbers them together. Both shift
 * the paragraphs after the renumbered ones by the pending sum.
 */
#include "core/VisibleLineChanges.h"

#include <algorithm>

namespace vp {

void ShiftVisibleLines(TParagraphsList& List, Integer FromPar, Integer Delta) {
  if (Delta == 0) return;
  List.UpdateLines(FromPar, Delta);
  List.fVisibleLineCount += Delta;
  List.fModLinesOffset += Delta;
}

void TVisibleLineChanges::note(Integer ParNb, Integer Delta) {
  fFirstChanged = std::min(fFirstChanged, ParNb);
  fLastChanged = std::max(fLastChanged, ParNb);
  fPending += Delta;
  fTotal += Delta;
}

void TVisibleLineChanges::Hide(TParagraphsList& List, Integer ParNb) {
  ParInfo& p = *List.getParPointers(ParNb);
  // An already hidden paragraph is left out, or its lines would be subtracted twice.
  if (IsParHidden(p)) return;
  p.ParState.include(vppHidden);
  note(ParNb, -GetLineCount(p));
}

void TVisibleLineChanges::Show(TParagraphsList& List, Integer ParNb) {
  ParInfo& p = *List.getParPointers(ParNb);
  if (!IsParHidden(p)) return;
  p.ParState.exclude(vppHidden);
  note(ParNb, GetLineCount(p));
}

void TVisibleLineChanges::BeginWalk(TParagraphsList& List, Integer FirstPar) {
  if (fMode != Immediate) return;
  // FirstPar keeps its start line; the running line is where the next paragraph begins, so Walk
  // must follow in paragraph order, after any change to the paragraph it is given.
  fRunningLine = List.getStartLine(FirstPar) + VisibleLineCount(*List.getParPointers(FirstPar));
}

void TVisibleLineChanges::Walk(TParagraphsList& List, Integer ParNb) {
  if (fMode != Immediate) return;
  List.setStartLine(ParNb, fRunningLine);
  fRunningLine += VisibleLineCount(*List.getParPointers(ParNb));
}

void TVisibleLineChanges::EndWalk(TParagraphsList& List, Integer NextPar) {
  if (fMode != Immediate) return;
  ShiftVisibleLines(List, NextPar, fPending);
  fPending = 0;
}

void TVisibleLineChanges::Finish(TParagraphsList& List) {
  // A pending sum of 0 is no reason to stop: hiding 3 lines in paragraph 4 and showing 3 in
  // paragraph 6 still moves paragraphs 5 and 6 up by 3.
  if (fMode != Deferred || fFirstChanged == MaxInt) return;
  // Renumbered up to the last changed paragraph; the rest shifts by the chunk bases.
  const Integer stop = std::min(fLastChanged, List.getCount() - 1);
  Integer line = List.getStartLine(fFirstChanged);
  for (Integer i = fFirstChanged; i <= stop; ++i) {
    List.setStartLine(i, line);
    line += VisibleLineCount(*List.getParPointers(i));
  }
  List.UpdateLines(stop + 1, fPending);
  List.fVisibleLineCount += fPending;
  List.fModLinesOffset += fPending;
  fPending = 0;
  fFirstChanged = MaxInt;
  fLastChanged = -1;
}

}  // namespace vp
