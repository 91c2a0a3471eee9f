// Keys while the selection is being dragged: Ctrl shows the copy cursor and its release the
// move cursor again; Escape calls the drag off without moving any text.
#include <gtest/gtest.h>

#include "editor/VexapadCursors.h"
#include "editor/support/MouseFixture.h"
#include "toolkit/gui/Application.h"
#include "toolkit/gui/KeyCodes.h"
#include "toolkit/gui/Window.h"

using namespace vp;
using vptest::MouseFixture;

namespace {

TEST_F(MouseFixture, KeysDuringADragSwitchTheCursorAndEscapeCallsItOff) {
  Show(u"alpha beta gamma\r\ndelta");
  Memo->SelectRange(6, 4);
  Hover(At(7));
  Press(At(7));
  Drag(At(8));
  Drag(At(14));
  ASSERT_TRUE(Memo->getDraggingSelection());
  EXPECT_EQ(GetCursor(), Screen->getCursors(crDrag));
  SetKeyDown(VK_CONTROL, true);
  Memo->Perform(WM_KEYDOWN, VK_CONTROL, 1);
  EXPECT_EQ(GetCursor(), DragCopyCursor());
  SetKeyDown(VK_CONTROL, false);
  Memo->Perform(WM_KEYUP, VK_CONTROL, LPARAM(1) | KF_UP_BIT);
  EXPECT_EQ(GetCursor(), Screen->getCursors(crDrag));
  // Keys other than Escape do nothing while dragging.
  Memo->Perform(WM_KEYDOWN, VK_DELETE, 1);
  EXPECT_EQ(Memo->getText(), u"alpha beta gamma\r\ndelta");
  Memo->Perform(WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_FALSE(Memo->getDraggingSelection());
  EXPECT_EQ(GetCursor(), Screen->getCursors(crDefault));
  EXPECT_EQ(Memo->getSelStart(), 14);
  EXPECT_EQ(Memo->getSelLength(), 0);
  // The release that ends the gesture drops nothing.
  Release(At(14));
  EXPECT_EQ(Memo->getText(), u"alpha beta gamma\r\ndelta");
  Memo->CheckIntegrity();
}

}  // namespace
