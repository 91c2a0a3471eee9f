// The engine's half of a text change, for hosts without a text-change pipeline of their own
// (tests, benchmarks, tools): the store's insertion with the host's other navigators told, then
// the re-parse steps an editor's pipeline takes after it — the re-parse range widened over keys
// the change may have touched, the changed stretch parsed again, and the paragraphs left on
// screen brought up to date.
#pragma once

#include <memory>

#include "core/DynInfo.h"
#include "core/Navigator.h"

namespace vp {

class TEngineHost;

// A replacement made, its re-parse still to come.
struct TPendingReparse {
  std::unique_ptr<TVexaNavigator> Start;  // the inserted text, then the range to parse again
  std::unique_ptr<TVexaNavigator> Stop;
  DynInfoRec OldFinal;  // the attribute in force at the end of the replaced text
  Integer StartPar = 0;
};

// Replaces Len characters at Pos by Text (empty: deletes). The host's other navigators forget
// their caches (an editor moves them with the text instead).
TPendingReparse ReplaceText(TEngineHost& Host, Integer Pos, Integer Len, const UnicodeString& Text);

// Parses again what the replacement touched: the stretch at once, sections up to Visible
// paragraphs after the changed one and their keywords; the rest waits for the drivers. Locked:
// the change came inside an outer update lock, so the stretch is only marked. Closes the
// store's modified range.
void ReparseReplaced(TEngineHost& Host, TPendingReparse& R, Integer Visible, bool Locked = false);

inline void ReplaceAndReparse(TEngineHost& Host, Integer Pos, Integer Len,
                              const UnicodeString& Text, Integer Visible, bool Locked = false) {
  TPendingReparse r = ReplaceText(Host, Pos, Len, Text);
  ReparseReplaced(Host, r, Visible, Locked);
}

}  // namespace vp
