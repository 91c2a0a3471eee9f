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
  const DynInfoRec code = Dyn;  // Dyn may live in the array that is about to grow
  const Integer k = fDynNb;
  const Integer n = GetDynCount(*fPar);
  SetDynCount(*fPar, n + 1);  // the paragraph's own codes from here on
  TDynInfoArray& codes = fPar->ParExtra->DynCodes;
  std::copy_backward(codes.begin() + k, codes.begin() + n, codes.begin() + n + 1);
  codes[k] = code;
  // Between CR and LF is no character to attach to: such a code lands on the paragraph end.
  codes[k].DynOffset = std::min(fOffset, parLength());
  fDynNb = k + 1;
}

void TVexaNavigator::RemoveDyn() {
  ensureDyn();
  const Integer k = fDynNb;
  const Integer n = GetDynCount(*fPar);
  if (k >= n || fPar->ParExtra->DynCodes[k].DynOffset != fOffset)
    throw EVexapadError(SInternalError);
  SetDynCount(*fPar, n);  // own the codes before moving them
  TDynInfoArray& codes = fPar->ParExtra->DynCodes;
  std::copy(codes.begin() + k + 1, codes.begin() + n, codes.begin() + k);
  SetDynCount(*fPar, n - 1);
  fParLine = -1;
}

bool TVexaNavigator::AdvanceDyn() {
  ensureDyn();
  if (fDynNb >= GetDynCount(*fPar) || fPar->ParExtra->DynCodes[fDynNb].DynOffset != fOffset)
    return false;
  ++fDynNb;
  return true;
}

void TVexaNavigator::RightOfDyn() {
  ensureDyn();
  const Integer n = GetDynCount(*fPar);
  if (n == 0) return;
  const TDynInfoArray& codes = fPar->ParExtra->DynCodes;
  while (fDynNb < n && codes[fDynNb].DynOffset <= fOffset) ++fDynNb;
}

void TVexaNavigator::standLeftOfCode(Integer ParNb, Integer Code) {
  if (ParNb != fParNb || fPar == nullptr) selectPar(ParNb);
  placeInPar(fPar->ParExtra->DynCodes[Code].DynOffset, Code, -1);
}

bool TVexaNavigator::ForwardToDyn(Integer Max) {
  ensureDyn();
  TParagraphsList& list = pars();
  Integer parNb = fParNb;
  const ParInfo* par = fPar;
  Integer k = fDynNb;
  for (;;) {
    if (k < GetDynCount(*par)) {
      if (Int64(list.getStartOffset(parNb)) + par->ParExtra->DynCodes[k].DynOffset > Max) return false;
      standLeftOfCode(parNb, k);
      return true;
    }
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
      if (Int64(list.getStartOffset(parNb)) + par->ParExtra->DynCodes[k - 1].DynOffset < Min)
        return false;
      standLeftOfCode(parNb, k - 1);
      return true;
    }
    if (list.getStartOffset(parNb) <= Min || parNb == 0) return false;
    par = list.getParPointers(--parNb);
    k = GetDynCount(*par);
  }
}

bool TVexaNavigator::NextDyn() {
  ensureDyn();
  if (fDynNb >= GetDynCount(*fPar) && !ForwardToDyn(MaxInt)) return false;
  const Integer k = fDynNb;
  placeInPar(fPar->ParExtra->DynCodes[k].DynOffset, k + 1, -1);
  return true;
}

bool TVexaNavigator::PreviousDyn() {
  ensureDyn();
  if (fDynNb == 0) {
    if (!BackToDyn(0)) return false;
    RightOfDyn();
  }
  setDynNb(fDynNb - 1);
  return true;
}

}  // namespace vp
