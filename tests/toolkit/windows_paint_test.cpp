// Invalidation, painting (own, foreign and windowless), scrolling a band, caret and scroll bars.
#include "toolkit/support/WindowProbe.h"

#include "toolkit/headless/HeadlessWindows.h"

namespace tk::testing {
namespace {

class WindowsPaint : public WindowsTest {};

// Two separate parts are invalidated and painted in one go. The bounds are the smallest rectangle
// round both: left min(10, 30) = 10, top min(10, 5) = 5, right max(20, 40) = 40, bottom max(20,
// 15) = 20.
TEST_F(WindowsPaint, InvalidPartsArePaintedOnceWithTheirBounds) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 100, 80);
  Application->ProcessMessages();
  // The first paint ran in the probe's starting colour, which the last check finds as clRed. Its
  // records are dropped so that the counts below start at zero.
  p->Messages.clear();
  p->ClipRects.clear();
  p->PaintColor = clBlue;
  TRect a = Rect(10, 10, 20, 20), b = Rect(30, 5, 40, 15);
  InvalidateRect(p->getHandle(), &a, false);
  InvalidateRect(p->getHandle(), &b, false);
  TRect bounds;
  ASSERT_TRUE(GetUpdateRect(p->getHandle(), &bounds, false));
  EXPECT_EQ(bounds, Rect(10, 5, 40, 20));
  EXPECT_FALSE(p->Saw(WM_PAINT));  // painting waits for the loop
  Application->ProcessMessages();
  EXPECT_EQ(p->Count(WM_PAINT), 1);
  EXPECT_FALSE(p->Saw(WM_ERASEBKGND));
  EXPECT_FALSE(GetUpdateRect(p->getHandle(), nullptr, false));
  // The painter learns how little it has to compose.
  ASSERT_EQ(p->ClipRects.size(), 1u);
  EXPECT_EQ(p->ClipRects[0], bounds);
  // Only the invalid parts were drawn: a point between them kept its colour.
  TWindow* w = FindWindowObject(p->getHandle());
  // (15, 15) lies in a. (25, 15) lies inside the bounds but right of a and left of b, so a paint
  // clipped merely to the bounds would turn it blue.
  EXPECT_EQ(w->getBackBuffer()->GetPixel(15, 15), clBlue);
  EXPECT_EQ(w->getBackBuffer()->GetPixel(25, 15), clRed);
}

TEST_F(WindowsPaint, ValidateAndUpdateAndErase) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 100, 80);
  Application->ProcessMessages();
  p->Messages.clear();
  p->Invalidate();
  ValidateRect(p->getHandle(), nullptr);
  Application->ProcessMessages();
  EXPECT_FALSE(p->Saw(WM_PAINT));
  InvalidateRect(p->getHandle(), nullptr, true);
  // The true above asked for erasing, hence one WM_ERASEBKGND. The earlier request was validated
  // before the loop ran and adds nothing to either count.
  p->Update();  // at once
  EXPECT_EQ(p->Count(WM_PAINT), 1);
  EXPECT_EQ(p->Count(WM_ERASEBKGND), 1);
}

TEST_F(WindowsPaint, APaintMessageCanCarryAForeignDevice) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 30, 20);
  p->PaintColor = clBlue;
  TBitmap bitmap(30, 20);
  // The device travels in the WPARAM, and the probe draws on it. (29, 19) is the last pixel of the
  // 30 by 20 bitmap, so the fill has to reach the far corner.
  p->Perform(WM_PAINT, WPARAM(bitmap.getCanvas()->getHandle()));
  EXPECT_EQ(bitmap.getCanvas()->getHandle()->GetPixel(29, 19), clBlue);
}

// Counts its paints and fills far more than its own bounds, so that a missing clip would show as
// lime pixels on the parent.
class TSquare : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  Integer Painted = 0;

 protected:
  void Paint() override {
    ++Painted;
    getCanvas()->getBrush()->setColor(clLime);
    getCanvas()->FillRect(Rect(0, 0, 1000, 1000));  // clipped to the control
  }
};

TEST_F(WindowsPaint, WindowlessControlsPaintOnTheirParentAtTheirPlace) {
  TForm* f = NewForm();
  TProbe* host = NewProbe(f, 0, 0, 100, 100);
  auto* sq = new TSquare(host);
  // Right and bottom are exclusive: the square covers x 20..29 and y 30..39. Its neighbours at x =
  // 19 and x = 30 therefore keep the host's red.
  sq->SetBounds(20, 30, 10, 10);
  sq->setParent(host);
  Application->ProcessMessages();
  EXPECT_GE(sq->Painted, 1);
  TDrawingDevice* fb = FindWindowObject(host->getHandle())->getBackBuffer();
  EXPECT_EQ(fb->GetPixel(20, 30), clLime);
  EXPECT_EQ(fb->GetPixel(29, 39), clLime);
  EXPECT_EQ(fb->GetPixel(30, 39), clRed);
  EXPECT_EQ(fb->GetPixel(19, 30), clRed);
  // Clicks on it reach it in its own coordinates.
  int x = -1;
  // The click at (3, 4) falls on (23, 34) of the host, so an untranslated position would give 23.
  sq->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer X, Integer) { x = X; };
  headless::Click(sq, 3, 4);
  EXPECT_EQ(x, 3);
}

TEST_F(WindowsPaint, ScrollingABandInvalidatesOnlyWhatItUncovers) {
  TForm* f = NewForm();
  TProbe* p = NewProbe(f, 0, 0, 100, 100);
  Application->ProcessMessages();
  TWindow* w = FindWindowObject(p->getHandle());
  TDrawingDevice* fb = w->getBackBuffer();
  for (Integer y = 0; y < 100; ++y) fb->SetPixel(50, y, TColor(y));
  // The band from 20 to 80 moves up by 10: rows 20..69 get rows 30..79, 70..79 are uncovered.
  TRect band = Rect(0, 20, 100, 80), uncovered;
  // Scroll area and clip are the same band, so what leaves it at the top is dropped. The area
  // check rules out an update region with the right bounds but holes in it.
  ScrollWindowEx(p->getHandle(), 0, -10, &band, &band, &uncovered, SW_INVALIDATE);
  EXPECT_EQ(uncovered, Rect(0, 70, 100, 80));
  EXPECT_EQ(w->getUpdateRegion().Bounds(), Rect(0, 70, 100, 80));
  EXPECT_EQ(w->getUpdateRegion().Area(), 100 * 10);
  EXPECT_EQ(fb->GetPixel(50, 20), TColor(30));
  EXPECT_EQ(fb->GetPixel(50, 69), TColor(79));
  EXPECT_EQ(fb->GetPixel(50, 19), TColor(19));  // outside the band: untouched
  EXPECT_EQ(fb->GetPixel(50, 80), TColor(80));
  // An invalid part inside the band moves with its pixels.
  ValidateRect(p->getHandle(), nullptr);
  TRect stale = Rect(0, 40, 10, 50);
  InvalidateRect(p->getHandle(), &stale, false);
  // Flags of 0 leave the uncovered rows 20..24 out of the update region, so its bounds are the
  // stale part alone, moved by 5. The strip from the first scroll had to be validated before, or
  // it would widen them.
  ScrollWindowEx(p->getHandle(), 0, 5, &band, &band, nullptr, 0);
  EXPECT_EQ(w->getUpdateRegion().Bounds(), Rect(0, 45, 10, 55));
}

TEST_F(WindowsPaint, CaretIsOneOwnedWindowAtATimeWithNestedHiding) {
  TForm* f = NewForm();
  TProbe* a = NewProbe(f, 0, 0, 50, 50, "a");
  TProbe* b = NewProbe(f, 60, 0, 50, 50, "b");
  ASSERT_TRUE(CreateCaret(a->getHandle(), 0, 2, 14));
  EXPECT_FALSE(CaretState().Visible());  // made hidden
  ShowCaret(a->getHandle());
  SetCaretPos(7, 8);
  EXPECT_TRUE(CaretState().Visible());
  // Hiding counts: two hides need two shows, so the caret is still hidden after the first
  // ShowCaret(0). A handle of 0 stands for whichever window owns the caret.
  HideCaret(0);
  HideCaret(0);
  ShowCaret(0);
  EXPECT_FALSE(CaretState().Visible());
  ShowCaret(0);
  EXPECT_TRUE(CaretState().Visible());
  EXPECT_FALSE(ShowCaret(b->getHandle()));  // not the owner
  EXPECT_EQ(CaretState().Pos, (TPoint{7, 8}));
  CreateCaret(b->getHandle(), 0, 0, 10);  // takes it over
  EXPECT_EQ(CaretState().Owner, b->getHandle());
  EXPECT_EQ(CaretState().Width, 1);
  delete b;  // the owner's window goes, and the caret with it
  EXPECT_FALSE(CaretState().Exists);
}

TEST_F(WindowsPaint, ScrollBarsShowWhileTheRangeExceedsThePageAndNarrowTheClient) {
  TForm* f = NewForm();
  auto* p = new TProbe(f, &Log);
  p->SetBounds(0, 0, 200, 100);
  p->setParent(f);
  HWND h = p->getHandle();
  const Integer bar = SystemSettings().VScrollWidth;
  EXPECT_EQ(p->getClientWidth(), 200);
  p->Messages.clear();
  TScrollInfo si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 499;
  si.nPage = 100;
  si.nPos = 1000;  // clamped to the last page
  // The highest position is nMax - nPage + 1 = 499 - 100 + 1 = 400, where the last page ends
  // exactly at 499; the 1000 asked for is cut to that.
  EXPECT_EQ(SetScrollInfo(h, SB_VERT, si), 400);
  EXPECT_TRUE(IsScrollBarVisible(h, SB_VERT));
  EXPECT_EQ(p->getClientWidth(), 200 - bar);
  EXPECT_TRUE(p->Saw(WM_SIZE));
  si.fMask = SIF_PAGE;
  // The range 0..499 holds 500 units, so a page of 500 leaves 499 - 500 + 1 = 0 as the sole
  // position, and the old 400 falls back to it.
  si.nPage = 500;  // everything fits: the bar goes, the client widens again
  SetScrollInfo(h, SB_VERT, si);
  EXPECT_FALSE(IsScrollBarVisible(h, SB_VERT));
  EXPECT_EQ(p->getClientWidth(), 200);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);
  si.fMask = SIF_PAGE | SIF_DISABLENOSCROLL;
  SetScrollInfo(h, SB_VERT, si);
  EXPECT_TRUE(IsScrollBarVisible(h, SB_VERT));  // shown, disabled
  SetScrollPos(h, SB_VERT, 0);  // a position alone keeps it so
  EXPECT_TRUE(IsScrollBarVisible(h, SB_VERT));
  // A drag of the thumb sends the 16-bit position and keeps the track position.
  si.fMask = SIF_ALL;
  // A range up to 70000 goes beyond the message's 16-bit position, which is why the track position
  // is also read through GetScrollInfo. 300 fits both and differs from the nPos of 1000 set here.
  si.nMax = 70000;
  si.nPage = 10;
  SetScrollInfo(h, SB_VERT, si);
  p->Messages.clear();
  ScrollBarInput(h, SB_VERT, SB_THUMBTRACK, 300);
  ASSERT_TRUE(p->Saw(WM_VSCROLL));
  EXPECT_EQ(LoWord(p->Messages.back().WParam), SB_THUMBTRACK);
  EXPECT_EQ(HiWord(p->Messages.back().WParam), 300);
  TScrollInfo track;
  track.fMask = SIF_TRACKPOS;
  GetScrollInfo(h, SB_VERT, track);
  EXPECT_EQ(track.nTrackPos, 300);
}

// Turns its two fields into style bits when a window is created, so a change to Bars or Edge shows
// after RecreateWnd, not before. The inherited CreateParams runs first and the bits are added to
// its choice.
class TBordered : public TProbe {
 public:
  using TProbe::TProbe;
  TScrollStyle Bars = ssBoth;
  bool Edge = true;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TProbe::CreateParams(Params);
    if (Bars == ssVertical || Bars == ssBoth) Params.Style |= WS_VSCROLL;
    if (Bars == ssHorizontal || Bars == ssBoth) Params.Style |= WS_HSCROLL;
    if (Edge) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
};

TEST_F(WindowsPaint, CreateParamsStylesShapeTheClientAreaAndRecreatingAppliesNewOnes) {
  TForm* f = NewForm();
  auto* p = new TBordered(f, &Log);
  p->SetBounds(0, 0, 200, 100);
  p->setParent(f);
  const TSystemSettings& s = SystemSettings();
  EXPECT_EQ(p->getClientWidth(), 200 - 2 * s.EdgeWidth - s.VScrollWidth);
  EXPECT_EQ(p->getClientHeight(), 100 - 2 * s.EdgeWidth - s.HScrollHeight);
  p->SetFocus();
  HWND before = p->getHandle();
  p->Bars = ssNone;
  p->Edge = false;
  p->RecreateWnd();
  EXPECT_NE(p->getHandle(), before);
  EXPECT_FALSE(IsWindow(before));
  EXPECT_EQ(p->getClientWidth(), 200 - 2 * s.BorderWidth);
  EXPECT_TRUE(p->Focused());  // the focus came back to the new window
}

}  // namespace
}  // namespace tk::testing
