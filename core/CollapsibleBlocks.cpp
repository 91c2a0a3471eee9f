#include "core/CollapsibleBlocks.h"

#include <algorithm>

#include "core/ParagraphAccess.h"
#include "core/VisibleLineChanges.h"

namespace vp {

namespace {

ParInfo& par(TParagraphsList& List, Integer i) { return *List.getParPointers(i); }

// The paragraph where the block of level L containing paragraph i begins (0 when none does).
Integer blockStart(TParagraphsList& List, Integer i, Integer L) {
  while (i > 0 && vpsGetParBlockStartLevel(par(List, i)) >= L) --i;
  return i;
}

// Collapses or expands the block of level Level beginning at StartPar; true when a paragraph
// was hidden or shown. Hidden-state changes go through Lines; with Lines immediate the StartLine
// of the block and of what follows it are kept right at once.
bool collapseExpandBlock(TParagraphsList& List, Integer StartPar, Integer Level, bool Collapse,
                         TVisibleLineChanges& Lines) {
  bool changed = false;
  ParInfo& start = par(List, StartPar);
  // Only a block that begins here: a paragraph outside any block, or one in the middle of its
  // innermost block, starts none (walking on from it would collapse the rest of the text or
  // the tail of a block).
  const Integer startLevel = vpsGetParBlockStartLevel(start);
  const Integer a = std::min(GetParBlockLevel(start), Level);
  if (startLevel >= a) return false;

  // The start paragraph is never hidden by its own block; expanding may show it when nothing
  // around it keeps it hidden.
  if (!Collapse && IsParHidden(start) && !ParCollapsedUpTo(start, startLevel)) {
    Lines.Show(List, StartPar);
    changed = true;
  }
  Lines.BeginWalk(List, StartPar);
  SetParCollapsed(start, a, Collapse);

  const Integer count = List.getCount();
  Integer i = StartPar + 1;
  for (; i < count && vpsGetParBlockEndLevel(par(List, i - 1)) >= a; ++i) {
    ParInfo& p = par(List, i);
    SetParCollapsed(p, a, Collapse);
    if (Collapse) {
      if (!IsParHidden(p)) {
        Lines.Hide(List, i);
        changed = true;
      }
    } else if (IsParHidden(p) && !ParCollapsedUpTo(p, vpsGetParBlockStartLevel(p))) {
      Lines.Show(List, i);
      changed = true;
    }
    // Expanding an expanded block must renumber the visible paragraphs too, so the walk
    // counts every paragraph that is visible now, not only those it showed.
    Lines.Walk(List, i);
  }
  List.ExtendMods(StartPar, 0, i - 1);
  Lines.EndWalk(List, i);
  return changed;
}

}  // namespace

// --- Block state of one paragraph -------------------------------------------------------------

bool vpsGetParCollapsed(const ParInfo& Par, Integer L) {
  if (L == 1) return Par.BlockState.contains(vpbCollapsed);
  if (L < 2 || L > 33 || !HasExtra(Par)) return false;
  return (Par.ParExtra->BlocksCollapsed >> (L - 2)) & 1u;
}

void SetParCollapsed(ParInfo& Par, Integer L, bool Collapsed) {
  if (L == 1) {
    Par.BlockState.set(vpbCollapsed, Collapsed);
    return;
  }
  if (L < 2 || L > 33) return;
  SetParExtras(Par);
  const Cardinal bit = Cardinal(1) << (L - 2);
  Cardinal& set = Par.ParExtra->BlocksCollapsed;
  set = Collapsed ? (set | bit) : (set & ~bit);
}

namespace {

// Shared by SetParStartBlock and SetParEndBlock: the flag and its count in the extra record (a
// compact paragraph holds a count of 1 in the flag alone).
void setBlockBoundary(ParInfo& Par, Integer Outer, TBlockState Flag, Byte ParExtraInfo::*Count) {
  const Integer level = GetParBlockLevel(Par);
  if (Outer < level) {
    Par.BlockState.include(Flag);
    const Integer n = level - std::max(Outer, 0);
    if (n > 1) SetParExtras(Par);
    if (HasExtra(Par)) Par.ParExtra->*Count = Byte(n);
  } else {
    Par.BlockState.exclude(Flag);
    if (HasExtra(Par)) Par.ParExtra->*Count = 0;
  }
}

}  // namespace

void SetParStartBlock(ParInfo& Par, Integer Outer) {
  setBlockBoundary(Par, Outer, vpbStartBlock, &ParExtraInfo::StartBlockCount);
}

void SetParEndBlock(ParInfo& Par, Integer Outer) {
  setBlockBoundary(Par, Outer, vpbEndBlock, &ParExtraInfo::StopBlockCount);
}

bool ParCollapsedUpTo(const ParInfo& Par, Integer L) {
  if (L <= 0) return false;
  if (Par.BlockState.contains(vpbCollapsed)) return true;
  if (L < 2 || !HasExtra(Par)) return false;
  const Integer bits = std::min(L, 33) - 1;  // levels 2..L are bits 0..L-2
  const Cardinal mask = bits >= 32 ? ~Cardinal(0) : (Cardinal(1) << bits) - 1;
  return (Par.ParExtra->BlocksCollapsed & mask) != 0;
}

void vpsGetParLevels(const ParInfo& Par, const LineInfo& Line, Integer& StartLevel,
                     Integer& EndLevel, Integer& BarLevel, bool& Collapsed) {
  Collapsed = false;
  const Integer level = GetParBlockLevel(Par);
  if (level > 0) {
    BarLevel = level;
    StartLevel = vpsGetParBlockStartLevel(Par);
    EndLevel = vpsGetParBlockEndLevel(Par);
    for (Integer k = 1; k <= level; ++k) {
      if (vpsGetParCollapsed(Par, k)) {
        BarLevel = k;
        Collapsed = true;
        EndLevel = std::min(EndLevel, k);
        break;
      }
    }
    return;
  }

  const Integer codes = GetDynCount(Par);
  const Integer first = std::min<Integer>(Integer(Line.StartDynNb), codes);
  StartLevel = EndLevel = BarLevel = DynToCollapseLevel(
      first > 0 ? DynCodesOf(Par).Value(first - 1) : *GetStartDynAttrib(Par));
  for (Integer k = first; k < codes; ++k) {
    if (DynCodesOf(Par).Offset(k) > Line.Stop) break;
    const DynInfoRec& code = DynCodesOf(Par).Value(k);
    EndLevel = DynToCollapseLevel(code);
    if (EndLevel > BarLevel) {
      BarLevel = EndLevel;
      if (code.CollpsState.contains(vpdCollapsed)) {
        Collapsed = true;
        break;
      }
    }
  }
  if (StartLevel >= EndLevel) BarLevel = StartLevel;
}

std::vector<bool> GetBlocksStates(const ParInfo& Par) {
  const Integer level = GetParBlockLevel(Par);
  std::vector<bool> states(static_cast<std::size_t>(level));
  for (Integer k = 1; k <= level; ++k) states[std::size_t(k - 1)] = vpsGetParCollapsed(Par, k);
  return states;
}

// --- Blocks on the store ----------------------------------------------------------------------

void MakeCollapsibleBlock(TParagraphsList& List, Integer StartPar, Integer StopPar) {
  if (StartPar >= StopPar) return;
  if (StartPar < 0 || StopPar >= List.getCount()) RaiseListIndexError();
  ParInfo& start = par(List, StartPar);
  const Integer a = GetParBlockLevel(start);
  const Integer b = a + 1;
  if (b > MaxBlockLevel) return;

  SetParCollapsed(start, b, false);
  // Paragraphs inside the new block keep the outermost block's collapsed flag; they neither
  // start nor end blocks (copying the start's boundary flags would break the level chain).
  const TBlockStates inner =
      TBlockStates::fromInt(Byte(b)) + (start.BlockState * TBlockStates{vpbCollapsed});
  start.BlockState = TBlockStates::fromInt(Byte(b)) +
                     (start.BlockState * TBlockStates{vpbCollapsed}) + vpbStartBlock;
  Cardinal outerCollapsed = 0;
  if (HasExtra(start)) {
    ++start.ParExtra->StartBlockCount;
    start.ParExtra->StopBlockCount = 0;
    outerCollapsed = start.ParExtra->BlocksCollapsed;
  }

  const bool hide = ParCollapsedUpTo(start, b);
  Integer line = List.getStartLine(StartPar) + VisibleLineCount(start);
  Integer shown = 0;
  Integer stopEndLevel = 0;
  for (Integer i = StartPar + 1; i <= StopPar; ++i) {
    ParInfo& p = par(List, i);
    List.setStartLine(i, line);
    if (!hide) line += GetLineCount(p);
    if (i == StopPar) {
      stopEndLevel = vpsGetParBlockEndLevel(p);
      if (stopEndLevel >= b) stopEndLevel = a;
    }
    p.BlockState = inner;
    SetParCollapsed(p, b, false);
    if (HasExtra(p)) {
      p.ParExtra->BlocksCollapsed = outerCollapsed;
      p.ParExtra->StartBlockCount = 0;
      p.ParExtra->StopBlockCount = 0;
    }
    if (hide != IsParHidden(p)) {
      shown += hide ? -GetLineCount(p) : GetLineCount(p);
      p.ParState.set(vppHidden, hide);
    }
  }
  SetParEndBlock(par(List, StopPar), stopEndLevel);

  List.ExtendMods(StartPar, 0, StopPar);
  if (shown != 0) ShiftVisibleLines(List, StopPar + 1, shown);
  if (StopPar + 1 < List.getCount()) {
    ParInfo& next = par(List, StopPar + 1);
    if (vpsGetParBlockStartLevel(next) != stopEndLevel) {
      // The rest of a block cut by the new one begins here now: as its start the paragraph is
      // shown unless a block around it still hides it (else its text could not be reached).
      SetParStartBlock(next, stopEndLevel);
      if (IsParHidden(next) && !ParCollapsedUpTo(next, stopEndLevel)) {
        TVisibleLineChanges lines(TVisibleLineChanges::Immediate);
        lines.Show(List, StopPar + 1);
        lines.EndWalk(List, StopPar + 2);
      }
      List.ExtendMods(StopPar + 1, 0, StopPar + 1);
    }
  }
}

void RemoveCollapsibleBlock(TParagraphsList& List, Integer ParNumber) {
  const Integer L = GetParBlockLevel(par(List, ParNumber));
  if (L == 0) return;
  const Integer s = blockStart(List, ParNumber, L);

  // The paragraphs of the block drop to level L - 1 with the start's states of the levels
  // around it. Their visibility is then decided by those levels alone: whatever the removed
  // block and the blocks nested in it hid is shown again, however many of them were collapsed
  // and in whatever order they were met.
  ParInfo& start = par(List, s);
  const Integer startLevel = vpsGetParBlockStartLevel(start);
  Integer endLevel = vpsGetParBlockEndLevel(start);
  TBlockStates flat = TBlockStates::fromInt(Byte(L - 1));
  if (L >= 2 && start.BlockState.contains(vpbCollapsed)) flat += vpbCollapsed;
  // Levels 2..L-1 are bits 0..L-3.
  const Cardinal outerCollapsed =
      HasExtra(start) && L >= 3 ? start.ParExtra->BlocksCollapsed & ((Cardinal(1) << (L - 2)) - 1)
                                : 0;
  auto flatten = [&](ParInfo& p) {
    p.BlockState = flat;
    if (HasExtra(p)) {
      p.ParExtra->BlocksCollapsed = outerCollapsed;
      p.ParExtra->StartBlockCount = 0;
      p.ParExtra->StopBlockCount = 0;
    }
  };
  TVisibleLineChanges lines(TVisibleLineChanges::Deferred);
  auto followOuterBlocks = [&](Integer i) {
    const ParInfo& p = par(List, i);
    if (ParCollapsedUpTo(p, vpsGetParBlockStartLevel(p)))
      lines.Hide(List, i);
    else
      lines.Show(List, i);
  };

  flatten(start);
  SetParStartBlock(start, startLevel);
  followOuterBlocks(s);
  Integer i = s;
  while (i + 1 < List.getCount() && endLevel > L - 1) {
    ++i;
    ParInfo& p = par(List, i);
    endLevel = vpsGetParBlockEndLevel(p);
    flatten(p);
    followOuterBlocks(i);
  }
  if (endLevel < L - 1) SetParEndBlock(par(List, i), endLevel);
  List.ExtendMods(s, 0, i);
  lines.Finish(List);
}

bool CollapseExpandBlock(TParagraphsList& List, Integer StartingParNb, Integer Level,
                         bool Collapse) {
  TVisibleLineChanges lines(TVisibleLineChanges::Immediate);
  return collapseExpandBlock(List, StartingParNb, Level, Collapse, lines);
}

bool CollapseExpandPar(TParagraphsList& List, Integer ParNb, Integer StartLevel, Integer EndLevel,
                       bool Collapse) {
  const Integer level = GetParBlockLevel(par(List, ParNb));
  StartLevel = std::max(std::min(StartLevel, level), 1);
  EndLevel = std::min(EndLevel, level);
  bool changed = false;
  for (Integer L = StartLevel; L <= EndLevel; ++L)
    changed |= CollapseExpandBlock(List, blockStart(List, ParNb, L), L, Collapse);
  return changed;
}

void CollapseExpandAllBlocks(TParagraphsList& List, bool Inners, bool Collapse) {
  // One renumbering pass at the end instead of one shift of the rest of the text per block.
  TVisibleLineChanges lines(TVisibleLineChanges::Deferred);
  Integer previousEnd = 0;
  for (Integer i = 0; i < List.getCount(); ++i) {
    const ParInfo& p = par(List, i);
    const Integer level = GetParBlockLevel(p);
    const Integer last = (Inners || level <= 1) ? level : 1;
    for (Integer k = previousEnd + 1; k <= last; ++k)
      collapseExpandBlock(List, blockStart(List, i, k), k, Collapse, lines);
    previousEnd = vpsGetParBlockEndLevel(p);
  }
  lines.Finish(List);
}

void TParagraphsList::MakeCollapsibleBlock(Integer StartPar, Integer StopPar) {
  vp::MakeCollapsibleBlock(*this, StartPar, StopPar);
}
void TParagraphsList::RemoveCollapsibleBlock(Integer ParNumber) {
  vp::RemoveCollapsibleBlock(*this, ParNumber);
}
bool TParagraphsList::CollapseExpandBlock(Integer StartingParNb, Integer Level, bool Collapse) {
  return vp::CollapseExpandBlock(*this, StartingParNb, Level, Collapse);
}
bool TParagraphsList::CollapseExpandPar(Integer ParNb, Integer StartLevel, Integer EndLevel,
                                        bool Collapse) {
  return vp::CollapseExpandPar(*this, ParNb, StartLevel, EndLevel, Collapse);
}

}  // namespace vp
