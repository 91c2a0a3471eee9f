/*
 * Builds a border table for a key and scans text with it, never stepping back in the text. A scan
 * keeps its matched length between calls, so the next call resumes mid-occurrence; it points into
 * the matcher and the text, which must both outlive it unchanged.
 */
#include "core/KeyMatcher.h"

#include <algorithm>

namespace vp {

void TKeyMatcher::Assign(std::u16string_view Key) {
  fKey.assign(Key);
  fBorder.assign(Key.size(), 0);
  // Here k is the border length so far: "abab" gives 0, 0, 1, 2.
  for (std::size_t i = 1, k = 0; i < Key.size(); ++i) {
    while (k > 0 && Key[i] != Key[k]) k = std::size_t(fBorder[k - 1]);
    if (Key[i] == Key[k]) ++k;
    fBorder[i] = Integer(k);
  }
}

Integer TKeyMatcher::TScan::Next(bool StopWhenIdle) {
  if (fMatcher == nullptr) return -1;
  const std::u16string& key = fMatcher->fKey;
  const Integer m = Integer(key.size());
  if (m == 0) {
    fAt = std::max(fAt, fTo);
    return -1;
  }
  const Integer* border = fMatcher->fBorder.data();
  const Char first = key[0];
  while (fAt < fTo) {
    if (fMatched == 0) {
      if (StopWhenIdle && fText[fAt] != first) {
        ++fAt;
        return -1;
      }
      // Nothing under way: on to the next character the key begins with.
      const Char* hit = std::find(fText + fAt, fText + fTo, first);
      fAt = Integer(hit - fText);
      if (fAt >= fTo) break;
    }
    const Char c = fText[fAt++];
    while (fMatched > 0 && key[std::size_t(fMatched)] != c) fMatched = border[fMatched - 1];
    if (key[std::size_t(fMatched)] == c) ++fMatched;
    if (fMatched == m) {
      // The border is shorter than the key, which keeps the next key index in range and finds
      // overlaps: "abab" in "ababab" matches at 0, then at 2.
      fMatched = border[m - 1];
      return fAt - m;
    }
    if (fMatched == 0 && StopWhenIdle) return -1;
  }
  return -1;
}

Integer FindKey(std::u16string_view Key, const Char* Text, Integer From, Integer To) {
  if (Key.empty() || To - From < Integer(Key.size())) return -1;
  const TKeyMatcher matcher(Key);
  return TKeyMatcher::TScan(matcher, Text, From, To).Next();
}

}  // namespace vp
