// Focus, dialog codes and the input method: the caret comes and goes with the focus, the
// selection repaints when it hides, and a composition stands at the caret in the control's font.
#include <gtest/gtest.h>

#include "editor/support/ViewFixture.h"
#include "toolkit/gui/Caret.h"
#include "toolkit/gui/InputMethod.h"

using namespace vp;
using vptest::ViewFixture;

namespace {

// Sends focus, dialog-code, composition and character messages to the memo through Perform, then
// compares the recorded caret and composition state with the memo's own caret position, font and
// flags. SetUp shows the same two-paragraph text before each test. Caret state and the input
// method switch are reached through free functions, not through the memo, so OwnsCaret also
// compares the caret's owner with the memo's handle.
class FocusInputMethodTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    Show(u"alpha beta\r\ngamma");
  }
  // gtest runs this after a failed ASSERT too, so a test that turned the input method off cannot
  // leave it off for the next one.
  void TearDown() override {
    SetInputMethodAvailable(true);
    ViewFixture::TearDown();
  }
  bool OwnsCaret() const { return CaretState().Exists && CaretState().Owner == Memo->getHandle(); }
};

TEST_F(FocusInputMethodTest, TheCaretFollowsTheFocusUnlessDisplayOnly) {
  Memo->SelectRange(6, 0);
  Memo->Perform(WM_SETFOCUS, 0, 0);
  EXPECT_TRUE(Memo->getFocused());
  ASSERT_TRUE(OwnsCaret());
  EXPECT_TRUE(CaretState().Visible());
  EXPECT_EQ(CaretState().Height, Memo->getLineHeightRT());
  EXPECT_EQ(CaretState().Width, Memo->GetCaretWidth());
  EXPECT_EQ(CaretState().Pos, (TPoint{Memo->getCaretX(), Memo->getCaretY()}));
  Memo->Perform(WM_KILLFOCUS, 0, 0);
  EXPECT_FALSE(Memo->getFocused());
  EXPECT_FALSE(OwnsCaret());

  Memo->setDisplayOnly(true);
  Memo->Perform(WM_SETFOCUS, 0, 0);
  EXPECT_TRUE(Memo->getFocused());
  EXPECT_FALSE(OwnsCaret());
  Memo->Perform(WM_KILLFOCUS, 0, 0);
}

TEST_F(FocusInputMethodTest, AHiddenSelectionRepaintsWithTheFocus) {
  struct Case {
    const char* Name;
    Integer Length;
    bool Hide;
    bool Locked;
    bool Repaints;
  };
  const Case cases[] = {
      {"selection", 5, true, false, true},
      {"no selection", 0, true, false, false},
      {"selection always shown", 5, false, false, false},
      {"under the lock", 5, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->setHideSelection(c.Hide);
    Memo->SelectRange(0, c.Length);
    for (Cardinal msg : {WM_SETFOCUS, WM_KILLFOCUS}) {
      // Settling comes after SelectRange and before each message, so that Invalid answers for the
      // message and not for the new selection or the message before it.
      Settle();
      if (c.Locked) Memo->BeginUpdate();
      Memo->Perform(msg, 0, 0);
      // Read before EndUpdate, so the locked case covers the message alone.
      EXPECT_EQ(Invalid(), c.Repaints);
      if (c.Locked) Memo->EndUpdate();
    }
  }
}

TEST_F(FocusInputMethodTest, DialogCodesLetTabMoveTheFocusUnlessTheControlWantsIt) {
  struct Case {
    bool WantTabs;
    bool DisplayOnly;
    LRESULT Code;
  };
  // The codes differ by 2, the Windows flag DLGC_WANTTAB. The third case shows that display-only
  // drops it even when tabs are wanted.
  const Case cases[] = {{true, false, 135}, {false, false, 133}, {true, true, 133}};
  for (const Case& c : cases) {
    Memo->setWantTabs(c.WantTabs);
    Memo->setDisplayOnly(c.DisplayOnly);
    EXPECT_EQ(Memo->Perform(WM_GETDLGCODE, 0, 0), c.Code);
  }
}

TEST_F(FocusInputMethodTest, TheCompositionStandsAtTheCaretInTheControlsFont) {
  Memo->getFont()->setName(vptest::FixtureFace);
  Memo->Perform(WM_SETFOCUS, 0, 0);
  // "alpha beta" and its break take 12 characters, so this is the start of "gamma" on the second
  // line, hence the Y above 0.
  Memo->SelectRange(12, 0);
  Memo->Perform(WM_IME_STARTCOMPOSITION, 0, 0);
  EXPECT_TRUE(Memo->getInComposition());
  // A reference, so the checks below read the live state after each message.
  const TCompositionState& c = Window()->Composition();
  EXPECT_TRUE(c.HasPosition);
  EXPECT_EQ(c.Position, (TPoint{Memo->getCaretX(), Memo->getCaretY()}));
  EXPECT_GT(c.Position.Y, 0);
  EXPECT_TRUE(c.HasFont);
  EXPECT_EQ(c.FontName, UnicodeString(vptest::FixtureFace));
  EXPECT_EQ(c.FontHeight, Memo->getFont()->getHeight());

  // Every character while composing places it at the caret again.
  Memo->SelectRange(3, 0);
  Memo->Perform(WM_CHAR, 'x', 0);
  EXPECT_EQ(c.Position, (TPoint{Memo->getCaretX(), Memo->getCaretY()}));
  Memo->Perform(WM_IME_ENDCOMPOSITION, 0, 0);
  EXPECT_FALSE(Memo->getInComposition());
  // Outside a composition characters leave it where it was.
  const TPoint last = c.Position;
  // The caret changes lines first, and last is a copy, so a placement made here would show as a
  // difference.
  Memo->SelectRange(15, 0);
  Memo->Perform(WM_CHAR, 'y', 0);
  EXPECT_EQ(c.Position, last);
}

TEST_F(FocusInputMethodTest, WithoutAnInputMethodNothingIsPlaced) {
  SetInputMethodAvailable(false);
  Memo->Perform(WM_IME_STARTCOMPOSITION, 0, 0);
  EXPECT_TRUE(Memo->getInComposition());
  EXPECT_FALSE(Window()->Composition().HasPosition);
  EXPECT_FALSE(Window()->Composition().HasFont);
  Memo->Perform(WM_IME_ENDCOMPOSITION, 0, 0);
}

}  // namespace
