#include "core/ParseDriver.h"

#include <algorithm>

#include "core/DynamicSections.h"
#include "core/EngineHost.h"
#include "core/HighlightCodes.h"
#include "core/Highlighter.h"
#include "core/KeywordApply.h"
#include "core/KeywordList.h"
#include "core/Navigator.h"
#include "core/ParagraphAccess.h"
#include "core/ParagraphsList.h"
#include "core/StartStopKeyList.h"
#include "core/StartStopParse.h"

namespace vp {

namespace {

bool anyCollapsedCode(const TParagraphsList& List) {
  for (Integer i = 0; i < List.getCount(); ++i) {
    const ParInfo& par = *List.getParPointers(i);
    if (GetStartDynAttrib(par)->CollpsState.contains(vpdCollapsed)) return true;
    for (Integer k = 0; k < GetDynCount(par); ++k)
      if (DynCodesOf(par).Value(k).CollpsState.contains(vpdCollapsed)) return true;
  }
  return false;
}

// Sections of paragraph ParNb when it waits for them: the whole paragraph.
void parseSections(TParagraphsList& Pars, TScratchNavigators& Navs, Integer ParNb) {
  ParInfo& par = *Pars.getParPointers(ParNb);
  if (par.ParState.contains(vppSSDone)) return;
  StandAt(Navs[0], ParNb, 0, false);
  StandAt(Navs[1], ParNb, GetParLength(par), false);
  // Whole paragraphs: the parser takes the end attribute from the next paragraph itself.
  DynInfoRec oldFinal;
  ApplyStartStopKeyListP(Navs[0], Navs[1], oldFinal);
}

// Keywords of paragraph ParNb when it lacks them: the whole paragraph.
void applyKeywords(TParagraphsList& Pars, TScratchNavigators& Navs, Integer ParNb) {
  ParInfo& par = *Pars.getParPointers(ParNb);
  if (par.ParState.contains(vppKeywDone)) return;
  StandAt(Navs[0], ParNb, 0, false);
  StandAt(Navs[1], ParNb, GetParLength(par), false);
  ApplyKeywordsListP(Navs[0], Navs[1]);
  par.ParState += vppKeywDone;
}

bool contentDependent(const DynInfoRec& D) { return (D.DynStyle & 0xC0) == 0xC0; }

// A section start within the longest start key (and the character after it) before the change
// is decided anew: a key that now reaches into the change (a longer one, or one earlier in the
// list) may begin there. The parser's look-back finds such a key only where no section stood
// before; a section that started there and ended before the change hides it. Back to the
// earliest such start.
void backToNearSectionStarts(TVexaNavigator* Start) {
  TEngineHost* host = Start->getHost();
  const TStartStopKeyList* list = host != nullptr ? host->getStartStopKeys() : nullptr;
  if (list == nullptr || list->getCount() == 0 || !host->getApplyStartStopKeys()) return;
  const Integer change = Start->getParOffset();
  const Integer reach = Integer(list->getLongestStartKey()) + 1;
  const ParInfo& par = *Start->getPar();
  Integer from = change;
  for (Integer k = Start->getDynNb(); k > 0; --k) {
    const DynInfoRec& d = CodeAt(par, k - 1);
    if (change - d.DynOffset > reach) break;
    // A section's start code, or what restores it with the rest of its key after a keyword.
    if (IsSectionDyn(d) && d.StartKlen > 0) from = d.DynOffset;
  }
  if (from < change) Start->setParOffset(from);
}

}  // namespace

bool HasHighlighting(const TEngineHost& Host) {
  const TKeywordList* keywords = Host.getKeywords();
  const TStartStopKeyList* sections = Host.getStartStopKeys();
  return (Host.getApplyKeyWords() && keywords != nullptr && keywords->getCount() > 0) ||
         (Host.getApplyStartStopKeys() && sections != nullptr && sections->getCount() > 0) ||
         Host.getHighlighter() != nullptr;
}

bool HasKeywordSources(const TEngineHost& Host) {
  const TKeywordList* keywords = Host.getKeywords();
  return (Host.getApplyKeyWords() && keywords != nullptr && keywords->getCount() > 0) ||
         Host.getHighlighter() != nullptr;
}

void ResetHighlighting(TEngineHost& Host) {
  TParagraphsList& pars = *Host.getIParList();
  // Collapsed sections live in the codes about to go: show their paragraphs first.
  if (anyCollapsedCode(pars)) CollapseExpandAllSections(Host, true, false);
  for (Integer i = 0; i < pars.getCount(); ++i) {
    ParInfo& par = *pars.getParPointers(i);
    par.ParState -= TParStates{vppSSDone, vppKeywDone};
    SetDynCount(par, 0);
    SetStartDynAttrib(par, nullptr, false);
  }
  for (TVexaNavigator* nav : *Host.getINavigators())
    if (nav != nullptr) nav->ForgetCodeAndLine();
  pars.fLastStartStopParsed = -1;
  pars.TextChanged();
  // Every paragraph waits for formatting again.
  pars.MarkUnformatted();
}

void ParseStartStopNow(TEngineHost& Host, Integer ParNb) {
  TParagraphsList& pars = *Host.getIParList();
  ParNb = std::min(ParNb, pars.getCount() - 1);
  if (pars.fLastStartStopParsed >= ParNb) return;
  TEngineCall::Run([&] {
    TScratchNavigators navs(&Host, 2);
    for (Integer i = pars.fLastStartStopParsed + 1; i <= ParNb; ++i) {
      parseSections(pars, navs, i);
      pars.fLastStartStopParsed = std::max(pars.fLastStartStopParsed, i);
    }
  });
}

void DoDynParse(TEngineHost& Host, Integer StartPar, Integer StopPar, bool SectionsOnly) {
  TParagraphsList& pars = *Host.getIParList();
  StopPar = std::min(StopPar, pars.getCount() - 1);
  if (SectionsOnly) return ParseStartStopNow(Host, StopPar);
  TEngineCall::Run([&] {
    TScratchNavigators navs(&Host, 2);
    // Keywords come after the sections of their paragraph; applying them right after those
    // sections, while the paragraph is at hand, gives the same codes as a second pass would.
    const Integer keywordsFrom = std::max({StartPar, pars.fUpdateStartPar, 0});
    const Integer parsedBefore = std::min(pars.fLastStartStopParsed, StopPar);
    for (Integer i = keywordsFrom; i <= parsedBefore; ++i) applyKeywords(pars, navs, i);
    for (Integer i = parsedBefore + 1; i <= StopPar; ++i) {
      parseSections(pars, navs, i);
      pars.fLastStartStopParsed = std::max(pars.fLastStartStopParsed, i);
      if (i >= keywordsFrom) applyKeywords(pars, navs, i);
    }
  });
}

void ApplyMissingKeywords(TEngineHost& Host, Integer From, Integer To) {
  TParagraphsList& pars = *Host.getIParList();
  TEngineCall::Run([&] {
    TScratchNavigators navs(&Host, 2);
    for (Integer p = std::max(From, 0); p <= std::min(To, pars.getCount() - 1); ++p)
      applyKeywords(pars, navs, p);
  });
}

void WidenReparseRange(TVexaNavigator* Start, TVexaNavigator* Stop, DynInfoRec& OldFinal) {
  Start->ForgetCodeIndex();
  backToNearSectionStarts(Start);
  for (;;) {
    const Integer k = Start->getDynNb();
    if (k == 0) break;
    const ParInfo& par = *Start->getPar();
    const DynInfoRec& previous = CodeAt(par, k - 1);
    if (contentDependent(previous) && previous.Level >= 0 &&
        Start->getParOffset() - previous.DynOffset <= previous.StartKlen) {
      Start->setParOffset(previous.DynOffset);
      continue;
    }
    // A code restoring after keyword regions something else than what was in effect before
    // them: a section ended or began beneath them, its keys hidden from the parser. Back to
    // where the regions begin.
    if (k < 2 || IsKeywordRegion(previous) || !IsKeywordRegion(CodeAt(par, k - 2)) ||
        BeneathKeywords(par, k) != k)
      break;
    Integer first = k - 2;
    while (first > 0 && IsKeywordRegion(CodeAt(par, first - 1))) --first;
    Start->setParOffset(CodeAt(par, first).DynOffset);
  }
  if (!contentDependent(OldFinal)) return;
  Stop->ForgetCodeIndex();
  ParInfo& par = *Stop->getPar();
  const Integer len = GetParLength(par);
  for (Integer k = Stop->getDynNb();; ++k) {
    // A section begun by a key that may reach past the change: the key's tail is free text
    // now, and it may hold a stop key of what is in effect before it.
    const Integer at = IsSectionDyn(OldFinal) && OldFinal.StartKlen > 0
                           ? std::min<Integer>(Stop->getParOffset() + OldFinal.StartKlen, len)
                           : Stop->getParOffset();
    // At most (not only less than) the key length away: a key ending right at the change
    // counts.
    if (k >= GetDynCount(par) || CodeAt(par, k).DynOffset - at > OldFinal.StopKLen) {
      if (at > Stop->getParOffset()) Stop->setParOffset(at);
      return;
    }
    Stop->setParOffset(CodeAt(par, k).DynOffset);
    OldFinal = CodeAt(par, k);
  }
}

void ParseChangedStretch(TEngineHost& Host, TVexaNavigator* Start, TVexaNavigator* Stop,
                         DynInfoRec& OldFinal) {
  TParagraphsList& pars = *Host.getIParList();
  const Integer parNb = Start->getParNumber();
  ParInfo& par = *Start->getPar();
  if (Host.getLockedCount() > 0) {
    par.ParState -= TParStates{vppSSDone, vppKeywDone};
    pars.fLastStartStopParsed = std::min(pars.fLastStartStopParsed, parNb - 1);
    return;
  }
  const TKeywordList* keywords = Host.getKeywords();
  const TStartStopKeyList* sections = Host.getStartStopKeys();
  const Integer ownKeywords = keywords != nullptr ? keywords->getCount() : 0;
  const Integer ownSections = sections != nullptr ? sections->getCount() : 0;
  auto keepInParagraph = [&] {
    if (Stop->getParNumber() != parNb) {
      Stop->setParNumber(parNb);
      Stop->setParOffset(GetParLength(par));
    }
  };
  if (par.ParState.contains(vppSSDone)) {
    keepInParagraph();
    if (TVexaHighlighter* h = Host.getHighlighter())
      h->FixRange(Start, Stop, ownKeywords, ownSections);
    ApplyStartStopKeyListP(Start, Stop, OldFinal);
  }
  if (par.ParState.contains(vppKeywDone)) {
    keepInParagraph();
    ApplyKeywordsListP(Start, Stop);
    par.ParState += vppKeywDone;
  }
  // Paragraphs before this one still wait for their sections, and a section ending here
  // restores what their codes say encloses it: parsed for the screen now, the paragraph is
  // parsed again once the drivers reach it in order.
  if (parNb > pars.fLastStartStopParsed + 1) par.ParState -= TParStates{vppSSDone, vppKeywDone};
}

}  // namespace vp
