/*
 * Prepares an editor with text and two navigators, then times single replacements between them.
 * Nothing restores the text, so each replacement works on what the one before left.
 */
#include "support/EditedText.h"

#include <chrono>

#include "core/InsertBuf.h"
#include "support/Corpus.h"
#include "support/LoadText.h"

namespace vpbench {

using namespace vp;

// Each generated line ends in a break, so Count - 1 of them leave an empty last line as number
// Count. Count must be at least 1.
TEditedText::TEditedText(Integer Count) {
  Memo = std::make_unique<TVexapad>(nullptr);
  LoadCorpus(*Memo, LinesCorpus(std::size_t(Count) - 1, 40, true), false);
  Nav1 = std::make_unique<TVexaNavigator>(Memo.get());
  Nav2 = std::make_unique<TVexaNavigator>(Memo.get());
}

// The navigators leave the editor before it goes.
TEditedText::~TEditedText() {
  Nav2.reset();
  Nav1.reset();
  Memo.reset();
}

double TEditedText::Replace(Integer From, Integer To, PCWideChar T) {
  Nav1->setPos(From);
  Nav2->setPos(To);
  Integer lengthChange, linesChange;
  bool removed;
  // The navigators are placed before the clock starts, so only the insertion is timed.
  const auto start = std::chrono::steady_clock::now();
  InsertBuf(Pars(), T, *Nav1, *Nav2, false, false, lengthChange, linesChange, removed);
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace vpbench
