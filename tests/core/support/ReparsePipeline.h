// A text change as the editor's text-change pipeline makes it, reduced to what highlighting
// sees: the store's insertion, then the library's re-parse steps — the widening of the re-parse
// range over keys the change may have touched, the re-parse of the changed stretch, and the
// parsing and keyword application of the paragraphs the change leaves on screen. Header-only
// and free of the test framework.
#pragma once

#include <algorithm>

#include "core/EngineHost.h"
#include "core/InsertBuf.h"
#include "core/Navigator.h"
#include "core/ParagraphsList.h"
#include "core/ParseDriver.h"

namespace vptest {
using namespace vp;

// A replacement made, its re-parse still to come.
struct TPendingReparse {
  TVexaNavigator* Start = nullptr;  // the inserted text, then the range to parse again
  TVexaNavigator* Stop = nullptr;
  DynInfoRec OldFinal;  // the attribute in force at the end of the replaced text
  Integer StartPar = 0;
};

// Replaces Len characters at Pos by Text (empty: deletes), as the pipeline does before it
// parses again; the host's other navigators forget their caches.
template <class Host>
TPendingReparse Replace(Host& Vpad, Integer Pos, Integer Len, const UnicodeString& Text) {
  TParagraphsList& list = *Vpad.getIParList();
  TPendingReparse r;
  r.Start = new TVexaNavigator(&Vpad);
  r.Stop = new TVexaNavigator(&Vpad);
  r.Start->setPos(Pos);
  r.Stop->setPos(Pos + Len);
  r.Stop->RightOfDyn();
  r.OldFinal = r.Stop->getDynAttr();
  r.StartPar = r.Start->getParNumber();
  Integer lengthChange = 0, linesChange = 0;
  bool removed = false;
  InsertBuf(list, Text.empty() ? nullptr : Text.c_str(), *r.Start, *r.Stop, false, false,
            lengthChange, linesChange, removed);
  for (TVexaNavigator* nav : *Vpad.getINavigators())
    if (nav != r.Start && nav != r.Stop) nav->Invalidate();
  if (removed) list.fNoCompleteFormat = false;
  return r;
}

// Parses again what the replacement touched: the stretch at once, the paragraphs on screen
// (Visible after the changed one) with their keywords; the rest waits for the drivers.
// Locked: the change came inside an outer update lock, so the stretch is only marked.
template <class Host>
void Reparse(Host& Vpad, TPendingReparse& R, Integer Visible, bool Locked = false) {
  TParagraphsList& list = *Vpad.getIParList();
  WidenReparseRange(R.Start, R.Stop, R.OldFinal);
  if (Locked) Vpad.BeginUpdate();
  ParseChangedStretch(Vpad, R.Start, R.Stop, R.OldFinal);
  if (Locked) Vpad.EndUpdate();
  delete R.Start;
  delete R.Stop;
  R.Start = R.Stop = nullptr;

  // The end of the modification: sections up to the screen's end, keywords of what it shows.
  const Integer last = std::min(R.StartPar + Visible, list.getCount() - 1);
  ParseStartStopNow(Vpad, std::max(last, list.fModStartPar));
  ApplyMissingKeywords(Vpad, R.StartPar, last);
  list.fModStartLine = list.fTrueLineCount;
  list.fModStartPar = list.getCount();
  list.fModStopPar = -1;
  list.fModLinesOffset = 0;
}

template <class Host>
void ReplaceAndReparse(Host& Vpad, Integer Pos, Integer Len, const UnicodeString& Text,
                       Integer Visible, bool Locked = false) {
  TPendingReparse r = Replace(Vpad, Pos, Len, Text);
  Reparse(Vpad, r, Visible, Locked);
}

}  // namespace vptest
