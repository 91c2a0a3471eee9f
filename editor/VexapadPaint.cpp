// Painting: each invalid display line is composed in the one-line bitmap (background, the
// selection band, runs of one font and colour, marks, the wavy underline) and copied to the
// window; the rest of the area gets the background, the end-of-text mark and the right line.
// Lines are placed by the layout rules of core/LineLayout.h, the ones the caret follows.
#include <algorithm>
#include <cmath>

#include "core/Formatter.h"
#include "core/ParagraphAccess.h"
#include "editor/Vexapad.h"
#include "toolkit/gui/Window.h"

namespace vp {

namespace {

constexpr Char SpaceChar = 32;
constexpr Char TabMark = 0x00BB;
constexpr Char ReturnMark = 0x00B6;
constexpr Byte HighlightStyle = 1 << vfsHighlight;
// Beyond this device coordinates are clamped.
constexpr Int64 Coord16 = 32767;

// Rectangle edges are summed in Int64 and narrowed here, so a very long line gives a wide
// rectangle instead of a wrapped coordinate: 40000 becomes 32767 and -40000 becomes -32768.
Integer Clamp16(Int64 V) { return Integer(std::clamp<Int64>(V, -Coord16 - 1, Coord16)); }

// A colour of a paragraph or an attribute that says "none" (-1 or clNone).
bool NoColor(TColor C) { return IsNoColor(C); }

}  // namespace

// The state of composing one line.
struct TVexapad::TLinePaint {
  TCanvas* DC = nullptr;
  ParInfo* Par = nullptr;
  Integer ParNb = 0;
  Integer LineIdx = 0;
  LineInfo Line;
  bool LastLine = true;
  Integer Top = 0;       // the line's top on DC
  Integer Width = 0;     // the width lines are laid out in
  Int64 LineX = 0;       // x of the line's first character on DC
  bool Screen = true;
  TColor ParFore = clNone;
  TColor ParBack = clNone;

  // The selection on this line.
  bool Band = false;       // a band is drawn
  bool Colour = false;     // vpoWindowsSelColors: filled and drawn in colours, else inverted
  Int64 BandLeft = 0;
  Int64 BandRight = 0;
  Integer SelLo = 0;       // character offsets drawn selected (colour mode)
  Integer SelHi = 0;
  bool SelPastEnd = false;  // the selection goes on after this paragraph's end

  // The run being drawn.
  TVexaFontStyles Static;
  const DynInfoRec* Dyn = nullptr;
  bool InSel = false;
  Integer Ext = 0;
  bool Opaque = false;
  TColor Back = clNone;
};

// --- The paint message ---------------------------------------------------------------------------

void TVexapad::WMPaint(TMessage& Message) {
  // The guard repeats the one in Paint because here the message still has to be answered: an
  // update region left invalid would make Windows send the paint message again and again.
  // BeginPaint and EndPaint validate it without drawing. With a nonzero WParam that step is left
  // out.
  if (fNoPaint || fLockedCount > 0 || !DisplayLive()) {
    // Nothing is drawn, and what was invalid is not any more: the unlock repaints.
    if (Message.WParam == 0 && HandleAllocated()) {
      TPaintStruct ps;
      if (BeginPaint(getHandle(), ps) != nullptr) EndPaint(getHandle(), ps);
    }
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TVexapad::Paint() {
  if (!DisplayLive() || fNoPaint || fLockedCount > 0) return;
  // Parsing, formatting and fCollpsHandler may run code that ends the control, so the token is
  // asked after each of them and Paint leaves without touching a member when it says no.
  TLifeToken life = LifeToken();
  TCanvas* canvas = getCanvas();
  const TRect area = canvas->getClipRect();
  if (area.IsEmpty()) return;
  const Int64 lh = std::max(fLayout.LineHeight, Integer(1));
  const Int64 topOrigin = fLayout.TopOrigin;
  TParagraphsList& pars = *fParagraphs;
  if (fPaintNav == nullptr) fPaintNav = new TVexaNavigator(this);

  const Integer caretPar = fcp->getParNumber();
  const bool caretWasFormatted = pars.getParPointers(caretPar)->ParState.contains(vppFormatted);
  ParseStartStopNow(fDisplayTop->getParNumber());
  if (!life.Alive()) return;

  auto floorDiv = [](Int64 A, Int64 B) { return A >= 0 ? A / B : -((-A + B - 1) / B); };
  const Int64 r = std::max<Int64>(floorDiv(topOrigin + area.Top, lh), 0);
  const Int64 q = std::max<Int64>(floorDiv(Int64(area.Bottom) + topOrigin - 1, lh), 0);
  // The paragraphs shown are formatted first, out of order when earlier ones still wait;
  // formatting moves later lines, so look again until the last line asked for is formatted.
  for (Integer round = 0; round < 64 && !WaitingRangeEmpty(); ++round) {
    const Integer visible = pars.fVisibleLineCount;
    if (visible <= 0) break;
    fPaintNav->setVisibleLineNumber(Integer(std::min<Int64>(r, visible - 1)));
    const Integer first = fPaintNav->getParNumber();
    fPaintNav->setVisibleLineNumber(Integer(std::min<Int64>(q, visible - 1)));
    const Integer last = fPaintNav->getParNumber();
    bool waiting = false;
    for (Integer i = first; i <= last && !waiting; ++i)
      waiting = !pars.getParPointers(i)->ParState.contains(vppFormatted);
    if (!waiting) break;
    FormatNow(first, last, false, false);
    if (!life.Alive()) return;
  }
  if (!DisplayLive()) return;

  TCanvas* bmp = fLineBmp->getCanvas();
  // With TA_UPDATECP the DC keeps the text position and moves it with text output, so PaintLine
  // sets it with MoveTo before drawing. y is the baseline, which lets runs in different styles sit
  // on one line.
  bmp->SetTextAlign(TA_BASELINE | TA_UPDATECP);
  const bool picture = fBackground->getWidth() >= 1 && fBackground->getHeight() >= 1;
  const Integer pw = fBackground->getWidth();
  const Integer ph = fBackground->getHeight();
  const TColor color = getColor();
  const Integer visible = pars.fVisibleLineCount;
  Int64 below = Int64(area.Top);  // where the background below the lines starts

  if (r < visible) {
    if (r == 0 && topOrigin < 0) {
      const TRect band = Rect(area.Left, area.Top, area.Right, ClampToInteger(-topOrigin));
      BackgroundFill(canvas, band, color, pw, ph, band.Top, fFixedBMPBackground, picture);
    }
    fPaintNav->setVisibleLineNumber(Integer(r));
    // The position is kept in locals from here on, since PaintLine and OffsetX move fPaintNav for
    // their own lookups.
    Integer parNb = fPaintNav->getParNumber();
    Integer lineIdx = fPaintNav->getParLine();
    TLinesList view;
    for (Int64 i = r; i <= q && i < visible; ++i) {
      ParInfo* par = pars.getParPointers(parNb);
      const Integer row = ClampToInteger(i * lh - topOrigin);
      PaintLine(bmp, parNb, lineIdx, 0, Integer(fLayout.LeftMargin - fLayout.LeftOrigin),
                fLineWidth, true);
      if (fCollpsHandler != nullptr) {
        // The handler draws on the finished line while it is still in the bitmap, so its marks
        // reach the window in the same copy and do not flicker.
        view.LLPar = par;
        fCollpsHandler->PaintLine(this, bmp->getHandle(), fLayout.LeftOrigin, Integer(lh), par,
                                  view.getItems(lineIdx));
        if (!life.Alive()) return;
      }
      canvas->BitBlt(0, row, fLineWidth, Integer(lh), bmp, 0, 0, SRCCOPY);
      below = Int64(row) + lh;
      // The next line: in this paragraph, or the first line of the next one shown.
      if (++lineIdx >= GetLineCount(*par)) {
        lineIdx = 0;
        do {
          ++parNb;
        } while (parNb < pars.getCount() &&
                 pars.getParPointers(parNb)->ParState.contains(vppHidden));
        if (parNb >= pars.getCount()) break;
      }
    }
  } else {
    below = std::max<Int64>(area.Top, Int64(visible) * lh - topOrigin);
  }
  if (below < area.Bottom) {
    const TRect rest = Rect(area.Left, ClampToInteger(std::max<Int64>(below, area.Top)), area.Right,
                            area.Bottom);
    BackgroundFill(canvas, rest, color, pw, ph, rest.Top, fFixedBMPBackground, picture);
  }

  const TPenData savedPen = canvas->getPen()->getData();
  if (!NoColor(fEndOfTextPen->getColor()) && r <= visible && visible <= q) {
    // Half the pen's width is added so that the stroke, which is centred on its coordinate, starts
    // at the end of the text instead of covering the last row: width 4, 10 lines of 16 and
    // TopOrigin 0 give y = 162.
    const Integer y =
        ClampToInteger(fEndOfTextPen->getWidth() / 2 + Int64(visible) * lh - topOrigin);
    canvas->setPen(fEndOfTextPen.get());
    canvas->MoveTo(0, y);
    canvas->LineTo(area.Right, y);
  }
  if (fRightLinePos != 0) {
    const Int64 space = std::max(fLayout.SpaceWidth, Integer(1));
    const Int64 x = Int64(fLayout.LeftMargin) - fLayout.LeftOrigin +
                    (fRightLinePos > 0 ? fRightLinePos * space : -Int64(fRightLinePos));
    const Integer w = std::max(fRightLinePen->getWidth(), Integer(1));
    if (x >= Int64(area.Left) - w && x <= Int64(area.Right) + w) {
      // The dash pattern stays anchored to the text while the window scrolls.
      const Int64 period = std::max(DashPatternOf(fRightLinePen->getStyle()).Period(), Integer(1));
      // The stroke starts phase rows above the area, on a multiple of the period counted from the
      // text's top. With period 24, TopOrigin 100 and area top 10, phase is 110 % 24 = 14, so the
      // line starts at window row -4, text row 96. The second modulo keeps phase from being
      // negative when the sum is.
      const Int64 phase = ((topOrigin + area.Top) % period + period) % period;
      canvas->setPen(fRightLinePen.get());
      canvas->MoveTo(Integer(x), ClampToInteger(Int64(area.Top) - phase));
      canvas->LineTo(Integer(x), area.Bottom);
    }
  }
  canvas->getPen()->setData(savedPen);
  if (!caretWasFormatted && pars.getParPointers(std::min(caretPar, pars.getCount() - 1))
                                ->ParState.contains(vppFormatted))
    UpdateCaret();
}

// --- Background ----------------------------------------------------------------------------------

void TVexapad::BackgroundFill(TCanvas* DC, const TRect& R, TColor Color, Integer PictureWidth,
                              Integer PictureHeight, Integer Y, bool Fixed, bool UsePicture) {
  if (DC == nullptr || R.IsEmpty()) return;
  TBrush* brush = DC->getBrush();
  const TBrushData saved = brush->getData();
  auto fill = [&] {
    brush->setStyle(bsSolid);
    brush->setColor(Color);
    DC->FillRect(R);
  };
  if (!UsePicture || PictureWidth <= 0 || PictureHeight <= 0) {
    fill();
    brush->setData(saved);
    return;
  }
  const Int64 pw = PictureWidth;
  const Int64 ph = PictureHeight;
  if (Fixed) {
    // Anchored to the window's top-left, unscaled and untiled.
    if (pw < fLineWidth || ph < getClientHeight()) fill();
    // Y is the window row that R.Top stands for. The two differ when R lies in the line bitmap,
    // where the top is 0; taking R.Top as the source row would repeat the picture's first rows in
    // each line.
    const Int64 srcY = Int64(Y);
    const Int64 srcX = R.Left;
    if (srcY < ph && srcX < pw && srcY >= 0 && srcX >= 0) {
      const TRect part = Rect(Integer(srcX), Integer(srcY),
                              Integer(std::min<Int64>(pw, srcX + R.Width())),
                              Integer(std::min<Int64>(ph, srcY + R.Height())));
      fBackground->DrawPart(DC, R.Left, R.Top, part);
    }
    brush->setData(saved);
    return;
  }
  // Tiled, moving with the text. A small picture is tiled from a larger tile of itself, which
  // repeats with the picture's own period.
  constexpr Int64 MinTile = 256;
  TBitmap* tile = nullptr;
  Int64 tw = pw, th = ph;
  if (pw < MinTile || ph < MinTile) {
    // Each side is rounded up to a multiple of the picture's own side, so the pattern continues
    // across the joint: a 100 wide picture gives 100 * (355 / 100) = 300, and a 300 wide one stays
    // 300. A tiny picture then needs few copies per line instead of hundreds.
    tw = pw * ((MinTile + pw - 1) / pw);
    th = ph * ((MinTile + ph - 1) / ph);
    if (!fBackgroundTile || fBackgroundTile->getWidth() != tw || fBackgroundTile->getHeight() != th) {
      fBackgroundTile = std::make_unique<TBitmap>(Integer(tw), Integer(th));
      for (Int64 y = 0; y < th; y += ph)
        for (Int64 x = 0; x < tw; x += pw) fBackground->Draw(fBackgroundTile->getCanvas(), Integer(x), Integer(y));
    }
    tile = fBackgroundTile.get();
  }
  // Row and column of the tile that fall on R's top-left corner, counted from the text's origin so
  // that lines painted separately join up. Row 32 with TopOrigin 300 and a tile 256 high starts at
  // 332 % 256 = 76. Adding th before the second modulo lifts negative remainders: -10 becomes 246.
  const Int64 rowStart = ((Int64(Y) + fLayout.TopOrigin) % th + th) % th;
  const Int64 colStart = ((Int64(R.Left) + fLayout.LeftOrigin) % tw + tw) % tw;
  // The first strip is the remainder of a tile and later ones start at its row 0: with sy = 76 and
  // th = 256 it is at most 180 rows high. y must move on before sy is cleared, as the step depends
  // on it.
  for (Int64 y = R.Top, sy = rowStart; y < R.Bottom; y += th - sy, sy = 0) {
    const Int64 h = std::min<Int64>(th - sy, Int64(R.Bottom) - y);
    for (Int64 x = R.Left, sx = colStart; x < R.Right; x += tw - sx, sx = 0) {
      const Int64 w = std::min<Int64>(tw - sx, Int64(R.Right) - x);
      if (tile != nullptr)
        DC->BitBlt(Integer(x), Integer(y), Integer(w), Integer(h), tile->getCanvas(), Integer(sx),
                   Integer(sy), SRCCOPY);
      else
        fBackground->DrawPart(DC, Integer(x), Integer(y),
                              Rect(Integer(sx), Integer(sy), Integer(sx + w), Integer(sy + h)));
    }
  }
  brush->setData(saved);
}

// --- One line ------------------------------------------------------------------------------------

Integer TVexapad::OffsetX(Integer ParNb, Integer LineIdx, Integer Offset) {
  // This leaves fPaintNav on the offset asked for, so a caller that still needs its old position
  // must have read it before. The navigator counts columns from the line's start, hence the
  // subtraction below.
  fPaintNav->setParNumber(ParNb);
  fPaintNav->setParLine(LineIdx);
  TLinesList view;
  view.LLPar = fParagraphs->getParPointers(ParNb);
  fPaintNav->setCol(Offset - view.getItems(LineIdx).Start);
  return fPaintNav->getDisplayX();
}

void TVexapad::SelectionBand(TLinePaint& P) {
  const bool any = fSelStart->getPos() != fSelStop->getPos() || fBlockSelection;
  // A selection set to be hidden still shows while the control has the focus. Lines painted for
  // DrawLines have Screen false and carry no band at all.
  const bool shown = any && (!fHideSelection || fFocused);
  if (!shown || !P.Screen) return;
  P.Colour = fOptions.contains(vpoWindowsSelColors);
  const LineInfo& l = P.Line;
  const Integer len = GetParLength(*P.Par);
  const Int64 space = std::max(fLayout.SpaceWidth, Integer(1));
  const bool staticFormat = fParagraphs->getStaticFormat();

  if (fBlockSelection) {
    const Integer line = fSelStart->getVisibleLineNumber();
    const Integer lastLine = fSelStop->getVisibleLineNumber();
    fPaintNav->setParNumber(P.ParNb);
    fPaintNav->setParLine(P.LineIdx);
    const Integer me = fPaintNav->getVisibleLineNumber();
    if (me < std::min(line, lastLine) || me > std::max(line, lastLine)) return;
    const Integer c1 = std::min(fBlockStartCol, fBlockStopCol);
    const Integer c2 = std::max(fBlockStartCol, fBlockStopCol);
    const Int64 base = Int64(fLayout.LeftMargin) - fLayout.LeftOrigin;
    P.Band = true;
    // Block edges are columns of one space width, independent of the characters on the line, so
    // the band may run past the text. Columns 2 to 6 with spaces of 8 and a base of 4 give x 20 to
    // 52. SelLo and SelHi translate the same columns to offsets for the text colour.
    P.BandLeft = base + space * c1;
    P.BandRight = base + space * c2;
    P.SelLo = ColToOffset(*P.Par, c1, fLayout.TabStops, staticFormat);
    P.SelHi = ColToOffset(*P.Par, c2, fLayout.TabStops, staticFormat);
    return;
  }

  // The selection's ends in this paragraph: before it -1, after it beyond every offset.
  auto inPar = [&](TVexaNavigator* Nav) -> Int64 {
    const Integer p = Nav->getParNumber();
    if (p < P.ParNb) return -1;
    if (p > P.ParNb) return Int64(MaxInt);
    return Nav->getParOffset();
  };
  const Int64 s = inPar(fSelStart);
  const Int64 e = inPar(fSelStop);
  P.SelPastEnd = e > len;
  // Nothing of this line is selected.
  if (e <= l.Start && !(e > len && l.Start == len)) {
    if (!(s < l.Start && e > len)) return;
  }
  // An offset equal to Stop on a wrapped line belongs to the start of the next line, so that line
  // draws it; on the last line it is the paragraph's end and may still be selected.
  if (s > l.Stop || (s == l.Stop && !P.LastLine)) return;
  if (s >= len && !(e > len) && P.LastLine) return;
  if (s == e) return;

  // Left end.
  if (s >= l.Start && s < l.Stop)
    P.BandLeft = OffsetX(P.ParNb, P.LineIdx, Integer(s));
  else if (s >= l.Stop && P.LastLine)
    P.BandLeft = OffsetX(P.ParNb, P.LineIdx, l.Stop);
  else
    P.BandLeft = P.LineX;
  // Right end.
  const bool endHere = (e >= l.Start && e < l.Stop) || (P.LastLine && e == len);
  if (endHere) {
    P.BandRight = OffsetX(P.ParNb, P.LineIdx, Integer(e));
  } else if (fOptions.contains(vpoFullLineSelect)) {
    P.BandRight = fLineWidth;
  } else if (CountsColumns(fLayout) && fLayout.WordWrap && fLayout.Alignment == taLeftJustify) {
    P.BandRight = Int64(l.TotalWidth) * space + fLayout.LeftMargin - fLayout.LeftOrigin;
  } else {
    P.BandRight = P.LineX + l.TotalWidth;
  }
  // An empty band is kept when just the paragraph end is selected, since PaintLine uses Band to
  // decide whether to draw the end as selected.
  P.Band = P.BandRight > P.BandLeft || (P.SelPastEnd && P.LastLine);
  P.SelLo = Integer(std::max<Int64>(s, l.Start));
  P.SelHi = Integer(std::min<Int64>(e, l.Stop));
}

void TVexapad::RunColors(TLinePaint& P) {
  TCanvas* dc = P.DC;
  const DynInfoRec& d = *P.Dyn;
  const bool attr = (d.DynStyle & DynStartBit) != 0 && (d.Foregnd != 0 || d.Backgnd != 0);
  const bool highlight = (P.Ext & HighlightStyle) != 0;
  TColor text;
  // First match wins: selection, attribute, highlight, paragraph, font. An attribute's text colour
  // gives way when the paragraph has one of its own, and the highlight colour then still comes
  // before the paragraph's.
  if (P.InSel)
    text = fSelTextColor;
  else if (attr && !NoColor(d.Foregnd) && NoColor(P.ParFore))
    text = d.Foregnd;
  else if (highlight)
    text = fHTColor;
  else if (!NoColor(P.ParFore))
    text = P.ParFore;
  else
    text = getFont()->getColor();
  // Selected runs get no background because PaintLine has already filled the band behind them.
  // vpoKeepParBackgnd makes the paragraph's background win over the attribute's. A run left
  // without a background is drawn transparent and shows what lies beneath.
  TColor back = clNone;
  if (P.InSel)
    back = clNone;
  else if (attr && !NoColor(d.Backgnd) &&
           !(fOptions.contains(vpoKeepParBackgnd) && !NoColor(P.ParBack)))
    back = d.Backgnd;
  else if (highlight)
    back = fHBColor;
  dc->SetTextColor(text);
  P.Opaque = !NoColor(back);
  P.Back = back;
  dc->SetBkMode(P.Opaque ? OPAQUE : TRANSPARENT);
  if (P.Opaque) dc->SetBkColor(back);
}

void TVexapad::PaintLine(TCanvas* DC, Integer ParNb, Integer LineIdx, Integer Top,
                         Integer TextLeft, Integer Width, bool Screen) {
  TLinePaint P;
  P.DC = DC;
  P.ParNb = ParNb;
  P.Par = fParagraphs->getParPointers(ParNb);
  P.LineIdx = LineIdx;
  TLinesList view;
  view.LLPar = P.Par;
  const Integer lineCount = view.getCount();
  P.LineIdx = std::clamp(LineIdx, Integer(0), lineCount - 1);
  P.Line = view.getItems(P.LineIdx);
  P.LastLine = P.LineIdx == lineCount - 1;
  P.Top = Top;
  P.Width = Width;
  P.Screen = Screen;
  P.ParFore = vpsGetParForegnd(*P.Par);
  P.ParBack = vpsGetParBackgnd(*P.Par);
  const ParInfo& par = *P.Par;
  const LineInfo& line = P.Line;
  const Integer lh = std::max(fLayout.LineHeight, Integer(1));
  const Integer len = GetParLength(par);
  const PCWideChar text = par.ParText;
  const bool staticFormat = fParagraphs->getStaticFormat();
  // TextLeft is where the left margin falls on DC, and LineLeftEdge already includes the margin,
  // so it is taken off once. With a margin of 10 scrolled by 30, TextLeft is -20, and a centred
  // line whose edge is 110 starts at -20 + 100 = 80.
  P.LineX = Int64(TextLeft) + (LineLeftEdge(fLayout, Width, line) - fLayout.LeftMargin);

  if (Screen) {
    const bool picture = fBackground->getWidth() >= 1 && fBackground->getHeight() >= 1;
    const TRect r = Rect(0, 0, fLineWidth, lh);
    // The window row of this line, for the picture.
    fPaintNav->setParNumber(ParNb);
    fPaintNav->setParLine(P.LineIdx);
    const Integer y = ClampToInteger(Int64(fPaintNav->getVisibleLineNumber()) * lh - fLayout.TopOrigin);
    if (!NoColor(P.ParBack))
      BackgroundFill(DC, r, P.ParBack, 0, 0, y, false, false);
    else
      BackgroundFill(DC, r, getColor(), fBackground->getWidth(), fBackground->getHeight(), y,
                     fFixedBMPBackground, picture);
  }

  SelectionBand(P);
  // In colour mode the band goes under the text, and its runs are then drawn transparent. In the
  // other mode the inversion has to wait until the text is there.
  if (P.Band && P.Colour) {
    TBrush* brush = DC->getBrush();
    const TBrushData saved = brush->getData();
    brush->setStyle(bsSolid);
    brush->setColor(fSelBackColor);
    DC->FillRect(Rect(Clamp16(P.BandLeft), Top, Clamp16(P.BandRight), Top + lh));
    brush->setData(saved);
  }

  // Justification: set at the line's start, or where it starts after a tab.
  const TJustification j = LineJustification(fLayout, Width, line);
  // The whole surplus in pixels, which SetTextJustification shares out over the line's spaces: a
  // quotient of 3, 4 spaces and a remainder of 2 give 14.
  const Integer extra = j.Active ? ClampToInteger(Int64(j.Quotient) * line.Spaces + j.Remainder) : 0;
  bool justifying = false;
  DC->SetTextJustification(0, 0);
  if (j.Active && line.JustifyStart <= line.Start) {
    DC->SetTextJustification(extra, line.Spaces);
    justifying = true;
  }

  // Codes before the line; the one in force.
  const Integer codeCount = GetDynCount(par);
  // The painter reads the codes' values in place (their offsets apart).
  static const TDynInfoArray noCodes;
  const TDynInfoArray& codes = codeCount > 0 ? DynCodesOf(par) : noCodes;
  Integer codeIdx = codes.LowerBound(line.Start);
  P.Dyn = codeIdx > 0 ? &codes.Value(codeIdx - 1) : GetStartDynAttrib(par);
  if (staticFormat) P.Static = line.StartAttrib;

  // Wrapped lines do not draw their trailing blanks unless spaces are shown.
  Integer stop = std::min(line.Stop, len);
  if (!P.LastLine && !fShowNonPrintChars.contains(vpNPSpace))
    while (stop > line.Start && (text[stop - 1] == SpaceChar || text[stop - 1] == TabChar)) --stop;

  const Integer baseline = Top + fLayout.LineBase;
  TPoint pt{ClampToInteger(P.LineX), baseline};
  const Integer maxX = Screen ? fLineWidth : MaxInt;
  const Integer chunk = std::max(fLayout.MaxOneShotChars, Integer(1));
  const bool showSpaces = fShowNonPrintChars.contains(vpNPSpace);
  Integer fontStyle = -1;
  Integer dotAdvance = 0;
  Int64 wavyFrom = -1;
  const TPenData savedPen = DC->getPen()->getData();
  // Draws the wave from where it began up to pt.X, so one wave can span several runs and tabs. The
  // MoveTo afterwards is needed because drawing lines can move the DC's current position, which
  // text output starts from.
  auto endWavy = [&] {
    if (wavyFrom < 0) return;
    DC->setPen(fSpecUnderlinePen.get());
    WavyLine(DC, ClampToInteger(wavyFrom), pt.X, Top + fWavyLinePos, fWavyLineAmplitude);
    DC->MoveTo(pt.X, pt.Y);
    wavyFrom = -1;
  };

  Integer i = line.Start;
  bool first = true;
  while (i < stop) {
    bool changed = first;
    first = false;
    // Codes at the position: style codes toggle and are not drawn, attribute codes take over.
    for (bool any = true; any;) {
      any = false;
      while (codeIdx < codeCount && codes.Offset(codeIdx) <= i) {
        P.Dyn = &codes.Value(codeIdx++);
        any = changed = true;
      }
      // Skipping a style code advances i, which can reach another attribute code, so the two steps
      // alternate until neither finds anything. Two equal style codes in a row cancel out.
      if (staticFormat && i < stop && IsStyleCode(text[i])) {
        XORStyleCode(P.Static, text[i]);
        ++i;
        any = changed = true;
      }
    }
    if (i >= stop) break;
    // Runs end at tabs, so a JustifyStart placed after a tab is met at a run's start. Text before
    // it keeps its natural spacing, as the tab's position depends on it.
    if (j.Active && !justifying && i >= line.JustifyStart) {
      DC->SetTextJustification(extra, line.Spaces);
      justifying = true;
    }
    const bool inSel = P.Band && P.Colour && i >= P.SelLo && i < P.SelHi;
    if (inSel != P.InSel) {
      P.InSel = inSel;
      changed = true;
    }
    if (changed) {
      const Integer ext = AttrToExtFontStyles(P.Static, P.Dyn->DynStyle);
      const Integer font = ext & ~HighlightStyle & 0x3F;
      if (font != fontStyle) {
        SetupFont(DC->getFont(), Byte(font));
        fontStyle = font;
        dotAdvance = DC->TextWidth(u" ");
      }
      if ((ext & WavyUnderlineBit) != 0) {
        if (wavyFrom < 0) wavyFrom = pt.X;
      } else {
        endWavy();
      }
      P.Ext = ext;
      RunColors(P);
    }
    // The run: up to the line's end, the next code, a selection boundary, a tab or style code.
    Integer e = stop;
    if (codeIdx < codeCount) e = std::min(e, codes[codeIdx].DynOffset);
    // Colours are fixed per run, so a run must not cross a selection edge. With the line ending at
    // 40, a code at 25 and a selection from 18 to 30, text from 10 is drawn as 10-18, 18-25, 25-30
    // and 30-40. Inverted selections need no such cuts.
    if (P.Band && P.Colour) {
      if (i < P.SelLo) e = std::min(e, P.SelLo);
      else if (i < P.SelHi) e = std::min(e, P.SelHi);
    }
    if (text[i] == TabChar) {
      // Tab stops are measured from the line's first character, not from the window, so the tab
      // has the same width at any scroll position.
      const Int64 tabEnd = P.LineX + NextTabStop(fLayout, Int64(pt.X) - P.LineX);
      if (P.Opaque) {
        TBrush* brush = DC->getBrush();
        const TBrushData saved = brush->getData();
        brush->setStyle(bsSolid);
        brush->setColor(P.Back);
        DC->FillRect(Rect(Clamp16(pt.X), Top, Clamp16(tabEnd), Top + lh));
        brush->setData(saved);
      }
      if (fShowNonPrintChars.contains(vpNPTab)) {
        const Integer mode = DC->SetBkMode(TRANSPARENT);
        DC->MoveTo(pt.X, pt.Y);
        DC->ExtTextOut(pt.X, pt.Y, 0, nullptr, &TabMark, 1);
        DC->SetBkMode(mode);
      }
      pt.X = ClampToInteger(tabEnd);
      DC->MoveTo(pt.X, pt.Y);
      ++i;
      continue;
    }
    Integer runEnd = i + 1;
    while (runEnd < e && text[runEnd] != TabChar && !(staticFormat && IsStyleCode(text[runEnd])))
      ++runEnd;
    const bool upper = fKeywordsUpperCase && (P.Dyn->DynStyle & DynContentBit) != 0 &&
                       DynToLevel(*P.Dyn) >= 0 && DynToLevel(*P.Dyn) < DynKeyLevels &&
                       P.Dyn->KeyIndex[DynToLevel(*P.Dyn)] >= 0;
    DC->MoveTo(pt.X, pt.Y);
    // PutText has to leave pt at the run's end: the next run, the wave and the return mark start
    // from it.
    PutText(DC, pt, text + i, runEnd - i, chunk, maxX, showSpaces, dotAdvance, upper);
    i = runEnd;
  }
  endWavy();
  // Put back to zero before the return mark is measured and drawn, and so that the next line on
  // this DC starts without leftover spacing.
  DC->SetTextJustification(0, 0);

  // The paragraph end.
  const bool selectedEnd = P.Band && P.SelPastEnd && P.LastLine;
  if (P.LastLine && fShowNonPrintChars.contains(vpNPReturn)) {
    // No run has set a font on an empty line, so it is chosen here before the mark is measured.
    if (fontStyle < 0) {
      SetupFont(DC->getFont(), Byte(AttrToExtFontStyles(P.Static, P.Dyn->DynStyle) & 0x2F));
    }
    const bool markSelected = selectedEnd && !fOptions.contains(vpoFullLineSelect);
    TSize size;
    DC->GetTextExtentPoint32(&ReturnMark, 1, size);
    if (markSelected && P.Colour) {
      TBrush* brush = DC->getBrush();
      const TBrushData saved = brush->getData();
      brush->setStyle(bsSolid);
      brush->setColor(fSelBackColor);
      DC->FillRect(Rect(Clamp16(pt.X), Top, Clamp16(Int64(pt.X) + size.cx), Top + lh));
      brush->setData(saved);
      DC->SetTextColor(fSelTextColor);
    } else {
      DC->SetTextColor(NoColor(P.ParFore) ? getFont()->getColor() : P.ParFore);
    }
    DC->SetBkMode(TRANSPARENT);
    DC->MoveTo(pt.X, pt.Y);
    DC->ExtTextOut(pt.X, pt.Y, 0, nullptr, &ReturnMark, 1);
    if (markSelected && !P.Colour) P.BandRight = std::max<Int64>(P.BandRight, Int64(pt.X) + size.cx);
    pt.X = ClampToInteger(Int64(pt.X) + size.cx);
  }
  // Inverting flips the pixels already there, so this has to follow the text, the wave and the
  // return mark.
  if (P.Band && !P.Colour && P.BandRight > P.BandLeft)
    DC->InvertRect(Rect(Clamp16(P.BandLeft), Top, Clamp16(P.BandRight), Top + lh));
  if (selectedEnd && fShowEndParSelected && !fOptions.contains(vpoFullLineSelect) &&
      !fBlockSelection && !fShowNonPrintChars.contains(vpNPReturn)) {
    const Int64 x = P.BandRight;
    const TRect box = Rect(Clamp16(x), Top + lh / 3,
                           Clamp16(x + fLayout.SpaceWidth / 2 + 1), Top + lh * 2 / 3);
    if (P.Colour) {
      TBrush* brush = DC->getBrush();
      const TBrushData saved = brush->getData();
      brush->setStyle(bsSolid);
      brush->setColor(fSelBackColor);
      DC->FillRect(box);
      brush->setData(saved);
    } else {
      DC->InvertRect(box);
    }
  }
  DC->getPen()->setData(savedPen);
}

// --- Foreign canvases ----------------------------------------------------------------------------

void TVexapad::DrawLines(Integer StartLine, Integer StopLine, TCanvas* Canvas, TPoint Pos,
                         float VertSpacing) {
  if (Canvas == nullptr) return;
  TParagraphsList& pars = *fParagraphs;
  const Integer visible = pars.fVisibleLineCount;
  StartLine = std::max(StartLine, Integer(0));
  StopLine = std::min(StopLine, visible - 1);
  if (StopLine < StartLine) return;
  if (fPaintNav == nullptr) fPaintNav = new TVexaNavigator(this);
  FormatUpToLine(StopLine);
  Canvas->setFont(getFont());
  const Cardinal align = Canvas->SetTextAlign(TA_BASELINE | TA_UPDATECP);
  const Integer width = fCanvas == Canvas ? fW : LayoutWidth();
  fPaintNav->setVisibleLineNumber(StartLine);
  Integer parNb = fPaintNav->getParNumber();
  Integer lineIdx = fPaintNav->getParLine();
  for (Integer i = StartLine; i <= StopLine; ++i) {
    // Each top is computed from the first line and rounded by itself, so rounding errors do not
    // add up: a spacing of 14.4 gives 0, 14, 29, 43.
    const Integer top =
        ClampToInteger(Int64(Pos.Y) + std::llround(double(i - StartLine) * double(VertSpacing)));
    PaintLine(Canvas, parNb, lineIdx, top, ClampToInteger(Int64(fLayout.LeftMargin) + Pos.X), width,
              false);
    if (++lineIdx >= GetLineCount(*pars.getParPointers(parNb))) {
      lineIdx = 0;
      do {
        ++parNb;
      } while (parNb < pars.getCount() && pars.getParPointers(parNb)->ParState.contains(vppHidden));
      if (parNb >= pars.getCount()) break;
    }
  }
  Canvas->SetTextAlign(align);
}

}  // namespace vp
