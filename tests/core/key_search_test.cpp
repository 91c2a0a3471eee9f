// Key search against naive searches: the linear matcher alone, then keywords and sections of
// short and long keys (long ones take the matcher) over random texts built from pieces of the
// keys, so that near misses, overlaps and keys at paragraph ends are common.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/KeyMatcher.h"
#include "support/HighlightTestSupport.h"
#include "core/TextReplace.h"
#include "support/StoreTestSupport.h"

namespace vptest {
namespace {

using Rng = std::mt19937;

// Both ends are inclusive, and Low must not exceed High, which the standard distribution requires.
// Callers that derive High from a size have to keep it from dropping below Low.
int Uniform(Rng& R, int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(R); }
// Gives an index below Count, so Count must be at least 1: zero would ask Uniform for the range 0
// to -1.
std::size_t Pick(Rng& R, std::size_t Count) { return std::size_t(Uniform(R, 0, int(Count) - 1)); }

// Keys that overlap themselves in every way: one letter repeated, a letter run ending in
// another, a short period, or anything over a small alphabet.
UnicodeString RandomKey(Rng& R, int Length, const char16_t* Alphabet = u"ab") {
  // The alphabet needs at least two letters, since the shapes below use letters[0] and letters[1]
  // directly. Length must be at least 1: the second shape subtracts one from it before converting
  // to an unsigned size, so zero would ask for a huge string.
  const std::u16string_view letters(Alphabet);
  UnicodeString key;
  switch (Uniform(R, 0, 3)) {
    case 0:
      key.assign(std::size_t(Length), letters[0]);
      break;
    case 1:
      key.assign(std::size_t(Length - 1), letters[0]);
      key += letters[1];
      break;
    case 2: {
      const int period = Uniform(R, 1, 4);
      UnicodeString unit;
      for (int i = 0; i < period; ++i) unit += letters[Pick(R, letters.size())];
      while (Integer(key.size()) < Length) key += unit;
      // The loop adds whole units and may overshoot, so the surplus is cut off. A unit "aba" with
      // Length 8 grows to 9 characters and ends as "abaabaab".
      key.resize(std::size_t(Length));
      break;
    }
    default:
      for (int i = 0; i < Length; ++i) key += letters[Pick(R, letters.size())];
  }
  return key;
}

// A text of whole keys, keys cut short, keys with one character changed and other characters.
UnicodeString RandomText(Rng& R, const std::vector<UnicodeString>& Keys, int Pieces,
                         const char16_t* Others) {
  const std::u16string_view others(Others);
  UnicodeString text;
  for (int i = 0; i < Pieces; ++i) {
    // Kinds 0 to 2 take a key whole, shortened or altered, and 3 to 5 give filler, so about half
    // the pieces come from keys. With no keys every piece is filler.
    const int kind = Uniform(R, 0, 5);
    if (kind <= 2 && !Keys.empty()) {
      UnicodeString k = Keys[Pick(R, Keys.size())];
      // Both limits are possible, so the piece may vanish or remain the whole key.
      if (kind == 1) k.resize(std::size_t(Uniform(R, 0, int(k.size()))));
      // The new character is drawn at random and may equal the old one, in which case the key
      // stays intact. The naive search decides what counts as a match, so this does no harm.
      if (kind == 2 && !k.empty()) k[Pick(R, k.size())] = others[Pick(R, others.size())];
      text += k;
    } else {
      const int n = Uniform(R, 1, 4);
      for (int j = 0; j < n; ++j) text += others[Pick(R, others.size())];
    }
  }
  return text;
}

// Works on one character at a time and leaves non-ASCII letters alone, so an upper-cased string
// keeps its length and its offsets are valid in the original too.
Char AsciiUpper(Char C) { return C >= u'a' && C <= u'z' ? Char(C - 32) : C; }

UnicodeString Upper(UnicodeString S) {
  for (Char& c : S) c = AsciiUpper(c);
  return S;
}

// The range test comes first because compare throws for a start beyond the text and silently
// shortens a stretch that runs past its end. An empty key matches at every offset from 0 to the
// text length, so callers must rule it out where that matters.
bool SameAt(const UnicodeString& Text, Integer At, const UnicodeString& Key) {
  return At >= 0 && At + Integer(Key.size()) <= Integer(Text.size()) &&
         Text.compare(std::size_t(At), Key.size(), Key) == 0;
}

// --- The matcher ---------------------------------------------------------------------------

TEST(KeyMatcher, FindsEveryOccurrenceANaiveSearchFinds) {
  // A fixed seed repeats the same rounds on every run, so a failing round can be reproduced.
  Rng rng(11);
  for (int round = 0; round < 3000; ++round) {
    // Every tenth round allows keys of up to 70 characters, the others up to 8. Zero is included
    // to check that an empty key is found nowhere.
    const int length = Uniform(rng, 0, round % 10 == 0 ? 70 : 8);
    const UnicodeString key = length == 0 ? UnicodeString() : RandomKey(rng, length, u"abc");
    const UnicodeString text = RandomText(rng, {key}, Uniform(rng, 0, 30), u"abc");
    const Integer from = Uniform(rng, 0, int(text.size()));
    // Drawn from from upwards, so the range may be empty but is never reversed and stays inside
    // the text.
    const Integer to = Uniform(rng, from, int(text.size()));
    SCOPED_TRACE(StringToUtf8(key) + " in " + StringToUtf8(text) + " from " +
                 std::to_string(from) + " to " + std::to_string(to));
    std::vector<Integer> naive;
    // An occurrence must end by to, not merely start before it. Stepping by one keeps overlapping
    // occurrences: "aa" in "aaaa" gives 0, 1 and 2.
    for (Integer p = from; !key.empty() && p + Integer(key.size()) <= to; ++p)
      if (SameAt(text, p, key)) naive.push_back(p);

    const TKeyMatcher matcher(key);
    std::vector<Integer> found;
    TKeyMatcher::TScan scan(matcher, text.data(), from, to);
    // Next returns the start of one occurrence per call and a negative value when there are no
    // more. Comparing the vectors checks the order as well as the set.
    for (Integer q; (q = scan.Next()) >= 0;) found.push_back(q);
    EXPECT_EQ(found, naive);
    EXPECT_EQ(FindKey(key, text.data(), from, to), naive.empty() ? -1 : naive[0]);

    // Runs that stop once no occurrence is under way, restarted where they stopped, miss none
    // and report none twice.
    std::vector<Integer> resumed;
    for (Integer at = from; at < to;) {
      TKeyMatcher::TScan run(matcher, text.data(), at, to);
      for (Integer q; (q = run.Next(true)) >= 0;) resumed.push_back(q);
      // Each run has to move forward, or the outer loop would restart at the same place for ever;
      // the assertion leaves the test instead.
      ASSERT_GT(run.Position(), at);
      at = run.Position();
    }
    EXPECT_EQ(resumed, naive);
  }
}

// --- Keywords ------------------------------------------------------------------------------

struct TKeywordCase {
  UnicodeString Key;
  bool MatchCase;
  bool WholeWord;
};

// What keyword application gives, searched for the simplest way: keyword after keyword in list
// order, each from left to right over what earlier ones left, resuming after an occurrence
// whether the whole-word test took it or not.
std::string NaiveKeywords(const UnicodeString& Par, const std::vector<TKeywordCase>& Keys,
                          const TvpCharSet& Dels) {
  const Integer len = Integer(Par.size());
  const UnicodeString up = Upper(Par);
  // Marks characters claimed by earlier keywords. A later keyword may not touch any of them, which
  // is how list order beats position and length.
  std::vector<bool> taken(Par.size(), false);
  std::vector<std::pair<Integer, std::string>> regions;
  auto del = [&](Integer at) { return Dels.contains(vpChar(Par[std::size_t(at)])); };
  for (std::size_t k = 0; k < Keys.size(); ++k) {
    // Key and text are folded together or not at all. Offsets found in the folded copy serve for
    // the original paragraph, which the delimiter test reads.
    const UnicodeString key = Keys[k].MatchCase ? Keys[k].Key : Upper(Keys[k].Key);
    const UnicodeString& hay = Keys[k].MatchCase ? Par : up;
    const Integer kl = Integer(key.size());
    // The key must not be empty: the step after a match is the key's length, and a step of zero
    // would never end. The test's keys have at least one character.
    for (Integer p = 0; p + kl <= len;) {
      bool free = true;
      for (Integer j = 0; j < kl && free; ++j) free = !taken[std::size_t(p + j)];
      if (!free || !SameAt(hay, p, key)) {
        ++p;
        continue;
      }
      // Either side passes at the paragraph's edge or next to a delimiter. The edge tests come
      // first so that del is not asked about an offset outside the paragraph.
      if (!Keys[k].WholeWord || ((p == 0 || del(p - 1)) && (p + kl == len || del(p + kl)))) {
        for (Integer j = 0; j < kl; ++j) taken[std::size_t(p + j)] = true;
        regions.emplace_back(p, "K" + std::to_string(k) + "+" + std::to_string(kl));
      }
      // Skipping the whole key keeps matches of one keyword apart: "aa" in "aaaaa" is taken at 0
      // and 2, and the single character left at 4 is too short.
      p += kl;
    }
  }
  // Regions were collected keyword by keyword, whereas the codes of a paragraph are read by
  // position. Sorting the numeric offsets, before they become text, puts 9 ahead of 10.
  std::sort(regions.begin(), regions.end());
  std::string s;
  for (const auto& r : regions) s += std::to_string(r.first) + ":" + r.second + " ";
  return s;
}

// The keyword regions of a paragraph as NaiveKeywords writes them.
std::string KeywordRegions(const ParInfo& Par) {
  std::string s;
  for (Integer i = 0; i < GetDynCount(Par); ++i) {
    const DynInfoRec& d = CodeAt(Par, i);
    // Codes that merely return to the surrounding text are passed over; the length comes from
    // StartKlen, so a region with a wrong key length shows up as a difference.
    if (IsKeywordRegion(d))
      s += std::to_string(d.DynOffset) + ":" + CodeKind(d) + "+" + std::to_string(d.StartKlen) +
           " ";
  }
  return s;
}

class KeySearchTest : public HighlightFixture {};

TEST_F(KeySearchTest, KeywordsMatchANaiveSearchAlsoAfterEdits) {
  Rng rng(5);
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The keyword's place in the list is the number after K in both strings, so each round has to
    // start from an empty list.
    Memo->getKeywords()->Clear();
    std::vector<TKeywordCase> keys;
    std::vector<UnicodeString> pieces;
    const int count = Uniform(rng, 1, 5);
    for (int k = 0; k < count; ++k) {
      const bool isLong = Uniform(rng, 0, 1) == 1;
      // Lengths on both sides of LinearMatchFrom are mixed in one list, so short and long keys
      // compete for the same characters.
      UnicodeString key =
          RandomKey(rng, isLong ? Uniform(rng, LinearMatchFrom, 45) : Uniform(rng, 1, 5));
      if (Uniform(rng, 0, 2) == 0) key = Upper(key);
      const TKeywordCase c{key, Uniform(rng, 0, 1) == 1, Uniform(rng, 0, 1) == 1};
      keys.push_back(c);
      pieces.push_back(key);
      // The upper-case spelling goes into the text too, giving case-insensitive keys something to
      // find and case-sensitive ones something to refuse.
      pieces.push_back(Upper(key));
      TWordOptions options;
      if (c.MatchCase) options += woMatchCase;
      if (c.WholeWord) options += woWholeWordsOnly;
      // The context starts at 1 because a keyword with context 0 is not applied at all.
      AddKeyword(key, 1 + k, options);
    }
    // Paragraphs that begin and end with keys as often as not.
    UnicodeString text;
    const int paragraphs = Uniform(rng, 1, 3);
    for (int p = 0; p < paragraphs; ++p) {
      if (p > 0) text += u"\r\n";
      text += RandomText(rng, pieces, Uniform(rng, 0, 40), u"ab .AB");
    }
    Load(text);
    ParseAll();
    auto expectNaive = [&] {
      for (Integer p = 0; p < Pars().getCount(); ++p) {
        const UnicodeString par = ParString(Pars(), p);
        SCOPED_TRACE("paragraph " + std::to_string(p) + ": " + StringToUtf8(par));
        EXPECT_EQ(KeywordRegions(Par(p)), NaiveKeywords(par, keys, Memo->getDelimiters()));
      }
    };
    expectNaive();
    // A mismatch ends the test here, since edits made on top of a wrong state would only repeat
    // it.
    if (HasFailure()) return;
    // Typing re-examines a window around the change only.
    for (int edit = 0; edit < 6; ++edit) {
      SCOPED_TRACE("edit " + std::to_string(edit));
      const UnicodeString typed = RandomText(rng, pieces, Uniform(rng, 0, 2), u"ab .");
      TVexaNavigator* at = NewNav(Uniform(rng, 0, Pars().fTextLen));
      // A random position can fall between the two characters of a line break. In a paragraph of 5
      // characters that is offset 6, and one step back gives 5, the paragraph's end.
      if (at->getParOffset() > GetParLength(*at->getPar())) at->setPos(at->getPos() - 1);
      const Integer pos = at->getPos();
      // Removal stops at the paragraph's end and the typed text holds no line break, so an edit
      // neither joins nor splits paragraphs.
      const Integer removed =
          std::min(Uniform(rng, 0, 3), GetParLength(*at->getPar()) - at->getParOffset());
      delete at;
      ReplaceAndReparse(*Memo, pos, removed, typed, 3);
      // Sections and then missing keywords are brought up to date through the last paragraph,
      // because the comparison reads every paragraph and not just the edited one.
      ParseStartStopNow(*Memo, Pars().getCount() - 1);
      ApplyMissingKeywords(*Memo, 0, Pars().getCount() - 1);
      expectNaive();
      if (HasFailure()) return;
    }
  }
}

TEST_F(KeySearchTest, AKeywordRewrittenInPlaceIsSearchedForAsItNowReads) {
  // The same length and first character: only the text of the record changes.
  const UnicodeString run(LinearMatchFrom + 5, u'a');
  // One pair is short and the other is longer than LinearMatchFrom, so both ways of searching must
  // notice the new text.
  struct Case {
    UnicodeString Old, New;
  } cases[] = {{u"ab", u"ax"}, {run + u"b", run + u"x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Old));
    Memo->getKeywords()->Clear();
    AddKeyword(c.Old, 1, {woMatchCase});
    Load(c.Old + u" " + c.New);
    ParseAll();
    // The new spelling starts after the old one and a blank: for "ab ax" that is offset 3. The
    // region must move there from 0, while its length stays 2.
    const std::string second = std::to_string(c.Old.size() + 1);
    const std::string len = std::to_string(c.Old.size());
    EXPECT_EQ(KeywordRegions(Par(0)), "0:K0+" + len + " ");
    Memo->getKeywords()->setKeywords(0, c.New);
    Memo->ReApplyKeywords();
    ParseAll();
    EXPECT_EQ(KeywordRegions(Par(0)), second + ":K0+" + len + " ");
  }
}

// --- Sections ------------------------------------------------------------------------------

struct TSectionCase {
  UnicodeString Start;
  UnicodeString Stop;
  bool MatchCase;
};

// Sections of one paragraph, the text's only one, found the simplest way: the leftmost start
// key (the first definition in list order there), then the first stop key after it, whose
// whole-word checks pass; then on after the stop key.
std::string NaiveSections(const UnicodeString& Par, const TStartStopKeyList& List,
                          const std::vector<TSectionCase>& Defs, const TvpCharSet& Dels) {
  const Integer len = Integer(Par.size());
  const UnicodeString up = Upper(Par);
  auto del = [&](Integer at) { return Dels.contains(vpChar(Par[std::size_t(at)])); };
  auto matches = [&](const UnicodeString& Key, bool MatchCase, Integer At, bool Left, bool Right) {
    const Integer kl = Integer(Key.size());
    // A side is checked only if its flag is set, and the paragraph's edge passes in place of a
    // delimiter.
    return SameAt(MatchCase ? Par : up, At, MatchCase ? Key : Upper(Key)) &&
           !(Left && At > 0 && !del(At - 1)) && !(Right && At + kl < len && !del(At + kl));
  };
  std::string s;
  for (Integer pos = 0;;) {
    Integer start = -1;
    std::size_t def = 0;
    // Both loops stop at the first hit, so the smaller offset wins, and at one offset the earlier
    // definition.
    for (Integer at = pos; at < len && start < 0; ++at)
      for (std::size_t j = 0; j < Defs.size() && start < 0; ++j) {
        // The whole-word flags come from the list's own record, so Defs and List must hold the
        // same definitions in the same order.
        const StartStopInfo& d = *List.GetPointer(Integer(j));
        if (matches(Defs[j].Start, Defs[j].MatchCase, at, d.StartLeftCheck, d.StartRightCheck)) {
          start = at;
          def = j;
        }
      }
    if (start < 0) break;
    const StartStopInfo& d = *List.GetPointer(Integer(def));
    // Without a stop key the section runs to the paragraph's end.
    Integer end = len;
    // The search begins behind the start key, so the two keys cannot share characters: with "aa"
    // for both, "aaa" is one unclosed section, 0-3.
    for (Integer q = start + Integer(Defs[def].Start.size()); q < len; ++q)
      if (matches(Defs[def].Stop, Defs[def].MatchCase, q, d.StopLeftCheck, d.StopRightCheck)) {
        end = q + Integer(Defs[def].Stop.size());
        break;
      }
    s += std::to_string(start) + "-" + std::to_string(end) + ":S" + std::to_string(def) + " ";
    // Covers an unclosed section and one whose stop key ends the paragraph; either way nothing is
    // left to search.
    if (end == len) break;
    pos = end;
  }
  return s;
}

// Each section of a paragraph from its start code to the next code (or the paragraph's end).
std::string SectionSpans(const ParInfo& Par) {
  std::string s;
  const Integer n = GetDynCount(Par);
  for (Integer i = 0; i < n; ++i) {
    const DynInfoRec& d = CodeAt(Par, i);
    if (!IsSectionDyn(d)) continue;
    // Any following code ends the span, whether it returns to plain text or starts another
    // section. Codes "0:S0 9:." therefore read as 0-9:S0.
    const Integer end = i + 1 < n ? CodeAt(Par, i + 1).DynOffset : GetParLength(Par);
    s += std::to_string(d.DynOffset) + "-" + std::to_string(end) + ":" + CodeKind(d) + " ";
  }
  return s;
}

TEST_F(KeySearchTest, SectionKeysMatchANaiveSearchAlsoAfterEdits) {
  Rng rng(8);
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Memo->getStartStopKeys()->Clear();
    std::vector<TSectionCase> defs;
    std::vector<UnicodeString> pieces;
    const int count = Uniform(rng, 1, 3);
    for (int j = 0; j < count; ++j) {
      auto key = [&](const char16_t* Alphabet) {
        const bool isLong = Uniform(rng, 0, 1) == 1;
        return RandomKey(rng, isLong ? Uniform(rng, LinearMatchFrom, 40) : Uniform(rng, 1, 3),
                         Alphabet);
      };
      // Equal start keys would chain the later definition to the earlier one.
      UnicodeString start;
      do start = key(j == 0 ? u"ab" : j == 1 ? u"ca" : u"bc");
      while (std::any_of(defs.begin(), defs.end(),
                         [&](const TSectionCase& d) { return Upper(d.Start) == Upper(start); }));
      // Stop keys share the letters a and b with the start keys, so one key often looks like part
      // of another.
      const TSectionCase c{start, key(u"ab"), Uniform(rng, 0, 1) == 1};
      defs.push_back(c);
      pieces.insert(pieces.end(), {c.Start, c.Stop, Upper(c.Start), Upper(c.Stop)});
      TWordOptions options;
      if (c.MatchCase) options += woMatchCase;
      if (Uniform(rng, 0, 2) == 0) options += woWholeWordsOnly;
      AddSection(c.Start, c.Stop, 1 + j, Uniform(rng, 0, 1) == 1, options);
    }
    // None of the pieces or filler holds a line break, so the text stays a single paragraph, as
    // NaiveSections requires.
    Load(RandomText(rng, pieces, Uniform(rng, 0, 30), u"abc .ABC"));
    ParseAll();
    auto expectNaive = [&] {
      const UnicodeString par = ParString(Pars(), 0);
      std::string described;
      for (const TSectionCase& d : defs)
        described += StringToUtf8(d.Start) + " .. " + StringToUtf8(d.Stop) +
                     (d.MatchCase ? " (case) " : " ") + "; ";
      SCOPED_TRACE(described + "in " + StringToUtf8(par));
      EXPECT_EQ(SectionSpans(Par(0)),
                NaiveSections(par, *Memo->getStartStopKeys(), defs, Memo->getDelimiters()));
    };
    expectNaive();
    if (HasFailure()) return;
    for (int edit = 0; edit < 6; ++edit) {
      SCOPED_TRACE("edit " + std::to_string(edit));
      const Integer len = Pars().fTextLen;
      const Integer pos = Uniform(rng, 0, len);
      // With one paragraph there is no line break to avoid, so any offset will do and the removal
      // is limited by the text's end alone.
      ReplaceAndReparse(*Memo, pos, std::min(Uniform(rng, 0, 3), len - pos),
                        RandomText(rng, pieces, Uniform(rng, 0, 2), u"abc ."), 3);
      expectNaive();
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace vptest
