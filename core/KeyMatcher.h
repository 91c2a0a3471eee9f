// Searching for one key in time linear in the text searched plus the key, however periodic
// either is: a prefix-function automaton over UTF-16 code units. Comparing a key at every
// position costs text length × key length on a text like "aaaa…" and a key like "aa…ab".
#pragma once

#include <string_view>
#include <vector>

#include "toolkit/rtl/Types.h"

namespace vp {
using namespace tk;

// Keys at least this long are searched for with a TKeyMatcher; comparing shorter ones in place
// is as fast and needs no table.
inline constexpr Integer LinearMatchFrom = 32;

class TKeyMatcher {
 public:
  TKeyMatcher() = default;
  explicit TKeyMatcher(std::u16string_view Key) { Assign(Key); }
  void Assign(std::u16string_view Key);
  Integer Length() const { return Integer(fKey.size()); }
  std::u16string_view Key() const { return fKey; }

  // The occurrences of the key in Text[From, To), overlapping ones too, from left to right.
  // An empty key never occurs.
  class TScan {
   public:
    TScan() = default;
    TScan(const TKeyMatcher& Matcher, const Char* Text, Integer From, Integer To)
        : fMatcher(&Matcher), fText(Text), fAt(From), fTo(To) {}
    // Start of the next occurrence; -1 when none is left, or with StopWhenIdle also as soon as
    // no occurrence is under way any more (then every occurrence starting before Position()
    // was returned).
    Integer Next(bool StopWhenIdle = false);
    // The first index not read yet.
    Integer Position() const { return fAt; }

   private:
    const TKeyMatcher* fMatcher = nullptr;
    const Char* fText = nullptr;
    Integer fAt = 0;
    Integer fTo = 0;
    Integer fMatched = 0;  // characters of the key that end at fAt
  };

 private:
  std::u16string fKey;
  // fBorder[i]: length of the longest proper prefix of the key's first i + 1 characters that
  // is also a suffix of them.
  std::vector<Integer> fBorder;
};

// Index in Text[From, To) of the first occurrence of Key, or -1; linear like TKeyMatcher.
Integer FindKey(std::u16string_view Key, const Char* Text, Integer From, Integer To);

}  // namespace vp
