// Finding a string in the store, paragraph by paragraph: a match never spans a paragraph
// break. Case-insensitive matching compares upper-cased copies, folded by the host's mode.
#pragma once

#include "core/CharSet.h"
#include "core/EngineHost.h"
#include "toolkit/rtl/Types.h"

namespace vp {
using namespace tk;

// Whether C delimits words: only 8-bit characters can be members, so a wide character never
// matches whatever its low byte.
inline bool IsWordDelimiter(const TvpCharSet& Dels, Char C) { return C < 256 && Dels.contains(Byte(C)); }

// One search string with its options, matched inside single texts.
class TTextMatcher {
 public:
  TTextMatcher(const Char* Pattern, Integer PatternLength, bool WholeWords, const TvpCharSet& Dels)
      : fPat(Pattern), fLen(PatternLength), fWhole(WholeWords), fDels(Dels) {}
  // The first occurrence in Text[0..Len) starting at From or later; -1 when none.
  Integer First(const Char* Text, Integer Len, Integer From) const;
  // The last occurrence starting before Limit (anywhere when Limit < 0); -1 when none.
  Integer Last(const Char* Text, Integer Len, Integer Limit) const;

 private:
  bool Accepted(const Char* Text, Integer Len, Integer At) const;
  const Char* fPat;
  Integer fLen;
  bool fWhole;
  const TvpCharSet& fDels;
};

// Searches Host's text for Text from whole-text offset From (Global: from the first paragraph
// forwards, the last one backwards). Forwards: the first occurrence at or after From;
// backwards: the last one starting before From. Returns the match's text offset, or -1 when
// there is none, Text is empty or holds a paragraph break.
Integer FindTextP(TEngineHost& Host, const UnicodeString& Text, Integer From, bool GoForward,
                  bool MatchCase, bool WholeWordsOnly, bool Global);

}  // namespace vp
