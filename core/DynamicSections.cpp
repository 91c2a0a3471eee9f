// The collapse operations of TVexaNavigator over dynamic sections, and their sweep over a
// whole text.
#include "core/DynamicSections.h"

#include "core/CollapsibleBlocks.h"
#include "core/EditorUpdateLock.h"
#include "core/HighlightCodes.h"
#include "core/Navigator.h"
#include "core/VisibleLineChanges.h"
#include "core/EngineHost.h"
#include "core/ParagraphsList.h"
#include "core/ParseDriver.h"

namespace vp {

namespace {

bool startsAttribute(const DynInfoRec& Dyn) { return (Dyn.DynStyle & DynStartBit) != 0; }
Integer levelOf(const DynInfoRec& Dyn) { return DynToCollapseLevel(Dyn); }
bool isCollapsed(const DynInfoRec& Dyn) { return Dyn.CollpsState.contains(vpdCollapsed); }
bool opensCollapsedSection(const DynInfoRec& Dyn) {
  return Dyn.CollpsState == dInfoCollpsStates{vpdCollapsible, vpdCollapsed};
}
void setCollapsed(DynInfoRec& Dyn, bool Collapsed) {
  Dyn.CollpsState.set(vpdCollapsed, Collapsed);
}

// Brings sections up to date from the host's sources. True when the parse reached paragraphs
// it had not reached before.
bool parseSections(TEngineHost& Host, Integer StartPar, Integer StopPar, bool SectionsOnly) {
  const Integer before = Host.getIParList()->fLastStartStopParsed;
  DoDynParse(Host, StartPar, StopPar, SectionsOnly);
  return Host.getIParList()->fLastStartStopParsed > before;
}

// A navigator of no editor's list, lent to one for the length of an operation.
struct ScratchNav {
  TVexaNavigator Nav;
  explicit ScratchNav(const TVexaNavigator& From) {
    Nav.AttachScratch(From.getHost());
    Nav.Assign(From);
  }
  ~ScratchNav() { Nav.DetachScratch(); }
};

// Moves Nav right of the first code of the section of level C around it: back over codes while
// the level in effect is C or more, then forward to the first code of level C. False when there
// is none.
bool toSectionStart(TVexaNavigator& Nav, Integer C) {
  while (levelOf(Nav.getDynAttr()) >= C) {
    if (!Nav.PreviousDyn()) {
      Nav.setPos(0);
      break;
    }
  }
  while (levelOf(Nav.getDynAttr()) < C)
    if (!Nav.NextDyn()) return false;
  return Nav.getDynNb() > 0;
}

DynInfoRec codeAt(const ParInfo& Par, Integer Index) { return CodeAt(Par, Index); }
void setCodeCollapsed(ParInfo& Par, Integer Index, bool Collapsed) {
  EditCode(Par, Index, [&](DynInfoRec& d) { setCollapsed(d, Collapsed); });
}

// Where a section ends: the paragraph and index of the first code below its level, or the
// text's end (Index -1) when none follows.
struct SectionEnd {
  Integer Par = 0;
  Integer Index = -1;
};

SectionEnd findSectionEnd(const TVexaNavigator& Start, Integer C) {
  ScratchNav e(Start);
  while (e.Nav.NextDyn())
    if (levelOf(e.Nav.getDynAttr()) < C) return {e.Nav.getParNumber(), e.Nav.getDynNb() - 1};
  return {e.Nav.getHost()->getIParList()->getCount() - 1, -1};
}

// Marks the codes of level C of paragraph ParNb from code From up to the section's end.
void markCodes(ParInfo& Par, Integer ParNb, Integer From, const SectionEnd& End, Integer C,
               bool Collapsed) {
  const Integer stop = (ParNb == End.Par && End.Index >= 0) ? End.Index : GetDynCount(Par);
  for (Integer i = From; i < stop; ++i)
    if (levelOf(codeAt(Par, i)) == C) setCodeCollapsed(Par, i, Collapsed);
}

bool collapseSection(TVexaNavigator& Nav, bool DoOuterSection, TVisibleLineChanges& Lines) {
  TEngineHost& host = *Nav.getHost();
  if (!ParagraphsAreLines(host.getLayout())) return false;
  TParagraphsList& list = *host.getIParList();
  parseSections(host, Nav.getParNumber(), Nav.getParNumber(), true);
  const DynInfoRec attr = Nav.getDynAttr();
  const Integer C = levelOf(attr);
  if (!startsAttribute(attr) || C <= 0) return false;
  if (!DoOuterSection && attr.CollpsState != dInfoCollpsStates{vpdCollapsible}) return false;

  for (;;) {
    ScratchNav s(Nav);
    if (!toSectionStart(s.Nav, C)) return false;
    const SectionEnd end = findSectionEnd(s.Nav, C);
    // An end found in text not yet parsed, or none found there, may move once it is parsed:
    // parse and look again.
    if (end.Par > list.fLastStartStopParsed && parseSections(host, end.Par, end.Par, true))
      continue;

    return UnderUpdateLock(host, [&] {
      const Integer first = s.Nav.getParNumber();
      markCodes(*s.Nav.getPar(), first, s.Nav.getDynNb() - 1, end, C, true);
      list.ExtendMods(first, 0, end.Par);
      // A section ending right at the start of a paragraph leaves that paragraph shown.
      Integer lastHidden = end.Par;
      if (end.Index >= 0 && end.Par > first &&
          CodeOffset(*list.getParPointers(end.Par), end.Index) == 0)
        lastHidden = end.Par - 1;
      Lines.BeginWalk(list, first);
      for (Integer i = first + 1; i <= end.Par; ++i) {
        ParInfo& p = *list.getParPointers(i);
        DynInfoRec* carried = GetStartDynAttrib(p);
        if (startsAttribute(*carried) && levelOf(*carried) == C) setCollapsed(*carried, true);
        markCodes(p, i, 0, end, C, true);
        if (i <= lastHidden) Lines.Hide(list, i);
        Lines.Walk(list, i);
      }
      Lines.EndWalk(list, end.Par + 1);
      return true;
    });
  }
}

bool expandSection(TVexaNavigator& Nav, bool DoOuterSection, TVisibleLineChanges& Lines) {
  TEngineHost& host = *Nav.getHost();
  TParagraphsList& list = *host.getIParList();
  const DynInfoRec attr = Nav.getDynAttr();
  const Integer C = levelOf(attr);
  if (!startsAttribute(attr) || C <= 0) return false;
  if (!DoOuterSection && !attr.CollpsState.contains(vpdCollapsible)) return false;
  ScratchNav s(Nav);
  if (!toSectionStart(s.Nav, C)) return false;
  const Integer first = s.Nav.getParNumber();
  ParInfo& head = *s.Nav.getPar();
  if (!isCollapsed(codeAt(head, s.Nav.getDynNb() - 1))) return false;

  return UnderUpdateLock(host, [&] {
    // Walks codes of the section, unmarking those of level C, until one below C ends it. A nested
    // section that is itself collapsed keeps its paragraphs hidden.
    Integer nestedCollapsedLevel = 0;
    bool ended = false;
    // Walks the codes from index From up to offset Until; returns the index it stopped at.
    auto walkCodes = [&](ParInfo& p, Integer from, Integer until) {
      Integer i = from;
      for (; i < GetDynCount(p) && !ended && CodeOffset(p, i) <= until; ++i) {
        const DynInfoRec code = codeAt(p, i);
        const Integer level = levelOf(code);
        if (level < C) {
          ended = true;
        } else if (level == C) {
          setCodeCollapsed(p, i, false);
          nestedCollapsedLevel = 0;
        } else if (nestedCollapsedLevel > 0 && level < nestedCollapsedLevel) {
          nestedCollapsedLevel = 0;
        } else if (nestedCollapsedLevel == 0 && opensCollapsedSection(code)) {
          nestedCollapsedLevel = level;
        }
      }
      return i;
    };
    walkCodes(head, s.Nav.getDynNb() - 1, MaxInt);
    Lines.BeginWalk(list, first);
    Integer i = first + 1;
    for (; i < list.getCount() && !ended; ++i) {
      ParInfo& p = *list.getParPointers(i);
      DynInfoRec* carried = GetStartDynAttrib(p);
      if (startsAttribute(*carried) && levelOf(*carried) == C) setCollapsed(*carried, false);
      // A nested section ending right at the paragraph's start left it shown when collapsed.
      const Integer rest = walkCodes(p, 0, 0);
      if (nestedCollapsedLevel == 0) Lines.Show(list, i);
      walkCodes(p, rest, MaxInt);
      Lines.Walk(list, i);
    }
    list.ExtendMods(first, 0, i - 1);
    Lines.EndWalk(list, i);
    return true;
  });
}

}  // namespace

bool TVexaNavigator::GetCollapseLevels(Integer& StartLevel, Integer& EndLevel,
                                       Integer& BarLevel) {
  ParInfo& par = *getPar();
  bool collapsed = false;
  vpsGetParLevels(par, getNavLines()->getItems(getParLine()), StartLevel, EndLevel, BarLevel,
                  collapsed);
  return collapsed;
}

bool TVexaNavigator::Collapse(bool DoOuterSection) {
  if (fHost == nullptr) return false;
  TVisibleLineChanges lines(TVisibleLineChanges::Immediate);
  return collapseSection(*this, DoOuterSection, lines);
}

bool TVexaNavigator::Expand(bool DoOuterSection) {
  if (fHost == nullptr) return false;
  TVisibleLineChanges lines(TVisibleLineChanges::Immediate);
  return expandSection(*this, DoOuterSection, lines);
}

bool TVexaNavigator::ExpandAllLevels() {
  if (fHost == nullptr) return false;
  const Integer C = levelOf(getDynAttr());
  if (C <= 0) return false;
  return UnderUpdateLock(*fHost, [&] {
    bool expanded = false;
    // Every collapsed section around the position, from the innermost outwards.
    for (Integer c = C; c >= 1; --c) {
      ScratchNav s(*this);
      if (!toSectionStart(s.Nav, c)) continue;
      TVisibleLineChanges lines(TVisibleLineChanges::Immediate);
      expanded |= expandSection(s.Nav, true, lines);
    }
    return expanded;
  });
}

void CollapseExpandAllSections(TEngineHost& Host, bool Inners, bool Collapse) {
  TParagraphsList& list = *Host.getIParList();
  if (Collapse) parseSections(Host, 0, list.getCount() - 1, false);
  UnderUpdateLock(Host, [&] {
    // One renumbering pass for all sections instead of one shift of the rest of the text each.
    TVisibleLineChanges lines(TVisibleLineChanges::Deferred);
    TVexaNavigator s;
    s.AttachScratch(&Host);
    Integer previous = 0;
    while (s.NextDyn()) {
      const DynInfoRec code = s.getDynAttr();
      const Integer level = levelOf(code);
      if (level > previous && (Inners || level == 1)) {
        ScratchNav section(s);
        if (Collapse)
          collapseSection(section.Nav, false, lines);
        else
          expandSection(section.Nav, false, lines);
      }
      previous = level;
    }
    s.DetachScratch();
    lines.Finish(list);
  });
}

}  // namespace vp
