// A plain model of the text for randomized edit tests and fuzz targets: one string with CR LF
// breaks and the attribute codes by whole-text position, replaced the way the store's insertion
// replaces. Free of the test framework.
#pragma once

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "core/StyleCodes.h"
#include "toolkit/rtl/Types.h"

namespace vptest {
using namespace vp;

// The text as one string with CR LF breaks and the codes by whole-text position.
struct TTextModel {
  UnicodeString Text;
  std::multimap<Integer, Integer> Codes;  // position -> context
  std::size_t Dropped = 0;                 // codes the last replacement removed

  static bool IsBlank(Char c) { return c == u' ' || c == u'\t'; }
  bool AtParEnd(Integer p) const { return p >= Integer(Text.size()) || Text[std::size_t(p)] == 13; }
  Integer ParStart(Integer p) const {
    while (p > 0 && Text[std::size_t(p - 1)] != 10) --p;
    return p;
  }

  // The replacement the store's insertion makes: returns where the range ends up starting and
  // the length of what was inserted.
  std::pair<Integer, Integer> Replace(Integer a, Integer b, const UnicodeString& t, bool Trim,
                                      bool CheckFormat, bool StaticFormat) {
    std::vector<UnicodeString> pieces(1);
    for (std::size_t i = 0; i < t.size(); ++i) {
      const Char c = t[i];
      if (c != 13 && c != 10) {
        pieces.back() += c;
        continue;
      }
      if (i + 1 < t.size() && (t[i + 1] == 13 || t[i + 1] == 10) && t[i + 1] != c) ++i;
      pieces.emplace_back();
    }
    if (Trim) {
      if (pieces.size() > 1 && std::all_of(pieces[0].begin(), pieces[0].end(), IsBlank))
        while (a > ParStart(a) && IsBlank(Text[std::size_t(a - 1)])) --a;
      const bool endsPar = AtParEnd(b);
      for (std::size_t j = 0; j < pieces.size(); ++j) {
        if (j + 1 == pieces.size() && !endsPar) break;
        while (!pieces[j].empty() && IsBlank(pieces[j].back())) pieces[j].pop_back();
      }
    }
    UnicodeString inserted;
    for (std::size_t j = 0; j < pieces.size(); ++j) inserted += (j ? u"\r\n" : u"") + pieces[j];
    if (StaticFormat && CheckFormat) {
      TVexaFontStyles f;
      for (Char c : t) XORStyleCode(f, c);
      for (Integer i = a; i < b; ++i) XORStyleCode(f, Text[std::size_t(i)]);
      const std::pair<TVexaFontStyle, Char> order[] = {{vfsUnderline, 21}, {vfsItalic, 1},
                                                       {vfsBold, 2}, {vfsHighlight, 3},
                                                       {vfsAltFont, 4}};
      for (auto [style, code] : order)
        if (f.contains(style)) inserted += code;
    }
    Text.replace(std::size_t(a), std::size_t(b - a), inserted);
    const Integer change = Integer(inserted.size()) - (b - a);
    std::multimap<Integer, Integer> kept;
    for (auto [pos, context] : Codes) {
      if (pos < a) kept.emplace(pos, context);
      else if (pos > b) kept.emplace(pos + change, context);
    }
    Dropped = Codes.size() - kept.size();
    Codes = std::move(kept);
    return {a, Integer(inserted.size())};
  }
};

}  // namespace vptest
