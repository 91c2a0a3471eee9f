// Fonts through Qt: real faces found by fontconfig ("Arial" becomes a metric-compatible face
// where one is installed). Advances are whole pixels per character and kerning is off, so a
// run's width is the sum of its characters' and drawing in runs equals drawing whole.
#pragma once

#include <QFont>
#include <QRawFont>

#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "toolkit/gui/FontEngine.h"

namespace tk::qt {

// The QFont for a description at a resolution (pixel size from the height).
QFont ToQFont(const TFontData& Data, Integer PixelsPerInch);

class TQtRealizedFont : public TRealizedFont {
 public:
  TQtRealizedFont(const TFontData& Data, Integer PixelsPerInch);

  const TTextMetric& Metrics() const override { return fMetrics; }
  UnicodeString FaceName() const override;
  Integer CharWidth(char32_t CodePoint) const override;
  Integer UnderlinePosition() const override { return fUnderlinePos; }
  Integer UnderlineThickness() const override { return fLineWidth; }
  Integer StrikeOutPosition() const override { return fStrikeOutPos; }

  const QFont& Font() const { return fFont; }
  const QRawFont& RawFont() const { return fRaw; }
  // The face's glyph for one character of Count units (1, or 2 for a surrogate pair); 0 when
  // the face lacks it.
  quint32 GlyphOf(const Char* Text, Integer Count) const;

 private:
  QFont fFont;
  QRawFont fRaw;
  TTextMetric fMetrics;
  Integer fUnderlinePos = 1;
  Integer fLineWidth = 1;
  Integer fStrikeOutPos = -3;
  mutable std::mutex fLock;
  mutable std::map<char32_t, Integer> fWidths;  // beyond the cached first block
  std::array<Integer, 256> fLatin{};
};

class TQtFontEngine : public TFontEngine {
 public:
  TRealizedFontPtr Realize(const TFontData& Data, Integer PixelsPerInch) override;

 private:
  TRealizedFontCache fCache;
};

TQtFontEngine& QtFonts();

}  // namespace tk::qt
