/*
 * Turns layout settings and line records into horizontal positions, and font metrics into
 * settings. MeasureLayoutMetrics has to fill in SpaceWidth before tab stops given in spaces have a
 * pixel width. Intermediate sums use Int64, so margins and widths near the 32-bit limit do not
 * overflow.
 */
#include "core/LineLayout.h"

#include <algorithm>
#include <cstdlib>

namespace vp {

// TabStops 4 with SpaceWidth 7 gives 28 pixels, and -30 gives 30; when counting columns, a
// negative value gives 0.
Int64 TabStopWidth(const TLayoutSettings& L) {
  const Int64 tabs = L.TabStops;
  if (CountsColumns(L)) return tabs >= 1 ? tabs : 0;
  if (tabs >= 1) return tabs * L.SpaceWidth;
  if (tabs < 0) return -tabs;
  return 0;
}

Int64 NextTabStop(const TLayoutSettings& L, Int64 X) {
  const Int64 t = TabStopWidth(L);
  if (t <= 0) return X;
  // Floor division: a position left of the edge still goes to the next stop, not past it.
  const Int64 k = X >= 0 ? X / t : -((-X + t - 1) / t);
  // With stops every 8, X = 5 gives 8, X = 8 gives 16 and X = -3 gives 0.
  return (k + 1) * t;
}

Int64 WrapWidth(const TLayoutSettings& L, Integer LayoutWidth, bool NoWrap) {
  Int64 w;
  if (NoWrap)
    w = MaxInt;
  else if (ParagraphsAreLines(L))
    w = Int64(MaxInt) - L.RightMargin;
  else if (L.ColumnWrap != 0)
    w = std::abs(Int64(L.ColumnWrap));
  else
    w = Int64(LayoutWidth) - L.LeftMargin - L.RightMargin;
  // A window narrower than its margins still gets width 1: 10 - 8 - 8 = -6 becomes 1.
  return std::clamp<Int64>(w, 1, MaxInt);
}

bool LineIsJustified(const TLayoutSettings& L, const LineInfo& Line) {
  return L.Justified && Line.JustifyStart < Line.Stop;
}

Int64 LineLeftEdge(const TLayoutSettings& L, Integer LayoutWidth, const LineInfo& Line) {
  if (LineIsJustified(L, Line) || L.Alignment == taLeftJustify) return L.LeftMargin;
  // For a width of 500, margins of 8 and a 400 wide line, 84 is left over: centred starts at 50,
  // right-aligned at 92.
  const Int64 extra = Int64(LayoutWidth) - L.LeftMargin - L.RightMargin - Line.LineWidth;
  if (L.Alignment == taRightJustify) return L.LeftMargin + extra;
  return L.LeftMargin + extra / 2;
}

TJustification LineJustification(const TLayoutSettings& L, Integer LayoutWidth,
                                 const LineInfo& Line) {
  TJustification j;
  if (!LineIsJustified(L, Line) || Line.Spaces <= 0) return j;
  const Int64 extra = Int64(LayoutWidth) - L.LeftMargin - L.RightMargin - Line.LineWidth;
  j.Active = true;
  j.Quotient = ClampToInteger(extra / Line.Spaces);
  j.Remainder = Integer(extra % Line.Spaces);
  // Ten pixels over 4 spaces give Quotient 2, Remainder 2 and Start 1, so the spaces grow by 2, 3,
  // 2, 3.
  j.Start = j.Remainder / 2;
  return j;
}

Integer MeasureLayoutMetrics(TCanvas& Canvas, TFont* Font, bool AutoLineHeight, Int64 VisibleLines,
                             TLayoutSettings& L) {
  Canvas.setFont(Font);
  TTextMetric tm;
  if (!Canvas.GetTextMetrics(tm)) return -1;
  const Integer h = tm.tmHeight;
  const Integer descent = tm.tmDescent;
  const Integer leading = std::max(tm.tmInternalLeading, 0);
  if (AutoLineHeight) {
    Integer lh = std::max(h + 1, 1);
    // The height of all lines together stays within 32 bits.
    if (VisibleLines > 65535) lh = Integer(std::clamp<Int64>(MaxInt / (VisibleLines + 1), 1, lh));
    L.LineHeight = lh;
  }
  const Integer lh = L.LineHeight;
  L.LineBase = lh - descent - (lh - h + 1) / 2;
  // A fixed line height too small for the font would push the base line too high, so it is lowered
  // in two steps.
  if (L.LineBase < h - leading - descent) {
    L.LineBase = lh - leading;
    if (L.LineBase < h - descent - leading) L.LineBase = lh;
  }
  L.SpaceWidth = Canvas.TextWidth(u" ");
  // At least one character per call: a font wider than 16384 pixels must not stall the
  // chunked measuring and drawing.
  L.MaxOneShotChars = tm.tmMaxCharWidth > 0 ? std::max(16384 / tm.tmMaxCharWidth, 1) : 256;
  return L.LineBase + descent;
}

}  // namespace vp
