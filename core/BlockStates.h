// Static block levels read from a paragraph's block state.
#pragma once

#include "core/ParagraphRecords.h"

namespace vp {

// Number of static blocks containing the paragraph (0..31).
inline Integer GetParBlockLevel(const ParInfo& Par) {
  return Par.BlockState.toInt() & BlockLevelMask;
}

// The level outside the blocks that begin at the paragraph.
Integer vpsGetParBlockStartLevel(const ParInfo& Par);
// The level after the blocks that end at the paragraph.
Integer vpsGetParBlockEndLevel(const ParInfo& Par);

}  // namespace vp
