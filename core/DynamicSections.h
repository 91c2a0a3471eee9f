// Collapsible dynamic sections: attribute regions whose codes carry a collapse level. A section
// of level C begins at the first code of level C after one of a lower level and ends at the
// next code below C; collapsing it hides the paragraphs after the one where it begins.
#pragma once

#include "toolkit/rtl/Types.h"

namespace vp {
using namespace tk;

class TEngineHost;

// Collapses or expands every dynamic section of the host: all levels with Inners, else only
// the outermost ones. Collapsing parses the whole text first.
void CollapseExpandAllSections(TEngineHost& Host, bool Inners, bool Collapse);

}  // namespace vp
