// Measuring and text output of TCanvas.
#include <algorithm>
#include <vector>

#include "toolkit/gui/Canvas.h"

namespace tk {

namespace {

// Measures runs of UTF-16 text and draws them on the canvas's device. Both paths first pass
// ensureFont, which keeps fRealized matched to the device, and then computeAdvances, which fills
// the shared scratch fAdvances with one width per unit. Measuring sums those widths; outputText
// also uses them to place the background, the glyphs and the underline or strikeout bars. Drawing
// moves the justification accumulator on, while measuring leaves it as it was. A later measuring
// or drawing call overwrites fAdvances, so its contents must not be relied on across such calls.
bool isHighSurrogate(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

Int64 sum(const std::vector<Integer>& v) {
  Int64 s = 0;
  for (Integer a : v) s += a;
  return s;
}


}  // namespace

bool TCanvas::ensureFont() {
  TDrawingDevice* dev = getHandle();
  if (dev == nullptr) return false;
  TFontEngine* engine = &dev->GetFontEngine();
  const Integer ppi = dev->GetCaps().LogPixelsY;
  const Integer revision = engine->Revision();
  // The cached font is reused only while engine, resolution and engine revision all match.
  // fState.Font is not compared, so code that changes it has to clear fRealized. A failed Realize
  // leaves fRealized null and is tried again on the next call.
  if (!fRealized || engine != fRealizedEngine || ppi != fRealizedPPI ||
      revision != fRealizedRevision) {
    fRealized = engine->Realize(fState.Font, ppi);
    fRealizedEngine = engine;
    fRealizedPPI = ppi;
    fRealizedRevision = revision;
  }
  return fRealized != nullptr;
}

TRealizedFontPtr TCanvas::RealizedFont() {
  return ensureFont() ? fRealized : nullptr;
}

void TCanvas::computeAdvances(const Char* Text, Integer Count, const Integer* Dx, Integer* Out,
                              bool Consume) {
  // Callers must have had ensureFont succeed, and Out must hold Count entries.
  const TRealizedFont& font = *fRealized;
  const bool kerning = Dx == nullptr && font.HasKerning();
  char32_t prev = 0;
  Integer prevIndex = -1;
  for (Integer i = 0; i < Count;) {
    const Char c = Text[i];
    Integer units = 1;
    char32_t cp = c;
    if (isHighSurrogate(c) && i + 1 < Count && isLowSurrogate(Text[i + 1])) {
      // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
      // = 0x1F600. An unpaired surrogate goes through as its own value.
      cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(Text[i + 1]) - 0xDC00);
      units = 2;
    }
    if (Dx != nullptr) {
      for (Integer k = 0; k < units; ++k) Out[i + k] = Dx[i + k];
    } else {
      Out[i] = font.CharWidth(cp);
      if (units == 2) Out[i + 1] = 0;
      // Kerning changes the advance of the earlier character, since that is what sets where this
      // one starts. prevIndex is the first unit of a pair, so the zero on its second unit stays.
      if (kerning && prevIndex >= 0) Out[prevIndex] += font.Kerning(prev, cp);
    }
    prev = cp;
    prevIndex = i;
    i += units;
  }
  // Justification is added on top of caller-supplied Dx values too. BreakExtra 10 over 4 spaces
  // gives q 2, r 2 and an accumulator starting at 1, so the spaces gain 2, 3, 2, 3, which makes
  // 10.
  if (fState.BreakCount > 0) {
    const Integer q = fState.BreakExtra / fState.BreakCount;
    const Integer r = fState.BreakExtra % fState.BreakCount;
    Integer acc = fState.BreakAccumulator;
    for (Integer i = 0; i < Count; ++i) {
      if (Text[i] != u' ') continue;
      Out[i] += q;
      acc += r;
      if (acc >= fState.BreakCount) {
        Out[i] += 1;
        acc -= fState.BreakCount;
      }
    }
    // Storing the accumulator lets the next drawn run continue the spread of the remainder, so a
    // line drawn in several pieces still adds up.
    if (Consume) fState.BreakAccumulator = acc;
  }
}

bool TCanvas::GetCharAdvances(const Char* Text, Integer Count, Integer* Advances) {
  if (Count < 0 || (Count > 0 && (Text == nullptr || Advances == nullptr)) || !ensureFont())
    return false;
  computeAdvances(Text, Count, nullptr, Advances, false);
  return true;
}

bool TCanvas::GetTextExtentPoint32(const Char* Text, Integer Count, TSize& Size) {
  Size = {};
  if (Count < 0 || (Count > 0 && Text == nullptr) || !ensureFont()) return false;
  fAdvances.resize(static_cast<std::size_t>(Count));
  computeAdvances(Text, Count, nullptr, fAdvances.data(), false);
  // Empty text has width 0 but still the full line height.
  Size = {ClampToInteger(sum(fAdvances)), fRealized->Metrics().tmHeight};
  return true;
}

TSize TCanvas::TextExtent(const UnicodeString& Text) {
  TSize s;
  GetTextExtentPoint32(Text.data(), Integer(std::min<std::size_t>(Text.size(), MaxInt)), s);
  return s;
}

Integer TCanvas::TextWidth(const UnicodeString& Text) { return TextExtent(Text).cx; }
Integer TCanvas::TextHeight(const UnicodeString& Text) { return TextExtent(Text).cy; }

bool TCanvas::GetTextMetrics(TTextMetric& Metrics) {
  if (!ensureFont()) {
    Metrics = TTextMetric{};
    return false;
  }
  Metrics = fRealized->Metrics();
  return true;
}

bool TCanvas::GetCharWidth32(Cardinal First, Cardinal Last, Integer* Widths) {
  // The upper limit also keeps the loop finite: with Last at the largest Cardinal, c <= Last would
  // never become false.
  if (Widths == nullptr || Last < First || Last > 0x10FFFF || !ensureFont()) return false;
  for (Cardinal c = First; c <= Last; ++c) Widths[c - First] = fRealized->CharWidth(char32_t(c));
  return true;
}

Integer TCanvas::GetDeviceCaps(Integer Index) {
  TDrawingDevice* dev = getHandle();
  if (dev == nullptr) return 0;
  const TDeviceCaps c = dev->GetCaps();
  switch (Index) {
    case HORZRES: return c.Width;
    case VERTRES: return c.Height;
    case BITSPIXEL: return c.BitsPixel;
    case LOGPIXELSX: return c.LogPixelsX;
    case LOGPIXELSY: return c.LogPixelsY;
    // A device that reports no physical size is treated as having a page equal to its drawable
    // area.
    case PHYSICALWIDTH: return c.PhysicalWidth > 0 ? c.PhysicalWidth : c.Width;
    case PHYSICALHEIGHT: return c.PhysicalHeight > 0 ? c.PhysicalHeight : c.Height;
    case PHYSICALOFFSETX: return c.PhysicalOffsetX;
    case PHYSICALOFFSETY: return c.PhysicalOffsetY;
    default: return 0;
  }
}

// --- Output state ---------------------------------------------------------------------------

Cardinal TCanvas::SetTextAlign(Cardinal Flags) {
  const Cardinal old = fState.TextAlign;
  fState.TextAlign = Flags & TA_MASK;
  return old;
}

bool TCanvas::SetTextJustification(Integer BreakExtra, Integer BreakCount) {
  if (BreakCount <= 0) {
    fState.BreakExtra = fState.BreakCount = fState.BreakAccumulator = 0;
    return true;
  }
  fState.BreakExtra = BreakExtra;
  fState.BreakCount = BreakCount;
  // Starting at half the remainder moves the extra pixels away from the end of the line. Each call
  // restarts the spread, so call it once per line, before its first run.
  fState.BreakAccumulator = (BreakExtra % BreakCount) / 2;
  return true;
}

Integer TCanvas::SetBkMode(Integer Mode) {
  // 0 can signal failure because the valid modes are 1 and 2; the current mode stays.
  if (Mode != TRANSPARENT && Mode != OPAQUE) return 0;
  const Integer old = fState.BkMode;
  fState.BkMode = Mode;
  return old;
}

TColor TCanvas::SetBkColor(TColor Color) {
  const TColor old = fState.BkColor;
  fState.BkColor = Color;
  return old;
}

TColor TCanvas::SetTextColor(TColor Color) {
  const TColor old = fState.TextColor;
  fState.TextColor = Color;
  return old;
}

// --- Output ---------------------------------------------------------------------------------

void TCanvas::drawRun(Int64 X, Int64 Baseline, const Char* Text, Integer Count,
                      const Integer* Advances) {
  if (Count <= 0 || IsNoColor(fState.TextColor)) return;
  const TTextMetric& m = fRealized->Metrics();
  const TRect b = deviceBounds();
  // Glyphs can reach beyond their advance box, so culling leaves this much slack around the device
  // area.
  const Int64 margin = Int64(m.tmMaxCharWidth) + m.tmHeight + m.tmOverhang;
  if (Baseline + m.tmDescent + margin < b.Top || Baseline - m.tmAscent - margin > b.Bottom) return;
  // Hand the device only the units that can show.
  Integer first = 0;
  // x stays the position of unit first. With b.Left 0, margin 30, X -100 and advances of 10, six
  // units are skipped and x is -40. The loop after it steps back over zero advances, so a run
  // never starts on the second half of a surrogate pair.
  Int64 x = X;
  while (first < Count && x + Advances[first] < Int64(b.Left) - margin) x += Advances[first++];
  while (first > 0 && first < Count && Advances[first] == 0) x -= Advances[--first];
  Integer last = first;
  // Units are taken until one starts past the right edge plus margin; trailing zero-advance units
  // are then added so that the last pair stays whole.
  Int64 end = x;
  while (last < Count && end <= Int64(b.Right) + margin) end += Advances[last++];
  while (last < Count && Advances[last] == 0) ++last;
  if (last <= first) return;
  fDevice->DrawGlyphs(*fRealized, {ClampToInteger(x), ClampToInteger(Baseline)}, Text + first,
                      Advances + first, last - first, ResolveRgb(fState.TextColor));
}

Int64 TCanvas::outputText(Integer X, Integer Y, Cardinal Options, const TRect* Rect,
                          const Char* Text, Integer Count, const Integer* Dx) {
  fAdvances.resize(static_cast<std::size_t>(Count));
  computeAdvances(Text, Count, Dx, fAdvances.data(), true);
  const Int64 width = sum(fAdvances);
  const TTextMetric& m = fRealized->Metrics();

  const bool updateCP = (fState.TextAlign & TA_UPDATECP) != 0;
  const TPoint ref = updateCP ? fState.PenPos : TPoint{X, Y};
  // TA_CENTER contains the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit, so the masked values
  // are compared whole; testing single bits would take centred text for right-aligned.
  const Cardinal horz = fState.TextAlign & TA_CENTER, vert = fState.TextAlign & TA_BASELINE;
  const Int64 left = horz == TA_CENTER ? ref.X - width / 2 : horz == TA_RIGHT ? ref.X - width : ref.X;
  const Int64 baseline = vert == TA_BASELINE ? Int64(ref.Y)
                         : vert == TA_BOTTOM ? Int64(ref.Y) - m.tmDescent
                                             : Int64(ref.Y) + m.tmAscent;

  // Filled before the clip is narrowed, and whatever BkMode says; BkMode governs only the box
  // behind the text.
  if ((Options & ETO_OPAQUE) != 0 && Rect != nullptr)
    fillColor(Rect->Left, Rect->Top, Rect->Right, Rect->Bottom, fState.BkColor);
  const bool clipped = (Options & ETO_CLIPPED) != 0 && Rect != nullptr;
  // Both the region and the flag are saved, as Clipped false means the whole device and the region
  // alone cannot tell that.
  TRegion savedClip = fState.Clip;
  const bool savedClipped = fState.Clipped;
  if (clipped) {
    narrowableClip().Intersect(NormalizeRect(*Rect));
    applyClip();
  }

  if (fState.BkMode == OPAQUE)
    fillColor(left, baseline - m.tmAscent, left + width, baseline + m.tmDescent, fState.BkColor);
  drawRun(left, baseline, Text, Count, fAdvances.data());
  if (!IsNoColor(fState.TextColor) && width > 0) {
    if (fState.Font.Style.contains(fsUnderline)) {
      const Int64 y = baseline + fRealized->UnderlinePosition();
      fillColor(left, y, left + width, y + fRealized->UnderlineThickness(), fState.TextColor);
    }
    if (fState.Font.Style.contains(fsStrikeOut)) {
      const Int64 y = baseline + fRealized->StrikeOutPosition();
      fillColor(left, y, left + width, y + fRealized->UnderlineThickness(), fState.TextColor);
    }
  }

  if (clipped) {
    fState.Clip = std::move(savedClip);
    fState.Clipped = savedClipped;
    applyClip();
  }
  // The pen moves away from the reference point: from X 100 with width 40, left alignment ends at
  // 140 and right alignment at 60. Centred text leaves it in place.
  if (updateCP) {
    if (horz == TA_RIGHT) fState.PenPos.X = ClampToInteger(Int64(ref.X) - width);
    else if (horz == TA_LEFT) fState.PenPos.X = ClampToInteger(Int64(ref.X) + width);
  }
  return width;
}

bool TCanvas::ExtTextOut(Integer X, Integer Y, Cardinal Options, const TRect* Rect,
                         const Char* Text, Integer Count, const Integer* Dx) {
  // A count of 0 is accepted, so ETO_OPAQUE can fill Rect without any text.
  if (Count < 0 || (Count > 0 && Text == nullptr) || !ensureFont()) return false;
  outputText(X, Y, Options, Rect, Text, Count, Dx);
  return true;
}

void TCanvas::TextOut(Integer X, Integer Y, const UnicodeString& Text) {
  const Integer n = Integer(std::min<std::size_t>(Text.size(), MaxInt));
  if (!ensureFont()) return;
  const Int64 width = outputText(X, Y, 0, nullptr, Text.data(), n, nullptr);
  MoveTo(ClampToInteger(Int64(X) + width), Y);
}

void TCanvas::TextRect(const TRect& Rect, Integer X, Integer Y, const UnicodeString& Text) {
  const Integer n = Integer(std::min<std::size_t>(Text.size(), MaxInt));
  if (!ensureFont()) return;
  Cardinal options = ETO_CLIPPED;
  // The brush style only decides whether Rect is filled; outputText takes the colour from
  // fState.BkColor.
  if (fState.Brush.Style != bsClear) options |= ETO_OPAQUE;
  outputText(X, Y, options, &Rect, Text.data(), n, nullptr);
}

}  // namespace tk
