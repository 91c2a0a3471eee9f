/*
 * Turns the toolkit's font data into QFonts sized in pixels and measures them once realized.
 * Heights follow the Windows rule: negative means the em, positive the whole cell, zero the
 * default size. Realized fonts come from the engine's cache, keep Windows-style metrics, and
 * answer character widths from a fixed table or a locked map.
 */
#include "toolkit/qt/QtFontEngine.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

#include "toolkit/qt/QtStrings.h"

namespace tk::qt {

namespace {

QFont baseFont(const TFontData& Data) {
  QFont f(ToQString(Data.Name));
  if (Data.Pitch == fpFixed) {
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
  }
  f.setBold(Data.Style.contains(fsBold));
  f.setItalic(Data.Style.contains(fsItalic));
  // Decorations are drawn by the canvas over the measured run; kerning stays off so that a
  // run's width is the sum of its characters'.
  f.setKerning(false);
  return f;
}

}  // namespace

QFont ToQFont(const TFontData& Data, Integer PixelsPerInch) {
  QFont f = baseFont(Data);
  constexpr Integer kMaxPixels = 16384;
  if (Data.Height < 0) {
    // -12 becomes 12 pixels. MinInt has no positive counterpart, so it is caught before the
    // negation.
    f.setPixelSize(std::clamp<Integer>(Data.Height == MinInt ? kMaxPixels : -Data.Height, 1, kMaxPixels));
  } else if (Data.Height > 0) {
    // A cell height: find the em whose ascent plus descent is that height.
    const Integer cell = std::min(Data.Height, kMaxPixels);
    f.setPixelSize(cell);
    const Integer h = std::max(1, QFontMetrics(f).height());
    // Scales by the measured height: if a 20 pixel font turns out 24 high, a cell of 20 needs 20 *
    // 20 / 24, rounded to 17.
    f.setPixelSize(std::max<Integer>(1, Integer(std::lround(double(cell) * cell / h))));
  } else {
    const Integer ppi = std::max<Integer>(1, PixelsPerInch);
    // Points to pixels, where adding 36 rounds to the nearest: 10 points at 96 per inch give 996 /
    // 72 = 13.
    f.setPixelSize(std::max<Integer>(1, (DefFontData().Size * ppi + 36) / 72));
  }
  return f;
}

TQtRealizedFont::TQtRealizedFont(const TFontData& Data, Integer PixelsPerInch)
    : TRealizedFont(Data, PixelsPerInch), fFont(ToQFont(Data, PixelsPerInch)) {
  fRaw = QRawFont::fromFont(fFont);
  const QFontMetrics fm(fFont);
  fMetrics.tmAscent = std::max(1, fm.ascent());
  fMetrics.tmDescent = std::max(0, fm.descent());
  fMetrics.tmHeight = fMetrics.tmAscent + fMetrics.tmDescent;
  // The part of the cell beyond the em, so height minus internal leading gives back the pixel
  // size.
  fMetrics.tmInternalLeading = std::max(0, fMetrics.tmHeight - fFont.pixelSize());
  fMetrics.tmExternalLeading = std::max(0, fm.leading());
  fMetrics.tmMaxCharWidth = std::max(1, fm.maxWidth());
  fMetrics.tmAveCharWidth = std::max(1, fm.averageCharWidth());
  fMetrics.tmWeight = Data.Style.contains(fsBold) ? 700 : 400;
  fMetrics.tmItalic = Data.Style.contains(fsItalic) ? 1 : 0;
  fMetrics.tmUnderlined = Data.Style.contains(fsUnderline) ? 1 : 0;
  fMetrics.tmStruckOut = Data.Style.contains(fsStrikeOut) ? 1 : 0;
  // The low bit is reversed from what its name suggests: in Windows metrics it is set for variable
  // pitch.
  fMetrics.tmPitchAndFamily = QFontInfo(fFont).fixedPitch() ? 0 : 1;
  fMetrics.tmCharSet = Data.Charset;
  fUnderlinePos = std::max(1, fm.underlinePos());
  fLineWidth = std::max(1, fm.lineWidth());
  // Offsets count downwards from the base line, so the strike-out line is negative and the
  // underline positive.
  fStrikeOutPos = -std::max(1, fm.strikeOutPos());
  // Filled here and only read afterwards, which lets CharWidth answer these characters without the
  // lock.
  for (char32_t c = 0; c < fLatin.size(); ++c) fLatin[c] = std::max(0, fm.horizontalAdvance(QChar(char16_t(c))));
}

quint32 TQtRealizedFont::GlyphOf(const Char* Text, Integer Count) const {
  // Two units are allowed for a surrogate pair. The result is 0 unless the text maps to exactly
  // one glyph.
  if (!fRaw.isValid() || Count < 1 || Count > 2) return 0;
  // Room for a glyph per unit: the lookup refuses a buffer smaller than the text.
  quint32 glyphs[2] = {0, 0};
  int found = int(Count);
  if (!fRaw.glyphIndexesForChars(reinterpret_cast<const QChar*>(Text), int(Count), glyphs, &found) ||
      found != 1)
    return 0;
  return glyphs[0];
}

UnicodeString TQtRealizedFont::FaceName() const {
  return FromQString(QFontInfo(fFont).family());
}

Integer TQtRealizedFont::CharWidth(char32_t CodePoint) const {
  if (CodePoint < fLatin.size()) return fLatin[CodePoint];
  // Guards fWidths, which this const method fills as it goes.
  std::lock_guard<std::mutex> lock(fLock);
  auto it = fWidths.find(CodePoint);
  if (it != fWidths.end()) return it->second;
  const QFontMetrics fm(fFont);
  Integer w;
  if (CodePoint < 0x10000) {
    w = fm.horizontalAdvance(QChar(char16_t(CodePoint)));
  } else {
    const char32_t cp = CodePoint;
    w = fm.horizontalAdvance(QString::fromUcs4(&cp, 1));
  }
  w = std::max<Integer>(0, w);
  // Once the map is full, further characters are still measured correctly, but anew at each call.
  if (fWidths.size() < 65536) fWidths.emplace(CodePoint, w);
  return w;
}

TRealizedFontPtr TQtFontEngine::Realize(const TFontData& Data, Integer PixelsPerInch) {
  // The lambda refers to the caller's Data, so it must not be kept beyond this call.
  return fCache.Get(Data, PixelsPerInch,
                    [&] { return std::make_shared<TQtRealizedFont>(Data, PixelsPerInch); });
}

TQtFontEngine& QtFonts() {
  static TQtFontEngine engine;
  return engine;
}

}  // namespace tk::qt
