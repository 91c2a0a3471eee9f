// The library's own cursor pictures: the right-pointing arrow shown over the line-selection
// margin and the arrow with a plus sign shown while a dragged selection will be copied.
#pragma once

#include "toolkit/gui/Cursors.h"

namespace vp {

tk::TCursorImage RightArrowCursorImage();
tk::TCursorImage DragCopyCursorImage();

}  // namespace vp
