// The attribute codes of one paragraph as the parsers read and write them: in place, by index,
// without a navigator per step. Also what makes a call of the engine safe to nest.
#pragma once

#include "core/DynInfo.h"
#include "core/ParagraphAccess.h"

namespace vp {

class TParagraphsList;
class TVexaNavigator;
class TVexapad;

inline const DynInfoRec& CodeAt(const ParInfo& Par, Integer i) {
  return Par.ParExtra->DynCodes[i];
}
inline DynInfoRec& CodeRef(ParInfo& Par, Integer i) { return Par.ParExtra->DynCodes[i]; }

// The first code from index From on whose offset lies beyond Offset (the code count if none).
Integer FirstCodeAfter(const ParInfo& Par, Integer Offset, Integer From = 0);
// The attribute in effect left of code DynNb: the code before it, or what the paragraph
// carries in.
const DynInfoRec& AttrBefore(const ParInfo& Par, Integer DynNb);
// The code that gives the attribute in effect left of code DynNb of paragraph ParNb, looking
// back through earlier paragraphs; null when no code lies before.
DynInfoRec* CodeInEffect(TParagraphsList& List, Integer ParNb, Integer DynNb);

// Code D at index Index (the paragraph gets its extra record and codes of its own).
void InsertCode(ParInfo& Par, Integer Index, const DynInfoRec& D);
// Removes codes From..To-1.
void EraseCodes(ParInfo& Par, Integer From, Integer To);

// Walks the attribute in effect over increasing offsets of one paragraph: At(o) is the
// attribute of the last code at or before o, or the carried-in one before the first code.
class TCodeWalk {
 public:
  TCodeWalk(const ParInfo& Par, Integer FromOffset);
  const DynInfoRec& At(Integer Offset) {
    while (fNext < fCount && fCodes[fNext].DynOffset <= Offset) fAttr = &fCodes[fNext++];
    return *fAttr;
  }
  // Offset of the next code after the last one passed, or MaxInt.
  Integer NextOffset() const { return fNext < fCount ? fCodes[fNext].DynOffset : MaxInt; }

 private:
  const DynInfoRec* fCodes;
  Integer fCount;
  Integer fNext;
  const DynInfoRec* fAttr;
};

// Makes the navigator count its code index again on next use (the codes changed under it).
void ForgetCodeIndex(TVexaNavigator* Nav);

// Expands the collapsed sections that codes From..To-1 of paragraph ParNb belong to, before
// those codes are removed: hidden paragraphs must not lose what can show them again.
void ExpandCollapsedCodes(TVexapad* Vpad, Integer ParNb, Integer From, Integer To);

// Brackets one call of the engine. Expanding a section takes the editor's update lock; the
// outermost call holds it until the engine is done, so that the reformatting it triggers never
// runs in the middle of a parse.
class TEngineCall {
 public:
  explicit TEngineCall(TVexapad* Vpad);
  ~TEngineCall();
  TEngineCall(const TEngineCall&) = delete;
  TEngineCall& operator=(const TEngineCall&) = delete;

  // Takes the update lock of Vpad until the outermost call ends.
  static void HoldUpdates(TVexapad* Vpad);
};

}  // namespace vp
