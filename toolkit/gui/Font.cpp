/*
 * Keeps a font description, reports changes to it, and converts between point sizes and pixel
 * heights. The setters for the description and the colour ignore an equal value; otherwise they
 * store it and call Changed, which fires OnChange or, inside BeginUpdate and EndUpdate, only notes
 * that a call is due. A new font copies the shared defaults and the screen resolution, so later
 * changes to those do not reach it.
 */
#include "toolkit/gui/Font.h"

#include <atomic>
#include <cstdlib>

namespace tk {

namespace {
std::atomic<Integer> gScreenPPI{96};

// Round half away from zero of N / D (D > 0).
Int64 divRound(Int64 N, Int64 D) {
  if (D <= 0) return 0;
  // Works on the absolute value so that halves round away from zero on both sides; adding D before
  // dividing by 2D adds the half.
  const Int64 q = (std::llabs(N) * 2 + D) / (2 * D);
  return N < 0 ? -q : q;
}
}  // namespace

TDefaultFont& DefFontData() {
  static TDefaultFont d;
  return d;
}

Integer ScreenPixelsPerInch() { return gScreenPPI.load(std::memory_order_relaxed); }
void SetScreenPixelsPerInch(Integer PPI) {
  if (PPI > 0) gScreenPPI.store(PPI, std::memory_order_relaxed);
}

Integer FontSizeToHeight(Integer Points, Integer PixelsPerInch) {
  // The minus sign makes this an em height rather than a cell height: 10 points at 96 per inch is
  // 13.33, so -13, and FontHeightToSize turns -13 back into 10.
  return ClampToInteger(-divRound(Int64(Points) * PixelsPerInch, 72));
}

Integer FontHeightToSize(Integer Height, Integer PixelsPerInch) {
  return ClampToInteger(-divRound(Int64(Height) * 72, PixelsPerInch));
}

TFont::TFont() : fColor(DefFontData().Color), fPixelsPerInch(ScreenPixelsPerInch()) {
  fData.Name = DefFontData().Name;
  fData.Height = FontSizeToHeight(DefFontData().Size, fPixelsPerInch);
}

void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (f == this) return;
    // The height keeps its meaning in pixels, as a font copied between devices should.
    if (SameAs(*f)) return;
    fData = f->fData;
    fColor = f->fColor;
    fPixelsPerInch = f->fPixelsPerInch;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TFont::setName(const UnicodeString& Value) {
  if (Value.empty() || Value == fData.Name) return;
  fData.Name = Value;
  Changed();
}

Integer TFont::getSize() const { return FontHeightToSize(fData.Height, fPixelsPerInch); }

void TFont::setSize(Integer Points) { setHeight(FontSizeToHeight(Points, fPixelsPerInch)); }

void TFont::setHeight(Integer Value) {
  if (Value == fData.Height) return;
  fData.Height = Value;
  Changed();
}

void TFont::setPixelsPerInch(Integer Value) {
  if (Value > 0) fPixelsPerInch = Value;
}

void TFont::setStyle(TFontStyles Value) {
  if (Value == fData.Style) return;
  fData.Style = Value;
  Changed();
}

void TFont::setColor(TColor Value) {
  if (Value == fColor) return;
  fColor = Value;
  Changed();
}

void TFont::setPitch(TFontPitch Value) {
  if (Value == fData.Pitch) return;
  fData.Pitch = Value;
  Changed();
}

void TFont::setCharset(TFontCharset Value) {
  if (Value == fData.Charset) return;
  fData.Charset = Value;
  Changed();
}

void TFont::setOrientation(Integer Value) {
  if (Value == fData.Orientation) return;
  fData.Orientation = Value;
  Changed();
}

void TFont::setData(const TFontData& Value) {
  if (Value == fData) return;
  // An empty name means the present face stays, so the name is picked before fData is overwritten.
  UnicodeString name = Value.Name.empty() ? fData.Name : Value.Name;
  fData = Value;
  fData.Name = name;
  Changed();
}

void TFont::BeginUpdate() { ++fUpdateCount; }

void TFont::EndUpdate() {
  // Only the outermost EndUpdate reports, and a surplus call does nothing. The flag is cleared
  // first, or an OnChange handler with its own update pair would set off the same report again.
  if (fUpdateCount > 0 && --fUpdateCount == 0 && fPendingChange) {
    fPendingChange = false;
    Changed();
  }
}

void TFont::Changed() {
  if (fUpdateCount > 0) {
    fPendingChange = true;
    return;
  }
  if (OnChange) OnChange(this);
}

}  // namespace tk
