/*
 * Reads and edits a paragraph's lines in either form: a compact one has its single line computed
 * on demand, the other keeps line i in FirstLine or Lines[i - 1].
 */
#include "core/LinesList.h"

#include "core/ParagraphAccess.h"
#include "toolkit/rtl/Exceptions.h"

namespace vp {

Integer TLinesList::getCount() const { return GetLineCount(*LLPar); }

void TLinesList::setCount(Integer n) {
  if (n <= 0) n = 1;
  if (n == 1 && !HasExtra(*LLPar)) return;
  // Creates ParExtra before Lines is resized; n = 3 leaves two entries there.
  SetParExtras(*LLPar);
  LLPar->ParExtra->Lines.resize(std::size_t(n - 1));
}

LineInfo* TLinesList::getLinePointers(Integer i) const {
  if (i < 0 || i >= getCount()) RaiseListIndexError();
  if (!HasExtra(*LLPar)) {
    // The next call on a compact paragraph overwrites this copy.
    fFirstLine = CompactFirstLine(*LLPar);
    return &fFirstLine;
  }
  ParExtraInfo& e = *LLPar->ParExtra;
  return i == 0 ? &e.FirstLine : &e.Lines[std::size_t(i - 1)];
}

void TLinesList::setItems(Integer i, const LineInfo& Line) {
  if (i == 0)
    SetFirstLine(*LLPar, Line);
  else
    *getLinePointers(i) = Line;
}

Integer TLinesList::Add(const LineInfo& Line) {
  const Integer index = getCount();
  setCount(index + 1);
  setItems(index, Line);
  return index;
}

}  // namespace vp
