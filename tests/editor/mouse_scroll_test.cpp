// Scrolling with the mouse: the automatic-scroll loop beyond the window's edges on the manual
// clock (its rates, how it ends, a control destroyed inside it) and the wheel with the system's
// lines-per-notch setting, a page, the control's own factor and oversized deltas.
#include <gtest/gtest.h>

#include <vector>

#include "editor/support/MouseFixture.h"
#include "toolkit/gui/Application.h"
#include "toolkit/gui/Backend.h"

using namespace vp;
using vptest::MouseFixture;

namespace {

class MouseScrollTest : public MouseFixture {
 protected:
  void SetUp() override {
    MouseFixture::SetUp();
    Show(Numbered(200));
  }
  Integer Top() { return Memo->getFirstVisibleLine(); }
  void ShowLine(Integer Line) {
    Memo->setTopOrigin(Line * Lh());
    Settle();
  }
  // Every vertical scroll with the clock's time; after Count of them, Then runs.
  void RecordScrolls(std::size_t Count, std::function<void()> Then) {
    // The release brings the caret into view, which is no automatic scroll.
    Memo->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { Released = true; };
    Released = false;
    Memo->OnVScroll = [this, Count, Then](TObject*) {
      if (Released) return;
      Times.push_back(GetTickCount());
      if (Times.size() == Count && Then) Then();
    };
  }
  void PostRelease(TPoint P) {
    PostMessage(Memo->getHandle(), WM_LBUTTONUP, 0, MakeLParam(P.X, P.Y));
  }
  std::vector<Cardinal> Times;
  bool Released = false;
};

TEST_F(MouseScrollTest, TheIntervalShrinksWithTheDistanceAndTheEdgeItselfIsTheSlowest) {
  const Cardinal expected[] = {400, 400, 300, 200, 130, 78, 48, 30};
  for (Integer rate = 0; rate < 8; ++rate) EXPECT_EQ(TVexapad::AutoScrollInterval(rate), expected[rate]);
  // Farther out it never spins without a pause.
  EXPECT_GT(TVexapad::AutoScrollInterval(8), 0u);
  EXPECT_GT(TVexapad::AutoScrollInterval(MaxInt), 0u);
  EXPECT_GT(TVexapad::AutoScrollInterval(-1), 0u);
}

TEST_F(MouseScrollTest, HoldingTheButtonAboveTheWindowScrollsALineEveryIntervalUntilTheRelease) {
  ShowLine(50);
  const Integer start = Memo->getPargrphOffset(52);
  Hover(At(start + 2));
  Press(At(start + 2));
  RecordScrolls(4, [this] { PostRelease({20, -10}); });
  Drag({20, -10});  // rate 10 div 3 = 3: 200 ms
  ASSERT_EQ(Times.size(), 4u);
  for (std::size_t i = 1; i < Times.size(); ++i) EXPECT_EQ(Times[i] - Times[i - 1], 200u);
  // Four lines up; the caret followed the mouse to the line above the view, which the
  // release then brings into view.
  EXPECT_EQ(Top(), 45);
  EXPECT_FALSE(Memo->getMouseIsDown());
  EXPECT_EQ(Memo->getMouseScroll(), TVexapad::msNoScroll);
  EXPECT_EQ(Memo->getSelLine(), 45);
  EXPECT_GT(Memo->getSelLength(), 0);
}

TEST_F(MouseScrollTest, RightAtTheEdgeBelowTheWindowItScrollsSlowly) {
  ShowLine(10);
  Press(At(Memo->getPargrphOffset(12)));
  RecordScrolls(3, [this] { PostRelease({20, Memo->getClientHeight() + 1}); });
  Drag({20, Memo->getClientHeight() + 1});  // 1 pixel out: rate 0
  ASSERT_EQ(Times.size(), 3u);
  EXPECT_EQ(Times[2] - Times[1], 400u);
  EXPECT_EQ(Top(), 13);
}

TEST_F(MouseScrollTest, FarAboveTheWindowSelectingScrollsAndDraggingDoesNot) {
  ShowLine(20);
  Press(At(Memo->getPargrphOffset(22)));
  RecordScrolls(2, [this] { PostRelease({20, -30}); });
  Drag({20, -30});
  EXPECT_EQ(Times.size(), 2u);

  Memo->SelectRange(Memo->getSelStart(), 3);
  const Integer top = Top();
  const TPoint on = At(Memo->getSelStart() + 1);
  Hover(on);
  Press(on);
  ASSERT_TRUE(Memo->getDraggingSelection());
  Times.clear();
  RecordScrolls(2, [this] { PostRelease({20, -10}); });
  Drag({20, -30});
  EXPECT_EQ(Memo->getMouseScroll(), TVexapad::msNoScroll);
  EXPECT_TRUE(Times.empty());
  Drag({20, -10});  // near the edge a drag scrolls too, until the release outside
  EXPECT_EQ(Times.size(), 2u);
  EXPECT_EQ(Top(), top - 2);
  EXPECT_FALSE(Memo->getDraggingSelection());
}

TEST_F(MouseScrollTest, TheLoopEndsWhenTheCaptureGoesOrTheDirectionTurnsBack) {
  ShowLine(30);
  Press(At(Memo->getPargrphOffset(32)));
  RecordScrolls(2, [this] { PostMessage(Memo->getHandle(), WM_CANCELMODE); });
  Drag({20, -10});
  EXPECT_EQ(Times.size(), 2u);
  EXPECT_EQ(Memo->getMouseScroll(), TVexapad::msNoScroll);

  // A move back inside ends it, the release comes later.
  Press(At(Memo->getPargrphOffset(Top() + 2)));
  Times.clear();
  RecordScrolls(3, [this] {
    const TPoint in{20, 40};
    PostMessage(Memo->getHandle(), WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(in.X, in.Y));
  });
  Drag({20, -10});
  EXPECT_EQ(Times.size(), 3u);
  EXPECT_TRUE(Memo->getMouseIsDown());
  Release({20, 40});
}

TEST_F(MouseScrollTest, AControlDestroyedInsideTheLoopEndsItWithoutTouchingIt) {
  ShowLine(30);
  Press(At(Memo->getPargrphOffset(32)));
  RecordScrolls(2, [this] { PostRelease({20, -10}); });
  Memo->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { Memo.reset(); };
  Memo->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(20, -10));
  EXPECT_EQ(Memo, nullptr);
  EXPECT_EQ(Times.size(), 2u);
}

class TWheelSettings {
 public:
  explicit TWheelSettings(Cardinal Lines) : fScope(With(Lines)) {}

 private:
  static TBackend With(Cardinal Lines) {
    TBackend b = CurrentBackend();
    b.Settings.WheelScrollLines = Lines;
    return b;
  }
  TBackendScope fScope;
};

TEST_F(MouseScrollTest, TheWheelMovesBySettingOrFactorAndHalfNotchesAddUp) {
  const Integer page = std::max(Memo->getDisplayLines() - 2, 1);
  struct Case {
    const char* Name;
    Cardinal Setting;
    Integer Factor;
    Integer Delta;
    Integer Lines;  // down from line 50
  };
  const Case cases[] = {
      {"one line", 1, -1, -120, 1},
      {"three lines", 3, -1, -120, 3},
      {"three lines up", 3, -1, 240, -6},
      {"a page", WHEEL_PAGESCROLL, -1, -120, page},
      {"the factor wins", 3, 1, -120, 1},
      {"factor 0", 3, 0, -120, 0},
      {"half a notch", 3, -1, -60, 1},  // 1.5 lines: one now, the half kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TWheelSettings settings(c.Setting);
    Memo->setMouseWheelFactor(c.Factor);
    ShowLine(50);
    Memo->Perform(WM_MOUSEWHEEL, MakeWParam(0, c.Delta), MakeLParam(20, 20));
    EXPECT_EQ(Top(), 50 + c.Lines);
    // Wheel the rest back to a whole notch.
    Memo->Perform(WM_MOUSEWHEEL, MakeWParam(0, -c.Delta), MakeLParam(20, 20));
    EXPECT_EQ(Top(), 50);
  }
  // Two half notches make one.
  TWheelSettings settings(1);
  Memo->setMouseWheelFactor(-1);
  ShowLine(50);
  Memo->Perform(WM_MOUSEWHEEL, MakeWParam(0, -60), 0);
  EXPECT_EQ(Top(), 50);
  Memo->Perform(WM_MOUSEWHEEL, MakeWParam(0, -60), 0);
  EXPECT_EQ(Top(), 51);
}

TEST_F(MouseScrollTest, HugeWheelDeltasStopAtTheEndsOfTheText) {
  TWheelSettings settings(WHEEL_PAGESCROLL);
  bool handled = false;
  Memo->OnMouseWheel = [&](TObject*, TShiftState, Integer, TPoint, bool& Handled) {
    handled = true;
    Handled = false;
  };
  ShowLine(50);
  EXPECT_EQ(Memo->Perform(WM_MOUSEWHEEL, MakeWParam(0, -30000), 0), 1);
  EXPECT_TRUE(handled);
  const Integer last = Top();
  EXPECT_GT(last, 150);
  // The last line stays in view, with a few pixels below it unless fine scrolling is off.
  EXPECT_LE(Memo->getTopOrigin(), 200 * Lh() - Memo->getClientHeight() + 3);
  Memo->Perform(WM_MOUSEWHEEL, MakeWParam(0, 30000), 0);
  EXPECT_EQ(Memo->getTopOrigin(), 0);
  Memo->setOptions(Memo->getOptions() + vpoNoFineScroll);
  Memo->Perform(WM_MOUSEWHEEL, MakeWParam(0, -30000), 0);
  EXPECT_EQ(Memo->getTopOrigin() % Lh(), 0);
}

}  // namespace
