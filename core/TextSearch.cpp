/*
 * Searches the store one paragraph at a time, with a matcher that handles a single text. The start
 * offset is turned into a paragraph and an offset inside it; that offset limits the first
 * paragraph searched, and later ones are searched whole. A hit is turned back into a whole-text
 * offset.
 */
#include "core/TextSearch.h"

#include <algorithm>
#include <string_view>

#include "core/ParagraphAccess.h"
#include "core/ParagraphsList.h"
#include "core/UpperCaseMode.h"

namespace vp {

bool TTextMatcher::Accepted(const Char* Text, Integer Len, Integer At) const {
  if (!fWhole) return true;
  if (At > 0 && !IsWordDelimiter(fDels, Text[At - 1])) return false;
  // Both ends of the text count as word boundaries, so a match there needs no delimiter.
  return At + fLen >= Len || IsWordDelimiter(fDels, Text[At + fLen]);
}

Integer TTextMatcher::First(const Char* Text, Integer Len, Integer From) const {
  if (fLen <= 0 || Text == nullptr || Len < fLen) return -1;
  const std::u16string_view hay(Text, std::size_t(Len));
  const std::u16string_view pat(fPat, std::size_t(fLen));
  std::size_t at = std::size_t(std::max(From, Integer(0)));
  while (at + pat.size() <= hay.size()) {
    at = hay.find(pat, at);
    if (at == std::u16string_view::npos) return -1;
    if (Accepted(Text, Len, Integer(at))) return Integer(at);
    ++at;  // a rejected occurrence: go on one character after its start
  }
  return -1;
}

Integer TTextMatcher::Last(const Char* Text, Integer Len, Integer Limit) const {
  Integer best = -1;
  // Scans forwards and keeps the latest hit. Stepping by one finds overlapping matches: "aa" in
  // "aaa" is found at 0, then at 1, and 1 is returned.
  for (Integer at = First(Text, Len, 0); at >= 0 && (Limit < 0 || at < Limit); at = First(Text, Len, at + 1))
    best = at;
  return best;
}

Integer FindTextP(TEngineHost& Host, const UnicodeString& Text, Integer From, bool GoForward,
                  bool MatchCase, bool WholeWordsOnly, bool Global) {
  if (Text.empty() || Text.find_first_of(u"\r\n") != UnicodeString::npos) return -1;
  TParagraphsList& pars = *Host.getIParList();
  const Integer count = pars.getCount();
  if (count == 0) return -1;
  UnicodeString pattern = Text;
  if (!MatchCase) UpperCaseInPlace(Host.getUpperCaseType(), pattern);
  // The matcher keeps a pointer into pattern, so pattern must not change or go away while it is in
  // use.
  const TTextMatcher matcher(pattern.data(), Integer(pattern.size()), WholeWordsOnly, Host.getDelimiters());

  Integer par = 0;
  Integer offset = 0;
  if (Global) {
    par = GoForward ? 0 : count - 1;
  } else {
    From = std::clamp(From, Integer(0), pars.fTextLen);
    const TParagraphsList::TParAt at = pars.FindOffset(From, -1);
    par = at.Index;
    offset = From - at.StartOffset;
  }
  const auto textOf = [&](Integer i, Integer& Len) -> const Char* {
    ParInfo* p = pars.getParPointers(i);
    Len = GetParLength(*p);
    // A paragraph shorter than the pattern is skipped before any upper-casing is done for it.
    if (Len < Integer(pattern.size())) return nullptr;
    return MatchCase ? p->ParText : Host.GetUpText(p, i, 0, Len);
  };
  if (GoForward) {
    for (Integer i = par; i < count; ++i) {
      Integer len = 0;
      const Char* s = textOf(i, len);
      const Integer at = s ? matcher.First(s, len, i == par && !Global ? offset : 0) : -1;
      if (at >= 0) return pars.getStartOffset(i) + at;
    }
  } else {
    for (Integer i = par; i >= 0; --i) {
      Integer len = 0;
      const Char* s = textOf(i, len);
      // With offset 0 no match can start before the limit, so the search moves on to the paragraph
      // before; -1 means no limit.
      const Integer at = s ? matcher.Last(s, len, i == par && !Global ? offset : -1) : -1;
      if (at >= 0) return pars.getStartOffset(i) + at;
    }
  }
  return -1;
}

}  // namespace vp
