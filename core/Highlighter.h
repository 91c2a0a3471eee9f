// TVexaHighlighter: the base of every highlighter component. An editor calls its hooks from
// keyword application and section parsing, so that the highlighter adds keywords and sections
// of its own; the highlighter remembers the editors that use it.
//
// Numbering shared with the editor: a highlighter's keyword k is KeyIndex entry KeywordBase + k
// and its section definition d is entry (SSBase + d) - 32768, the bases being the counts of the
// editor's own lists, so that the codes of both never collide (KeywordKeyIndex and
// SectionKeyIndex compute them and refuse what does not fit).
#pragma once

#include "core/EngineEvents.h"
#include "toolkit/rtl/Component.h"
#include "toolkit/rtl/List.h"

namespace vp {
using namespace tk;

class TVexaNavigator;
class TEngineHost;
struct ParInfo;

class TVexaHighlighter : public TComponent, public IvpsNotify {
 public:
  explicit TVexaHighlighter(TComponent* AOwner = nullptr);
  // Every editor still using the highlighter is left without one.
  ~TVexaHighlighter() override;

  // Writes keyword regions for the stretch Start..Stop of one paragraph. Called before the
  // editor applies its own keywords, whatever its ApplyKeyWords.
  virtual void ApplyKeywordsList(TVexaNavigator* Start, TVexaNavigator* Stop,
                                 Integer KeywordBase);
  // Looks for a section start of the highlighter's whose key ends after Start and begins at or
  // before Stop; on success writes the start code, moves Stop right after the key and returns
  // true. Asked only when the editor's own sections start nowhere in the window.
  virtual bool FindStart(TVexaNavigator* Start, TVexaNavigator* Stop, Integer SSBase);
  // Ends the section in effect at Start (one of the highlighter's) within Stop: on success
  // writes the code after the stop key, moves Stop there and returns true.
  virtual bool FindStop(TVexaNavigator* Start, TVexaNavigator* Stop, Integer SSBase);
  // Whether FindStart could find a start key of the highlighter's from offset From up to Limit
  // of paragraph ParNb (its window as FindStart takes it, whatever the codes there). False
  // lets the editor pass over a stretch without sections unasked; true when in doubt.
  virtual bool MayStartSection(TEngineHost* Host, ParInfo& Par, Integer ParNb,
                               Integer From, Integer Limit, Integer SSBase);
  void Notify(TComponent* Sender, TvpEvents Events) override;
  // Before an edited stretch is parsed again: may move Start back and Stop forward to cover
  // all the edit can change for this highlighter; true when it moved them.
  virtual bool FixRange(TVexaNavigator* Start, TVexaNavigator* Stop, Integer KeywordBase,
                        Integer SSBase);

  // The editors (hosts) whose Highlighter this is, each once. They join and leave through
  // their setHighlighter (an editor's destructor leaves too).
  TList<TEngineHost> MemoList;

 protected:
  // Rebuilds the highlighting of every editor using the highlighter, after its settings
  // changed.
  void ReApplyMemos();
};

}  // namespace vp
