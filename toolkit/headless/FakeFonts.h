// The headless font engine: fake faces with width tables, fully deterministic and
// configurable by tests. A face gives the advance of every code point at a reference em and
// scales it with the em; bold adds one pixel to every non-zero advance; optional kerning pairs
// adjust consecutive code points. Zero-width code points (marks, joiners, low surrogates) have
// no advance in every face.
#pragma once

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "toolkit/gui/FontEngine.h"

namespace tk::headless {

struct TFakeFace {
  UnicodeString Name;
  bool FixedPitch = false;
  Integer ReferenceEm = 16;               // the em (pixels) the widths below are given for
  std::array<Byte, 128> AsciiWidths{};    // advances of U+0000..U+007F
  Integer OtherWidth = 10;                // advance of every other code point
  std::map<std::pair<char32_t, char32_t>, Integer> KerningPairs;  // at the reference em
  Integer InternalLeadingPerMille = 125;  // of the em
  Integer DescentPerMille = 200;          // of the cell height

  // A fixed-pitch face: every code point Width wide (zero-width ones excepted).
  static TFakeFace FixedPitchFace(const UnicodeString& Name, Integer Width = 10);
  // The built-in proportional table (narrow i, l, punctuation; wide m, w, capitals).
  static TFakeFace ProportionalFace(const UnicodeString& Name);
  // Every code point the same width, but reported as variable pitch (handy for tests).
  static TFakeFace UniformFace(const UnicodeString& Name, Integer Width);
};

// True for code points drawn without an advance of their own.
bool IsZeroWidthCodePoint(char32_t C);

class TFakeFontEngine : public TFontEngine {
 public:
  TFakeFontEngine();

  TRealizedFontPtr Realize(const TFontData& Data, Integer PixelsPerInch) override;
  Integer Revision() const override;

  // Adds or replaces a face (names compare without case).
  void RegisterFace(const TFakeFace& Face);
  void RemoveFace(const UnicodeString& Name);
  // The face that unknown names fall back to (variable pitch) and the one for unknown names
  // asked with fixed pitch.
  void SetDefaultFace(const UnicodeString& Name);
  void SetDefaultFixedFace(const UnicodeString& Name);
  // Adds a kerning pair to a registered face.
  void SetKerning(const UnicodeString& FaceName, char32_t First, char32_t Second, Integer Amount);
  // Back to the built-in faces.
  void Reset();
  // The face a name resolves to.
  const TFakeFace& Resolve(const UnicodeString& Name, TFontPitch Pitch) const;
  std::vector<UnicodeString> FaceNames() const;

 private:
  const TFakeFace* find(const UnicodeString& Name) const;
  mutable std::mutex fLock;
  std::vector<TFakeFace> fFaces;
  UnicodeString fDefault;
  UnicodeString fDefaultFixed;
  void changed();
  std::atomic<Integer> fRevision{0};
  TRealizedFontCache fCache{512};
};

// The engine the headless backend measures with.
TFakeFontEngine& FakeFonts();

}  // namespace tk::headless
