// The editor's own cursors, made from the pictures in resources/ while any editor exists.
#pragma once

#include "toolkit/gui/Cursors.h"

namespace vp {

// Counted: the first editor makes the cursors, the last one destroys them.
void EditorCursorsAcquire();
void EditorCursorsRelease();
// Shown over the line-selection margin; 0 while no editor exists.
tk::HCURSOR RightArrowCursor();
// Shown while a dragged selection will be copied; 0 while no editor exists.
tk::HCURSOR DragCopyCursor();

}  // namespace vp
