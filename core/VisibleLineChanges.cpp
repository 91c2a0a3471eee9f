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
  fPending += Delta;
  fTotal += Delta;
}

void TVisibleLineChanges::Hide(TParagraphsList& List, Integer ParNb) {
  ParInfo& p = *List.getParPointers(ParNb);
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
  const ParInfo& p = *List.getParPointers(FirstPar);
  fRunningLine = p.StartLine + VisibleLineCount(p);
}

void TVisibleLineChanges::Walk(TParagraphsList& List, Integer ParNb) {
  if (fMode != Immediate) return;
  ParInfo& p = *List.getParPointers(ParNb);
  p.StartLine = fRunningLine;
  fRunningLine += VisibleLineCount(p);
}

void TVisibleLineChanges::EndWalk(TParagraphsList& List, Integer NextPar) {
  if (fMode != Immediate) return;
  ShiftVisibleLines(List, NextPar, fPending);
  fPending = 0;
}

void TVisibleLineChanges::Finish(TParagraphsList& List) {
  if (fMode != Deferred || fFirstChanged == MaxInt) return;
  const Integer count = List.getCount();
  Integer line = List.getParPointers(fFirstChanged)->StartLine;
  for (Integer i = fFirstChanged; i < count; ++i) {
    ParInfo& p = *List.getParPointers(i);
    p.StartLine = line;
    line += VisibleLineCount(p);
  }
  List.fVisibleLineCount += fPending;
  List.fModLinesOffset += fPending;
  fPending = 0;
  fFirstChanged = MaxInt;
}

}  // namespace vp
