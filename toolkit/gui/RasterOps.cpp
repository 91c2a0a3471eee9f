#include "toolkit/gui/RasterOps.h"

namespace tk {

namespace {
constexpr Integer kModeToRop2[] = {
    R2_BLACK,       R2_WHITE,       R2_NOP,      R2_NOT,         R2_COPYPEN,   R2_NOTCOPYPEN,
    R2_MERGEPENNOT, R2_MASKPENNOT,  R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
    R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,   R2_NOTXORPEN,
};
}  // namespace

Integer PenModeToRop2(TPenMode Mode) {
  return Mode <= pmNotXor ? kModeToRop2[Mode] : R2_COPYPEN;
}

TPenMode Rop2ToPenMode(Integer R2) {
  for (Integer m = pmBlack; m <= pmNotXor; ++m)
    if (kModeToRop2[m] == R2) return TPenMode(m);
  return pmCopy;
}

bool CopyModeToRop2(Cardinal Rop3, TRop2& Rop) {
  // The operation code is the ternary truth table over pattern (0xF0), source (0xCC) and
  // destination (0xAA); without the pattern both nibbles agree and the low one is our table.
  const Cardinal table = (Rop3 >> 16) & 0xFF;
  if ((table >> 4) != (table & 0xF)) return false;
  Rop.Table = Byte(table & 0xF);
  return true;
}

}  // namespace tk
