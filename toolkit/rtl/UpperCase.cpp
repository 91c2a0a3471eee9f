/*
 * Upper-cases and compares UTF-16 text one code unit at a time, through either the ASCII rule or a
 * table of 65536 entries. The whole-string functions copy their argument and run the in-place
 * buffer functions on the copy, while the comparisons share one template that takes the mapping as
 * a parameter. The table is the only shared state and does not change once built.
 */
#include "toolkit/rtl/UpperCase.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <memory>

namespace tk {

namespace {

// One entry per BMP code unit. Surrogate units map to themselves (u_toupper leaves them), and
// so does a unit whose simple upper case lies outside the BMP.
using UpperTable = std::array<Char, 0x10000>;

// Initialisation of a local static is thread-safe, so threads that arrive together wait for a
// single build. A Char has 16 bits and so cannot index past the end.
const UpperTable& upperTable() {
  static const std::unique_ptr<const UpperTable> table = [] {
    auto t = std::make_unique<UpperTable>();
    for (UChar32 c = 0; c < 0x10000; ++c) {
      UChar32 u = u_toupper(c);
      (*t)[std::size_t(c)] = Char(u <= 0xFFFF ? u : c);
    }
    return std::unique_ptr<const UpperTable>(std::move(t));
  }();
  return *table;
}

// The first differing mapped unit decides; if there is none, the shorter string sorts first, so
// "ab" against "ABC" under the ASCII mapping gives -1.
template <class Map>
Integer compareMapped(const UnicodeString& a, const UnicodeString& b, Map map) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    Char x = map(a[i]);
    Char y = map(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

Char UpCaseUnicode(Char C) { return upperTable()[C]; }

void UpperCaseAsciiBuff(Char* Text, std::size_t Len) {
  for (std::size_t i = 0; i < Len; ++i) Text[i] = UpCaseAscii(Text[i]);
}

void UpperCaseUnicodeBuff(Char* Text, std::size_t Len) {
  const UpperTable& t = upperTable();
  for (std::size_t i = 0; i < Len; ++i) Text[i] = t[Text[i]];
}

void UpperCaseAsciiZ(PWideChar Text) {
  if (Text == nullptr) return;
  for (; *Text != 0; ++Text) *Text = UpCaseAscii(*Text);
}

void CharUpperW(PWideChar Text) {
  if (Text == nullptr) return;
  const UpperTable& t = upperTable();
  for (; *Text != 0; ++Text) *Text = t[*Text];
}

UnicodeString UpperCase(const UnicodeString& S) {
  UnicodeString r = S;
  UpperCaseAsciiBuff(r.data(), r.size());
  return r;
}

UnicodeString AnsiUpperCase(const UnicodeString& S) {
  UnicodeString r = S;
  UpperCaseUnicodeBuff(r.data(), r.size());
  return r;
}

Integer CompareText(const UnicodeString& S1, const UnicodeString& S2) {
  return compareMapped(S1, S2, UpCaseAscii);
}

Integer AnsiCompareText(const UnicodeString& S1, const UnicodeString& S2) {
  const UpperTable& t = upperTable();
  return compareMapped(S1, S2, [&t](Char c) { return t[c]; });
}

bool SameText(const UnicodeString& S1, const UnicodeString& S2) {
  // Mapping keeps the length, so strings of different sizes cannot match and need no scan.
  return S1.size() == S2.size() && CompareText(S1, S2) == 0;
}

bool AnsiSameText(const UnicodeString& S1, const UnicodeString& S2) {
  return S1.size() == S2.size() && AnsiCompareText(S1, S2) == 0;
}

Integer CompareStr(const UnicodeString& S1, const UnicodeString& S2) {
  return compareMapped(S1, S2, [](Char c) { return c; });
}

}  // namespace tk
