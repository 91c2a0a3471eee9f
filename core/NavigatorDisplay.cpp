// Pixel positions of a navigator in the editor's client area.
//
// Reading and writing the horizontal position walk the display line with one walker, laid out
// as painting lays it out, so that the caret stands where a click puts it: runs of one font
// measured whole (so kerning lands where drawing puts it), style codes without width, tabs to
// the next stop counted from the line's left edge, and justified spaces stretched by the same
// accumulator the canvas uses — the layout rules of core/LineLayout.h.
#include <vector>

#include "core/Navigator.h"
#include "core/NavigatorSupport.h"
#include "core/EngineHost.h"
#include "core/LineLayout.h"
#include "core/ParagraphsList.h"

namespace vp {

using namespace navigator_detail;

namespace {

constexpr Char Tab = 9;
constexpr Byte HighlightBit = 0x10;  // drawn by the painter; never changes widths

class TLineWalker {
 public:
  TLineWalker(TEngineHost& V, const ParInfo& Par, const LineInfo& Line)
      : fV(V), fLayout(V.getLayout()), fLine(Line), fText(Par.ParText), fCanvas(V.MeasureCanvas()) {
    fStatic = V.getIParList()->getStaticFormat();
    fCodeCount = GetDynCount(Par);
    fCodes = fCodeCount > 0 ? &DynCodesOf(Par) : nullptr;
    fNextCode = CodesBefore(Par, Line.Start);
    fAttr = fNextCode > 0 ? &fCodes->Value(fNextCode - 1) : GetStartDynAttrib(Par);
    if (fStatic) fStyle = Line.StartAttrib;
    fI = Line.Start;
    const Integer width = V.LayoutWidth();
    fX = fEdge = LineLeftEdge(fLayout, width, Line);
    const TJustification j = LineJustification(fLayout, width, Line);
    fJustify = j.Active;
    fQuot = j.Quotient;
    fRem = j.Remainder;
    fAcc = j.Start;
    // Measuring must not pick up the justification a painter left on the canvas.
    if (fCanvas != nullptr && fCanvas->State().BreakCount > 0) {
      fSavedBreakExtra = fCanvas->State().BreakExtra;
      fSavedBreakCount = fCanvas->State().BreakCount;
      fCanvas->SetTextJustification(0, 0);
    }
  }

  ~TLineWalker() {
    if (fSavedBreakCount > 0) fCanvas->SetTextJustification(fSavedBreakExtra, fSavedBreakCount);
  }

  TLineWalker(const TLineWalker&) = delete;
  TLineWalker& operator=(const TLineWalker&) = delete;

  Integer Offset() const { return fI; }
  Int64 X() const { return fX; }
  bool AtEnd() const { return fI >= fLine.Stop; }

  // Width of the character at the position as laid out; steps past it. A style code (with
  // static format on) has no width and changes the style of what follows.
  Integer Next() {
    if (fI >= fRunEnd) {
      applyCodes();
      const Char c = fText[fI];
      if (fStatic && IsStyleCode(c)) {
        XORStyleCode(fStyle, c);
        ++fI;
        return 0;
      }
      if (c == Tab) {
        const Int64 x = fX - fEdge;
        const Integer w = ClampToInteger(NextTabStop(fLayout, x) - x);
        fX += w;
        ++fI;
        return w;
      }
      startRun();
    }
    Integer w = fAdvances[std::size_t(fI - fRunStart)];
    if (fJustify && fText[fI] == u' ' && fI >= fLine.JustifyStart) {
      w += fQuot;
      fAcc += fRem;
      if (fAcc >= fLine.Spaces) {
        ++w;
        fAcc -= fLine.Spaces;
      }
    }
    fX += w;
    ++fI;
    return w;
  }

 private:
  void applyCodes() {
    while (fNextCode < fCodeCount && fCodes->Offset(fNextCode) <= fI)
      fAttr = &fCodes->Value(fNextCode++);
  }

  // Measures the run of one font that starts at the position: it ends at the line end, at
  // the next code, at a tab or style code, or after MaxOneShotChars characters.
  void startRun() {
    const Byte ext = Byte(fV.AttrToExtFontStyles(fStyle, fAttr->DynStyle) & ~HighlightBit);
    if (fCanvas != nullptr && Integer(ext) != fFontStyle) {
      fV.SetupFont(fCanvas->getFont(), ext);
      fFontStyle = ext;
    }
    Integer limit = fLine.Stop;
    if (fNextCode < fCodeCount) limit = std::min(limit, fCodes->Offset(fNextCode));
    limit = Integer(std::min<Int64>(limit, Int64(fI) + std::max(fLayout.MaxOneShotChars, 1)));
    Integer e = fI + 1;
    while (e < limit && fText[e] != Tab && !(fStatic && IsStyleCode(fText[e]))) ++e;
    fRunStart = fI;
    fRunEnd = e;
    fAdvances.assign(std::size_t(e - fI), 0);
    if (fCanvas != nullptr) fCanvas->GetCharAdvances(fText + fI, e - fI, fAdvances.data());
  }

  TEngineHost& fV;
  const TLayoutSettings& fLayout;
  const LineInfo& fLine;
  PCWideChar fText;
  TCanvas* fCanvas;
  bool fStatic = false;
  const TDynInfoArray* fCodes = nullptr;  // read in place: offsets and values
  Integer fCodeCount = 0;
  Integer fNextCode = 0;
  const DynInfoRec* fAttr = nullptr;
  TVexaFontStyles fStyle;
  Integer fFontStyle = -1;
  Integer fI = 0;
  Int64 fX = 0;
  Int64 fEdge = 0;
  bool fJustify = false;
  Integer fQuot = 0;
  Integer fRem = 0;
  Integer fAcc = 0;
  Integer fRunStart = 0;
  Integer fRunEnd = 0;
  std::vector<Integer> fAdvances;
  Integer fSavedBreakExtra = 0;
  Integer fSavedBreakCount = 0;
};

Integer lineHeight(const TEngineHost& V) { return std::max(V.getLayout().LineHeight, 1); }

}  // namespace

Integer TVexaNavigator::getDisplayX() {
  ensureLine();
  const LineInfo line = LineOf(*fPar, fParLine);
  const Integer end = std::min(line.Stop, fOffset);
  TLineWalker walk(*fHost, *fPar, line);
  while (walk.Offset() < end) walk.Next();
  return ClampToInteger(walk.X() - fHost->getLayout().LeftOrigin);
}

void TVexaNavigator::setDisplayX(Integer Value) {
  ensureLine();
  const LineInfo line = LineOf(*fPar, fParLine);
  const Int64 target = Int64(Value) + fHost->getLayout().LeftOrigin;
  Integer column = line.Stop;
  {
    TLineWalker walk(*fHost, *fPar, line);
    while (!walk.AtEnd()) {
      const Integer at = walk.Offset();
      const Int64 x0 = walk.X();
      const Integer w = walk.Next();
      // The nearer boundary of the character, a tie going right. Nothing stops before a
      // character without width (a style code, a mark, the second half of a surrogate pair):
      // it shares the boundary after it, and the caret goes there.
      if (w > 0 && 2 * (target - x0) < w) {
        column = at;
        break;
      }
    }
  }
  setCol(column - line.Start);
}

Integer TVexaNavigator::getDisplayY() {
  const Int64 line = getVisibleLineNumber();
  return ClampToInteger(line * lineHeight(*fHost) + fHost->getLayout().LineBase - fHost->getLayout().TopOrigin);
}

void TVexaNavigator::setDisplayY(Integer Value) {
  TParagraphsList& list = pars();
  const Integer lh = lineHeight(*fHost);
  const Int64 y = Int64(Value) + fHost->getLayout().TopOrigin;
  if (y < Int64(list.fVisibleLineCount) * lh)
    setVisibleLineNumber(Integer(std::max<Int64>(y / lh, 0)));
  else
    setPos(list.fTextLen);
}

TPoint TVexaNavigator::getDisplayPos() {
  const Integer x = getDisplayX();
  return {x, getDisplayY()};
}

void TVexaNavigator::setDisplayPos(TPoint Value) {
  TParagraphsList& list = pars();
  const Integer lh = lineHeight(*fHost);
  const Int64 line = (Int64(Value.Y) + fHost->getLayout().TopOrigin) / lh;
  if (line >= list.fVisibleLineCount) {
    setPos(list.fTextLen);
    return;
  }
  setVisibleLineNumber(Integer(std::max<Int64>(line, 0)));
  setDisplayX(Value.X);
}

Integer TVexaNavigator::getDisplayWidth() {
  RightOfDyn();
  const Integer len = parLength();
  if (fOffset >= len) return 0;
  const Char c = fPar->ParText[fOffset];
  const bool staticFormat = pars().getStaticFormat();
  if (staticFormat && IsStyleCode(c)) return 0;
  if (c == Tab) {
    // A tab is as wide as the gap it leaves up to its stop.
    ensureLine();
    const LineInfo line = LineOf(*fPar, fParLine);
    TLineWalker walk(*fHost, *fPar, line);
    while (walk.Offset() < fOffset) walk.Next();
    return walk.Next();
  }
  TCanvas* canvas = fHost->MeasureCanvas();
  if (canvas == nullptr) return 0;
  const Byte ext =
      Byte(fHost->AttrToExtFontStyles(getStyle(), getDynAttr().DynStyle) & ~HighlightBit);
  fHost->SetupFont(canvas->getFont(), ext);
  const bool pair = c >= 0xD800 && c <= 0xDBFF && fOffset + 1 < len &&
                    fPar->ParText[fOffset + 1] >= 0xDC00 && fPar->ParText[fOffset + 1] <= 0xDFFF;
  TSize size;
  canvas->GetTextExtentPoint32(fPar->ParText + fOffset, pair ? 2 : 1, size);
  return size.cx;
}

}  // namespace vp
