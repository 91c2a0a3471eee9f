// The paragraph formatter: divides one paragraph into display lines as the editor's settings ask
// (wrap width, tabs, word-wrap characters, column wrap, paragraphs that never wrap), measuring
// with the fonts the style codes and attribute codes select. Also the column arithmetic used
// by column blocks and smart tabs, and the text output primitives painting and printing share.
#pragma once

#include "core/ParagraphRecords.h"
#include "toolkit/gui/Canvas.h"

namespace vp {
using namespace tk;

class TEngineHost;

// What one rebuild of a paragraph's lines did.
struct TReformatResult {
  Integer FirstChanged = 0;  // the first line that changed
  Integer LastWritten = 0;   // the last line written
  Integer LinesChange = 0;   // the change of the line count
  Integer LineCount = 1;     // the new line count
  Integer WidestLine = 0;    // the widest line built, in the unit of widths (0: none measured)
};

// Rebuilds the display lines of paragraph ParNb (Par, when not null, is its record) of Host,
// measured on Canvas, Width pixels wide, from line StartLine (lowered to the last line). With
// Complete the lines are rebuilt to the end of the paragraph; without it the rebuild stops
// where the new lines fall back into step with the old ones. RunningSpaceWidth and SpaceKern
// are the host's running space measures, updated whenever the font is chosen. SelectFont asks
// for the font to be chosen before measuring even when the canvas seems to hold it. Without a
// canvas the paragraph becomes a single line.
TReformatResult ReformatParP(TEngineHost& Host, TCanvas* Canvas, bool SelectFont, Integer Width,
                             ParInfo* Par, Integer ParNb, Integer StartLine, bool Complete,
                             Integer& RunningSpaceWidth, Integer& SpaceKern);

// --- Columns: a style code (with SkipCodes) is 0 columns wide, a tab reaches the next multiple
// of Tabs (1 column when Tabs is not positive), any other character is 1 column. -------------

// The offset of the first character that does not end at or before column Col: the character
// holding Col when a tab spans it; the paragraph length when Col lies beyond the text.
Integer ColToOffset(const ParInfo& Par, Integer Col, Integer Tabs, bool SkipCodes);
// The column reached after the first Offset characters (Offset clamped to the paragraph).
Integer OffsetToCol(const ParInfo& Par, Integer Offset, Integer Tabs, bool SkipCodes);
// Col less the column reached at ColToOffset's offset: the virtual columns between the end of
// the text (or the start of a tab) and Col.
Integer ColToExtra(const ParInfo& Par, Integer Col, Integer Tabs, bool SkipCodes);

// --- Text output on a canvas ------------------------------------------------------------------

// The width of Len characters, measured in pieces of at most Chunk characters.
Integer GetTextWidth(TCanvas* DC, const Char* Text, Integer Len, Integer Chunk);

// Draws Len characters at Pt in pieces of at most Chunk characters and leaves Pt where drawing
// ended (the canvas is expected to update its current position). Text further left than
// -16383 is measured, not drawn; drawing stops once Pt.X reaches MaxX. ShowSpaces draws a
// middle dot for each space, advancing DotAdvance; UpperCase draws a-z as A-Z.
void PutText(TCanvas* DC, TPoint& Pt, const Char* Text, Integer Len, Integer Chunk, Integer MaxX,
             bool ShowSpaces, Integer DotAdvance, bool UpperCase);

// The zigzag of the special underline from X1 to X2 between Y and Y + Amplitude.
void WavyLine(TCanvas* DC, Integer X1, Integer X2, Integer Y, Integer Amplitude);

}  // namespace vp
