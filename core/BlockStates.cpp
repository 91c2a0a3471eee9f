#include "core/BlockStates.h"

#include "core/ParagraphAccess.h"

namespace vp {

namespace {

// Without an extra record a paragraph starts or ends at most one block.
Integer levelBeyond(const ParInfo& Par, TBlockState Flag, Byte ParExtraInfo::*Count) {
  const Integer level = GetParBlockLevel(Par);
  if (!Par.BlockState.contains(Flag)) return level;
  if (level <= 1) return 0;
  const Integer n = HasExtra(Par) ? Integer(Par.ParExtra->*Count) : 1;
  return level > n ? level - n : 0;
}

}  // namespace

Integer vpsGetParBlockStartLevel(const ParInfo& Par) {
  return levelBeyond(Par, vpbStartBlock, &ParExtraInfo::StartBlockCount);
}

Integer vpsGetParBlockEndLevel(const ParInfo& Par) {
  return levelBeyond(Par, vpbEndBlock, &ParExtraInfo::StopBlockCount);
}

}  // namespace vp
