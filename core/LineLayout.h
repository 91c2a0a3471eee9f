// How display lines are laid out: the settings the formatter divides paragraphs by, and the
// rules that place a line across the client area (left edge, tab stops, justification). The
// formatter, the navigators' pixel positions and painting all go through these functions, so a
// line measures the same wherever it is measured.
#pragma once

#include "core/ParagraphRecords.h"
#include "toolkit/gui/Canvas.h"
#include "toolkit/gui/Controls.h"

namespace vp {
using namespace tk;

// The layout settings of the component holding a text. Plain data: the editor keeps its
// properties here, a test host fills it directly.
struct TLayoutSettings {
  bool WordWrap = true;
  // Characters after which a line may also break (besides blanks).
  UnicodeString WordWrapChars;
  // > 0: lines hold at most this many columns and widths count columns; < 0: lines are this
  // many pixels wide; 0: the window width decides.
  Integer ColumnWrap = 0;
  // > 0: a stop every TabStops columns or TabStops space widths; < 0: every -TabStops pixels
  // (pixel mode only); 0: a tab has no width.
  Integer TabStops = 8;
  TAlignment Alignment = taLeftJustify;
  bool Justified = false;
  Integer LeftMargin = 8;
  Integer RightMargin = 8;
  // Metrics of the main font.
  Integer SpaceWidth = 1;
  Integer LineHeight = 0;
  Integer LineBase = 0;
  // The most characters measured or drawn in one call, at least 1.
  Integer MaxOneShotChars = 4096;
  // The scrolled view: how far the text is scrolled left and up, in pixels.
  Integer LeftOrigin = 0;
  Integer TopOrigin = 0;
};

// Whether every paragraph is exactly one display line: no word wrap and left alignment.
inline bool ParagraphsAreLines(const TLayoutSettings& L) {
  return !L.WordWrap && L.Alignment != taRightJustify && L.Alignment != taCenter;
}
// Whether widths count columns rather than pixels.
inline bool CountsColumns(const TLayoutSettings& L) { return L.ColumnWrap > 0; }

// Distance from one tab stop to the next, in the unit of widths; 0 when tabs have no width.
Int64 TabStopWidth(const TLayoutSettings& L);
// The first tab stop right of X, X measured from the line's left edge (stops are counted from
// where the line's text starts, so a line measures the same whatever its alignment). X itself
// when tabs have no width.
Int64 NextTabStop(const TLayoutSettings& L, Int64 X);

// The width a paragraph is divided in; LayoutWidth is the width of the area laid out into.
// NoWrap: the paragraph never wraps.
Int64 WrapWidth(const TLayoutSettings& L, Integer LayoutWidth, bool NoWrap);

// Whether Line is stretched to both margins.
bool LineIsJustified(const TLayoutSettings& L, const LineInfo& Line);
// Client x of Line's first character before horizontal scrolling.
Int64 LineLeftEdge(const TLayoutSettings& L, Integer LayoutWidth, const LineInfo& Line);

// How the spaces of a justified line share the extra pixels: each stretchable space gets
// Quotient, and an accumulator starting at Start, raised by Remainder per space, gives one
// pixel more each time it reaches the line's Spaces.
struct TJustification {
  bool Active = false;
  Integer Quotient = 0;
  Integer Remainder = 0;
  Integer Start = 0;
};
TJustification LineJustification(const TLayoutSettings& L, Integer LayoutWidth, const LineInfo& Line);

// Measures Font on Canvas into L: the space width, the one-shot limit, the base line and, with
// AutoLineHeight, the line height (kept so that VisibleLines lines stay within 32 bits).
// Returns the distance from the top of a line to the bottom of the font's descent, or -1 (L
// unchanged) when the canvas cannot measure.
Integer MeasureLayoutMetrics(TCanvas& Canvas, TFont* Font, bool AutoLineHeight, Int64 VisibleLines,
                             TLayoutSettings& L);

}  // namespace vp
