// Text search: the match is selected, the caret after it forwards and before it backwards.
#include "core/TextSearch.h"
#include "editor/Vexapad.h"

namespace vp {

bool TVexapad::FindTxt(const UnicodeString& Text, bool GoForward, bool MatchCase, bool WholeWordsOnly,
                       bool Global) {
  const Integer at = FindTextP(*this, Text, fcp->getPos(), GoForward, MatchCase, WholeWordsOnly, Global);
  if (at < 0) return false;
  const Integer n = Integer(Text.size());
  fExtraCols.clear();
  fXCaretRunningPos = MinInt;
  if (fBlockSelection) {
    RepaintSelection();
    fBlockSelection = false;
  }
  fUndoBreak = true;
  if (GoForward)
    PlaceSelection(at + n, -n);
  else
    PlaceSelection(at, n);
  ScrollInView();
  return true;
}

}  // namespace vp
