#include "editor/VexapadCursors.h"

#include "resources/Cursors.h"

namespace vp {

namespace {
// Editors live on the thread of their windows: no locking.
int gEditors = 0;
tk::HCURSOR gRightArrow = 0;
tk::HCURSOR gDragCopy = 0;
}  // namespace

void EditorCursorsAcquire() {
  if (gEditors++ > 0) return;
  gRightArrow = tk::CreateCursor(RightArrowCursorImage());
  gDragCopy = tk::CreateCursor(DragCopyCursorImage());
}

void EditorCursorsRelease() {
  if (gEditors <= 0 || --gEditors > 0) return;
  tk::DestroyCursor(gRightArrow);
  tk::DestroyCursor(gDragCopy);
  gRightArrow = 0;
  gDragCopy = 0;
}

tk::HCURSOR RightArrowCursor() { return gRightArrow; }
tk::HCURSOR DragCopyCursor() { return gDragCopy; }

}  // namespace vp
