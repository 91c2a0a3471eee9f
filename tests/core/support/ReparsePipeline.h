// A text change as the editor's text-change pipeline makes it, reduced to what highlighting
// sees: the store's insertion, the widening of the re-parse range over keys the change may have
// touched, the re-parse of the changed stretch, and the parsing and keyword application of the
// paragraphs the change leaves on screen. Header-only and free of the test framework, so that
// the benchmarks time exactly what the tests check.
#pragma once

#include <algorithm>

#include "core/HighlightCodes.h"
#include "core/InsertBuf.h"
#include "core/KeywordApply.h"
#include "editor/Vexapad.h"

namespace vptest {
using namespace vp;

// Widens Start..Stop over keys the change may have touched: back to a code whose start key
// reaches the change, forward to the next code when the stop key length of the old end
// attribute reaches it (at most that far also after a deletion: a keyword that no longer
// matches must not leave its end code behind).
inline void WidenReparseRange(TVexaNavigator* Start, TVexaNavigator* Stop, DynInfoRec& OldFinal) {
  auto contentDependent = [](const DynInfoRec& d) { return (d.DynStyle & 0xC0) == 0xC0; };
  ForgetCodeIndex(Start);
  DynInfoRec d = Start->getDynAttr();
  while (contentDependent(d) && d.Level >= 0) {
    const Integer k = Start->getDynNb();
    if (k == 0) break;
    const DynInfoRec& previous = CodeAt(*Start->getPar(), k - 1);
    if (Start->getParOffset() - previous.DynOffset > previous.StartKlen) break;
    Start->setParOffset(previous.DynOffset);
    d = Start->getDynAttr();
  }
  if (!contentDependent(OldFinal)) return;
  ForgetCodeIndex(Stop);
  const Integer k = Stop->getDynNb();
  ParInfo& par = *Stop->getPar();
  if (k >= GetDynCount(par)) return;
  const DynInfoRec& next = CodeAt(par, k);
  if (next.DynOffset - Stop->getParOffset() <= OldFinal.StopKLen) {
    Stop->setParOffset(next.DynOffset);
    OldFinal = next;
  }
}

// Keywords of paragraphs From..To that lack them, as the formatter applies them before it lays
// a paragraph out.
inline void ApplyMissingKeywords(TVexapad& Vpad, Integer From, Integer To) {
  TParagraphsList& list = *Vpad.getIParList();
  TEngineCall call(&Vpad);
  TScratchNavigators navs(&Vpad, 2);
  for (Integer p = std::max(From, 0); p <= std::min(To, list.getCount() - 1); ++p) {
    ParInfo& par = *list.getParPointers(p);
    if (par.ParState.contains(vppKeywDone)) continue;
    navs[0]->setParNumber(p);
    navs[1]->setParNumber(p);
    navs[1]->setParOffset(GetParLength(par));
    ApplyKeywordsListP(navs[0], navs[1]);
    par.ParState += vppKeywDone;
  }
}

// A replacement made, its re-parse still to come.
struct TPendingReparse {
  TVexaNavigator* Start = nullptr;  // the inserted text, then the range to parse again
  TVexaNavigator* Stop = nullptr;
  DynInfoRec OldFinal;  // the attribute in force at the end of the replaced text
  Integer StartPar = 0;
};

// Replaces Len characters at Pos by Text (empty: deletes), as the pipeline does before it
// parses again: the store's insertion, the upper-case cache and the other navigators kept in
// step with it.
inline TPendingReparse Replace(TVexapad& Vpad, Integer Pos, Integer Len, const UnicodeString& Text) {
  TParagraphsList& list = *Vpad.getIParList();
  TPendingReparse r;
  r.Start = new TVexaNavigator(&Vpad);
  r.Stop = new TVexaNavigator(&Vpad);
  r.Start->setPos(Pos);
  r.Stop->setPos(Pos + Len);
  r.Stop->RightOfDyn();
  r.OldFinal = r.Stop->getDynAttr();
  r.StartPar = r.Start->getParNumber();
  const Integer oldStopPar = r.Stop->getParNumber();
  const Integer parCount = list.getCount();
  Integer lengthChange = 0, linesChange = 0;
  bool removed = false;
  InsertBuf(list, Text.empty() ? nullptr : Text.c_str(), *r.Start, *r.Stop, false, false,
            lengthChange, linesChange, removed);
  Vpad.UpTextChanged(r.StartPar, oldStopPar, list.getCount() - parCount);
  for (TVexaNavigator* nav : *Vpad.getINavigators())
    if (nav != r.Start && nav != r.Stop) nav->Invalidate();
  if (removed) list.fNoCompleteFormat = false;
  return r;
}

// Parses again what the replacement touched: the stretch at once, the paragraphs on screen
// (Visible after the changed one) with their keywords; the rest waits for the drivers.
// Locked: the change came inside an outer update lock, so the stretch is only marked.
inline void Reparse(TVexapad& Vpad, TPendingReparse& R, Integer Visible, bool Locked = false) {
  TParagraphsList& list = *Vpad.getIParList();
  WidenReparseRange(R.Start, R.Stop, R.OldFinal);
  if (Locked) Vpad.BeginUpdate();
  Vpad.ParseChangedStretch(R.Start, R.Stop, R.OldFinal);
  if (Locked) Vpad.EndUpdate();
  delete R.Start;
  delete R.Stop;
  R.Start = R.Stop = nullptr;

  // The end of the modification: sections up to the screen's end, keywords of what it shows.
  const Integer last = std::min(R.StartPar + Visible, list.getCount() - 1);
  Vpad.ParseStartStopNow(std::max(last, list.fModStartPar));
  ApplyMissingKeywords(Vpad, R.StartPar, last);
  list.fModStartLine = list.fTrueLineCount;
  list.fModStartPar = list.getCount();
  list.fModStopPar = -1;
  list.fModLinesOffset = 0;
}

inline void ReplaceAndReparse(TVexapad& Vpad, Integer Pos, Integer Len, const UnicodeString& Text,
                              Integer Visible, bool Locked = false) {
  TPendingReparse r = Replace(Vpad, Pos, Len, Text);
  Reparse(Vpad, r, Visible, Locked);
}

}  // namespace vptest
