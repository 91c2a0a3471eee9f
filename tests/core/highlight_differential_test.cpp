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

#include "support/HighlightDifferential.h"
#include "support/HighlightTestSupport.h"
#include "core/TextReplace.h"
#include "support/StoreTestSupport.h"

namespace vptest {
namespace {

class HighlightDifferential : public HighlightFixture {
 public:
  // Paragraphs after the edited one that the edit's screen shows, formatted at once.
  static constexpr Integer Visible = 3;

  void SetUp() override {
    HighlightFixture::SetUp();
    Configure(ConfigureMixedKeys, false);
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

  void Run(unsigned Seed, int Steps) {
    std::mt19937 rng(Seed);
    Load(RandomKeyText(rng, 200));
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
                        RandomKeyText(rng, std::uniform_int_distribution<int>(0, 3)(rng)), Visible,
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
  void (*fConfigure)(TEngineHost&) = ConfigureMixedKeys;
  bool fReset = false;
};

TEST_F(HighlightDifferential, RandomEditsMatchParsingFromScratch) {
  RunSeeds(1, 6);
  // A section that ended and started anew under a keyword, restored after it.
  Run(1231, 250);
}

TEST_F(HighlightDifferential, RandomEditsMatchWithKeywordsReset) {
  Configure(ConfigureMixedKeys, true);
  RunSeeds(11, 3);
}

TEST_F(HighlightDifferential, RandomEditsOfOverlappingKeysMatchParsingFromScratch) {
  Configure(ConfigureOverlappingKeys, false);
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
  Configure(ConfigureOverlappingKeys, true);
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
