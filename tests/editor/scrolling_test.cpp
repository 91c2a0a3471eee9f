// Scrolling: the scroll-bar codes, ranges scaled into 16 bits, smooth scrolls on a manual clock
// (exact ends, a control destroyed midway), band scrolling, bringing the caret into view.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/support/ViewFixture.h"
#include "toolkit/gui/Messages.h"

using namespace vp;
using vptest::ViewFixture;

namespace {

// Records the top origin at every paint and may act there.
class TPaintListener : public IvpsNotify {
 public:
  explicit TPaintListener(TVexapad* Memo) : fMemo(Memo) {}
  void Notify(TComponent*, TvpEvents Events) override {
    // Keeps the paint messages out of all the events the editor sends. WinMsg is read only once
    // the event is known to be a message.
    if (!Events.contains(vpeMessage) || fMemo->WinMsg.Msg != WM_PAINT) return;
    Tops.push_back(fMemo->getTopOrigin());
    Lefts.push_back(fMemo->getLeftOrigin());
    // This has to stay the last step: the callback may delete the editor, after which fMemo must
    // not be used.
    if (OnPaint) OnPaint();
  }
  std::vector<Integer> Tops;
  std::vector<Integer> Lefts;
  std::function<void()> OnPaint;

 private:
  // Not owned. The listener is registered with this editor's list, so it is either removed before
  // it goes out of scope or outlives the editor.
  TVexapad* fMemo;
};

// Fixture with 100 numbered lines that are wider than the window. Wrapping is off, so each
// paragraph is one line and there is a range to scroll in both directions.
class ScrollingTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    Memo->setWordWrap(false);
    Memo->setScrollBars(ssBoth);
    Show(Numbered(100, u"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi "
                       u"omicron pi rho sigma tau upsilon phi chi psi omega and the alphabet again"));
  }
  Integer Lh() const { return Memo->getLineHeightRT(); }
  Integer Lines() const { return Memo->getDisplayLines(); }
  Integer ScrollPos(Integer Bar) const { return GetScrollPos(Memo->getHandle(), Bar); }
  // Builds the message as the system does, with the code in the low word and the thumb position in
  // the high word. Positions are cut to 16 bits here, which is why tall texts need a scaled bar.
  void VScroll(Word Code, Integer Pos = 0) { Memo->Perform(WM_VSCROLL, MakeWParam(Code, Word(Pos))); }
  void HScroll(Word Code, Integer Pos = 0) { Memo->Perform(WM_HSCROLL, MakeWParam(Code, Word(Pos))); }
  static WPARAM MakeWParam(Word Lo, Word Hi) { return WPARAM(Lo) | (WPARAM(Hi) << 16); }
  // Width of the scrollable content in pixels: the longest line and the margins on both sides of
  // it.
  Integer Widest() const {
    return Memo->fMaxLineWidth + Memo->getLeftMargin() + Memo->getRightMargin();
  }
  // This is the width of the view, not of a line of text; the horizontal steps are derived from
  // it.
  Integer LineWidth() { return Memo->getClientWidth(); }
};

TEST_F(ScrollingTest, EveryVerticalCodeMovesTheOriginAndTheBar) {
  const Integer lh = Lh();
  const Integer visible = Pars().fVisibleLineCount;
  struct Case {
    const char* Name;
    Integer From;
    Word Code;
    Integer Pos;
    Integer Want;
  } cases[] = {
      {"line up at the top", 0, SB_LINEUP, 0, 0},
      {"line up off a boundary", 3 * lh + 5, SB_LINEUP, 0, 3 * lh},
      {"line up", 3 * lh, SB_LINEUP, 0, 2 * lh},
      {"line down", 3 * lh, SB_LINEDOWN, 0, 4 * lh},
      {"line down at the end", (visible - Lines() + 2) * lh, SB_LINEDOWN, 0,
       (visible - Lines() + 2) * lh},
      {"page up", 30 * lh, SB_PAGEUP, 0, (30 - Lines() + 2) * lh},
      {"page up near the top", 2 * lh, SB_PAGEUP, 0, 0},
      {"page down", 10 * lh, SB_PAGEDOWN, 0, lh * (10 + Lines() - 1)},
      {"top", 40 * lh, SB_TOP, 0, 0},
      {"bottom", 0, SB_BOTTOM, 0, (visible - Lines() + 2) * lh},
      {"thumb", 0, SB_THUMBTRACK, 123, 123},
      {"thumb position ignored", 50, SB_THUMBPOSITION, 500, 50},
      {"end of scroll ignored", 50, SB_ENDSCROLL, 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case sets its own starting point, so the order of the cases doesn't matter.
    Memo->setTopOrigin(c.From);
    VScroll(c.Code, c.Pos);
    EXPECT_EQ(Memo->getTopOrigin(), c.Want);
    // The bar holds the origin divided by the scroll factor and cannot go beyond its last
    // position, while the origin itself may, hence the minimum.
    EXPECT_EQ(ScrollPos(SB_VERT), std::min(c.Want / Memo->getVScrollFactor(),
                                           Window()->ScrollBar(SB_VERT).MaxPos()));
    EXPECT_EQ(Memo->getFirstVisibleLine(), c.Want / lh);
    EXPECT_FALSE(Invalid());  // painted at once
  }
  // Whole lines only with vpoNoFineScroll.
  Memo->setOptions(Memo->getOptions() + vpoNoFineScroll);
  VScroll(SB_THUMBTRACK, lh * 5 + lh / 2 + 1);
  EXPECT_EQ(Memo->getTopOrigin(), 6 * lh);
}

// A line step is a twentieth of the view plus one pixel, and a page is the view less a twentieth.
// For a view of 400 pixels that means 21 and 380, so paging right from 10 reaches 390 unless the
// end comes first.
TEST_F(ScrollingTest, EveryHorizontalCodeMovesTheOriginWithinTheWidestLine) {
  const Integer w = LineWidth();
  const Integer step = w / 20;
  const Integer rightmost = Widest() - Memo->getClientWidth() + 2;
  // The text must extend more than a view's width beyond the window, or the steps to the right
  // would merely run into the end.
  ASSERT_GT(rightmost, w);
  struct Case {
    const char* Name;
    Integer From;
    Word Code;
    Integer Pos;
    Integer Want;
  } cases[] = {
      {"line left at 0", 0, SB_LINELEFT, 0, 0},
      {"line left", 100, SB_LINELEFT, 0, 100 - step - 1},
      {"line right", 100, SB_LINERIGHT, 0, 100 + step + 1},
      {"line right at the end", rightmost, SB_LINERIGHT, 0, rightmost},
      {"page left", 100, SB_PAGELEFT, 0, 0},
      {"page right", 10, SB_PAGERIGHT, 0, std::min(10 + w - step, rightmost)},
      {"page right at the end", rightmost - 1, SB_PAGERIGHT, 0, rightmost},
      {"left", 100, SB_LEFT, 0, 0},
      {"right", 0, SB_RIGHT, 0, rightmost},
      {"thumb", 0, SB_THUMBTRACK, 77, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->setLeftOrigin(c.From);
    HScroll(c.Code, c.Pos);
    EXPECT_EQ(Memo->getLeftOrigin(), c.Want);
    EXPECT_EQ(ScrollPos(SB_HORZ),
              std::min(c.Want / Memo->getHScrollFactor(), Window()->ScrollBar(SB_HORZ).MaxPos()));
  }
}

TEST_F(ScrollingTest, BottomCountsOnlyTheLinesShown) {
  Memo->MakeCollapsibleBlock(10, 89);
  Memo->CollapseAll(true, true, false);
  const Integer visible = Pars().fVisibleLineCount;
  ASSERT_LT(visible, Memo->getLineCount());
  VScroll(SB_BOTTOM);
  // With most lines folded away the remaining ones may fit the window. The difference is then
  // negative, and the origin stays at 0.
  EXPECT_EQ(Memo->getTopOrigin(), std::max(visible - Lines() + 2, 0) * Lh());
  EXPECT_LT(Memo->getTopOrigin(), visible * Lh());
}

// Texts taller than 32760 pixels scale the bar; positions times the factor give the origin,
// and thumb positions beyond 32767 do not wrap.
TEST_F(ScrollingTest, TallTextsScaleTheBarInto16Bits) {
  Memo->setUpdateMode(umOnNeed);
  LoadText(Numbered(40000, u"x"));
  Memo->Reformat();  // every paragraph one line until it is shown
  Settle();
  const Integer factor = Memo->getVScrollFactor();
  const Int64 total = Int64(Pars().fVisibleLineCount) * Lh();
  EXPECT_GE(factor, 2);
  // The smallest whole factor that keeps the range under 32760. For example, 40000 lines of 16
  // pixels are 640000 pixels, 640000 / 32760 + 1 = 20, and the bar then runs to about 32000.
  EXPECT_EQ(factor, total / 32760 + 1);
  const TScrollBarState& bar = Window()->ScrollBar(SB_VERT);
  EXPECT_LT(bar.Max, 32768);
  Memo->setTopOrigin(Integer(total / 2));
  EXPECT_EQ(ScrollPos(SB_VERT), Integer(total / 2 / factor));
  VScroll(SB_THUMBTRACK, 20000);
  EXPECT_EQ(Memo->getTopOrigin(), 20000 * factor);
  // The bar's last position, as the window's own bar sends it.
  const Integer last = bar.MaxPos();
  EXPECT_GT(last, 30000);
  // Goes through the window's own scroll bar instead of the message built by VScroll, so the path
  // from the bar to the editor is covered too.
  ScrollBarInput(Memo->getHandle(), SB_VERT, SB_THUMBTRACK, last);
  EXPECT_EQ(Memo->getTopOrigin(), last * factor);
  Memo->CheckIntegrity();
}

// The easing ends exactly on the target, a pixel at least per step, never past it, on a
// clock that moves only when the scroll sleeps.
TEST_F(ScrollingTest, SmoothScrollsEndExactlyOnAnyClock) {
  Memo->SetBounds(0, 0, 200, 80);
  // The times cover both signs, one too short for several steps and one far longer than the
  // distance needs. A negative time means constant speed.
  for (Integer time : {300, -300, 1, 1000000, -1000000}) {
    for (Integer distance : {7, -7, 40, 1}) {
      SCOPED_TRACE(std::to_string(time) + " ms, " + std::to_string(distance) + " px");
      Memo->setScrollTime(0);
      Memo->setTopOrigin(500);
      // Finishes the painting due from the jump to 500 before the listener is attached, so that it
      // records frames of the scroll alone.
      Settle();
      TPaintListener listener(Memo.get());
      Memo->getMsgList()->Add(&listener);
      Memo->SetTopLeft(500 + distance, 0, time);
      // The listener lives for one round of the loop, so it has to leave the list before it is
      // destroyed.
      Memo->getMsgList()->Remove(&listener);
      EXPECT_EQ(Memo->getTopOrigin(), 500 + distance);
      ASSERT_FALSE(listener.Tops.empty());
      // With at least one pixel per step there can't be more paints than pixels; a distance of 1
      // allows exactly one.
      EXPECT_LE(Integer(listener.Tops.size()), std::abs(distance));
      Integer last = 500;
      for (Integer top : listener.Tops) {
        EXPECT_NE(top, last);
        EXPECT_LE(std::abs(top - 500), std::abs(distance));
        // Together with the check that neighbouring frames differ, this makes the movement
        // strictly one-way, without a step back at the end.
        EXPECT_EQ(top > last, distance > 0);
        last = top;
      }
      EXPECT_EQ(last, 500 + distance);
    }
  }
}

TEST_F(ScrollingTest, AControlDestroyedDuringASmoothScrollIsLeftAlone) {
  TPaintListener listener(Memo.get());
  // Ownership is taken from the fixture because the callback deletes the editor; otherwise the
  // fixture would delete it a second time.
  TVexapad* memo = Memo.release();
  listener.OnPaint = [&] {
    // Deletes the editor from within its own paint notification, while SetTopLeft is still running
    // further up the stack.
    if (listener.Tops.size() == 3) delete memo;
  };
  memo->getMsgList()->Add(&listener);
  memo->SetTopLeft(200, 0, 300);
  // Three frames and no more: the scroll did animate, and it stopped without painting again once
  // the editor was gone.
  EXPECT_EQ(listener.Tops.size(), 3u);
}

TEST_F(ScrollingTest, ReportsComeOnlyFromMoves) {
  int h = 0, v = 0;
  Memo->OnHScroll = [&](TObject*) { ++h; };
  Memo->OnVScroll = [&](TObject*) { ++v; };
  // The view is already at the origin, so this call moves nothing and must report nothing.
  Memo->SetTopLeft(0, 0, 0);
  EXPECT_EQ(h + v, 0);
  Memo->SetTopLeft(Lh(), 0, 0);
  EXPECT_EQ(v, 1);
  // The vertical target is unchanged here, so only the horizontal event may fire and v stays at 1.
  Memo->SetTopLeft(Lh(), 30, 0);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(v, 1);
}

// Moving by a line moves the pixels and leaves only the uncovered band to paint.
TEST_F(ScrollingTest, ScrollingRepaintsOnlyWhatItUncovers) {
  const Integer lh = Lh();
  Memo->SetTopLeft(lh, 0, 0);
  ASSERT_TRUE(Invalid());
  // Read before painting, as Settle would empty the region. The band lies at the bottom because
  // the text moved up by one line.
  const TRect band = Window()->getUpdateRegion().Bounds();
  EXPECT_EQ(band.Height(), lh);
  EXPECT_EQ(band.Bottom, Memo->getClientHeight());
  Settle();
  const TRasterImage moved = Pixels();
  // Moved pixels plus the painted band must equal a complete repaint; a wrong offset or a band too
  // small would show up here.
  EXPECT_TRUE(moved == FreshPixels());
  // A fixed picture repaints everything.
  TPicture picture;
  TBitmap bmp(20, 20);
  picture.setGraphic(&bmp);
  Memo->setOptions(Memo->getOptions() + vpoFixedBackground);
  Memo->setBackgroundBmp(&picture);
  Settle();
  Memo->SetTopLeft(2 * lh, 0, 0);
  // The fixed picture stays put while the text moves, so shifting pixels would drag it along; the
  // whole client area has to be repainted.
  EXPECT_EQ(Window()->getUpdateRegion().Bounds().Height(), Memo->getClientHeight());
}

// Held keys and scroll-bar repeats do not animate once they come less than 201 ms apart.
TEST_F(ScrollingTest, RepeatedPageDownsScrollAtOnce) {
  Memo->SetBounds(0, 0, 200, 80);
  Memo->setScrollTime(300);
  TPaintListener listener(Memo.get());
  Memo->getMsgList()->Add(&listener);
  VScroll(SB_PAGEDOWN);
  const std::size_t first = listener.Tops.size();
  EXPECT_GT(first, 2u);
  // The clock advances only while a scroll sleeps, so this call follows the end of the first one
  // at once and gets a single paint.
  VScroll(SB_PAGEDOWN);
  EXPECT_EQ(listener.Tops.size(), first + 1);
  // Well beyond the 201 ms limit, so the next page counts as a separate request and is animated
  // again.
  Clock.Advance(500);
  VScroll(SB_PAGEDOWN);
  EXPECT_GT(listener.Tops.size(), first + 2);
  Memo->getMsgList()->Remove(&listener);
}

TEST_F(ScrollingTest, WithoutAutomaticBarsTheVerticalBarStays) {
  Show(u"one line");
  EXPECT_FALSE(IsScrollBarVisible(Memo->getHandle(), SB_VERT));
  // Without the option the vertical bar stays visible even though a single line needs no
  // scrolling.
  Memo->setOptions(Memo->getOptions() - vpoAutoScrollBars);
  Show(u"one line");
  EXPECT_TRUE(IsScrollBarVisible(Memo->getHandle(), SB_VERT));
}

TEST_F(ScrollingTest, ScrollInViewFollowsTheCaret) {
  const Integer lh = Lh();
  Memo->setSelPar(60);
  Memo->ScrollInView();
  EXPECT_GE(Memo->getCaretY(), 0);
  // The caret's line has to be visible in full, so its lower edge is checked and not just its top.
  EXPECT_LE(Memo->getCaretY() + lh, Memo->getClientHeight());
  // Right of the view: five space widths at a time.
  Memo->setSelCol(90);
  Memo->ScrollInView();
  EXPECT_EQ(Memo->getLeftOrigin() % (5 * Memo->getSpaceWidth()), 0);
  EXPECT_GE(Memo->getCaretX(), 0);
  EXPECT_LT(Memo->getCaretX(), Memo->getClientWidth());
  // Above the view: the caret's line comes to the top.
  Memo->setSelPar(3);
  Memo->ScrollInView();
  EXPECT_EQ(Memo->getTopOrigin(), 3 * lh);
  // In a collapsed block: the block opens.
  Memo->MakeCollapsibleBlock(70, 80);
  Memo->CollapseAll(true, true, false);
  // Confirms that the target is hidden before the call, so that finding it visible afterwards is
  // the work of ScrollInView.
  ASSERT_TRUE(Par(75).ParState.contains(vppHidden));
  Memo->setSelPar(75);
  Memo->ScrollInView();
  EXPECT_FALSE(Par(75).ParState.contains(vppHidden));
  Memo->CheckIntegrity();
}

}  // namespace
