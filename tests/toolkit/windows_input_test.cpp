// Messages through Perform and the posted queue, keys, focus order, clicks and double clicks,
// capture, the wheel and controls destroyed while they handle their own messages.
#include "toolkit/support/BusyThread.h"
#include "toolkit/support/WindowProbe.h"

#include "toolkit/headless/HeadlessMenus.h"
#include "toolkit/headless/HeadlessWindows.h"

namespace tk::testing {
namespace {

using namespace tk::headless;

TEST(WindowsNumbers, KeepTheirCustomaryValues) {
  struct Row { Cardinal value, expected; };
  // Most rows compare a single constant; the last one combines three flags, 1 + 4 + 128 = 133.
  const Row rows[] = {
      {WM_PAINT, 0x000F},           {WM_SETFOCUS, 0x0007},        {WM_KILLFOCUS, 0x0008},
      {WM_ERASEBKGND, 0x0014},      {WM_SETCURSOR, 0x0020},       {WM_GETDLGCODE, 0x0087},
      {WM_KEYDOWN, 0x0100},         {WM_CHAR, 0x0102},            {WM_IME_STARTCOMPOSITION, 0x010D},
      {WM_IME_ENDCOMPOSITION, 0x010E}, {WM_HSCROLL, 0x0114},      {WM_VSCROLL, 0x0115},
      {WM_MOUSEMOVE, 0x0200},       {WM_LBUTTONDBLCLK, 0x0203},   {WM_MOUSEWHEEL, 0x020A},
      {WM_CUT, 0x0300},             {WM_PASTE, 0x0302},           {WM_UNDO, 0x0304},
      {WM_USER + 1, 0x0401},        {CM_FONTCHANGED, 0xB00E},     {CM_CTL3DCHANGED, 0xB010},
      {CM_TEXTCHANGED, 0xB012},     {VK_LEFT, 37},                {VK_APPS, 0x5D},
      {VK_PRIOR, 33},               {VK_INSERT, 45},              {Cardinal(DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS), 133},
  };
  for (const Row& r : rows) EXPECT_EQ(r.value, r.expected);
  EXPECT_EQ(crHandPoint, -21);
  EXPECT_EQ(crIBeam, -4);
}

class WindowsInput : public WindowsTest {};

TEST_F(WindowsInput, PerformIsSynchronousAndPostedMessagesWaitForTheLoop) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 50, 50);
  // Perform calls the window procedure directly and hands back its result, so the message is
  // already recorded when it returns. PostMessage below merely queues.
  EXPECT_EQ(p->Perform(WM_GETDLGCODE), 0);
  EXPECT_TRUE(p->Saw(WM_GETDLGCODE));
  PostMessage(p->getHandle(), WM_USER + 1, 7, 9);
  EXPECT_FALSE(p->Saw(WM_USER + 1));
  Application->ProcessMessages();
  ASSERT_TRUE(p->Saw(WM_USER + 1));
  EXPECT_EQ(p->Count(WM_USER + 1), 1);
}

// A round of the loop runs one batch of a busy thread's calls and then delivers what was
// posted, so windows answer while the thread goes on.
TEST_F(WindowsInput, PostedMessagesPassBetweenTheCallsOfABusyThread) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 50, 50);
  int ranBeforeMessage = 0;
  // Adds 1 for a call that runs while the posted message is still undelivered, and 0 once the
  // probe has seen it.
  TBusyThread busy(20, [&](int) { ranBeforeMessage += !p->Saw(WM_USER + 1); });
  busy.Start();
  while (busy.Ran() == 0) CheckSynchronize(INFINITE);  // the thread is running
  PostMessage(p->getHandle(), WM_USER + 1);
  Application->ProcessMessages();
  EXPECT_TRUE(p->Saw(WM_USER + 1));
  // One call ran before the message was posted, and the round that delivers it may run one more
  // batch first. As the next call is queued before the current one returns, a loop that drained
  // the queue until it was empty would run all 20 and fail here.
  EXPECT_LE(ranBeforeMessage, 2);
  while (busy.Ran() < busy.Count()) Application->ProcessMessages();
  busy.WaitFor();
}

TEST_F(WindowsInput, MessagesForADestroyedWindowAreDropped) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 50, 50);
  // The handle is kept apart because the probe cannot be asked for it after its deletion.
  HWND h = p->getHandle();
  PostMessage(h, WM_USER + 1);
  delete p;
  EXPECT_FALSE(IsWindow(h));
  Application->ProcessMessages();  // nothing to deliver to, nothing breaks
  EXPECT_EQ(SendMessage(h, WM_USER + 2), 0);
  EXPECT_FALSE(InvalidateRect(h, nullptr, true));
}

TEST_F(WindowsInput, KeysBecomeKeyDownCharactersAndKeyUp) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 50, 50);
  p->SetFocus();
  Log.Clear();
  PressKey('A', TShiftState(ssShift));
  PressKey('B', TShiftState(ssCtrl));
  PressKey(VK_LEFT);
  // Shift+A yields the character 65 and Ctrl+B the control character 2, which is 66 - 64. The
  // arrow key has no character, so no KeyPress stands between its down and up.
  EXPECT_EQ(Log.Joined(),
            "p.KeyDown(65,Shift) p.KeyPress(65) p.KeyUp(65) "
            "p.KeyDown(66,Ctrl) p.KeyPress(2) p.KeyUp(66) "
            "p.KeyDown(37) p.KeyUp(37)");
  // Alt combinations are system keys: the key state carries Alt from the key data.
  Log.Clear();
  PressKey(VK_RIGHT, TShiftState{ssShift, ssAlt});
  EXPECT_TRUE(p->Saw(WM_SYSKEYDOWN));
  EXPECT_EQ(Log.Joined(), "p.KeyDown(39,Shift+Alt) p.KeyUp(39)");
}

TEST_F(WindowsInput, KillFocusReachesTheOldWindowBeforeSetFocusReachesTheNew) {
  TForm* f = NewForm();
  TProbe* a = NewProbe(f, 0, 0, 50, 50, "a");
  TProbe* b = NewProbe(f, 60, 0, 50, 50, "b");
  std::vector<std::string> order;
  // The digit tells whether the handler's own window holds the focus while it runs. "a.exit:1"
  // means that OnExit comes before the focus leaves a, and "b.enter:1" that OnEnter comes after b
  // has received it.
  a->OnExit = [&](TObject*) { order.push_back("a.exit:" + std::to_string(GetFocus() == a->getHandle())); };
  b->OnEnter = [&](TObject*) { order.push_back("b.enter:" + std::to_string(GetFocus() == b->getHandle())); };
  a->SetFocus();
  // Emptied after a got the focus, so that front() below is the first message of the change from a
  // to b.
  a->Messages.clear();
  b->Messages.clear();
  b->SetFocus();
  ASSERT_EQ(order, (std::vector<std::string>{"a.exit:1", "b.enter:1"}));
  ASSERT_TRUE(a->Saw(WM_KILLFOCUS));
  ASSERT_TRUE(b->Saw(WM_SETFOCUS));
  // Each focus message names the other window: the one gaining the focus for the loser, the one
  // losing it for the gainer.
  EXPECT_EQ(HWND(a->Messages.front().WParam), b->getHandle());
  EXPECT_EQ(HWND(b->Messages.front().WParam), a->getHandle());
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(Screen->getActiveControl(), b);
}

TEST_F(WindowsInput, DoubleClickComesBeforeTheSecondPressWhichCarriesDouble) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 100, 100);
  Log.Clear();
  DoubleClick(p, 10, 12);
  // Click is logged before MouseUp, as the release raises it first. The second press raises
  // DblClick ahead of its MouseDown, and its release adds no further Click.
  EXPECT_EQ(Log.Joined(),
            "p.MouseMove(,10,12) p.MouseDown(0,Left,10,12) p.Click p.MouseUp(0,10,12) "
            "p.MouseMove(,10,12) p.DblClick p.MouseDown(0,Left+Double,10,12) p.MouseUp(0,10,12)");
  // Too slow: two single clicks.
  Log.Clear();
  Click(p, 10, 12);
  // One step past the limit on the manual clock, so the outcome does not depend on how fast the
  // test runs.
  Clock.Advance(SystemSettings().DoubleClickTime + 1);
  Click(p, 10, 12);
  EXPECT_EQ(Log.Joined().find("Double"), std::string::npos);
}

TEST_F(WindowsInput, AWindowWithoutDoubleClicksGetsTwoPresses) {
  TForm* f = NewForm();
  // Built by hand because NewProbe creates the window at once; here the style is removed before
  // the probe has a parent or a handle.
  auto* p = new TProbe(f, &Log);
  p->setControlStyle(p->getControlStyle() - csDoubleClicks);
  p->SetBounds(0, 0, 100, 100);
  p->setParent(f);
  Log.Clear();
  DoubleClick(p, 5, 5);
  EXPECT_EQ(p->Count(WM_LBUTTONDOWN), 2);
  EXPECT_FALSE(p->Saw(WM_LBUTTONDBLCLK));
}

TEST_F(WindowsInput, CaptureKeepsTheMouseFromPressToReleaseEvenOutside) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 100, 100, 50, 50, "p");
  TProbe* q = NewProbe(f, 0, 0, 50, 50, "q");
  PressButton(p, 10, 10);
  EXPECT_EQ(GetCapture(), p->getHandle());
  Log.Clear();
  // q lies at the form's origin and p at (100,100), so the point (5,5) is 5 - 100 = -95 for p on
  // both axes.
  MoveMouse(q, 5, 5, TShiftState(ssLeft));  // over another window, 95 pixels left of and above p
  EXPECT_EQ(Log.Joined(), "p.MouseMove(Left,-95,-95)");
  ReleaseButton(q, 5, 5);
  EXPECT_EQ(GetCapture(), HWND(0));
  Log.Clear();
  // With the capture released, the same area belongs to q again.
  MoveMouse(q, 6, 6);
  EXPECT_EQ(Log.Joined(), "q.MouseMove(,6,6)");
}

TEST_F(WindowsInput, CaptureTakenByAnotherWindowEndsThePressQuietly) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 100, 100, 50, 50, "p");
  TProbe* q = NewProbe(f, 0, 0, 50, 50, "q");
  PressButton(p, 10, 10);
  // Taking the capture away must also clear p's pressed state, or p would go on waiting for a
  // release that now reaches q.
  SetCapture(q->getHandle());
  EXPECT_TRUE(p->Saw(WM_CAPTURECHANGED));
  EXPECT_FALSE(p->getControlState().contains(csLButtonDown));
  Log.Clear();
  ReleaseButton(p, 10, 10);  // the release goes to the new owner, in its coordinates
  // The point (10,10) of p is (110,110) in the form and therefore in q. No Click is logged for
  // either: p lost its press and q never had one.
  EXPECT_EQ(Log.Joined(), "q.MouseUp(0,110,110)");
  EXPECT_FALSE(p->getMouseCapture());
}

TEST_F(WindowsInput, ControlsDestroyedInTheirOwnHandlersAreNotTouchedAgain) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 50, 50);
  HWND h = p->getHandle();
  p->OnMouseDown = [p](TObject*, TMouseButton, TShiftState, Integer, Integer) { delete p; };
  // Click still sends the release after the press handler has deleted the probe, so both the
  // dispatch code and the helper must cope with a window that is gone. The capture taken by the
  // press must go with it.
  Click(p, 5, 5);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(GetCapture(), HWND(0));

  TProbe* k = NewProbe(f, 0, 0, 50, 50);
  k->SetFocus();
  k->OnKeyDown = [k](TObject*, Word&, TShiftState) { delete k; };
  PressKey('X');  // the character and the key-up find no window
  EXPECT_EQ(GetFocus(), HWND(0));

  TProbe* d = NewProbe(f, 0, 0, 50, 50);
  d->OnDblClick = [d](TObject*) { delete d; };
  // The first click passes normally; the probe dies in OnDblClick, which runs ahead of the second
  // MouseDown, so the rest of that press must be skipped.
  DoubleClick(d, 3, 3);
  // Zero shows that all three deleted probes also left their parent's list.
  EXPECT_EQ(f->getControlCount(), 0);
}

TEST_F(WindowsInput, WheelDeltaArrivesInTwelfthsOfANotchAndAnUnhandledTurnGoesUp) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 50, 50);
  Integer formDelta = 0;
  f->OnMouseWheel = [&](TObject*, TShiftState, Integer Delta, TPoint, bool& Handled) {
    formDelta = Delta;
    Handled = true;
  };
  Log.Clear();
  // Two notches of 120 towards the user. The probe logs the turn but does not handle it, so the
  // form receives the same delta, undivided.
  TurnWheel(p, 5, 5, -240);
  EXPECT_EQ(Log.Joined(), "p.Wheel(-240)");
  EXPECT_EQ(formDelta, -240);
  p->OnMouseWheel = [](TObject*, TShiftState, Integer, TPoint, bool& Handled) { Handled = true; };
  // Cleared so that a zero after the next turn proves that it stopped at the probe.
  formDelta = 0;
  TurnWheel(p, 5, 5, 120);
  EXPECT_EQ(formDelta, 0);
}

TEST_F(WindowsInput, CursorsFollowTheControlAndTheScreenAndUnknownIdsFallBack) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 50, 50);
  p->setCursor(crIBeam);
  MoveMouse(p, 5, 5);
  EXPECT_EQ(StandardCursorOf(GetCursor()), crIBeam);
  // A screen cursor other than crDefault overrides the control's own.
  Screen->setCursor(crHourGlass);
  MoveMouse(p, 6, 6);
  EXPECT_EQ(StandardCursorOf(GetCursor()), crHourGlass);
  Screen->setCursor(crDefault);
  // No mouse move comes before this check: resetting the screen cursor must bring the control's
  // cursor back by itself.
  EXPECT_EQ(StandardCursorOf(GetCursor()), crIBeam);

  const TCursor crMine = 7;
  HCURSOR mine = CreateCursor(TCursorImage::FromPattern({"#.", ".#"}, 0, 0));
  Screen->setCursors(crMine, mine);
  p->setCursor(crMine);
  MoveMouse(p, 7, 7);
  EXPECT_EQ(GetCursor(), mine);
  // Looking up an unregistered id gives the handle of the default entry instead of a null one.
  EXPECT_EQ(Screen->getCursors(1234), Screen->getCursors(crDefault));
  EXPECT_EQ(StandardCursorOf(Screen->getCursors(-99)), crArrow);
  p->setCursor(1234);  // an id nobody registered shows the default cursor
  MoveMouse(p, 8, 8);
  EXPECT_EQ(StandardCursorOf(GetCursor()), crArrow);
  DestroyCursor(mine);
}

TEST_F(WindowsInput, ARightClickOpensTheAssignedPopupMenu) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 50, 50);
  auto* menu = new TPopupMenu(f);
  auto* item = new TMenuItem(menu);
  item->setCaption(u"&Go");
  item->setTag(5);
  int clicks = 0;
  // Counts a click only if the sender is the item itself, not the menu.
  item->OnClick = [&](TObject* Sender) { clicks += Sender == item; };
  menu->getItems()->Add(item);
  p->setPopupMenu(menu);
  // The choice must be set before the click, since the menu opens and is answered while the click
  // is being handled.
  headless::HeadlessMenus()->ChooseNextByTag(5);
  Click(p, 20, 30, mbRight);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(menu->getPopupComponent(), p);
  // The menu service is new for each test, so its record holds this one popup alone.
  ASSERT_EQ(headless::HeadlessMenus()->getShown().size(), 1u);
  TPoint screen = p->ClientToScreen({20, 30});
  EXPECT_EQ(headless::HeadlessMenus()->getShown()[0].X, screen.X);
  // Deleting a menu that is still assigned must clear the probe's reference, or a later right
  // click would use a dead object.
  delete menu;
  EXPECT_EQ(p->getPopupMenu(), nullptr);
}

}  // namespace
}  // namespace tk::testing
