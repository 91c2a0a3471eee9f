/*
 * Adds the colouring rules for the generated C-like text to a host's two lists, first the numbered
 * sections and then the bold keywords. Neither list is cleared first.
 */
#include "support/CLikeHighlighting.h"

#include "core/KeywordList.h"
#include "core/StartStopKeyList.h"
#include "support/CLikeCorpus.h"

namespace vpbench {

using namespace vp;

void AddCLikeHighlighting(TEngineHost& Host, std::size_t Keywords) {
  constexpr TColor none = 0x1FFFFFFF;
  TStartStopKeyList& sections = *Host.getStartStopKeys();
  sections.AddStartStopKey(u"/*", u"*/", {}, {vfsItalic}, 1, 0, none, 0x808080, false);
  sections.AddStartStopKey(u"//", u"", {}, {vfsItalic}, 2, 0, none, 0x808080, true);
  sections.AddStartStopKey(u"\"", u"\"", {}, {}, 3, 0, none, 0x0000C0, true);
  sections.AddStartStopKey(u"'", u"'", {}, {}, 4, 0, none, 0x0000C0, true);
  TKeywordList& keywords = *Host.getKeywords();
  keywords.BeginUpdate();
  // Beyond the first 48, the keywords are made-up names that lengthen the list without matching
  // anything in the generated text.
  for (const std::string& w : CLikeKeywords(Keywords))
    keywords.AddKeyWord(Utf8ToString(w), {woWholeWordsOnly}, {vfsBold}, 10, 0, none, 0xC00000);
  keywords.EndUpdate();
}

}  // namespace vpbench
