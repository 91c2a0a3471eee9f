/*
 * Derives default decoration positions from a realized font's metrics, orders the keys of the font
 * cache, and computes the em size a description asks for.
 */
#include "toolkit/gui/FontEngine.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace tk {

Integer TRealizedFont::UnderlinePosition() const {
  return std::max<Integer>(1, Metrics().tmDescent / 2);
}

Integer TRealizedFont::UnderlineThickness() const {
  return std::max<Integer>(1, Metrics().tmHeight / 16);
}

Integer TRealizedFont::StrikeOutPosition() const {
  const TTextMetric& m = Metrics();
  return -std::max<Integer>(1, (m.tmAscent - m.tmInternalLeading) / 3);
}

bool TFontCacheKey::operator<(const TFontCacheKey& O) const {
  auto tie = [](const TFontCacheKey& k) {
    // Each field of the description has to take part, or two different fonts would share one cache
    // entry. The name goes in by reference to spare a string copy per comparison.
    return std::make_tuple(k.PixelsPerInch, k.Data.Height, Integer(k.Data.Pitch),
                           Integer(k.Data.Style.toInt()), Integer(k.Data.Charset),
                           k.Data.Orientation, std::cref(k.Data.Name));
  };
  return tie(*this) < tie(O);
}

Integer FontEmPixels(const TFontData& Data, Integer PixelsPerInch, Integer InternalLeadingPerMille) {
  constexpr Int64 kMaxEm = 16384;
  Int64 em;
  if (Data.Height < 0) {
    em = -Int64(Data.Height);
  } else if (Data.Height > 0) {
    // Rounds to nearest by adding half the divisor: a cell of 23 with 150 per mille leading gives
    // 23575 / 1150, an em of 20.
    em = (Int64(Data.Height) * 1000 + (1000 + InternalLeadingPerMille) / 2) /
         (1000 + std::max<Integer>(0, InternalLeadingPerMille));
  } else {
    em = (Int64(DefFontData().Size) * std::max<Integer>(1, PixelsPerInch) + 36) / 72;
  }
  return Integer(std::clamp<Int64>(em, 1, kMaxEm));
}

}  // namespace tk
