// How one display line is laid out across the client area: its left edge by alignment and
// justification, tab stops, the layout width and the canvas text is measured on. Painting and
// the navigator's pixel positions both follow these rules, so a caret is drawn where a click
// at the same place puts it.
#include "editor/Vexapad.h"

#include "core/VPSupport.h"

namespace vp {

bool TVexapad::ParagraphsAreLines() const {
  return !fWordWrap && fAlignment != taRightJustify && fAlignment != taCenter;
}

Integer TVexapad::TabStopWidth() const {
  if (fTabStops > 0) return Integer(std::min<Int64>(Int64(fTabStops) * fSpaceWidth, MaxInt));
  if (fTabStops < 0) return fTabStops == MinInt ? MaxInt : -fTabStops;
  return 0;
}

Int64 TVexapad::NextTabStop(Int64 X) const {
  const Int64 t = TabStopWidth();
  if (t <= 0) return X;
  // Floor division: a position left of the margin still goes to the next stop, not past it.
  Int64 d = X - fLeftMargin;
  Int64 k = d >= 0 ? d / t : -((-d + t - 1) / t);
  return fLeftMargin + t * (k + 1);
}

bool TVexapad::LineIsJustified(const LineInfo& Line) const {
  return fJustified && Line.JustifyStart < Line.Stop;
}

Integer TVexapad::LineLeftEdge(const LineInfo& Line) {
  if (LineIsJustified(Line) || fAlignment == taLeftJustify) return fLeftMargin;
  const Int64 extra = Int64(LayoutWidth()) - fLeftMargin - fRightMargin - Line.LineWidth;
  if (fAlignment == taRightJustify) return ClampToInteger(fLeftMargin + extra);
  return ClampToInteger(fLeftMargin + extra / 2);
}

Integer TVexapad::LayoutWidth() {
  if (fCanvas != nullptr) return fW;
  if (fLineBmp) return fLineWidth;
  return getClientWidth();
}

TCanvas* TVexapad::MeasureCanvas() { return fCanvas != nullptr ? fCanvas : getCanvas(); }

}  // namespace vp
