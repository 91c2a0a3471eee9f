// When paragraphs are parsed: the drivers that bring sections and keywords up to date over a
// range of paragraphs, and the re-parse steps after an edit, which parse again only what the
// change can have touched. The editor calls them; so does any other host of the engine.
#pragma once

#include "core/DynInfo.h"
#include "toolkit/rtl/Types.h"

namespace vp {
using namespace tk;

class TEngineHost;
class TVexaNavigator;

// Whether any source of highlighting is active: own keywords or sections applied and present,
// or a highlighter.
bool HasHighlighting(const TEngineHost& Host);

// Whether keywords come from anywhere: own keywords applied and present, or a highlighter.
bool HasKeywordSources(const TEngineHost& Host);

// Drops all highlighting: every attribute code goes (collapsed sections are expanded first)
// and every paragraph waits to be parsed and formatted again.
void ResetHighlighting(TEngineHost& Host);

// Parses sections in paragraph order up to paragraph ParNb, so that each starts from the right
// carried-in attribute.
void ParseStartStopNow(TEngineHost& Host, Integer ParNb);

// Sections up to StopPar and, unless SectionsOnly, keywords of StartPar..StopPar where they
// are missing.
void DoDynParse(TEngineHost& Host, Integer StartPar, Integer StopPar, bool SectionsOnly);

// Keywords of paragraphs From..To that lack them.
void ApplyMissingKeywords(TEngineHost& Host, Integer From, Integer To);

// --- After an edit ------------------------------------------------------------------------

// Widens Start..Stop (both in the edited paragraph) over keys the change may have touched:
// back to the earliest section start within the longest start key of the change and to a code
// whose start key reaches the change, forward to the next code when the stop key length of
// the old end attribute OldFinal reaches it (then OldFinal becomes that code).
void WidenReparseRange(TVexaNavigator* Start, TVexaNavigator* Stop, DynInfoRec& OldFinal);

// Parses again the edited stretch Start..Stop of one paragraph: the highlighter's FixRange,
// sections, then keywords. OldFinal is the attribute that was in effect at the end of the
// replaced text. Under the host's update lock the paragraph is only marked for parsing later.
void ParseChangedStretch(TEngineHost& Host, TVexaNavigator* Start, TVexaNavigator* Stop,
                         DynInfoRec& OldFinal);

}  // namespace vp
