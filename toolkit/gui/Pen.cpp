/*
 * Keeps a pen's attributes and announces real changes. The setters compare the new value with the
 * stored one before calling Changed(), so OnChange stays quiet when nothing differs, and setData,
 * which Assign uses, announces several changed fields with one call.
 */
#include "toolkit/gui/Pen.h"

namespace tk {

Integer TDashPattern::Period() const {
  Integer p = 0;
  for (Integer i = 0; i < Count; ++i) p += Lengths[i];
  // psDash gives 18 + 6 = 24. An empty pattern gives 1, so the result can serve as a divisor.
  return p == 0 ? 1 : p;
}

TDashPattern DashPatternOf(TPenStyle Style) {
  switch (Style) {
    case psDash: return {2, {18, 6}};
    case psDot: return {2, {3, 3}};
    case psDashDot: return {4, {9, 6, 3, 6}};
    case psDashDotDot: return {6, {9, 3, 3, 3, 3, 3}};
    case psAlternate: return {2, {1, 1}};
    default: return {};
  }
}

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    setData(p->fData);
    return;
  }
  TPersistent::Assign(Source);
}

void TPen::setColor(TColor Value) {
  if (Value == fData.Color) return;
  fData.Color = Value;
  Changed();
}

void TPen::setWidth(Integer Value) {
  if (Value < 1) Value = 1;
  if (Value == fData.Width) return;
  fData.Width = Value;
  Changed();
}

void TPen::setStyle(TPenStyle Value) {
  if (Value == fData.Style) return;
  fData.Style = Value;
  Changed();
}

void TPen::setMode(TPenMode Value) {
  if (Value == fData.Mode) return;
  fData.Mode = Value;
  Changed();
}

void TPen::setData(const TPenData& Value) {
  TPenData v = Value;
  // Clamping comes before the comparison, so a width of 0 against a stored 1 is no change.
  if (v.Width < 1) v.Width = 1;
  if (v == fData) return;
  fData = v;
  Changed();
}

void TPen::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace tk
