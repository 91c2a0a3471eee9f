// Hiding and showing paragraphs, and keeping the StartLine of every paragraph an index among the
// visible display lines while doing so.
#pragma once

#include "core/ParagraphAccess.h"
#include "core/ParagraphsList.h"

namespace vp {

inline bool IsParHidden(const ParInfo& Par) { return Par.ParState.contains(vppHidden); }
// Display lines the paragraph shows: none while hidden.
inline Integer VisibleLineCount(const ParInfo& Par) {
  return IsParHidden(Par) ? 0 : GetLineCount(Par);
}

// Moves the StartLine of paragraphs FromPar.. by Delta visible lines and adds Delta to the
// store's visible line count and to the line change the modification pipeline consumes.
void ShiftVisibleLines(TParagraphsList& List, Integer FromPar, Integer Delta);

// Hides and shows paragraphs for one or several collapse operations. Immediate renumbers the
// StartLine values of each walked range and shifts the paragraphs after it at once; Deferred
// leaves them until Finish renumbers once from the first to the last changed paragraph and
// shifts the rest, so that many operations over a long text cost one pass instead of one each.
class TVisibleLineChanges {
 public:
  enum TMode { Immediate, Deferred };
  explicit TVisibleLineChanges(TMode Mode) : fMode(Mode) {}

  void Hide(TParagraphsList& List, Integer ParNb);
  void Show(TParagraphsList& List, Integer ParNb);

  // A walk over consecutive paragraphs FirstPar, FirstPar + 1, ... whose hidden states may
  // change: Walk after the paragraph's state is final, EndWalk with the paragraph after the
  // last one walked.
  void BeginWalk(TParagraphsList& List, Integer FirstPar);
  void Walk(TParagraphsList& List, Integer ParNb);
  void EndWalk(TParagraphsList& List, Integer NextPar);

  // Deferred: renumbers from the first changed paragraph and books the whole change.
  void Finish(TParagraphsList& List);

  // Visible lines gained (positive) or lost so far.
  Integer getDelta() const { return fTotal; }

 private:
  void note(Integer ParNb, Integer Delta);

  TMode fMode;
  Integer fFirstChanged = MaxInt;
  Integer fLastChanged = -1;
  Integer fPending = 0;  // change not yet booked (Immediate: since the walk began)
  Integer fTotal = 0;
  Integer fRunningLine = 0;
};

}  // namespace vp
