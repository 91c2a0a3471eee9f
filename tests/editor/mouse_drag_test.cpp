// Dragging the selection inside the control: moves and copies with the text and selection they
// leave, drops inside the selection and outside the window, the cursors on the way, and the
// controls that may not take a drop.
#include <gtest/gtest.h>

#include <string>

#include "editor/VexapadCursors.h"
#include "editor/support/MouseFixture.h"
#include "toolkit/gui/Application.h"

using namespace vp;
using vptest::MouseFixture;

namespace {

class MouseDragTest : public MouseFixture {
 protected:
  // "beta" selected in the text, caret at its start.
  void ShowSelected() {
    Show(u"alpha beta gamma\r\ndelta");
    Memo->SelectRange(6, 4);
  }
  // Press on the selection, move to To, release there.
  void DragSelection(TPoint To, WPARAM Keys = 0) {
    Hover(At(7));
    Press(At(7), Keys);
    Drag(At(8), Keys);
    Drag(To, Keys);
    Release(To, Keys);
  }
};

TEST_F(MouseDragTest, DropsMoveOrCopyTheTextAndSelectWhatWasDropped) {
  struct Case {
    const char* Name;
    Integer To;  // text position, or -1 for the end of the text (below the last line)
    WPARAM Keys;
    UnicodeString Text;
    Integer Caret;
    Integer Length;
  };
  const Case cases[] = {
      {"move forwards", 16, 0, u"alpha  gammabeta\r\ndelta", 16, -4},
      {"move backwards", 0, 0, u"betaalpha  gamma\r\ndelta", 4, -4},
      {"move to the text end", -1, 0, u"alpha  gamma\r\ndeltabeta", 23, -4},
      {"copy", 0, MK_CONTROL, u"betaalpha beta gamma\r\ndelta", 4, -4},
      {"copy to the text end", -1, MK_CONTROL, u"alpha beta gamma\r\ndeltabeta", 27, -4},
      {"copy right after the selection", 10, MK_CONTROL, u"alpha betabeta gamma\r\ndelta", 14, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowSelected();
    DragSelection(c.To < 0 ? TPoint{200, 200} : At(c.To), c.Keys);
    EXPECT_EQ(Memo->getText(), c.Text);
    EXPECT_EQ(Memo->getSelStart(), c.Caret);
    EXPECT_EQ(Memo->getSelLength(), c.Length);
    EXPECT_FALSE(Memo->getDraggingSelection());
    Memo->CheckIntegrity();
  }
}

TEST_F(MouseDragTest, ADropInsideTheSelectionOnlyMovesTheCaret) {
  ShowSelected();
  Integer moves = 0;
  Memo->OnSelMove = [&](TObject*) { ++moves; };
  DragSelection(At(8));
  EXPECT_EQ(Memo->getText(), u"alpha beta gamma\r\ndelta");
  EXPECT_EQ(Memo->getSelStart(), 8);
  EXPECT_EQ(Memo->getSelLength(), 0);
  EXPECT_GT(moves, 0);
}

TEST_F(MouseDragTest, DropsOutsideTheWindowOrOnAReadOnlyControlChangeNothing) {
  ShowSelected();
  DragSelection({-32767, 32767});
  EXPECT_EQ(Memo->getText(), u"alpha beta gamma\r\ndelta");
  EXPECT_EQ(Memo->getSelText(), u"beta");

  // Read-only from the start: the press selects instead of dragging.
  Memo->setReadOnly(true);
  DragSelection(At(0));
  EXPECT_EQ(Memo->getText(), u"alpha beta gamma\r\ndelta");
  EXPECT_EQ(Memo->getSelText(), u"alpha b");

  // Read-only while the drag is under way.
  Memo->setReadOnly(false);
  Memo->SelectRange(6, 4);
  Hover(At(7));
  Press(At(7));
  EXPECT_TRUE(Memo->getDraggingSelection());
  Drag(At(0));
  Memo->setReadOnly(true);
  Release(At(0));
  EXPECT_EQ(Memo->getText(), u"alpha beta gamma\r\ndelta");
  EXPECT_EQ(Memo->getSelText(), u"beta");
}

TEST_F(MouseDragTest, NoDragStartsWithTheOptionOffOrOverAColumnBlock) {
  ShowSelected();
  Memo->setOptions(Memo->getOptions() + vpoNoDragnDrop);
  Hover(At(7));
  Press(At(7));
  EXPECT_FALSE(Memo->getDraggingSelection());
  Release(At(7));
  EXPECT_EQ(Memo->getSelStart(), 7);
  EXPECT_EQ(Memo->getSelLength(), 0);

  Memo->setOptions(Memo->getOptions() - vpoNoDragnDrop + vpoBlockSelection);
  Memo->SelectBlock(1, 0, 4, 1);
  Hover(At(2));
  Press(At(2));
  EXPECT_FALSE(Memo->getDraggingSelection());
  Release(At(2));
}

TEST_F(MouseDragTest, TheCursorShowsMoveCopyAndNoDrop) {
  ShowSelected();
  Hover(At(7));
  Press(At(7));
  EXPECT_EQ(GetCursor(), Screen->getCursors(crDrag));
  Drag(At(2), MK_CONTROL);
  EXPECT_EQ(GetCursor(), DragCopyCursor());
  Memo->Perform(WM_SETCURSOR, WPARAM(Memo->getHandle()), MakeLParam(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), DragCopyCursor());
  Drag(At(3));
  EXPECT_EQ(GetCursor(), Screen->getCursors(crDrag));
  // Beyond the right edge farther than automatic scrolling reaches while dragging.
  Drag({Memo->getClientWidth() + 60, 5});
  EXPECT_EQ(GetCursor(), Screen->getCursors(crNoDrop));
  Release({Memo->getClientWidth() + 60, 5});
  EXPECT_FALSE(Memo->getDraggingSelection());
  EXPECT_EQ(Memo->getSelText(), u"beta");
}

}  // namespace
