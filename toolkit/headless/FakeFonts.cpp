/*
 * Realizes fonts from width tables instead of font files, so text measures the same on every run.
 * The engine keeps a list of faces under a mutex; Realize resolves a name to one of them and goes
 * through a cache for the finished font. Changes to the faces or the defaults end in changed(),
 * which drops the cache and raises the revision, so that later requests use the new tables.
 */
#include "toolkit/headless/FakeFonts.h"

#include <algorithm>

namespace tk::headless {

namespace {

// Folds A to Z only, so names that differ in the case of other letters count as different faces.
Char lowerAscii(Char c) { return c >= u'A' && c <= u'Z' ? Char(c - u'A' + u'a') : c; }

bool sameName(const UnicodeString& A, const UnicodeString& B) {
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(),
                    [](Char x, Char y) { return lowerAscii(x) == lowerAscii(y); });
}

// Scales a reference-em value to an em, rounding half away from zero.
Integer scale(Integer V, Integer Em, Integer Ref) {
  // The product is widened to 64 bits so that it cannot overflow. With V 9, Em 24 and Ref 16, 216
  // + 8 = 224 over 16 gives 14 for an exact 13.5; V -9 gives -14, because the negative branch
  // divides the positive amount and negates after.
  const Int64 n = Int64(V) * Em, h = Ref / 2;
  return Integer(n >= 0 ? (n + h) / Ref : -((-n + h) / Ref));
}

// A font fixed at one size and style. It copies the face, so it stays usable after the engine
// replaces or removes that face.
class TFakeRealizedFont : public TRealizedFont {
 public:
  TFakeRealizedFont(const TFontData& Data, Integer PPI, const TFakeFace& Face)
      : TRealizedFont(Data, PPI), fFace(Face) {
    // fBold and fEm must be set before the width loop below, because CharWidth reads both.
    fBold = Data.Style.contains(fsBold);
    fEm = FontEmPixels(Data, PPI, Face.InternalLeadingPerMille);
    // Leading and descent round to the nearest pixel. With an em of 16 and the default ratios,
    // leading is (2000 + 500) / 1000 = 2, height 18 and descent (3600 + 500) / 1000 = 4, which
    // leaves an ascent of 14.
    const Integer leading = Integer((Int64(fEm) * Face.InternalLeadingPerMille + 500) / 1000);
    const Integer height = fEm + leading;
    const Integer descent = Integer((Int64(height) * Face.DescentPerMille + 500) / 1000);
    fMetrics.tmHeight = height;
    fMetrics.tmDescent = descent;
    fMetrics.tmAscent = height - descent;
    fMetrics.tmInternalLeading = leading;
    fMetrics.tmExternalLeading = 0;
    Integer widest = 1;
    for (char32_t c = 0; c < 128; ++c) widest = std::max(widest, CharWidth(c));
    // One code point beyond ASCII is enough, since all of them that have an advance share
    // OtherWidth.
    widest = std::max(widest, CharWidth(0x4E00));
    fMetrics.tmMaxCharWidth = widest;
    fMetrics.tmAveCharWidth = std::max<Integer>(1, CharWidth(U'x'));
    fMetrics.tmWeight = fBold ? 700 : 400;
    fMetrics.tmItalic = Data.Style.contains(fsItalic) ? 1 : 0;
    fMetrics.tmUnderlined = Data.Style.contains(fsUnderline) ? 1 : 0;
    fMetrics.tmStruckOut = Data.Style.contains(fsStrikeOut) ? 1 : 0;
    // As in the Windows text metrics, a set low bit means variable pitch, not fixed.
    fMetrics.tmPitchAndFamily = Face.FixedPitch ? 0 : 1;
    fMetrics.tmCharSet = Data.Charset;
    fKerning = !Face.KerningPairs.empty();
  }

  const TTextMetric& Metrics() const override { return fMetrics; }
  UnicodeString FaceName() const override { return fFace.Name; }

  Integer CharWidth(char32_t C) const override {
    if (IsZeroWidthCodePoint(C)) return 0;
    const Integer base = C < 128 ? fFace.AsciiWidths[C] : fFace.OtherWidth;
    if (base <= 0) return 0;
    // Bold is added after scaling, so it costs one pixel at every size, and the minimum keeps a
    // non-zero table width from vanishing. Width 4 at em 8 over reference 16 gives 2, or 3 in
    // bold.
    return std::max<Integer>(1, scale(base, fEm, fFace.ReferenceEm)) + (fBold ? 1 : 0);
  }

  Integer Kerning(char32_t First, char32_t Second) const override {
    if (!fKerning) return 0;
    auto it = fFace.KerningPairs.find({First, Second});
    return it == fFace.KerningPairs.end() ? 0 : scale(it->second, fEm, fFace.ReferenceEm);
  }
  bool HasKerning() const override { return fKerning; }

 private:
  TFakeFace fFace;
  TTextMetric fMetrics;
  Integer fEm = 16;
  bool fBold = false;
  bool fKerning = false;
};

}  // namespace

bool IsZeroWidthCodePoint(char32_t C) {
  // The last range is the low surrogates: when text is measured by UTF-16 unit, a pair gets its
  // advance once, from the high half.
  return (C >= 0x0300 && C <= 0x036F) || (C >= 0x1AB0 && C <= 0x1AFF) ||
         (C >= 0x1DC0 && C <= 0x1DFF) || (C >= 0x200B && C <= 0x200F) ||
         (C >= 0x20D0 && C <= 0x20FF) || (C >= 0xFE00 && C <= 0xFE0F) || C == 0xFEFF ||
         (C >= 0xDC00 && C <= 0xDFFF);
}

TFakeFace TFakeFace::FixedPitchFace(const UnicodeString& Name, Integer Width) {
  TFakeFace f;
  f.Name = Name;
  f.FixedPitch = true;
  // The table stores bytes, so Width is clamped before the narrowing; without that, 300 would wrap
  // to 44.
  f.AsciiWidths.fill(Byte(std::clamp<Integer>(Width, 0, 255)));
  f.OtherWidth = Width;
  return f;
}

TFakeFace TFakeFace::UniformFace(const UnicodeString& Name, Integer Width) {
  TFakeFace f = FixedPitchFace(Name, Width);
  f.FixedPitch = false;
  return f;
}

TFakeFace TFakeFace::ProportionalFace(const UnicodeString& Name) {
  TFakeFace f;
  f.Name = Name;
  f.OtherWidth = 10;
  f.AsciiWidths.fill(10);  // control characters show as the default glyph
  auto set = [&](const char* chars, Byte w) {
    for (const char* c = chars; *c; ++c) f.AsciiWidths[Byte(*c)] = w;
  };
  set("abcdeghknopquvxyz", 9);
  set("ABCDEGHKNOPQRSTUVXYZ", 11);
  set("0123456789#$+<=>?_~", 9);
  set("ilj!|.,:;'[]", 4);
  set("ftr(){}-/\\`*\"", 5);
  set("s^", 8);
  set("J", 8);
  set("LF", 9);
  set("I", 4);
  set("w", 12);
  set("Mm&", 13);
  set("W%", 15);
  set("@", 16);
  f.AsciiWidths[' '] = 5;
  return f;
}

TFakeFontEngine::TFakeFontEngine() { Reset(); }

// Each caller holds fLock, so no Realize can put a font made from the old tables into the cache
// after the clear. The revision is atomic because Revision() reads it without the lock.
void TFakeFontEngine::changed() {
  fCache.Clear();
  fRevision.fetch_add(1, std::memory_order_acq_rel);
}

Integer TFakeFontEngine::Revision() const { return fRevision.load(std::memory_order_acquire); }

void TFakeFontEngine::Reset() {
  std::lock_guard<std::mutex> lock(fLock);
  fFaces.clear();
  for (const char16_t* n : {u"Arial", u"Times New Roman", u"Liberation Sans", u"Liberation Serif",
                            u"DejaVu Sans", u"DejaVu Serif", u"Sans", u"Serif"})
    fFaces.push_back(TFakeFace::ProportionalFace(n));
  for (const char16_t* n : {u"Courier New", u"Courier", u"Liberation Mono", u"DejaVu Sans Mono",
                            u"Monospace"})
    fFaces.push_back(TFakeFace::FixedPitchFace(n));
  fDefault = u"Arial";
  fDefaultFixed = u"Courier New";
  changed();
}

const TFakeFace* TFakeFontEngine::find(const UnicodeString& Name) const {
  for (const TFakeFace& f : fFaces)
    if (sameName(f.Name, Name)) return &f;
  return nullptr;
}

void TFakeFontEngine::RegisterFace(const TFakeFace& Face) {
  std::lock_guard<std::mutex> lock(fLock);
  TFakeFace f = Face;
  // scale() divides by the reference em, so zero or a negative value is raised to 1 before the
  // face is stored.
  f.ReferenceEm = std::max<Integer>(1, f.ReferenceEm);
  for (TFakeFace& existing : fFaces) {
    if (sameName(existing.Name, f.Name)) {
      // Replacing in place keeps the face's position in the list, which counts when Resolve falls
      // back to the first face.
      existing = f;
      changed();
      return;
    }
  }
  fFaces.push_back(f);
  changed();
}

void TFakeFontEngine::RemoveFace(const UnicodeString& Name) {
  std::lock_guard<std::mutex> lock(fLock);
  fFaces.erase(std::remove_if(fFaces.begin(), fFaces.end(),
                              [&](const TFakeFace& f) { return sameName(f.Name, Name); }),
               fFaces.end());
  changed();
}

void TFakeFontEngine::SetDefaultFace(const UnicodeString& Name) {
  std::lock_guard<std::mutex> lock(fLock);
  // The name need not be registered: Resolve looks it up at each call and moves on to the first
  // face when it is missing.
  fDefault = Name;
  changed();
}

void TFakeFontEngine::SetDefaultFixedFace(const UnicodeString& Name) {
  std::lock_guard<std::mutex> lock(fLock);
  fDefaultFixed = Name;
  changed();
}

void TFakeFontEngine::SetKerning(const UnicodeString& FaceName, char32_t First, char32_t Second,
                                 Integer Amount) {
  std::lock_guard<std::mutex> lock(fLock);
  for (TFakeFace& f : fFaces) {
    if (!sameName(f.Name, FaceName)) continue;
    // An amount of 0 removes the pair. Once the last pair is gone, fonts realized from the face
    // report no kerning.
    if (Amount == 0) f.KerningPairs.erase({First, Second});
    else f.KerningPairs[{First, Second}] = Amount;
    changed();
  }
}

const TFakeFace& TFakeFontEngine::Resolve(const UnicodeString& Name, TFontPitch Pitch) const {
  // Tries the name, then the default for the pitch, then the first face, and last a built-in one,
  // so there is a result even with an empty list. It takes no lock, because Realize calls it with
  // the non-recursive fLock already held. The reference may point into fFaces and must not be kept
  // across a change to the faces.
  if (const TFakeFace* f = find(Name)) return *f;
  if (const TFakeFace* f = find(Pitch == fpFixed ? fDefaultFixed : fDefault)) return *f;
  if (!fFaces.empty()) return fFaces.front();
  static const TFakeFace fallback = TFakeFace::ProportionalFace(u"Arial");
  return fallback;
}

std::vector<UnicodeString> TFakeFontEngine::FaceNames() const {
  std::lock_guard<std::mutex> lock(fLock);
  std::vector<UnicodeString> names;
  for (const TFakeFace& f : fFaces) names.push_back(f.Name);
  return names;
}

TRealizedFontPtr TFakeFontEngine::Realize(const TFontData& Data, Integer PixelsPerInch) {
  std::lock_guard<std::mutex> lock(fLock);
  // fLock stays held while the font is built, so the face from Resolve cannot change before the
  // font has copied it.
  return fCache.Get(Data, PixelsPerInch, [&] {
    return std::make_shared<TFakeRealizedFont>(Data, std::max<Integer>(1, PixelsPerInch),
                                               Resolve(Data.Name, Data.Pitch));
  });
}

TFakeFontEngine& FakeFonts() {
  static TFakeFontEngine engine;
  return engine;
}

}  // namespace tk::headless
