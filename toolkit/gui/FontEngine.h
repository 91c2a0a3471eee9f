// The font side of a backend: it turns a font description at a resolution into a realized
// font that answers metrics and character advances. Canvases build every run width and every
// drawn advance from these answers, so measuring and drawing agree by construction.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "toolkit/gui/Font.h"

namespace tk {

// Text metrics of a realized font, in device pixels. tmMaxCharWidth and tmAveCharWidth are
// never 0; tmHeight = tmAscent + tmDescent.
struct TTextMetric {
  Integer tmHeight = 0;
  Integer tmAscent = 0;
  Integer tmDescent = 0;
  Integer tmInternalLeading = 0;
  Integer tmExternalLeading = 0;
  Integer tmAveCharWidth = 1;
  Integer tmMaxCharWidth = 1;
  Integer tmWeight = 400;
  Integer tmOverhang = 0;
  Byte tmItalic = 0;
  Byte tmUnderlined = 0;
  Byte tmStruckOut = 0;
  Byte tmPitchAndFamily = 0;  // bit 0 set = variable pitch, as the traditional field has it
  TFontCharset tmCharSet = DEFAULT_CHARSET;
};

class TRealizedFont {
 public:
  virtual ~TRealizedFont() = default;

  virtual const TTextMetric& Metrics() const = 0;
  // The face actually used (after fallback).
  virtual UnicodeString FaceName() const = 0;
  // The advance of one code point, 0 or more. Styles (bold) are included.
  virtual Integer CharWidth(char32_t CodePoint) const = 0;
  // Extra advance between two consecutive code points (usually negative); 0 without kerning.
  virtual Integer Kerning(char32_t First, char32_t Second) const {
    (void)First;
    (void)Second;
    return 0;
  }
  virtual bool HasKerning() const { return false; }

  // Where decorations go, relative to the base line (positive = below it).
  virtual Integer UnderlinePosition() const;
  virtual Integer UnderlineThickness() const;
  virtual Integer StrikeOutPosition() const;  // negative: above the base line

  // The description and resolution it was made from.
  const TFontData& Data() const { return fData; }
  Integer PixelsPerInch() const { return fPixelsPerInch; }

 protected:
  TRealizedFont(const TFontData& Data, Integer PixelsPerInch)
      : fData(Data), fPixelsPerInch(PixelsPerInch) {}

 private:
  TFontData fData;
  Integer fPixelsPerInch;
};

using TRealizedFontPtr = std::shared_ptr<const TRealizedFont>;

class TFontEngine {
 public:
  virtual ~TFontEngine() = default;
  // Never fails: an unknown face falls back to the engine's default face.
  virtual TRealizedFontPtr Realize(const TFontData& Data, Integer PixelsPerInch) = 0;
  // Changes whenever fonts realized earlier no longer hold (faces reconfigured); canvases
  // realize their font again then.
  virtual Integer Revision() const { return 0; }
};

// A cache key for realized fonts.
struct TFontCacheKey {
  Integer PixelsPerInch = 0;
  TFontData Data;
  bool operator<(const TFontCacheKey& Other) const;
};

// Realized fonts kept by description and resolution, so that switching fonts per run stays
// cheap. Bounded: when full it starts afresh (fonts in use live on in their holders).
class TRealizedFontCache {
 public:
  explicit TRealizedFontCache(std::size_t Capacity = 256) : fCapacity(Capacity) {}

  template <class Make>
  TRealizedFontPtr Get(const TFontData& Data, Integer PixelsPerInch, Make&& MakeFont) {
    std::lock_guard<std::mutex> lock(fLock);
    const TFontCacheKey key{PixelsPerInch, Data};
    auto it = fFonts.find(key);
    if (it != fFonts.end()) return it->second;
    if (fFonts.size() >= fCapacity) fFonts.clear();
    TRealizedFontPtr font = MakeFont();
    fFonts.emplace(key, font);
    return font;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(fLock);
    fFonts.clear();
  }

 private:
  std::mutex fLock;
  std::size_t fCapacity;
  std::map<TFontCacheKey, TRealizedFontPtr> fFonts;
};

// The pixel size of the em a description asks for at a resolution: -Height for a negative
// height, the default size for 0, and for a positive (cell) height the em that gives that cell
// with InternalLeadingPerMille of leading. Saturates to 1..16384.
Integer FontEmPixels(const TFontData& Data, Integer PixelsPerInch, Integer InternalLeadingPerMille);

}  // namespace tk
