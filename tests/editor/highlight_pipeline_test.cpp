// Highlighting after edits made through the editor's own pipeline (SetSelTextBuf, the end of
// modifications, the formatting that applies keywords to shown paragraphs) against highlighting
// from scratch, with the engine's differential harness. Random edits, some inside an outer
// update lock; the store's invariants after every step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "core/support/HighlightDifferential.h"
#include "core/support/StoreTestSupport.h"
#include "editor/support/EditorFixture.h"

using namespace vp;
using vptest::EditorFixture;

namespace {

class HighlightPipelineTest : public EditorFixture {
 public:
  void Run(void (*Configure)(TEngineHost&), bool ResetKeywords, unsigned Seed, int Steps) {
    Memo->getStartStopKeys()->Clear();
    Memo->getKeywords()->Clear();
    Configure(*Memo);
    Memo->getKeywords()->setResetKeywords(ResetKeywords);
    std::mt19937 rng(Seed);
    Memo->setText(vptest::RandomKeyText(rng, 200));
    for (int step = 0; step < Steps; ++step) {
      SCOPED_TRACE("seed " + std::to_string(Seed) + " step " + std::to_string(step));
      const Integer textLen = Memo->getCharCount();
      const Integer pos = std::uniform_int_distribution<Integer>(0, textLen)(rng);
      const Integer len =
          std::min(std::uniform_int_distribution<Integer>(0, 6)(rng), textLen - pos);
      const UnicodeString text =
          vptest::RandomKeyText(rng, std::uniform_int_distribution<int>(0, 3)(rng));
      const bool locked = std::uniform_int_distribution<int>(0, 4)(rng) == 0;
      if (locked) Memo->BeginUpdate();
      Memo->SelectRange(pos, len);
      Memo->setSelText(text);
      if (locked) Memo->EndUpdate();
      Memo->CheckIntegrity();
      if (HasFatalFailure()) return;
      if (std::uniform_int_distribution<int>(0, 3)(rng) == 0 || step + 1 == Steps) {
        TVexapad fresh(nullptr);
        Configure(fresh);
        fresh.getKeywords()->setResetKeywords(ResetKeywords);
        fresh.setText(Memo->getText());
        vptest::ExpectSameHighlighting(*Memo, fresh);
        if (HasFailure()) return;
      }
    }
  }
  static int Seeds(int Default) {
    const char* env = std::getenv("VEXAPAD_RANDOM_SEEDS");
    return env != nullptr ? std::max(1, std::atoi(env)) : Default;
  }
};

TEST_F(HighlightPipelineTest, EditsThroughTheEditorMatchParsingFromScratch) {
  Memo->HandleNeeded();  // shown paragraphs are formatted, and their keywords applied, at once
  Memo->setUpdateMode(umImmediate);
  for (int seed = 1; seed <= Seeds(2); ++seed) {
    Run(vptest::ConfigureMixedKeys, false, unsigned(seed), 120);
    if (HasFailure()) return;
  }
}

TEST_F(HighlightPipelineTest, EditsOfOverlappingKeysMatchParsingFromScratch) {
  for (int seed = 1; seed <= Seeds(2); ++seed) {
    Run(vptest::ConfigureOverlappingKeys, seed % 2 == 0, unsigned(seed), 120);
    if (HasFailure()) return;
  }
}

}  // namespace
