/*
 * Keeps one upper-cased stretch of one paragraph and grows it at either end, so that repeated
 * requests fold only characters not yet held. The cache is keyed by paragraph number and mode, not
 * by content, so Forget must be called when the text changes.
 */
#include "core/UpperCaseText.h"

#include <algorithm>

#include "core/ParagraphAccess.h"

namespace vp {

PWideChar TUpperCaseText::Get(const ParInfo& Par, Integer ParNb, Integer Start, Integer Len,
                              TvpUpperCase Kind) {
  const Integer parLen = GetParLength(Par);
  Start = std::clamp(Start, 0, parLen);
  Len = std::clamp(Len, 0, parLen - Start);
  const Char* text = Par.ParText;
  // Copies text[From..To) upper-cased to the cache at Into.
  auto take = [&](Integer From, Integer To, Integer Into) {
    if (To <= From) return;
    std::copy(text + From, text + To, fText.begin() + Into);
    UpperCaseBuffer(fKind, fText.data() + Into, To - From);
  };
  const Integer cachedEnd = fOffset + fLength;
  // Starts afresh when the request leaves a gap to the cached stretch; one that merely touches it
  // extends it, since the cache must stay contiguous.
  if (fParNb != ParNb || Kind != fKind || Start + Len < fOffset || Start > cachedEnd) {
    fKind = Kind;
    fText.assign(std::size_t(Len) + 1, 0);
    take(Start, Start + Len, 0);
    fParNb = ParNb;
    fOffset = Start;
    fLength = Len;
  } else if (Start >= fOffset) {
    if (Start + Len > cachedEnd) {
      fText.resize(std::size_t(Start + Len - fOffset) + 1, 0);
      take(cachedEnd, Start + Len, fLength);
      fText[std::size_t(Start + Len - fOffset)] = 0;
      fLength = Start + Len - fOffset;
    }
  } else {
    const Integer end = std::max(Start + Len, cachedEnd);
    UnicodeString cache(std::size_t(end - Start) + 1, 0);
    // With 10..20 cached and 5..12 asked for, the old characters move to index 5 and only 5..10 is
    // folded.
    std::copy(fText.begin(), fText.begin() + fLength, cache.begin() + (fOffset - Start));
    fText.swap(cache);
    take(Start, fOffset, 0);
    take(cachedEnd, end, cachedEnd - Start);
    fOffset = Start;
    fLength = end - Start;
  }
  return fText.data() + (Start - fOffset);
}

}  // namespace vp
