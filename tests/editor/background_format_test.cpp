// The formatting driver: formatting at once, on demand and in background slices driven by the
// formatting thread through a hand-pumped queue, on a clock that ticks as it is read.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "core/Formatter.h"
#include "editor/support/EditorFixture.h"
#include "toolkit/rtl/Clock.h"
#include "toolkit/rtl/Thread.h"

using namespace vp;
using vptest::EditorFixture;

namespace {

// Every reading of the time is one millisecond later than the one before.
class TTickingClock : public IClock {
 public:
  UInt64 NowMs() override { return ++fNow; }
  void Sleep(Cardinal Milliseconds) override { fNow += Milliseconds; }

 private:
  std::atomic<UInt64> fNow{1000};
};

constexpr Integer ParCount = 1000;

class BackgroundFormatTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Clock = std::make_unique<TClockOverride>(&Ticks);
    Memo->HandleNeeded();
    UnicodeString text;
    for (Integer i = 0; i < ParCount; ++i) {
      if (i > 0) text += u"\r\n";
      // Paragraphs of one to four lines at the editor's width.
      for (Integer w = 0; w < 10 + (i % 4) * 12; ++w) text += u"word ";
    }
    LoadText(text);
  }

  void TearDown() override {
    std::weak_ptr<TEvent> event;
    if (Memo) event = ThreadEvent();
    EditorFixture::TearDown();
    // A released thread deletes itself through the queue: let it, so nothing leaks.
    PumpUntil([&] { return event.expired(); });
    EXPECT_TRUE(event.expired());
    Clock.reset();
  }

  // Serves the main thread's queue until Done holds (or a generous real-time limit passes).
  static void PumpUntil(const std::function<bool()>& Done,
                        std::chrono::milliseconds Limit = std::chrono::seconds(20)) {
    const auto limit = std::chrono::steady_clock::now() + Limit;
    while (!Done() && std::chrono::steady_clock::now() < limit) CheckSynchronize(50);
  }

  // The lines of every paragraph, and the paragraphs' start lines and line counts.
  struct TLayout {
    std::vector<Integer> StartLines;
    std::vector<Integer> LineStops;
    Integer TrueLines = 0;
    Integer VisibleLines = 0;
    bool operator==(const TLayout&) const = default;
  };
  TLayout Layout() const {
    TLayout l;
    for (Integer i = 0; i < Pars().getCount(); ++i) {
      ParInfo& p = Par(i);
      l.StartLines.push_back(Pars().getStartLine(i));
      TLinesList view;
      view.LLPar = &p;
      for (Integer k = 0; k < view.getCount(); ++k) l.LineStops.push_back(view.getItems(k).Stop);
      l.LineStops.push_back(-1);
    }
    l.TrueLines = Pars().fTrueLineCount;
    l.VisibleLines = Pars().fVisibleLineCount;
    return l;
  }
  TLayout FormattedAtOnce() {
    Memo->FormatNow(0, ParCount - 1, false, true);
    return Layout();
  }

  std::weak_ptr<TEvent> ThreadEvent() const {
    return Memo->getFormatThread() != nullptr ? Memo->getFormatThread()->getFormatEvent()
                                              : std::weak_ptr<TEvent>();
  }

  TTickingClock Ticks;
  std::unique_ptr<TClockOverride> Clock;
};

TEST_F(BackgroundFormatTest, BackgroundFormattingReachesTheParagraphCountAndReportsCompletion) {
  std::vector<Integer> reported;
  Integer waitingAtLast = 0;
  Memo->OnProgress = [&](TObject*) {
    reported.push_back(Memo->getFormatCompleted());
    waitingAtLast = Pars().fUpdateStopPar;
  };
  Memo->setProgressInterval(50);
  Memo->Reformat();  // background mode: everything waits, the thread is signalled
  ASSERT_NE(Memo->getFormatThread(), nullptr);
  EXPECT_EQ(Memo->getFormatCompleted(), 0);

  std::vector<Integer> completed;
  PumpUntil([&] {
    completed.push_back(Memo->getFormatCompleted());
    return Memo->getFormatCompleted() >= ParCount && !reported.empty() &&
           reported.back() == ParCount;
  });
  EXPECT_EQ(Memo->getFormatCompleted(), ParCount);
  EXPECT_TRUE(std::is_sorted(completed.begin(), completed.end()));
  EXPECT_GT(std::count_if(completed.begin(), completed.end(),
                          [](Integer c) { return c > 0 && c < ParCount; }),
            2);  // in several slices
  ASSERT_FALSE(reported.empty());
  EXPECT_GT(reported.size(), 2u);  // along the way, and once at the end
  EXPECT_EQ(reported.back(), ParCount);
  EXPECT_EQ(waitingAtLast, -1);  // the waiting range was reset before the last report
  Memo->CheckIntegrity();

  const TLayout background = Layout();
  EXPECT_GT(background.TrueLines, ParCount);
  EXPECT_EQ(background, FormattedAtOnce());
}

// Slices past the view move only lines no one sees: the scroll bar follows them, the window
// is not painted again.
TEST_F(BackgroundFormatTest, SlicesBelowTheViewLeaveTheWindowValid) {
  Memo->Reformat();
  TWindow* window = FindWindowObject(Memo->getHandle());
  ASSERT_TRUE(window != nullptr && window->isShowing());
  Integer linesThen = -1, rangeThen = -1;
  bool invalidAfter = false;
  PumpUntil([&] {
    if (linesThen < 0 && Memo->getFormatCompleted() > 100) {
      Memo->Invalidate();
      Memo->Update();
      linesThen = Pars().fVisibleLineCount;
      rangeThen = window->ScrollBar(SB_VERT).Max;
    } else if (linesThen >= 0) {
      invalidAfter = invalidAfter || !window->getUpdateRegion().Empty();
    }
    return Memo->getFormatCompleted() >= ParCount;
  });
  ASSERT_GE(linesThen, 0);
  EXPECT_GT(Pars().fVisibleLineCount, linesThen);  // lines did move below the view
  EXPECT_NE(window->ScrollBar(SB_VERT).Max, rangeThen);  // the bar followed them
  EXPECT_FALSE(invalidAfter);
  const TRasterImage shown = window->Snapshot();
  Memo->Invalidate();
  Memo->Update();
  EXPECT_TRUE(shown == window->Snapshot());
}

TEST_F(BackgroundFormatTest, ASliceWhileLockedDoesNothing) {
  Memo->setUpdateMode(umOnNeed);
  Memo->Reformat();
  Memo->BeginUpdate();
  Memo->Perform(VP_UPDATEBKG);
  EXPECT_EQ(Memo->getFormatCompleted(), 0);
  Memo->EndUpdate();
  Memo->Perform(VP_UPDATEBKG);
  EXPECT_GT(Memo->getFormatCompleted(), 0);
}

TEST_F(BackgroundFormatTest, BackgroundFormattingResumesAfterALockThatSwallowedASlice) {
  Memo->Reformat();
  Memo->BeginUpdate();
  // Every slice that arrives now does nothing and does not ask for another.
  PumpUntil([&] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(Memo->getFormatCompleted(), 0);
  Memo->EndUpdate();  // changes nothing, but must not leave the paragraphs waiting for good
  PumpUntil([&] { return Memo->getFormatCompleted() >= ParCount; });
  EXPECT_EQ(Memo->getFormatCompleted(), ParCount);
}

TEST_F(BackgroundFormatTest, SwitchingToImmediateDuringBackgroundFormattingFinishesAtOnce) {
  Memo->Reformat();
  PumpUntil([&] { return Memo->getFormatCompleted() > 100; });
  ASSERT_LT(Memo->getFormatCompleted(), ParCount);
  const std::weak_ptr<TEvent> event = ThreadEvent();
  Memo->setUpdateMode(umImmediate);
  EXPECT_EQ(Memo->getFormatThread(), nullptr);
  EXPECT_EQ(Memo->getFormatCompleted(), ParCount);
  Memo->CheckIntegrity();
  const TLayout layout = Layout();
  PumpUntil([&] { return event.expired(); });
  EXPECT_TRUE(event.expired());  // the released thread ended and freed itself
  EXPECT_EQ(Layout(), layout);   // and sent no slice on the way
  EXPECT_EQ(layout, FormattedAtOnce());
}

TEST_F(BackgroundFormatTest, BackgroundFormattingPausesOnNeedAndResumes) {
  Memo->Reformat();
  PumpUntil([&] { return Memo->getFormatCompleted() > 100; });
  Memo->setUpdateMode(umOnNeed);
  const Integer paused = Memo->getFormatCompleted();
  ASSERT_LT(paused, ParCount);
  for (int i = 0; i < 5; ++i) CheckSynchronize(10);
  EXPECT_EQ(Memo->getFormatCompleted(), paused);
  Memo->setUpdateMode(umBackground);
  ASSERT_NE(Memo->getFormatThread(), nullptr);
  PumpUntil([&] { return Memo->getFormatCompleted() == ParCount; });
  EXPECT_EQ(Memo->getFormatCompleted(), ParCount);
  Memo->CheckIntegrity();
}

TEST_F(BackgroundFormatTest, DestroyingTheControlWhileItsThreadWaitsLeavesNoThreadBehind) {
  Memo->Reformat();
  PumpUntil([&] { return Memo->getFormatCompleted() == ParCount; });
  const std::weak_ptr<TEvent> event = ThreadEvent();
  ASSERT_FALSE(event.expired());
  Memo.reset();
  PumpUntil([&] { return event.expired(); });
  EXPECT_TRUE(event.expired());
}

TEST_F(BackgroundFormatTest, DestroyingTheControlWithASliceOnItsWayIsSafe) {
  for (int round = 0; round < 20; ++round) {
    if (!Memo) {
      Memo = std::make_unique<TVexapad>(nullptr);
      Memo->HandleNeeded();
      LoadText(u"a b c\r\nd e f");
    }
    Memo->Reformat();  // signalled: the thread may already be asking for a slice
    const std::weak_ptr<TEvent> event = ThreadEvent();
    Memo.reset();
    PumpUntil([&] { return event.expired(); });
    EXPECT_TRUE(event.expired());
  }
}

TEST_F(BackgroundFormatTest, FinalizeReturnsOnlyAfterTheThreadEnded) {
  Memo->Reformat();
  const std::weak_ptr<TEvent> event = ThreadEvent();
  ASSERT_FALSE(event.expired());
  Memo->Finalize();
  EXPECT_TRUE(event.expired());  // no pumping needed: it has ended and is gone
  EXPECT_EQ(Memo->getFormatThread(), nullptr);
  Memo->Finalize();  // nothing left to end
}

TEST_F(BackgroundFormatTest, WhileTheApplicationTerminatesTheControlWaitsForItsThread) {
  Memo->Reformat();
  const std::weak_ptr<TEvent> event = ThreadEvent();
  SetApplicationTerminating(true);
  Memo.reset();
  const bool ended = event.expired();  // without serving the queue
  SetApplicationTerminating(false);
  EXPECT_TRUE(ended);
}

TEST(FormatThreadTest, AThreadDeletedWhileItWaitsEndsFirst) {
  for (int round = 0; round < 10; ++round) {
    auto* thread = new TvpFormatThread(nullptr);
    if (round % 2 == 1) thread->getFormatEvent()->SetEvent();  // a slice with no editor
    const std::weak_ptr<TEvent> event = thread->getFormatEvent();
    delete thread;
    EXPECT_TRUE(event.expired());
  }
}

TEST_F(BackgroundFormatTest, NoThreadWithoutAWindowOrInOtherModes) {
  TVexapad windowless(nullptr);
  windowless.Reformat();
  EXPECT_EQ(windowless.getFormatThread(), nullptr);
  Memo->setUpdateMode(umOnNeed);
  Memo->Reformat();
  EXPECT_EQ(Memo->getFormatThread(), nullptr);
}

TEST_F(BackgroundFormatTest, ImmediateModeFormatsEverythingAtOnce) {
  std::vector<Integer> reported;
  Memo->OnProgress = [&](TObject*) { reported.push_back(Memo->getFormatCompleted()); };
  Memo->setUpdateMode(umImmediate);  // what waits is formatted at once
  EXPECT_EQ(Memo->getFormatCompleted(), ParCount);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), ParCount);
  Memo->CheckIntegrity();
  const TLayout layout = Layout();
  Memo->Reformat();
  EXPECT_EQ(Memo->getFormatCompleted(), ParCount);
  EXPECT_EQ(Pars().fUpdateStopPar, -1);
  EXPECT_EQ(Layout(), layout);
}

TEST_F(BackgroundFormatTest, ReformatUnderTheLockMarksEverythingModified) {
  Memo->setUpdateMode(umImmediate);
  Memo->Reformat();
  Memo->BeginUpdate();
  Memo->Reformat();
  EXPECT_FALSE(Par(5).ParState.contains(vppFormatted));
  EXPECT_EQ(Pars().fModStartPar, 0);
  EXPECT_EQ(Pars().fModStartLine, 0);
  EXPECT_EQ(Pars().fModStopPar, ParCount - 1);
  EXPECT_EQ(Pars().fUpdateStartPar, 0);
  Memo->EndUpdate();
}

TEST_F(BackgroundFormatTest, LinesFarBelowAreFormattedOnDemand) {
  Memo->setUpdateMode(umOnNeed);
  Memo->Reformat();
  const Integer line = 700;  // paragraph 700 while every paragraph still counts one line
  const Integer par = Memo->FormatUpToLine(line);
  EXPECT_LT(Memo->getFormatCompleted(), ParCount);
  EXPECT_GT(Memo->getFormatCompleted(), par);
  TVexaNavigator* nav = NewNav();
  nav->setVisibleLineNumber(line);
  const UnicodeString onDemand = nav->getLine();
  EXPECT_EQ(nav->getParNumber(), par);

  const TLayout all = FormattedAtOnce();
  nav->Invalidate();
  nav->setVisibleLineNumber(line);
  EXPECT_EQ(nav->getParNumber(), par);
  EXPECT_EQ(nav->getLine(), onDemand);
  EXPECT_GT(all.VisibleLines, line);
  EXPECT_EQ(Memo->FormatUpToLine(MaxInt), ParCount - 1);
}

TEST_F(BackgroundFormatTest, ARangeFormattedOutOfOrderKeepsTheWaitingRange) {
  Memo->setUpdateMode(umOnNeed);
  Memo->Reformat();
  Memo->FormatNow(500, 600, false, true);
  EXPECT_EQ(Pars().fUpdateStartPar, 0);
  EXPECT_TRUE(Par(550).ParState.contains(vppFormatted));
  EXPECT_FALSE(Par(499).ParState.contains(vppFormatted));
  Memo->FormatNow(0, ParCount - 1, false, false);  // skips what is formatted already
  EXPECT_EQ(Memo->getFormatCompleted(), ParCount);
  Memo->CheckIntegrity();
}

TEST_F(BackgroundFormatTest, FormattingForAForeignCanvasUsesItsWidth) {
  Memo->setUpdateMode(umOnNeed);
  TBitmap bitmap(200, 20);
  Memo->FormatText(bitmap.getCanvas(), 200);
  EXPECT_EQ(Memo->getFormatCompleted(), ParCount);  // a foreign canvas is formatted at once
  const Integer narrowLines = Pars().fTrueLineCount;
  Memo->FormatText(nullptr, 0);
  Memo->FormatNow(0, ParCount - 1, false, true);
  EXPECT_LT(Pars().fTrueLineCount, narrowLines);
  Memo->CheckIntegrity();
}

// Paragraphs already formatted (out of order, on demand) are skipped and hidden ones add no
// visible lines; the line shown at the top keeps its text while the lines above it change.
TEST_F(BackgroundFormatTest, BackgroundSlicesAfterPartialFormattingGiveTheLayoutOfFormattingAtOnce) {
  HideParagraphs(550, 560);
  Memo->setUpdateMode(umOnNeed);
  Memo->Reformat();
  Memo->FormatNow(500, 600, false, true);
  Memo->FormatUpToPar(300);
  TVexaNavigator* top = Memo->getDisplayStartNav();
  top->setPos(Pars().getStartOffset(700));
  const Integer height = Memo->getLineHeightRT();
  Memo->setTopOrigin(Pars().getStartLine(700) * height + 3);
  Memo->setUpdateMode(umBackground);
  PumpUntil([&] { return Memo->getFormatCompleted() >= ParCount; });
  ASSERT_EQ(Memo->getFormatCompleted(), ParCount);
  Memo->CheckIntegrity();
  EXPECT_GT(Pars().getStartLine(700), 700);
  EXPECT_EQ(Memo->getTopOrigin(), Pars().getStartLine(700) * height + 3);
  const TLayout background = Layout();
  EXPECT_EQ(Pars().getStartLine(561), Pars().getStartLine(550));
  EXPECT_EQ(background, FormattedAtOnce());
}

}  // namespace
