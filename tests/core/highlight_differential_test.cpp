// Highlighting after edits against highlighting from scratch: random edits of a text full of
// section keys and keywords go through the store's insertion and are parsed again the way the
// text-change pipeline does it (core/TextReplace.h), with the rest left to the lazy drivers; at
// random moments the text is parsed to its end and every paragraph's codes must equal those of
// a fresh host that loaded the same text. The store's invariants are checked after every
// step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "support/HighlightTestSupport.h"
#include "core/TextReplace.h"
#include "support/StoreTestSupport.h"

namespace vptest {
namespace {

// Sections and keywords that meet in every way the engine knows: multi-paragraph and
// paragraph-bound sections, a chain, a section open to keywords, whole-word and
// case-insensitive keys, keywords that are also section keys.
void ConfigureMixed(TEngineHost& Vpad) {
  TStartStopKeyList& s = *Vpad.getStartStopKeys();
  const TWordOptions mc{woMatchCase};
  s.AddStartStopKey(u"/*", u"*/", mc, {}, 1, 0, NoColour, NoColour, false);
  s.AddStartStopKey(u"//", u"", mc, {}, 2, 0, NoColour, NoColour, true);
  s.AddStartStopKey(u"\"", u"\"", mc, {}, 3, 0, NoColour, NoColour, true);
  s.AddStartStopKey(u"'", u"'", mc, {vfsBold}, 0, 0, NoColour, NoColour, true);
  s.AddStartStopKey(u"<<", u"|", mc, {}, 4, 0, NoColour, NoColour, false);
  s.AddStartStopKey(u"<<", u";", mc, {}, 5, 0, NoColour, NoColour, false);
  s.AddStartStopKey(u"begin", u"end", {woWholeWordsOnly}, {}, 6, 0, NoColour, NoColour, false);
  TKeywordList& k = *Vpad.getKeywords();
  k.AddKeyWord(u"int", {woMatchCase, woWholeWordsOnly}, {}, 1, 0, NoColour, NoColour);
  k.AddKeyWord(u"for", {woWholeWordsOnly}, {}, 2, 0, NoColour, NoColour);
  k.AddKeyWord(u"if", {woMatchCase}, {}, 3, 0, NoColour, NoColour);
  k.AddKeyWord(u"in", {woMatchCase, woWholeWordsOnly}, {}, 4, 0, NoColour, NoColour);
  k.AddKeyWord(u"x", {woMatchCase}, {}, 0, 0, NoColour, NoColour);
  k.AddKeyWord(u"end", {woMatchCase, woWholeWordsOnly}, {}, 5, 0, NoColour, NoColour);
  k.AddKeyWord(u"ab", {}, {}, 6, 0, NoColour, NoColour);
  k.AddKeyWord(u";", {woMatchCase}, {}, 7, 0, NoColour, NoColour);
  k.AddKeyWord(u"intforintforintforintforintforintfor", {}, {}, 8, 0, NoColour, NoColour);
}

// Keys that overlap themselves and one another: keywords whose occurrences hide the next one,
// a start key containing a keyword and checked over a longer key, sections without stop keys
// and open to keywords.
void ConfigureOverlapping(TEngineHost& Vpad) {
  TStartStopKeyList& s = *Vpad.getStartStopKeys();
  const TWordOptions mc{woMatchCase};
  s.AddStartStopKey(u"/*/*/*/*", u"", {}, {}, 0, 0, NoColour, NoColour, false);
  s.AddStartStopKey(u"/*", u"*/", mc, {}, 0, 0, NoColour, NoColour, false);
  s.AddStartStopKey(u"\"", u"", mc, {}, 0, 0, NoColour, NoColour, false);
  s.AddStartStopKey(u"'", u"'", mc, {}, 2, 0, NoColour, NoColour, true);
  s.AddStartStopKey(u"<<", u"|", mc, {}, 0, 0, NoColour, NoColour, false);
  TKeywordList& k = *Vpad.getKeywords();
  k.AddKeyWord(u"in", {woMatchCase}, {}, 4, 0, NoColour, NoColour);
  k.AddKeyWord(u"<<", {woMatchCase, woWholeWordsOnly}, {}, 1, 0, NoColour, NoColour);
  k.AddKeyWord(u"##", {woMatchCase}, {}, 2, 0, NoColour, NoColour);
  k.AddKeyWord(u"/*", {woWholeWordsOnly}, {}, 3, 0, NoColour, NoColour);
  k.AddKeyWord(u"int", {woMatchCase, woWholeWordsOnly}, {}, 5, 0, NoColour, NoColour);
  k.AddKeyWord(u"aba", {}, {}, 6, 0, NoColour, NoColour);
}

// Style codes and a lone surrogate are text like any other.
const char16_t LoneSurrogate[] = {0xD800, 0};
const char16_t* const Tokens[] = {u"/*", u"*/", u"//",  u"\"", u"'",     u"<<",  u"|",
                                  u";",  u"int", u"for", u"FoR", u"if",  u"in",  u"begin",
                                  u"END", u"end", u" ",  u" ",  u"x",     u"ab",  u"\r\n",
                                  u"\r\n", u"\t", u".",  u"*",  u"/",     u"<",   u"Begin",
                                  u"\u0002", LoneSurrogate, u"intfor", u"#", u"##", u"<<<", u"aba",
                                  u"ab", u"/*/*"};

class HighlightDifferential : public HighlightFixture {
 public:
  // Paragraphs after the edited one that the edit's screen shows, formatted at once.
  static constexpr Integer Visible = 3;

  void SetUp() override {
    HighlightFixture::SetUp();
    Configure(ConfigureMixed, false);
  }

  void Configure(void (*How)(TEngineHost&), bool ResetKeywords) {
    fConfigure = How;
    fReset = ResetKeywords;
    Memo->getStartStopKeys()->Clear();
    Memo->getKeywords()->Clear();
    ConfigureLike(*Memo);
  }
  void ConfigureLike(TEngineHost& Vpad) const {
    fConfigure(Vpad);
    Vpad.getKeywords()->setResetKeywords(fReset);
  }

  UnicodeString RandomText(std::mt19937& Rng, int TokenCount) {
    UnicodeString text;
    for (int i = 0; i < TokenCount; ++i)
      text += Tokens[std::uniform_int_distribution<std::size_t>(0, std::size(Tokens) - 1)(Rng)];
    return text;
  }

  UnicodeString WholeText() const {
    UnicodeString text;
    for (Integer i = 0; i < Pars().getCount(); ++i) {
      if (i > 0) text += u"\r\n";
      text += ParString(Pars(), i);
    }
    return text;
  }

  // Parses the rest of the text as the drivers would once everything is shown, then compares
  // every paragraph with a fresh editor that parsed the same text from scratch.
  void CompareWithScratch() {
    ParseStartStopNow(*Memo, Pars().getCount() - 1);
    ApplyMissingKeywords(*Memo, 0, Pars().getCount() - 1);
    Memo->CheckIntegrity();

    struct TFresh : HighlightFixture {
      void TestBody() override {}
    } fresh;
    fresh.SetUp();
    ConfigureLike(*fresh.Memo);
    fresh.Load(WholeText());
    fresh.ParseAll();
    ASSERT_EQ(fresh.Pars().getCount(), Pars().getCount());
    for (Integer p = 0; p < Pars().getCount(); ++p) {
      SCOPED_TRACE("paragraph " + std::to_string(p) + ": " + StringToUtf8(ParString(Pars(), p)));
      ASSERT_EQ(CodesOf(p), fresh.CodesOf(p));
      for (Integer i = 0; i < GetDynCount(Par(p)); ++i) {
        SCOPED_TRACE("code " + std::to_string(i) + " of " + CodesOf(p));
        ExpectSameCode(CodeAt(Par(p), i), CodeAt(fresh.Par(p), i), true);
      }
      ExpectSameCode(*GetStartDynAttrib(Par(p)), *GetStartDynAttrib(fresh.Par(p)), false);
    }
    fresh.TearDown();
  }

  static void ExpectSameCode(const DynInfoRec& A, const DynInfoRec& B, bool WithOffset) {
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
    // What is left of a start key after a code decides how far back an edit is parsed again.
    EXPECT_EQ(A.StartKlen, B.StartKlen);
    // StopKLen is left out: it marks whichever code was in effect when a stop key was last
    // found, so it depends on the edits made; it only hints the pipeline to widen a re-parse.
  }

  void Run(unsigned Seed, int Steps) {
    std::mt19937 rng(Seed);
    Load(RandomText(rng, 200));
    ParseAll();
    for (int step = 0; step < Steps; ++step) {
      SCOPED_TRACE("seed " + std::to_string(Seed) + " step " + std::to_string(step));
      const Integer textLen = Pars().fTextLen;
      Integer pos = std::uniform_int_distribution<Integer>(0, textLen)(rng);
      Integer len = std::uniform_int_distribution<Integer>(0, 6)(rng);
      len = std::min(len, textLen - pos);
      // A selection never ends between the CR and the LF of a break.
      TVexaNavigator* probe = NewNav(pos);
      if (probe->getParOffset() > GetParLength(*probe->getPar())) --pos;
      probe->setPos(pos + len);
      if (probe->getParOffset() > GetParLength(*probe->getPar())) --len;
      delete probe;
      // Now and then the edit comes inside an outer update lock and waits for the drivers.
      const bool locked = std::uniform_int_distribution<int>(0, 4)(rng) == 0;
      ReplaceAndReparse(*Memo, pos, std::max(len, 0),
                        RandomText(rng, std::uniform_int_distribution<int>(0, 3)(rng)), Visible,
                        locked);
      Memo->CheckIntegrity();
      if (HasFatalFailure()) return;
      if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
        CompareWithScratch();
        if (HasFatalFailure() || HasNonfatalFailure()) return;
      }
    }
    SCOPED_TRACE("seed " + std::to_string(Seed) + " at the end");
    CompareWithScratch();
  }

  // VEXAPAD_DIFF_SEEDS=N, or FIRST:N, runs N seeds (from FIRST) in place of each few.
  void RunSeeds(unsigned First, unsigned Count) {
    if (const char* wide = std::getenv("VEXAPAD_DIFF_SEEDS")) {
      const std::string s = wide;
      const std::size_t colon = s.find(':');
      if (colon != std::string::npos) First = unsigned(std::stoul(s.substr(0, colon)));
      Count = unsigned(std::stoul(colon != std::string::npos ? s.substr(colon + 1) : s));
    }
    for (unsigned seed = First; seed < First + Count; ++seed) {
      Run(seed, 250);
      if (HasFailure()) return;
    }
  }

 private:
  void (*fConfigure)(TEngineHost&) = ConfigureMixed;
  bool fReset = false;
};

TEST_F(HighlightDifferential, RandomEditsMatchParsingFromScratch) {
  RunSeeds(1, 6);
  // A section that ended and started anew under a keyword, restored after it.
  Run(1231, 250);
}

TEST_F(HighlightDifferential, RandomEditsMatchWithKeywordsReset) {
  Configure(ConfigureMixed, true);
  RunSeeds(11, 3);
}

TEST_F(HighlightDifferential, RandomEditsOfOverlappingKeysMatchParsingFromScratch) {
  Configure(ConfigureOverlapping, false);
  RunSeeds(1, 13);
  // Seeds that once joined a paragraph whose section end lay under a keyword, edited a
  // section started anew under a keyword, one under keywords laid end to end, and completed a
  // longer start key where a section had started and ended before the edit.
  for (const unsigned seed : {252u, 475u, 476u, 780u, 887u}) {
    Run(seed, 250);
    if (HasFailure()) return;
  }
}

TEST_F(HighlightDifferential, RandomEditsOfOverlappingKeysMatchWithKeywordsReset) {
  Configure(ConfigureOverlapping, true);
  RunSeeds(11, 3);
  // Seeds that once found a region laid end to end with others, a restored section started
  // anew under a keyword, a stop key reaching back into the stretch, a region over a section
  // start at the end of the text, and keywords looked at again over a section started anew.
  for (const unsigned seed : {18u, 46u, 52u, 53u, 476u, 726u, 4977u}) {
    Run(seed, 250);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace vptest
