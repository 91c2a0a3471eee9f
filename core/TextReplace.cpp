/*
 * Changes text in two steps joined by one pending record. The first sets two scratch navigators
 * around the old stretch, notes the attribute at its end and edits the store; the second re-parses
 * between those navigators and releases them. Each record can therefore be re-parsed only once.
 */
#include "core/TextReplace.h"

#include <algorithm>

#include "core/EngineHost.h"
#include "core/InsertBuf.h"
#include "core/ParagraphsList.h"
#include "core/ParseDriver.h"

namespace vp {

TPendingReparse ReplaceText(TEngineHost& Host, Integer Pos, Integer Len, const UnicodeString& Text) {
  TParagraphsList& list = *Host.getIParList();
  TPendingReparse r;
  r.Start = std::make_unique<TVexaNavigator>();
  r.Stop = std::make_unique<TVexaNavigator>();
  // Lent rather than listed: the host's other navigators are not moved by this change.
  r.Start->AttachScratch(&Host);
  r.Stop->AttachScratch(&Host);
  r.Start->setPos(Pos);
  r.Stop->setPos(Pos + Len);
  r.Stop->RightOfDyn();
  // Must be read before the insertion, while the replaced text is still there to give its final
  // attribute.
  r.OldFinal = r.Stop->getDynAttr();
  r.StartPar = r.Start->getParNumber();
  Integer lengthChange = 0, linesChange = 0;
  bool removed = false;
  InsertBuf(list, Text.empty() ? nullptr : Text.c_str(), *r.Start, *r.Stop, false, false,
            lengthChange, linesChange, removed);
  for (TVexaNavigator* nav : *Host.getINavigators())
    if (nav != nullptr) nav->Invalidate();
  if (removed) list.fNoCompleteFormat = false;
  return r;
}

void ReparseReplaced(TEngineHost& Host, TPendingReparse& R, Integer Visible, bool Locked) {
  TParagraphsList& list = *Host.getIParList();
  WidenReparseRange(R.Start.get(), R.Stop.get(), R.OldFinal);
  if (Locked) Host.BeginUpdate();
  ParseChangedStretch(Host, R.Start.get(), R.Stop.get(), R.OldFinal);
  if (Locked) Host.EndUpdate();
  R.Start->DetachScratch();
  R.Stop->DetachScratch();
  R.Start.reset();
  R.Stop.reset();

  // Clamped to the last paragraph: StartPar 5 with Visible 40 in a list of 20 gives 19.
  const Integer last = std::min(R.StartPar + Visible, list.getCount() - 1);
  ParseStartStopNow(Host, std::max(last, list.fModStartPar));
  ApplyMissingKeywords(Host, R.StartPar, last);
  list.fModStartLine = list.fTrueLineCount;
  // A start past the last paragraph and a stop of -1 leave the range empty. This comes last
  // because fModStartPar is still read above.
  list.fModStartPar = list.getCount();
  list.fModStopPar = -1;
  list.fModLinesOffset = 0;
}

}  // namespace vp
