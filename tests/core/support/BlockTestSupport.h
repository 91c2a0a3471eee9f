// Helpers for tests of collapsible blocks and of edits across them: display lines given to
// paragraphs by hand, and the visibility rule every collapse operation must leave true.
#pragma once

#include <string>
#include <vector>

#include "core/CollapsibleBlocks.h"
#include "core/VPSupport.h"

namespace vptest {
using namespace vp;

// Gives paragraph ParNb display lines starting at 0 and at each of Breaks (ascending offsets
// inside the paragraph), then renumbers the text (RenumberLines).
void SetLineBreaks(TParagraphsList& List, Integer ParNb, const std::vector<Integer>& Breaks);
// StartLine of every paragraph and both line counts recomputed from the hidden states, as a
// formatter would leave them.
void RenumberLines(TParagraphsList& List);

std::vector<Integer> StartLines(const TParagraphsList& List);
// One character per paragraph: 'h' hidden, '.' visible.
std::string HiddenMap(const TParagraphsList& List);
// Each paragraph's block level as a digit (levels above 9 as letters).
std::string LevelMap(const TParagraphsList& List);

// Empty when every paragraph is hidden exactly when a block that began before it is collapsed
// (for texts without collapsed dynamic sections)
// (a collapsed block's own start paragraph stays visible); otherwise a description of the
// first paragraph that breaks the rule.
std::string BlockVisibilityFault(const TParagraphsList& List);

}  // namespace vptest
