// Static collapsible blocks: ranges of whole paragraphs, nested up to 31 deep, that can be
// collapsed so that only the paragraph where they begin stays visible. A block lives in the
// block state of its paragraphs; collapsing hides paragraphs and keeps every StartLine an index
// among the visible lines.
#pragma once

#include <vector>

#include "core/BlockStates.h"
#include "core/ParagraphsList.h"

namespace vp {

// Deepest nesting of static blocks: the block level is a 5-bit number.
inline constexpr Integer MaxBlockLevel = 31;

// --- Block state of one paragraph -------------------------------------------------------------

// Whether the block of level L containing the paragraph is collapsed (false for L = 0 and for
// levels the state cannot hold).
bool vpsGetParCollapsed(const ParInfo& Par, Integer L);
// L = 0 does nothing; L >= 2 gives the paragraph its extra record.
void SetParCollapsed(ParInfo& Par, Integer L, bool Collapsed);
// Makes the paragraph the start (end) of the blocks between level Outer and its own level; with
// Outer at or above its level it starts (ends) none.
void SetParStartBlock(ParInfo& Par, Integer Outer);
void SetParEndBlock(ParInfo& Par, Integer Outer);
// Whether any level from 1 to L is collapsed.
bool ParCollapsedUpTo(const ParInfo& Par, Integer L);
// Levels for drawing the block bar of one display line of the paragraph: static blocks when the
// paragraph lies in one, else the collapsible dynamic sections of its codes. Collapsed tells
// whether the bar ends in a collapsed block or section.
void vpsGetParLevels(const ParInfo& Par, const LineInfo& Line, Integer& StartLevel,
                     Integer& EndLevel, Integer& BarLevel, bool& Collapsed);

// --- Blocks on the store ----------------------------------------------------------------------

// Declares paragraphs StartPar..StopPar a block, one level deeper than StartPar. Nothing when
// StartPar >= StopPar or the nesting would exceed MaxBlockLevel.
void MakeCollapsibleBlock(TParagraphsList& List, Integer StartPar, Integer StopPar);
// Removes the innermost block containing the paragraph, with every block nested in it; what
// they hid is shown again.
void RemoveCollapsibleBlock(TParagraphsList& List, Integer ParNumber);
// Collapses or expands the block of level Level that begins at StartingParNb (the paragraph's
// own level when Level is deeper). True when a paragraph was hidden or shown.
bool CollapseExpandBlock(TParagraphsList& List, Integer StartingParNb, Integer Level,
                         bool Collapse);
// Collapses or expands the blocks of levels StartLevel..EndLevel containing the paragraph.
bool CollapseExpandPar(TParagraphsList& List, Integer ParNb, Integer StartLevel, Integer EndLevel,
                       bool Collapse);
// Collapses or expands every block: all levels with Inners, else only the outermost ones.
void CollapseExpandAllBlocks(TParagraphsList& List, bool Inners, bool Collapse);

// Entry i is the collapsed state of level i + 1 of the paragraph.
std::vector<bool> GetBlocksStates(const ParInfo& Par);

}  // namespace vp
