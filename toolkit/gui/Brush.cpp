/*
 * Tells which pixels a brush pattern paints, and passes each change of a brush through setData,
 * which notifies OnChange only when the data really differs.
 */
#include "toolkit/gui/Brush.h"

namespace tk {

bool HatchCovers(TBrushStyle Style, Integer X, Integer Y) {
  // Masking keeps negative coordinates in the 0..7 tile: -1 & 7 is 7, while -1 % 8 would be -1.
  const Integer x = X & 7, y = Y & 7;
  switch (Style) {
    case bsSolid: return true;
    case bsClear: return false;
    case bsHorizontal: return y == 0;
    case bsVertical: return x == 0;
    case bsFDiagonal: return x == y;
    case bsBDiagonal: return x == 7 - y;
    case bsCross: return x == 0 || y == 0;
    case bsDiagCross: return x == y || x == 7 - y;
  }
  return true;
}

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    setData(b->fData);
    return;
  }
  TPersistent::Assign(Source);
}

void TBrush::setColor(TColor Value) {
  TBrushData d = fData;
  d.Color = Value;
  if (d.Style == bsClear) d.Style = bsSolid;
  setData(d);
}

void TBrush::setStyle(TBrushStyle Value) {
  TBrushData d = fData;
  d.Style = Value;
  setData(d);
}

void TBrush::setData(const TBrushData& Value) {
  if (Value == fData) return;
  fData = Value;
  Changed();
}

void TBrush::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace tk
