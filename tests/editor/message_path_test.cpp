// The editor's message path and window life cycle: listeners before and after every message,
// swallowing, nested walks, a control destroyed by its own listener, making and releasing the
// window with its formatting thread, and the collapse handler link.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "editor/support/EditorFixture.h"
#include "toolkit/gui/WindowSystem.h"
#include "toolkit/rtl/Thread.h"

using namespace vp;
using vptest::EditorFixture;

namespace {

struct TListener : IvpsNotify {
  std::string Name;
  std::string* Log = nullptr;
  std::function<void(TvpEvents)> OnNotify;
  void Notify(TComponent*, TvpEvents Events) override {
    if (Log != nullptr) *Log += Name + " ";
    if (OnNotify) OnNotify(Events);
  }
};

// Serves the main thread's queue until Done holds or a generous limit passes.
void PumpUntil(const std::function<bool()>& Done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Done() && std::chrono::steady_clock::now() < limit) CheckSynchronize(20);
}

class MessagePathTest : public EditorFixture {};

TEST_F(MessagePathTest, ListenersHearEveryMessageBeforeAndAfterWithItsResult) {
  std::vector<std::pair<TvpEvents, TMessage>> heard;
  TListener l;
  l.OnNotify = [&](TvpEvents e) { heard.push_back({e, Memo->WinMsg}); };
  Memo->getMsgList()->Add(&l);
  const LRESULT r = Memo->Perform(WM_GETDLGCODE, 7, 9);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].first, TvpEvents{vpeMessage});
  EXPECT_EQ(heard[0].second.Msg, WM_GETDLGCODE);
  EXPECT_EQ(heard[0].second.WParam, 7u);
  EXPECT_EQ(heard[0].second.Result, 0);
  EXPECT_EQ(heard[1].first, TvpEvents{vpeAfterMessage});
  EXPECT_EQ(heard[1].second.Result, r);
  EXPECT_EQ(r, DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTTAB);
}

TEST_F(MessagePathTest, AListenerSwallowsAMessageAndStillHearsItsEnd) {
  int after = 0;
  TListener l;
  l.OnNotify = [&](TvpEvents e) {
    if (e.contains(vpeMessage) && Memo->WinMsg.Msg == WM_GETDLGCODE) {
      Memo->WinMsg.Result = 127;
      // A message sent to the control meanwhile must not undo the decision.
      Memo->Perform(WM_NULL);
    }
    if (e.contains(vpeAfterMessage) && Memo->WinMsg.Msg == WM_GETDLGCODE) ++after;
  };
  Memo->getMsgList()->Add(&l);
  EXPECT_EQ(Memo->Perform(WM_GETDLGCODE), 0);  // the control never saw it
  EXPECT_EQ(after, 1);
  EXPECT_EQ(Memo->WinMsg.Msg, WM_GETDLGCODE);  // the outermost message stays visible
}

TEST_F(MessagePathTest, NestedWalksNeitherSkipNorRepeatAListener) {
  std::string log;
  TListener a, b, c;
  a.Name = "a";
  b.Name = "b";
  c.Name = "c";
  a.Log = b.Log = c.Log = &log;
  TList<IvpsNotify>& list = *Memo->getNotifyList();
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  bool nested = false;
  a.OnNotify = [&](TvpEvents) {
    if (!nested) {
      nested = true;
      Memo->NotifyListeners(list, vpeChange);  // a call back notifies again
      return;
    }
    list.setItems(0, nullptr);  // a leaves during the inner walk
  };
  Memo->NotifyListeners(list, vpeChange);
  EXPECT_EQ(log, "a a b c b c ");
  EXPECT_EQ(list.getCount(), 2);  // packed once the outer walk ended

  // A listener that leaves and one that joins during a single walk.
  log.clear();
  TListener d;
  d.Name = "d";
  d.Log = &log;
  b.OnNotify = [&](TvpEvents) {
    list.setItems(0, nullptr);
    list.Add(&d);
  };
  Memo->NotifyListeners(list, vpeChange);
  EXPECT_EQ(log, "b c d ");
  EXPECT_EQ(list.getCount(), 2);
}

TEST_F(MessagePathTest, ChangeTellsListenersThenTheMessageListenersThenOnChange) {
  std::string log;
  TListener n, m;
  n.OnNotify = [&](TvpEvents e) { log += "notify" + std::to_string(e.toInt()) + " "; };
  m.OnNotify = [&](TvpEvents e) {
    if (e.contains(vpeMessage) && Memo->WinMsg.Msg == CM_TEXTCHANGED) log += "textchanged ";
  };
  Memo->OnChange = [&](TObject*) { log += "onchange"; };
  Memo->getNotifyList()->Add(&n);
  Memo->Change();
  EXPECT_EQ(log, "notify1 onchange");  // no message listener: no message
  log.clear();
  Memo->getMsgList()->Add(&m);
  FindWindowObject(Memo->getHandle())->Validate(nullptr);
  Memo->Change();
  EXPECT_EQ(log, "notify1 textchanged onchange");
  // The message does not repaint the window nor rename it.
  EXPECT_TRUE(FindWindowObject(Memo->getHandle())->getUpdateRegion().Empty());
}

// A control a listener destroys from inside the message path: nothing of it is touched again.
TEST(MessagePathDestroyTest, AListenerMayDestroyTheControlAtAnyStepOfAMessage) {
  struct Case {
    const char* Name;
    TvpEvent When;
    bool FromNotifyList;  // a change listener that destroys during a message's handling
  } cases[] = {
      {"before", vpeMessage, false},
      {"after", vpeAfterMessage, false},
      {"font change", vpeFontChanged, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* memo = new TVexapad(nullptr);
    memo->SetBounds(0, 0, 200, 100);
    memo->HandleNeeded();
    const TLifeToken life = memo->LifeToken();
    int later = 0;
    bool killed = false;
    TListener killer, other;
    killer.OnNotify = [&](TvpEvents e) {
      if (!e.contains(c.When) || killed) return;
      killed = true;
      delete memo;
    };
    other.OnNotify = [&](TvpEvents) { later += killed ? 1 : 0; };
    TList<IvpsNotify>* list = c.FromNotifyList ? memo->getNotifyList() : memo->getMsgList();
    list->Add(&killer);
    list->Add(&other);
    // vpeFontChanged comes from the handler of CM_FONTCHANGED.
    memo->Perform(c.FromNotifyList ? CM_FONTCHANGED : WM_GETDLGCODE);
    EXPECT_FALSE(life.Alive());
    EXPECT_EQ(later, 0);  // the walk stopped with the control
  }
}

// An application may keep its editor in a static object: it goes after main returns, when the
// library's own statics may already be gone.
TEST(MessagePathExitTest, AControlHeldByAStaticObjectGoesCleanlyAtExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static std::unique_ptr<TVexapad> memo;
        memo = std::make_unique<TVexapad>(nullptr);
        memo->SetBounds(0, 0, 200, 100);
        memo->HandleNeeded();
        memo->setText(u"static\r\neditor");
        memo->Perform(WM_SETCURSOR, 0, 0);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(MessagePathTest, TheWindowBringsTheDisplayAndTheThreadAndTakesThemAway) {
  Memo->DestroyHandle();
  LoadText(u"one two three four five six seven eight nine ten eleven twelve\r\nx");
  int vscroll = 0;
  Memo->OnVScroll = [&](TObject*) { ++vscroll; };
  Memo->HandleNeeded();
  EXPECT_EQ(vscroll, 1);
  ASSERT_NE(Memo->getFormatThread(), nullptr);  // background mode
  std::weak_ptr<TEvent> event = Memo->getFormatThread()->getFormatEvent();
  TWindow* w = FindWindowObject(Memo->getHandle());
  ASSERT_NE(w, nullptr);
  EXPECT_NE(w->getStyle() & WS_VSCROLL, 0u);
  EXPECT_EQ(w->getStyle() & WS_HSCROLL, 0u);
  EXPECT_NE(w->getExStyle() & WS_EX_CLIENTEDGE, 0u);
  PumpUntil([&] { return Memo->getFormatCompleted() >= Memo->getParagraphCount(); });
  EXPECT_GT(Memo->getLineCount(), 2);  // wrapped in the 400-pixel window
  Memo->CheckIntegrity();

  Memo->DestroyHandle();
  EXPECT_EQ(Memo->getFormatThread(), nullptr);  // released with the window
  PumpUntil([&] { return event.expired(); });
  EXPECT_TRUE(event.expired());
}

TEST_F(MessagePathTest, ScrollBarsAndBorderRecreateTheWindow) {
  Memo->HandleNeeded();
  Memo->setScrollBars(ssBoth);
  TWindow* w = FindWindowObject(Memo->getHandle());
  EXPECT_NE(w->getStyle() & WS_HSCROLL, 0u);
  EXPECT_NE(w->getStyle() & WS_VSCROLL, 0u);
  Memo->setBorderStyle(bsNone);
  w = FindWindowObject(Memo->getHandle());
  EXPECT_EQ(w->getExStyle() & WS_EX_CLIENTEDGE, 0u);
  EXPECT_EQ(w->getStyle() & WS_BORDER, 0u);
  Memo->setScrollBars(ssNone);
  w = FindWindowObject(Memo->getHandle());
  EXPECT_EQ(w->getStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
  EXPECT_EQ(Memo->getScrollBars(), ssNone);
}

// Windows made and destroyed while the thread formats; run under the sanitizers too.
TEST_F(MessagePathTest, RepeatedWindowsWithTheThreadRunningLeaveNothingBehind) {
  UnicodeString text;
  for (int i = 0; i < 400; ++i) text += u"some words to wrap around the window edge again\r\n";
  LoadText(text);
  std::vector<std::weak_ptr<TEvent>> events;
  for (int round = 0; round < 12; ++round) {
    Memo->HandleNeeded();
    ASSERT_NE(Memo->getFormatThread(), nullptr);
    events.push_back(Memo->getFormatThread()->getFormatEvent());
    // Some slices, then the window goes in the middle of the work.
    for (int k = 0; k < round % 4; ++k) CheckSynchronize(5);
    Memo->DestroyHandle();
    EXPECT_EQ(Memo->getFormatThread(), nullptr);
  }
  Memo->HandleNeeded();
  PumpUntil([&] { return Memo->getFormatCompleted() >= Memo->getParagraphCount(); });
  Memo->CheckIntegrity();
  std::weak_ptr<TEvent> last = Memo->getFormatThread()->getFormatEvent();
  Memo.reset();  // the destructor lets the last thread go
  events.push_back(last);
  PumpUntil([&] {
    for (auto& e : events)
      if (!e.expired()) return false;
    return true;
  });
  for (auto& e : events) EXPECT_TRUE(e.expired());
}

TEST_F(MessagePathTest, GrowingTheWindowAtTheEndOfTheTextKeepsNoBlankBelow) {
  Memo->setUpdateMode(umImmediate);
  UnicodeString text;
  for (int i = 0; i < 40; ++i) text += u"x\r\n";
  LoadText(text);
  Memo->HandleNeeded();
  Memo->Reformat();
  const Integer lh = Memo->getLineHeightRT();
  const Integer last = Memo->getLineCount() * lh - Memo->getClientHeight();
  Memo->setTopOrigin(last);
  ASSERT_EQ(Memo->getTopOrigin(), last);
  Memo->SetBounds(0, 0, 400, 300 + 5 * lh);
  EXPECT_LE(Memo->getTopOrigin(), Memo->getLineCount() * lh - Memo->getClientHeight() + 3);
  EXPECT_GE(Memo->getTopOrigin(), 0);
}

struct TFakeCollapseHandler : TvpsCollapseHandler, IvpCollapseHandler {
  using TvpsCollapseHandler::TvpsCollapseHandler;
  std::string Log;
  void LinkMemo(TComponent*, bool Link) override { Log += Link ? "+" : "-"; }
  void PaintLine(TComponent*, HDC, Integer, Integer, ParInfo*, const LineInfo&) override {}
};

TEST_F(MessagePathTest, ACollapseHandlerIsLinkedUnlinkedAndForgottenWhenFreed) {
  auto a = std::make_unique<TFakeCollapseHandler>(nullptr);
  auto b = std::make_unique<TFakeCollapseHandler>(nullptr);
  Memo->setCollapseHandler(a.get());
  Memo->setCollapseHandler(a.get());  // the same one: nothing
  EXPECT_EQ(a->Log, "+");
  Memo->setCollapseHandler(b.get());
  EXPECT_EQ(a->Log, "+-");
  EXPECT_EQ(b->Log, "+");
  EXPECT_EQ(Memo->getCollapseHandlerIntf(), static_cast<IvpCollapseHandler*>(b.get()));
  b.reset();
  EXPECT_EQ(Memo->getCollapseHandler(), nullptr);
  EXPECT_EQ(Memo->getCollapseHandlerIntf(), nullptr);
  Memo->setCollapseHandler(a.get());
  Memo.reset();  // the destructor unlinks
  EXPECT_EQ(a->Log, "+-+-");
}

TEST_F(MessagePathTest, EditActionsAskTheModesAndTheSelection) {
  LoadText(u"abc");
  struct Case {
    bool ReadOnly, DisplayOnly, Selection;
    bool Cut, Copy, Paste, SelectAll;
  } cases[] = {
      {false, false, false, false, false, true, true},
      {false, false, true, true, true, true, true},
      {true, false, true, false, true, false, true},
      {false, true, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    Memo->setReadOnly(c.ReadOnly);
    Memo->setDisplayOnly(c.DisplayOnly);
    Memo->setSelPar(0);
    if (c.Selection) Memo->SelectAll();
    IvpEditAction& action = *Memo;
    EXPECT_EQ(action.CanCut(), c.Cut);
    EXPECT_EQ(action.CanDelete(), c.Cut);
    EXPECT_EQ(action.CanCopy(), c.Copy);
    EXPECT_EQ(action.CanPaste(), c.Paste);
    EXPECT_EQ(action.CanSelectAll(), c.SelectAll);
  }
  LoadText(u"");
  Memo->setDisplayOnly(false);
  EXPECT_FALSE(Memo->CanSelectAll());
}

}  // namespace
