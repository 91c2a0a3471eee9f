// The navigator's attribute-code operations: inserting and removing codes at the position and
// walking codes across paragraphs.
#include <algorithm>

#include "core/Navigator.h"
#include "core/NavigatorSupport.h"
#include "core/VPErrors.h"
#include "core/EngineHost.h"

namespace vp {

using namespace navigator_detail;

void TVexaNavigator::AddDyn(const DynInfoRec& Dyn) {
  ensureDyn();
  // Only the copy's offset changes; the DynOffset passed in is ignored in favour of the position.
  DynInfoRec code = Dyn;
  const Integer k = fDynNb;
  // Between CR and LF is no character to attach to: such a code lands on the paragraph end.
  code.DynOffset = std::min(fOffset, parLength());
  OwnDynCodes(*fPar).Insert(k, code);  // the paragraph's own codes from here on
  fDynNb = k + 1;
}

void TVexaNavigator::RemoveDyn() {
  ensureDyn();
  const Integer k = fDynNb;
  const Integer n = GetDynCount(*fPar);
  if (k >= n || DynCodesOf(*fPar).Offset(k) != fOffset)
    throw EVexapadError(SInternalError);
  // The index stays k, so it now names the code that followed the removed one.
  OwnDynCodes(*fPar).Erase(k, k + 1);
  fParLine = -1;
}

bool TVexaNavigator::AdvanceDyn() {
  ensureDyn();
  if (fDynNb >= GetDynCount(*fPar) || DynCodesOf(*fPar).Offset(fDynNb) != fOffset)
    return false;
  ++fDynNb;
  return true;
}

void TVexaNavigator::RightOfDyn() {
  ensureDyn();
  const Integer n = GetDynCount(*fPar);
  if (n == 0) return;
  const TDynInfoArray& codes = DynCodesOf(*fPar);
  while (fDynNb < n && codes.Offset(fDynNb) <= fOffset) ++fDynNb;
}

// Code also serves as the index: with Code 2, codes 0 and 1 lie left of the position and code 2 is
// the next one.
void TVexaNavigator::standLeftOfCode(Integer ParNb, Integer Code) {
  if (ParNb != fParNb || fPar == nullptr) selectPar(ParNb);
  placeInPar(DynCodesOf(*fPar).Offset(Code), Code, -1);
}

// The search runs on local variables, so the navigator keeps its place until a code within Max is
// found.
bool TVexaNavigator::ForwardToDyn(Integer Max) {
  ensureDyn();
  TParagraphsList& list = pars();
  Integer parNb = fParNb;
  const ParInfo* par = fPar;
  Integer k = fDynNb;
  for (;;) {
    if (k < GetDynCount(*par)) {
      if (Int64(list.getStartOffset(parNb)) + DynCodesOf(*par).Offset(k) > Max) return false;
      standLeftOfCode(parNb, k);
      return true;
    }
    // The next paragraph starts two characters (CR LF) beyond this one's end, so if this one ends
    // at 100 and Max is 100, no later code can qualify.
    if (Int64(list.getStartOffset(parNb)) + GetParLength(*par) >= Max) return false;
    if (parNb + 1 >= list.getCount()) return false;
    par = list.getParPointers(++parNb);
    k = 0;
  }
}

bool TVexaNavigator::BackToDyn(Integer Min) {
  ensureDyn();
  TParagraphsList& list = pars();
  Integer parNb = fParNb;
  const ParInfo* par = fPar;
  Integer k = fDynNb;
  for (;;) {
    if (k > 0) {
      if (Int64(list.getStartOffset(parNb)) + DynCodesOf(*par).Offset(k - 1) < Min)
        return false;
      standLeftOfCode(parNb, k - 1);
      return true;
    }
    if (list.getStartOffset(parNb) <= Min || parNb == 0) return false;
    par = list.getParPointers(--parNb);
    // One past the last code, so the next round tests the last one, k - 1.
    k = GetDynCount(*par);
  }
}

bool TVexaNavigator::NextDyn() {
  ensureDyn();
  if (fDynNb >= GetDynCount(*fPar) && !ForwardToDyn(MaxInt)) return false;
  const Integer k = fDynNb;
  placeInPar(DynCodesOf(*fPar).Offset(k), k + 1, -1);
  return true;
}

bool TVexaNavigator::PreviousDyn() {
  ensureDyn();
  // With no code to its left, the position is under the carried-in attribute, so the search moves
  // to an earlier paragraph. If that one has three codes, BackToDyn stops at index 2, RightOfDyn
  // makes it 3 and setDynNb(2) leaves code 1 in effect.
  if (fDynNb == 0) {
    if (!BackToDyn(0)) return false;
    RightOfDyn();
  }
  setDynNb(fDynNb - 1);
  return true;
}

}  // namespace vp
