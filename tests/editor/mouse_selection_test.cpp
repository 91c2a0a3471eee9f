// Selecting with the mouse: clicks and Shift-clicks, sweeps, the line-selection margin, words by
// double click, column blocks by character columns, hover cursors, contexts, the selection
// setters and the keep-block pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/VexapadCursors.h"
#include "editor/support/MouseFixture.h"
#include "toolkit/gui/Application.h"

using namespace vp;
using vptest::MouseFixture;

namespace {

class MouseSelectionTest : public MouseFixture {};

// A gesture: click (or press-move-release) at text positions, margin lines or raw points.
struct Step {
  enum Kind { ClickPos, ClickMargin, ClickPoint, SweepPos, SweepMargin } K;
  Integer A = 0;
  Integer B = 0;
  WPARAM Keys = 0;
};

TEST_F(MouseSelectionTest, ClicksShiftClicksAndSweepsGiveTheSelection) {
  const UnicodeString text = u"alpha beta\r\ngamma delta\r\nepsilon";  // lines at 0, 12, 25
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
    Integer Caret;
    Integer Length;
  };
  const Case cases[] = {
      {"click", {{Step::ClickPos, 3}}, 3, 0},
      {"shift-click forwards", {{Step::ClickPos, 2}, {Step::ClickPos, 7, 0, MK_SHIFT}}, 7, -5},
      {"shift-click backwards", {{Step::ClickPos, 7}, {Step::ClickPos, 2, 0, MK_SHIFT}}, 2, 5},
      // The anchor of a backwards selection stays.
      {"shift-click again",
       {{Step::ClickPos, 7}, {Step::ClickPos, 2, 0, MK_SHIFT}, {Step::ClickPos, 15, 0, MK_SHIFT}},
       15,
       -8},
      {"below the last line", {{Step::ClickPoint, 30, 290}}, 32, 0},
      {"far right of a line", {{Step::ClickPoint, 32767, 1}}, 10, 0},
      // Left of the text is the margin: the first line is selected.
      {"far outside both ways", {{Step::ClickPoint, -32767, -32767}}, 0, 12},
      {"sweep forwards", {{Step::SweepPos, 1, 14}}, 14, -13},
      {"sweep backwards across lines", {{Step::SweepPos, 28, 3}}, 3, 25},
      {"margin: a line with its break", {{Step::ClickMargin, 1}}, 12, 13},
      {"margin: the last line", {{Step::ClickMargin, 2}}, 25, 7},
      {"margin sweep down", {{Step::SweepMargin, 0, 1}}, 25, -25},
      {"margin sweep up", {{Step::SweepMargin, 2, 1}}, 12, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Show(text);
    for (const Step& s : c.Steps) {
      switch (s.K) {
        case Step::ClickPos:
          Click(At(s.A), s.Keys);
          break;
        case Step::ClickMargin:
          Click(Margin(s.A), s.Keys);
          break;
        case Step::ClickPoint:
          Click({s.A, s.B}, s.Keys);
          break;
        case Step::SweepPos:
          Sweep(At(s.A), At(s.B), s.Keys);
          break;
        case Step::SweepMargin:
          Sweep(Margin(s.A), Margin(s.B), s.Keys);
          break;
      }
    }
    EXPECT_EQ(Memo->getSelStart(), c.Caret);
    EXPECT_EQ(Memo->getSelLength(), c.Length);
    EXPECT_FALSE(Memo->getMouseIsDown());
  }
}

TEST_F(MouseSelectionTest, ADoubleClickSelectsTheWordUpToEachKindOfDelimiter) {
  struct Case {
    UnicodeString Text;
    Integer Click;
    bool Large;
    UnicodeString Selected;
  };
  const Case cases[] = {
      {u"one two three", 5, false, u"two"},
      {u"one two three", 5, true, u"two "},
      {u"word, next", 1, false, u"word"},
      {u"word, next", 1, true, u"word, "},
      {u"tab\tafter", 1, true, u"tab\t"},
      {u"<tag>", 2, false, u"tag"},
      {u"a=b;c", 2, true, u"b;"},
      {u"100%/2", 1, false, u"100"},
      {u"a.b", 0, false, u"a"},
      {u"end\r\nnext", 1, true, u"end"},  // stops at the paragraph end
      {u"last", 2, true, u"last"},
      // Clicking the right half of a word's last letter lands on the delimiter after it.
      {u"left right", 4, false, u"left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Text.begin(), c.Text.end()));
    Show(c.Text);
    TVexapadOptions o = Memo->getOptions();
    Memo->setOptions(c.Large ? o + vpoLargeWordSelect : o - vpoLargeWordSelect);
    DoubleClick(At(c.Click));
    EXPECT_EQ(Memo->getSelText(), c.Selected);
    EXPECT_GE(Memo->getSelLength(), 0);  // the caret at the word's start
  }
}

TEST_F(MouseSelectionTest, DraggingAfterADoubleClickSelectsWholeWordsAndKeepsTheFirst) {
  Show(u"one two three four");
  Click(At(5));
  Send(WM_LBUTTONDBLCLK, At(5), MK_LBUTTON);  // "two", the button still held
  EXPECT_EQ(Memo->getSelText(), u"two");
  Drag(At(15));
  EXPECT_EQ(Memo->getSelText(), u"two three four");
  Drag(At(1));
  EXPECT_EQ(Memo->getSelText(), u"one two");
  EXPECT_EQ(Memo->getSelStart(), 0);
  Release(At(1));
}

TEST_F(MouseSelectionTest, ADoubleClickOnAnEmptyTextOrADisplayOnlyControlChangesNothing) {
  Show(u"");
  DoubleClick({40, 5});
  EXPECT_EQ(Memo->getSelStart(), 0);
  EXPECT_EQ(Memo->getSelLength(), 0);
  Show(u"some words");
  Memo->setDisplayOnly(true);
  DoubleClick(At(2));
  Sweep(At(1), At(6));
  EXPECT_EQ(Memo->getSelLength(), 0);
}

// Mouse blocks count character columns (tabs up to their stop), as the block's text does: on a
// proportional face a pixel count divided by the space width would give other columns.
TEST_F(MouseSelectionTest, AnAltSweepSelectsTheBlockOfTheCharacterColumnsItCrosses) {
  Memo->setOptions(Memo->getOptions() + vpoBlockSelection);
  Show(u"WWWWWWWW\r\niiiiiiii\r\n\tab\r\nxy");
  Sweep(At(1), At(14), MK_ALT);  // column 1 of line 0 to column 4 of line 1
  ASSERT_TRUE(Memo->getColumnBlockSelection());
  EXPECT_EQ(Memo->getColumnBlockXY(), Rect(1, 0, 4, 1));
  EXPECT_EQ(Memo->getSelText(), u"WWW\r\niii\r\n");
  const UnicodeString byMouse = Memo->getSelText();
  Memo->SelectBlock(1, 0, 4, 1);
  EXPECT_EQ(Memo->getSelText(), byMouse);

  // Down to a short line: the columns beyond its end are virtual and the block keeps them.
  Hover(At(1));
  Press(At(1), MK_ALT);
  TPoint beyond = At(27);  // the end of "xy"
  beyond.X += 5 * Memo->getSpaceWidth();
  Drag(beyond, MK_ALT);
  Release(beyond, MK_ALT);
  EXPECT_EQ(Memo->getColumnBlockXY(), Rect(1, 0, 7, 3));
  EXPECT_EQ(Memo->getSelCol(), 7);
  const UnicodeString beyondText = Memo->getSelText();
  EXPECT_EQ(beyondText.substr(0, 16), u"WWWWWW\r\niiiiii\r\n");
  EXPECT_EQ(beyondText.substr(beyondText.size() - 3), u"y\r\n");
  Memo->SelectBlock(1, 0, 7, 3);
  EXPECT_EQ(Memo->getSelText(), beyondText);
}

TEST_F(MouseSelectionTest, AnAltPressMakesNoBlockWithWordWrapOrWithoutTheOption) {
  Show(u"abcdef\r\nabcdef");
  Sweep(At(1), At(11), MK_ALT);
  EXPECT_FALSE(Memo->getColumnBlockSelection());
  Memo->setOptions(Memo->getOptions() + vpoBlockSelection);
  Memo->setWordWrap(true);
  Show(u"abcdef\r\nabcdef");
  Sweep(At(1), At(11), MK_ALT);
  EXPECT_FALSE(Memo->getColumnBlockSelection());
  Memo->SelectBlock(0, 0, 2, 1);
  EXPECT_FALSE(Memo->getColumnBlockSelection());
}

TEST_F(MouseSelectionTest, SelectBlockClampsLinesAndEndsEveryRowWithABreak) {
  Show(u"abcdef\r\nab\r\nabcdef");
  Memo->SelectBlock(1, -5, 3, 99);
  EXPECT_EQ(Memo->getColumnBlockXY(), Rect(1, 0, 3, 2));
  EXPECT_EQ(Memo->getSelText(), u"bc\r\nb\r\nbc\r\n");
  Memo->SelectBlock(4, 0, 4, 1);  // the caret beyond the short line's end
  EXPECT_EQ(Memo->getExtraCols(), u"  ");
  EXPECT_EQ(Memo->getSelCol(), 4);

  // Far down a text that spans several chunks of the store.
  UnicodeString many;
  for (int i = 0; i < 60; ++i) many += u"p" + UnicodeString(1, Char(u'a' + i % 26)) + u"cdef\r\n";
  Show(many);
  Memo->SelectBlock(1, 40, 3, 41);
  EXPECT_EQ(Memo->getSelText(), u"oc\r\npc\r\n");
}

TEST_F(MouseSelectionTest, TheSelectionSettersClampAndSelectAllEndsAtTheEnd) {
  Show(u"0123456789");
  Memo->setSelStart(4);
  Memo->setSelLength(1000);
  EXPECT_EQ(Memo->getSelText(), u"456789");
  EXPECT_EQ(Memo->getSelStart(), 4);
  Memo->setSelLength(-1000);
  EXPECT_EQ(Memo->getSelText(), u"0123");
  EXPECT_EQ(Memo->getSelStart(), 4);
  Memo->setSelStart(-3);
  EXPECT_EQ(Memo->getSelStart(), 0);
  EXPECT_EQ(Memo->getSelLength(), 0);
  Memo->SelectAll();
  EXPECT_EQ(Memo->getSelStart(), 10);
  EXPECT_EQ(Memo->getSelLength(), -10);
}

TEST_F(MouseSelectionTest, TheKeepBlockPairKeepsAPersistentSelectionAcrossAnEdit) {
  Show(u"keep this\r\nedit here");
  Memo->SelectRange(5, 4);  // "this"
  TVexaNavigator* a = nullptr;
  TVexaNavigator* b = nullptr;
  TPoint cols;
  // Without persistent blocks the selection simply goes.
  Memo->PrepareKeepBlock(a, b, cols);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(Memo->getSelLength(), 0);
  Memo->EndKeepBlock(a, b, cols);

  Memo->setOptions(Memo->getOptions() + vpoPersistentBlocks);
  Memo->SelectRange(5, 4);
  Memo->PrepareKeepBlock(a, b, cols);
  EXPECT_EQ(Memo->getLockedCount(), 1);
  Memo->SelectRange(0, 0);
  Memo->setSelText(u">> ");  // an edit before the kept selection
  Memo->EndKeepBlock(a, b, cols);
  EXPECT_EQ(Memo->getLockedCount(), 0);
  EXPECT_EQ(Memo->getSelText(), u"this");
  EXPECT_EQ(Memo->getSelStart(), 3);  // the caret stays after the edit
  EXPECT_EQ(Memo->getText(), u">> keep this\r\nedit here");

  // A block comes back as a block, moved with its rows' text.
  Memo->SelectBlock(1, 0, 3, 1);
  Memo->PrepareKeepBlock(a, b, cols);
  Memo->SelectRange(0, 0);
  Memo->setSelText(u"#");
  Memo->EndKeepBlock(a, b, cols);
  EXPECT_TRUE(Memo->getColumnBlockSelection());
  // Each corner keeps its column relative to its row's text, which moved on the first row.
  EXPECT_EQ(Memo->getColumnBlockXY(), Rect(2, 0, 3, 1));
  EXPECT_EQ(Memo->getSelText(), u">\r\ni\r\n");
  Memo->CheckIntegrity();
}

// --- Cursors -------------------------------------------------------------------------------

TEST_F(MouseSelectionTest, HoverCursorsFollowTheSelectionTheAttributesAndTheMargin) {
  Show(u"plain link plain");
  Memo->SetDynStyle(6, 10, {}, false, 3, crHandPoint, -1, -1, false);
  Settle();
  const TCursor own = Memo->getCursor();
  Hover(At(7));
  EXPECT_EQ(Memo->getCursor(), crHandPoint);
  Hover(At(2));
  EXPECT_EQ(Memo->getCursor(), own);

  Memo->SelectRange(0, 4);
  Hover(At(1));
  EXPECT_EQ(Memo->getCursor(), crArrow);
  Hover(At(12));
  EXPECT_EQ(Memo->getCursor(), own);
  Memo->setOptions(Memo->getOptions() + vpoNoDragnDrop);
  Hover(At(1));
  EXPECT_EQ(Memo->getCursor(), own);
  Memo->setOptions(Memo->getOptions() - vpoNoDragnDrop);
  Memo->setReadOnly(true);
  Hover(At(1));
  EXPECT_EQ(Memo->getCursor(), own);

  // The margin: the right arrow for the client area, the control's cursor again outside it.
  Hover(Margin(0));
  Memo->Perform(WM_SETCURSOR, WPARAM(Memo->getHandle()), MakeLParam(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), RightArrowCursor());
  Hover(At(2));
  Memo->Perform(WM_SETCURSOR, WPARAM(Memo->getHandle()), MakeLParam(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), Screen->getCursors(own));
  Memo->setOptions(Memo->getOptions() + vpoNoLineSelection);
  Hover(Margin(0));
  Memo->Perform(WM_SETCURSOR, WPARAM(Memo->getHandle()), MakeLParam(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(GetCursor(), RightArrowCursor());
}

// --- Contexts --------------------------------------------------------------------------------

class TContextListener : public IvpsNotify {
 public:
  void Notify(TComponent*, TvpEvents Events) override {
    if (Events.contains(vpeContext)) ++Left;
    if (Events.contains(vpeRightContext)) ++Right;
  }
  Integer Left = 0;
  Integer Right = 0;
};

TEST_F(MouseSelectionTest, AClickOnAContextAttributeReportsItsNumberAndExtent) {
  Show(u"call home now");
  Memo->SetDynStyle(5, 9, {}, false, 42, 0, -1, -1, false);
  TContextListener listener;
  Memo->getNotifyList()->Add(&listener);
  struct Seen {
    Integer Context, Start, Stop;
  };
  std::vector<Seen> seen;
  Memo->OnContext = [&](TObject*, Integer Context, Integer Start, Integer Stop) {
    seen.push_back({Context, Start, Stop});
  };
  Integer afterDown = 0;
  Memo->OnAfterMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++afterDown; };

  Click(At(6));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Context, 42);
  EXPECT_EQ(seen[0].Start, 5);
  EXPECT_EQ(seen[0].Stop, 9);
  EXPECT_EQ(Memo->LastContext, 42);
  EXPECT_EQ(listener.Left, 1);

  Send(WM_RBUTTONDOWN, At(7), MK_RBUTTON);
  Send(WM_RBUTTONUP, At(7));
  EXPECT_EQ(listener.Right, 1);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(afterDown, 2);

  // A sweep is no click; plain text and the end of the text carry no context.
  Sweep(At(6), At(8));
  Click(At(1));
  Click({300, 250});
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(listener.Left, 1);
  Memo->getNotifyList()->Remove(&listener);
}

}  // namespace

namespace {

TEST_F(MouseSelectionTest, APressOrAMoveReportsTheSelectionMoveOnce) {
  Show(u"alpha beta gamma");
  Integer moves = 0;
  Memo->OnSelMove = [&](TObject*) { ++moves; };
  Hover(At(2));
  Press(At(2));
  EXPECT_EQ(moves, 1);
  Drag(At(9));
  EXPECT_EQ(moves, 2);
  Release(At(9));
  Press(At(12), MK_SHIFT);
  EXPECT_EQ(moves, 3);
  Release(At(12), MK_SHIFT);
  EXPECT_EQ(Memo->getSelLength(), -10);
}

}  // namespace
