// The harness of the differential highlighting tests, for any host of the engine: key sets
// that meet in every way the engine knows, random texts made of their keys, and the check
// that every paragraph's codes equal those of a host that parsed the same text from scratch.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/VPSupport.h"
#include "core/support/CodeText.h"

namespace vptest {
using namespace vp;

inline constexpr TColor DifferentialNoColour = 0x1FFFFFFF;

// Multi-paragraph and paragraph-bound sections, a chain, a section open to keywords,
// whole-word and case-insensitive keys, keywords that are also section keys.
inline void ConfigureMixedKeys(TEngineHost& Host) {
  constexpr TColor none = DifferentialNoColour;
  TStartStopKeyList& s = *Host.getStartStopKeys();
  const TWordOptions mc{woMatchCase};
  s.AddStartStopKey(u"/*", u"*/", mc, {}, 1, 0, none, none, false);
  s.AddStartStopKey(u"//", u"", mc, {}, 2, 0, none, none, true);
  s.AddStartStopKey(u"\"", u"\"", mc, {}, 3, 0, none, none, true);
  s.AddStartStopKey(u"'", u"'", mc, {vfsBold}, 0, 0, none, none, true);
  s.AddStartStopKey(u"<<", u"|", mc, {}, 4, 0, none, none, false);
  s.AddStartStopKey(u"<<", u";", mc, {}, 5, 0, none, none, false);
  s.AddStartStopKey(u"begin", u"end", {woWholeWordsOnly}, {}, 6, 0, none, none, false);
  TKeywordList& k = *Host.getKeywords();
  k.AddKeyWord(u"int", {woMatchCase, woWholeWordsOnly}, {}, 1, 0, none, none);
  k.AddKeyWord(u"for", {woWholeWordsOnly}, {}, 2, 0, none, none);
  k.AddKeyWord(u"if", {woMatchCase}, {}, 3, 0, none, none);
  k.AddKeyWord(u"in", {woMatchCase, woWholeWordsOnly}, {}, 4, 0, none, none);
  k.AddKeyWord(u"x", {woMatchCase}, {}, 0, 0, none, none);
  k.AddKeyWord(u"end", {woMatchCase, woWholeWordsOnly}, {}, 5, 0, none, none);
  k.AddKeyWord(u"ab", {}, {}, 6, 0, none, none);
  k.AddKeyWord(u";", {woMatchCase}, {}, 7, 0, none, none);
  k.AddKeyWord(u"intforintforintforintforintforintfor", {}, {}, 8, 0, none, none);
}

// Keys that overlap themselves and one another.
inline void ConfigureOverlappingKeys(TEngineHost& Host) {
  constexpr TColor none = DifferentialNoColour;
  TStartStopKeyList& s = *Host.getStartStopKeys();
  const TWordOptions mc{woMatchCase};
  s.AddStartStopKey(u"/*/*/*/*", u"", {}, {}, 0, 0, none, none, false);
  s.AddStartStopKey(u"/*", u"*/", mc, {}, 0, 0, none, none, false);
  s.AddStartStopKey(u"\"", u"", mc, {}, 0, 0, none, none, false);
  s.AddStartStopKey(u"'", u"'", mc, {}, 2, 0, none, none, true);
  s.AddStartStopKey(u"<<", u"|", mc, {}, 0, 0, none, none, false);
  TKeywordList& k = *Host.getKeywords();
  k.AddKeyWord(u"in", {woMatchCase}, {}, 4, 0, none, none);
  k.AddKeyWord(u"<<", {woMatchCase, woWholeWordsOnly}, {}, 1, 0, none, none);
  k.AddKeyWord(u"##", {woMatchCase}, {}, 2, 0, none, none);
  k.AddKeyWord(u"/*", {woWholeWordsOnly}, {}, 3, 0, none, none);
  k.AddKeyWord(u"int", {woMatchCase, woWholeWordsOnly}, {}, 5, 0, none, none);
  k.AddKeyWord(u"aba", {}, {}, 6, 0, none, none);
}

// A text of Count tokens: keys of both sets, blanks, breaks, a style code, a lone surrogate.
inline UnicodeString RandomKeyText(std::mt19937& Rng, int Count) {
  static const char16_t loneSurrogate[] = {0xD800, 0};
  static const char16_t* const tokens[] = {
      u"/*", u"*/", u"//", u"\"", u"'", u"<<", u"|", u";", u"int", u"for", u"FoR", u"if",
      u"in", u"begin", u"END", u"end", u" ", u" ", u"x", u"ab", u"\r\n", u"\r\n", u"\t", u".",
      u"*", u"/", u"<", u"Begin", u"\u0002", loneSurrogate, u"intfor", u"#", u"##", u"<<<",
      u"aba", u"ab", u"/*/*"};
  UnicodeString text;
  for (int i = 0; i < Count; ++i)
    text += tokens[std::uniform_int_distribution<std::size_t>(0, std::size(tokens) - 1)(Rng)];
  return text;
}

inline void ExpectSameCode(const DynInfoRec& A, const DynInfoRec& B, bool WithOffset) {
  if (WithOffset) {
    EXPECT_EQ(A.DynOffset, B.DynOffset);
  }
  EXPECT_EQ(A.DynStyle, B.DynStyle);
  if (!IsExtendedDyn(A) && !IsExtendedDyn(B)) return;
  EXPECT_EQ(A.Level, B.Level);
  EXPECT_EQ(A.CollpsLevel, B.CollpsLevel);
  EXPECT_EQ(A.CollpsState, B.CollpsState);
  EXPECT_EQ(A.Backgnd, B.Backgnd);
  EXPECT_EQ(A.Foregnd, B.Foregnd);
  EXPECT_EQ(A.Context, B.Context);
  EXPECT_EQ(A.Cursor, B.Cursor);
  for (int l = 0; l <= std::min<int>(A.Level, MaxDynLevel); ++l)
    EXPECT_EQ(A.KeyIndex[l], B.KeyIndex[l]) << "level " << l;
  // What is left of a start key decides how far back an edit is parsed again. StopKLen is
  // left out: it marks whichever code was in effect when a stop key was last found.
  EXPECT_EQ(A.StartKlen, B.StartKlen);
}

// Parses the rest of Edited as the drivers would once everything is shown, then expects every
// paragraph's codes to equal those of Fresh, which parsed the same text from scratch.
inline void ExpectSameHighlighting(TEngineHost& Edited, TEngineHost& Fresh) {
  TParagraphsList& a = *Edited.getIParList();
  TParagraphsList& b = *Fresh.getIParList();
  ParseStartStopNow(Edited, a.getCount() - 1);
  ApplyMissingKeywords(Edited, 0, a.getCount() - 1);
  b.fUpdateStartPar = 0;
  DoDynParse(Fresh, 0, b.getCount() - 1, false);
  ASSERT_EQ(a.getCount(), b.getCount());
  for (Integer p = 0; p < a.getCount(); ++p) {
    const ParInfo& pa = *a.getParPointers(p);
    const ParInfo& pb = *b.getParPointers(p);
    SCOPED_TRACE("paragraph " + std::to_string(p));
    ASSERT_EQ(Codes(pa), Codes(pb));
    for (Integer i = 0; i < GetDynCount(pa); ++i) ExpectSameCode(CodeAt(pa, i), CodeAt(pb, i), true);
    ExpectSameCode(*GetStartDynAttrib(pa), *GetStartDynAttrib(pb), false);
  }
}

}  // namespace vptest
