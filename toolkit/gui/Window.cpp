/*
 * Keeps windows in a process-wide table keyed by handle and turns raw input into messages for
 * them. A call by handle looks up its TWindow, changes it and reports the change through
 * SendMessage, which runs the control's procedure or DefWindowProc. Handlers may call back in and
 * destroy windows, so handles are often looked up again after a message, and destroyed objects are
 * kept until the outermost delivery ends. Drawing passes through a view device and the window's
 * surface to a back buffer, and the drawn area is presented to the peer. Invalid areas collect
 * until BeginPaint takes them over.
 */
#include "toolkit/gui/Window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

#include "toolkit/gui/Caret.h"
#include "toolkit/gui/Cursors.h"
#include "toolkit/gui/GraphicsBackend.h"
#include "toolkit/gui/KeyCodes.h"
#include "toolkit/gui/SystemSettings.h"
#include "toolkit/gui/ViewDevice.h"
#include "toolkit/rtl/Clock.h"

namespace tk {

// Defined with the controls: runs a control's window procedure for a message the window
// system delivers (errors go to the application).
void DeliverToControl(TWinControl* Control, TMessage& Message);

namespace {

// The button press that a second press may complete to a double click. MouseInput compares window,
// message, time and place; Valid turns false once a double click has used the press up or its
// window is destroyed.
struct DoubleClickCandidate {
  bool Valid = false;
  HWND Window = 0;
  Cardinal Msg = 0;
  Cardinal Time = 0;
  TPoint Screen;
};

struct WindowManager {
  std::map<HWND, std::unique_ptr<TWindow>> windows;
  // Windows destroyed while a message was being delivered live on until the outermost
  // delivery returns, so that no code on the way back touches freed memory.
  std::vector<std::unique_ptr<TWindow>> graveyard;
  // The number of DeliveryScope objects alive; at 0 no delivery or destruction is in progress.
  Integer depth = 0;
  // Handles count up in creation order and 0 means no window. The ordered map therefore lists the
  // oldest window first, which WindowFromPoint relies on.
  HWND nextHandle = 0x100;
  HWND focus = 0;
  HWND capture = 0;
  HWND mouseWindow = 0;
  TPoint mouseScreen;
  DoubleClickCandidate click;
  std::array<bool, 256> keyDown{};
  std::array<bool, 256> keyToggled{};
};

// Lives as long as the process: a control held by another static object may destroy its
// window after statics of this unit are gone.
WindowManager& wm() {
  static WindowManager& m = *new WindowManager;
  return m;
}

// Marks a delivery or destruction in progress. A WM_CLOSE that reaches DefWindowProc nests three
// deep: its SendMessage, DestroyWindow, and the SendMessage for WM_DESTROY. The window object is
// freed when the first of them ends and the count is back at 0.
struct DeliveryScope {
  DeliveryScope() { ++wm().depth; }
  ~DeliveryScope() {
    if (--wm().depth == 0) wm().graveyard.clear();
  }
};

// Null stands for the whole client area; a given rectangle is trimmed to it, so callers may pass
// coordinates beyond the window.
TRect clientIntersect(const TWindow& w, const TRect* R) {
  TRect client = w.ClientRect();
  if (R == nullptr) return client;
  TRect r;
  IntersectRect(r, client, NormalizeRect(*R));
  return r;
}

}  // namespace

// --- TUpdateRegion ---------------------------------------------------------------------------

TRect TUpdateRegion::Bounds() const {
  TRect box;
  for (const TRect& r : fRects) UnionRect(box, box, r);
  return box;
}

// The plain sum is right because Add keeps the rectangles disjoint; an overlap would count twice.
Int64 TUpdateRegion::Area() const {
  Int64 a = 0;
  for (const TRect& r : fRects) a += r.Width() * r.Height();
  return a;
}

bool TUpdateRegion::Contains(TPoint P) const {
  return std::any_of(fRects.begin(), fRects.end(), [&](const TRect& r) { return r.Contains(P); });
}

// Stores the part of R that is not held yet: with 0..10 held, adding 5..15 of the same height
// stores 10..15.
void TUpdateRegion::Add(const TRect& R) {
  if (R.IsEmpty()) return;
  TRegion fresh(R);
  for (const TRect& r : fRects) fresh.Exclude(r);
  fRects.insert(fRects.end(), fresh.Rects().begin(), fresh.Rects().end());
}

// Each held rectangle may break into up to four pieces. They lie within the old one, so the list
// stays disjoint.
void TUpdateRegion::Subtract(const TRect& R) {
  if (R.IsEmpty()) return;
  std::vector<TRect> kept;
  for (const TRect& r : fRects) {
    TRegion part(r);
    part.Exclude(R);
    kept.insert(kept.end(), part.Rects().begin(), part.Rects().end());
  }
  fRects = std::move(kept);
}

void TUpdateRegion::Intersect(const TRect& R) {
  std::vector<TRect> kept;
  for (const TRect& r : fRects) {
    TRect c;
    if (IntersectRect(c, r, R)) kept.push_back(c);
  }
  fRects = std::move(kept);
}

void TUpdateRegion::Offset(Integer DX, Integer DY) {
  for (TRect& r : fRects) OffsetRect(r, DX, DY);
}

// --- TWindowSurface ---------------------------------------------------------------------------

// Forwards to the window's current back buffer and tells the window what was drawn.
class TWindowSurface : public TDrawingDevice {
 public:
  explicit TWindowSurface(TWindow& W) : fWindow(W) {}
  TDeviceCaps GetCaps() const override { return buffer().GetCaps(); }
  TFontEngine& GetFontEngine() override { return buffer().GetFontEngine(); }
  void SetClip(const TRegion* Clip) override { buffer().SetClip(Clip); }
  void FillRect(const TRect& R, const TFill& Fill, TRop2 Rop) override {
    buffer().FillRect(R, Fill, Rop);
    fWindow.drawn(R);
  }
  void DrawStroke(const TStroke& S, TColor Rgb, TRop2 Rop) override {
    buffer().DrawStroke(S, Rgb, Rop);
    TRect r = NormalizeRect(Rect(S.From.X, S.From.Y, S.To.X, S.To.Y));
    // A stroke covers pixels on both sides of its line. One of width 3 from (10,10) to (20,10) is
    // reported as (6,6,24,14).
    InflateRect(r, S.Width + 1, S.Width + 1);
    fWindow.drawn(r);
  }
  void DrawGlyphs(const TRealizedFont& Font, TPoint Baseline, const Char* Text, const Integer* Advances,
                  Integer Count, TColor Rgb) override {
    buffer().DrawGlyphs(Font, Baseline, Text, Advances, Count, Rgb);
    // The extent of the text is not measured here, so the whole client area is reported.
    fWindow.drawn(fWindow.ClientRect());
  }
  TRasterImage ReadPixels(const TRect& R) const override { return buffer().ReadPixels(R); }
  void DrawPixels(TPoint Dest, const TRasterImage& Src, const TRect& SrcRect, TRop2 Rop,
                  TColor TransparentRgb) override {
    buffer().DrawPixels(Dest, Src, SrcRect, Rop, TransparentRgb);
    fWindow.drawn(Bounds(Dest.X, Dest.Y, Integer(SrcRect.Width()), Integer(SrcRect.Height())));
  }
  void CopyFrom(TPoint Dest, TDrawingDevice& Src, const TRect& SrcRect, TRop2 Rop,
                TColor TransparentRgb) override {
    buffer().CopyFrom(Dest, Src, SrcRect, Rop, TransparentRgb);
    fWindow.drawn(Bounds(Dest.X, Dest.Y, Integer(SrcRect.Width()), Integer(SrcRect.Height())));
  }
  TColor GetPixel(Integer X, Integer Y) const override { return buffer().GetPixel(X, Y); }
  void SetPixel(Integer X, Integer Y, TColor Rgb) override {
    buffer().SetPixel(X, Y, Rgb);
    fWindow.drawn(Rect(X, Y, X + 1, Y + 1));
  }
  void Flush() override { buffer().Flush(); }

 private:
  // Looked up on each call because ensureBackBuffer may replace the buffer. It has to exist by
  // then: BeginPaint, GetDC and Scroll create it before they use the surface.
  TDrawingDevice& buffer() const { return *fWindow.getBackBuffer(); }
  TWindow& fWindow;
};

// --- TWindow ---------------------------------------------------------------------------------

TWindow::TWindow(HWND Handle, const TCreateParams& Params, TWinControl* Control)
    : fHandle(Handle),
      fControl(Control),
      fStyle(Params.Style),
      fExStyle(Params.ExStyle),
      fClassStyle(Params.WindowClassStyle),
      fCaption(Params.Caption),
      fBounds(Bounds(Params.X, Params.Y, std::max(0, Params.Width), std::max(0, Params.Height))),
      fVisible((Params.Style & WS_VISIBLE) != 0),
      fEnabled((Params.Style & WS_DISABLED) == 0) {
  // Both bar flags are set before ClientRect is asked, since it takes off the thickness of a
  // visible bar.
  fVBar.Visible = (fStyle & WS_VSCROLL) != 0;
  fHBar.Visible = (fStyle & WS_HSCROLL) != 0;
  fLastClient = ClientRect();
}

TWindow::~TWindow() = default;

// Made on first use and then kept. View devices hold a reference to the surface, which stays the
// same while the back buffer behind it is exchanged.
TDrawingDevice* TWindow::getSurface() {
  if (!fSurface) fSurface = std::make_unique<TWindowSurface>(*this);
  return fSurface.get();
}

// Reads what has been drawn so far; a pending invalid area is not painted first.
TRasterImage TWindow::Snapshot() {
  ensureBackBuffer();
  TRect c = ClientRect();
  return fBackBuffer->ReadPixels(c);
}

// Presents the part of a drawn area that lies in the client area. Without a peer the pixels just
// stay in the back buffer.
void TWindow::drawn(const TRect& Area) {
  TRect r;
  if (fPeer && IntersectRect(r, Area, ClientRect())) fPeer->Present(r);
}

void TWindow::CreatePeer() { fPeer = WindowSystem().CreatePeer(*this); }

// The newest child goes to the end of the list, and deepestAt searches from there. Detaching first
// keeps a window from standing in two lists.
void TWindow::AttachTo(TWindow* Parent) {
  Detach();
  fParent = Parent;
  if (Parent != nullptr) Parent->fChildren.push_back(this);
}

void TWindow::Detach() {
  if (fParent == nullptr) return;
  auto& c = fParent->fChildren;
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
  fParent = nullptr;
}

// The peer is told before it is deleted. Clearing fDevices ends every device that BeginPaint or
// GetDC handed out and that is still open. What remains is a shell without a control, which
// FindWindowObject no longer returns.
void TWindow::MarkDestroyed() {
  if (fPeer) fPeer->Destroying();
  fPeer.reset();
  fDevices.clear();
  fControl = nullptr;
  fDestroyed = true;
}

void TWindow::setCaption(const UnicodeString& Value) {
  fCaption = Value;
  if (fPeer) fPeer->CaptionChanged();
}

Integer TWindow::FrameWidth() const {
  if (fParent == nullptr) return 0;  // a top-level window's frame is the desktop's
  const TSystemSettings& s = SystemSettings();
  Integer f = 0;
  if (fStyle & WS_BORDER) f += s.BorderWidth;
  if (fExStyle & WS_EX_CLIENTEDGE) f += s.EdgeWidth;
  return f;
}

// Takes the frame off both sides and a visible bar off one: a width of 200 with a frame of 3 and a
// bar of 16 leaves 178. A window smaller than its frame and bars gets 0, not a negative size.
TRect TWindow::ClientRect() const {
  const TSystemSettings& s = SystemSettings();
  Int64 w = fBounds.Width() - 2 * Int64(FrameWidth()) - (fVBar.Visible ? s.VScrollWidth : 0);
  Int64 h = fBounds.Height() - 2 * Int64(FrameWidth()) - (fHBar.Visible ? s.HScrollHeight : 0);
  return Rect(0, 0, ClampToInteger(std::max<Int64>(0, w)), ClampToInteger(std::max<Int64>(0, h)));
}

// Adds up the offsets and frames of the whole parent chain. If the parent's client area starts at
// (100,100), a child at (10,20) with a frame of 3 has its own at (113,123).
TPoint TWindow::ClientOrigin() const {
  TPoint base = fParent != nullptr ? fParent->ClientOrigin() : TPoint{};
  return {ClampToInteger(Int64(base.X) + fBounds.Left + FrameWidth()),
          ClampToInteger(Int64(base.Y) + fBounds.Top + FrameWidth())};
}

// A window's own flag is not enough, since a hidden ancestor hides it too.
bool TWindow::isShowing() const {
  for (const TWindow* w = this; w != nullptr; w = w->fParent) {
    if (!w->fVisible || w->fDestroyed) return false;
  }
  return true;
}

void TWindow::SetVisible(bool Value) {
  if (fVisible == Value) return;
  fVisible = Value;
  // Invalidated before WM_SHOWWINDOW goes out, so its handler already finds the whole client area
  // pending.
  if (Value) Invalidate(nullptr, true);
  if (fPeer) fPeer->VisibleChanged();
  HWND h = fHandle;
  SendMessage(h, WM_SHOWWINDOW, Value ? 1 : 0, 0);
}

void TWindow::SetEnabled(bool Value) {
  if (fEnabled == Value) return;
  fEnabled = Value;
  if (fPeer) fPeer->EnabledChanged();
  SendMessage(fHandle, WM_ENABLE, Value ? 1 : 0, 0);
}

// Keeps a buffer of the right size; otherwise makes a new one and copies the common top left part,
// so that pixels which are not invalidated survive a resize. The size is at least 1 by 1, so a
// window with an empty client area can still hand out a device.
void TWindow::ensureBackBuffer() {
  TRect c = ClientRect();
  Integer w = std::max<Integer>(1, Integer(c.Width()));
  Integer h = std::max<Integer>(1, Integer(c.Height()));
  if (fBackBuffer) {
    TDeviceCaps caps = fBackBuffer->GetCaps();
    if (caps.Width == w && caps.Height == h) return;
  }
  auto fresh = GraphicsBackend().CreateBitmapDevice(w, h);
  if (fBackBuffer) {
    // The owner's clip was set on the old buffer, not on the new one. Forgetting the owner makes
    // the next drawing through a view set its clip again.
    if (fSurface) TViewDevice::ForgetClipOwner(*fSurface);
    fBackBuffer->SetClip(nullptr);
    TDeviceCaps old = fBackBuffer->GetCaps();
    fresh->CopyFrom({0, 0}, *fBackBuffer, Rect(0, 0, std::min(old.Width, w), std::min(old.Height, h)),
                    Rop2Copy, -1);
  }
  fBackBuffer = std::move(fresh);
}

void TWindow::SetBounds(const TRect& R) {
  TRect r = NormalizeRect(R);
  if (r == fBounds) return;
  // Taken before fBounds changes, because clientChanged needs the old size to find the strips that
  // were added.
  TRect oldClient = ClientRect();
  bool moved = r.Left != fBounds.Left || r.Top != fBounds.Top;
  fBounds = r;
  if (fPeer) fPeer->GeometryChanged();
  HWND h = fHandle;
  if (moved) {
    SendMessage(h, WM_MOVE, 0, MakeLParam(r.Left, r.Top));
    if (fDestroyed) return;
  }
  clientChanged(oldClient);
}

// The bar flags have already changed when this runs, so ClientRect gives the new size and the one
// before has to come from fLastClient.
void TWindow::ScrollBarsChanged() {
  if (fPeer) {
    fPeer->ScrollBarsChanged();
    fPeer->GeometryChanged();
  }
  // The bars' thickness came or went.
  clientChanged(fLastClient);
}

// Does nothing when the size is the same, so a plain move sends no WM_SIZE. The stored size, the
// update area and the back buffer are brought up to date before WM_SIZE goes out, since its
// handler may draw, resize or switch a scroll bar again.
void TWindow::clientChanged(TRect OldClient) {
  TRect client = ClientRect();
  if (client.Width() == OldClient.Width() && client.Height() == OldClient.Height()) return;
  fLastClient = client;
  fUpdate.Intersect(client);
  if (fBackBuffer) ensureBackBuffer();
  if (fClassStyle & (CS_HREDRAW | CS_VREDRAW)) {
    Invalidate(nullptr, true);
  } else {
    // Growing from 100 to 120 leaves the strip 100..120 to paint. Shrinking from 100 to 80 gives a
    // strip beyond the new edge, which Invalidate trims to nothing. The strips can share a corner,
    // which the update region stores once.
    TRect right = Rect(Integer(OldClient.Width()), 0, client.Right, client.Bottom);
    TRect below = Rect(0, Integer(OldClient.Height()), client.Right, client.Bottom);
    Invalidate(&right, true);
    Invalidate(&below, true);
  }
  SendMessage(fHandle, WM_SIZE, SIZE_RESTORED, MakeLParam(client.Right, client.Bottom));
}

void TWindow::Invalidate(const TRect* R, bool Erase) {
  TRect r = clientIntersect(*this, R);
  if (r.IsEmpty()) return;
  // The peer is asked for a paint when the area turns from empty to not empty; later calls join
  // the request that is already open.
  bool was = fUpdate.Empty();
  fUpdate.Add(r);
  // One call that asks for erasing is enough; the wish holds until BeginPaint takes it or the area
  // becomes empty through Validate.
  fErase = fErase || Erase;
  if (was && fPeer) fPeer->PaintRequested();
}

void TWindow::Validate(const TRect* R) {
  if (R == nullptr) {
    fUpdate.Clear();
    fErase = false;
    return;
  }
  fUpdate.Subtract(NormalizeRect(*R));
  if (fUpdate.Empty()) fErase = false;
}

// Paints at once instead of waiting for DispatchPendingPaints. A window that is not showing keeps
// its invalid area for later.
void TWindow::Update() {
  if (fUpdate.Empty() || !isShowing()) return;
  SendMessage(fHandle, WM_PAINT, 0, 0);
}

// Hands out a view limited to the invalid area and takes that area over from the window. The
// window owns the device until EndPaint.
HDC TWindow::BeginPaint(TPaintStruct& PS) {
  ensureBackBuffer();
  TRect client = ClientRect();
  TRegion clip = RegionOfRects(fUpdate.Rects());
  clip.Intersect(client);
  PS.rcPaint = clip.BoundingBox();
  PS.fErase = fErase;
  // Cleared before the erase message and the caller's drawing, so that an Invalidate made
  // meanwhile counts as new and asks the peer for another paint.
  fUpdate.Clear();
  fErase = false;
  TRect box = clip.BoundingBox();
  if (clip.Empty()) box = TRect{};
  fDevices.push_back(std::make_unique<TViewDevice>(*getSurface(), TPoint{0, 0},
                                                   TSize{Integer(client.Width()), Integer(client.Height())},
                                                   clip.Empty() ? TRegion() : clip));
  PS.hdc = fDevices.back().get();
  PS.rcPaint = box;
  if (PS.fErase) {
    HDC dc = PS.hdc;
    LRESULT erased = SendMessage(fHandle, WM_ERASEBKGND, WPARAM(dc), 0);
    if (fDestroyed) return nullptr;
    // A handler that returns 0 has not erased, so the caller still sees fErase set and must fill
    // the background itself.
    PS.fErase = erased == 0;
  }
  return PS.hdc;
}

// A device that this window does not hold, such as one already ended, is ignored. Otherwise the
// view goes first and then any clip left on the surface.
void TWindow::EndPaint(const TPaintStruct& PS) {
  auto it = std::find_if(fDevices.begin(), fDevices.end(), [&](auto& d) { return d.get() == PS.hdc; });
  if (it == fDevices.end()) return;
  fDevices.erase(it);
  TViewDevice::ReleaseTargetClip(*getSurface());
}

// Covers the whole client area and leaves the invalid area pending, unlike BeginPaint. The device
// lives until ReleaseDC.
HDC TWindow::GetDC() {
  ensureBackBuffer();
  TRect client = ClientRect();
  fDevices.push_back(std::make_unique<TViewDevice>(*getSurface(), TPoint{0, 0},
                                                   TSize{Integer(client.Width()), Integer(client.Height())},
                                                   TRegion(client)));
  return fDevices.back().get();
}

void TWindow::ReleaseDC(HDC DC) {
  auto it = std::find_if(fDevices.begin(), fDevices.end(), [&](auto& d) { return d.get() == DC; });
  if (it == fDevices.end()) return;
  fDevices.erase(it);
  TViewDevice::ReleaseTargetClip(*getSurface());
}

// Moves pixels, invalid marks and, on request, children within the area. For an area 100 high and
// DY = -10, dest is 0..90, the pixels come from 10..100, and 90..100 is uncovered. A move farther
// than the area leaves dest empty, so nothing is copied and the whole area is uncovered.
void TWindow::Scroll(Integer DX, Integer DY, const TRect* ScrollRect, const TRect* ClipRect, TRect* UpdateRect,
                     Cardinal Flags) {
  if (UpdateRect != nullptr) *UpdateRect = TRect{};
  TRect area = clientIntersect(*this, ScrollRect);
  if (ClipRect != nullptr) IntersectRect(area, area, NormalizeRect(*ClipRect));
  if (area.IsEmpty() || (DX == 0 && DY == 0)) return;
  ensureBackBuffer();
  // Pixels that stay inside the area after the move, and where they land.
  TRect dest = area;
  OffsetRect(dest, DX, DY);
  IntersectRect(dest, dest, area);
  if (!dest.IsEmpty()) {
    TRect src = dest;
    OffsetRect(src, -DX, -DY);
    // The pixels are written to the surface directly, so a clip left by a view would cut them off.
    TViewDevice::ReleaseTargetClip(*getSurface());
    // Read into an image of its own, since source and destination overlap when the move is shorter
    // than the area.
    TRasterImage pixels = fBackBuffer->ReadPixels(src);
    getSurface()->DrawPixels(dest.TopLeft(), pixels, pixels.Bounds(), Rop2Copy, -1);
  }
  // The invalid part moves with the pixels it belongs to.
  TUpdateRegion moved;
  for (const TRect& r : fUpdate.Rects()) {
    TRect part;
    if (!IntersectRect(part, r, area)) continue;
    OffsetRect(part, DX, DY);
    if (IntersectRect(part, part, dest)) moved.Add(part);
  }
  // The pixels that dest held are overwritten, so their marks go first; then the marks that
  // travelled are added. The other order would wipe them out again.
  fUpdate.Subtract(dest);
  for (const TRect& r : moved.Rects()) fUpdate.Add(r);
  // What the move uncovered.
  TRegion uncovered(area);
  if (!dest.IsEmpty()) uncovered.Exclude(dest);
  if (UpdateRect != nullptr) *UpdateRect = uncovered.BoundingBox();
  if (Flags & SW_SCROLLCHILDREN) {
    // A child that touches the area moves as a whole, so its full bounds are read again after the
    // test has cut them. They are set directly, without the WM_MOVE that SetBounds would send.
    for (TWindow* c : std::vector<TWindow*>(fChildren)) {
      TRect b = c->getBounds();
      if (!IntersectRect(b, b, area)) continue;
      b = c->getBounds();
      OffsetRect(b, DX, DY);
      c->fBounds = b;
      if (c->fPeer) c->fPeer->GeometryChanged();
    }
  }
  if (Flags & (SW_INVALIDATE | SW_ERASE)) {
    for (const TRect& r : uncovered.Rects()) Invalidate(&r, (Flags & SW_ERASE) != 0);
  }
}

void TWindow::setCursor(HCURSOR Value) {
  if (fCursor == Value) return;
  fCursor = Value;
  if (fPeer) fPeer->CursorChanged();
}

// --- By handle -------------------------------------------------------------------------------

HWND CreateWindowEx(const TCreateParams& Params, TWinControl* Control) {
  auto& m = wm();
  TWindow* parent = nullptr;
  if (Params.WndParent != 0) {
    parent = FindWindowObject(Params.WndParent);
    // Fails before a handle is used up or any message is sent.
    if (parent == nullptr) return 0;  // the parent is gone: no window
  }
  HWND h = m.nextHandle++;
  auto window = std::make_unique<TWindow>(h, Params, Control);
  TWindow* w = window.get();
  // Entered in the table before WM_CREATE, because SendMessage finds the window by its handle, as
  // do the calls its handler makes.
  m.windows.emplace(h, std::move(window));
  w->AttachTo(parent);
  w->CreatePeer();
  SendMessage(h, WM_CREATE, 0, 0);
  // The WM_CREATE handler may have destroyed the window, so w is not touched until the handle has
  // been checked.
  if (!IsWindow(h)) return 0;
  if (w->isVisible()) w->Invalidate(nullptr, true);
  return h;
}

// Children go first, then focus and capture are given up, and WM_DESTROY is sent while the handle
// still works. Handlers may destroy the same window, so it is looked up again before it leaves the
// table.
bool DestroyWindow(HWND Window) {
  auto& m = wm();
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return false;
  DeliveryScope scope;  // nothing is freed before this call returns
  // The list is copied because each destroyed child removes itself from it. The scope keeps the
  // child objects alive, so their handles can still be read; one that is already gone is not found
  // and is skipped.
  for (TWindow* c : std::vector<TWindow*>(w->getChildren())) DestroyWindow(c->getHandle());
  if (m.focus == Window) {
    SendMessage(Window, WM_KILLFOCUS, 0, 0);
    // Cleared only if the handler has not already given the focus to another window.
    if (m.focus == Window) m.focus = 0;
  }
  if (m.capture == Window) {
    // Cleared before the message, so a handler that calls ReleaseCapture finds nothing to release.
    m.capture = 0;
    SendMessage(Window, WM_CAPTURECHANGED, 0, 0);
  }
  SendMessage(Window, WM_DESTROY, 0, 0);
  CaretOwnerDestroyed(Window);
  if (m.mouseWindow == Window) m.mouseWindow = 0;
  if (m.click.Window == Window) m.click.Valid = false;
  auto it = m.windows.find(Window);
  if (it == m.windows.end()) return true;  // a handler destroyed it already
  it->second->MarkDestroyed();
  // Children still attached here were added while the messages ran. Detaching them keeps their
  // parent pointer from outliving this object.
  for (TWindow* c : std::vector<TWindow*>(it->second->getChildren())) c->Detach();
  it->second->Detach();
  m.graveyard.push_back(std::move(it->second));
  m.windows.erase(it);
  return true;
}

bool IsWindow(HWND Window) { return FindWindowObject(Window) != nullptr; }

// The lookup behind the calls by handle: 0, an unknown handle and a destroyed window all give
// null, which those calls turn into a failure result or no action.
TWindow* FindWindowObject(HWND Window) {
  if (Window == 0) return nullptr;
  auto& m = wm();
  auto it = m.windows.find(Window);
  return it == m.windows.end() || it->second->isDestroyed() ? nullptr : it->second.get();
}

TWinControl* FindControl(HWND Window) {
  TWindow* w = FindWindowObject(Window);
  return w != nullptr ? w->getControl() : nullptr;
}

std::vector<HWND> AllWindows() {
  std::vector<HWND> all;
  for (auto& [h, w] : wm().windows) all.push_back(h);
  return all;
}

// Runs the handler at once and returns its result, or 0 when there is no such window. The scope
// keeps the window object until the handler is back, even if it destroys the window.
LRESULT SendMessage(HWND Window, Cardinal Msg, WPARAM WParam, LPARAM LParam) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return 0;
  TMessage m = MakeMessage(Msg, WParam, LParam);
  DeliveryScope scope;
  if (TWinControl* c = w->getControl()) {
    DeliverToControl(c, m);
  } else {
    m.Result = DefWindowProc(Window, m);
  }
  return m.Result;
}

LRESULT DefWindowProc(HWND Window, TMessage& Message) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return 0;
  switch (Message.Msg) {
    case WM_PAINT: {
      TPaintStruct ps;
      // Nothing is drawn in between, but BeginPaint takes the invalid area away and lets the
      // background be erased, so the window does not stay pending.
      if (BeginPaint(Window, ps) != nullptr) EndPaint(Window, ps);
      return 0;
    }
    case WM_SETCURSOR: {
      // The parent is asked first, and a result other than 0 means that it chose the cursor. When
      // the parents use this default too, the question climbs to the top before the arrow is set.
      if (TWindow* p = w->isChild() ? w->getParent() : nullptr) {
        if (SendMessage(p->getHandle(), WM_SETCURSOR, Message.WParam, Message.LParam) != 0) return 1;
      }
      if (SmallInt(LoWord(std::uintptr_t(Message.LParam))) == HTCLIENT) {
        SetCursor(LoadStandardCursor(crArrow));
        return 1;
      }
      return 0;
    }
    case WM_RBUTTONUP: {
      // A right click asks for the context menu, at the release point on the screen.
      TPoint p = {GetXParam(Message.LParam), GetYParam(Message.LParam)};
      ClientToScreen(Window, p);
      return SendMessage(Window, WM_CONTEXTMENU, WPARAM(Window), MakeLParam(p.X, p.Y));
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // Climbs from parent to parent until a handler keeps the message; a top-level window ends it
      // with 0.
      if (w->isChild()) return SendMessage(w->getParent()->getHandle(), Message.Msg, Message.WParam, Message.LParam);
      return 0;
    case WM_SETTEXT: {
      const Char* text = reinterpret_cast<const Char*>(Message.LParam);
      w->setCaption(text != nullptr ? UnicodeString(text) : UnicodeString());
      return 1;
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(w->getCaption().size());
    case WM_GETTEXT: {
      Char* buffer = reinterpret_cast<Char*>(Message.LParam);
      std::size_t room = std::size_t(Message.WParam);
      if (buffer == nullptr || room == 0) return 0;
      // One place is kept for the terminator: a buffer of 5 and the caption "Window" give "Wind"
      // and a zero, and the result is 4.
      std::size_t n = std::min(room - 1, w->getCaption().size());
      std::copy_n(w->getCaption().data(), n, buffer);
      buffer[n] = 0;
      return LRESULT(n);
    }
    case WM_CLOSE:
      DestroyWindow(Window);
      return 0;
    default:
      return 0;
  }
}

bool MoveWindow(HWND Window, Integer X, Integer Y, Integer Width, Integer Height) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return false;
  w->SetBounds(Bounds(X, Y, std::max(0, Width), std::max(0, Height)));
  return true;
}

bool ShowWindow(HWND Window, bool Show) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return false;
  bool was = w->isVisible();
  w->SetVisible(Show);
  return was;
}

// The result tells whether the window was disabled before, not whether the call worked.
bool EnableWindow(HWND Window, bool Enable) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return false;
  bool wasDisabled = !w->isEnabled();
  w->SetEnabled(Enable);
  return wasDisabled;
}

bool IsWindowVisible(HWND Window) {
  TWindow* w = FindWindowObject(Window);
  return w != nullptr && w->isShowing();
}

bool IsWindowEnabled(HWND Window) {
  TWindow* w = FindWindowObject(Window);
  return w != nullptr && w->isEnabled();
}

bool SetWindowText(HWND Window, const UnicodeString& Text) {
  if (!IsWindow(Window)) return false;
  // The handler gets a pointer to the caller's text. It holds for as long as needed because
  // SendMessage returns after the handler has finished.
  return SendMessage(Window, WM_SETTEXT, 0, LPARAM(Text.c_str())) != 0;
}

HWND GetParent(HWND Window) {
  TWindow* w = FindWindowObject(Window);
  return w != nullptr && w->getParent() != nullptr ? w->getParent()->getHandle() : 0;
}

bool GetClientRect(HWND Window, TRect& R) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return false;
  R = w->ClientRect();
  return true;
}

// Works back from the client origin: with that at (113,123) and a frame of 3, the rectangle starts
// at (110,120) and has the size of the bounds.
bool GetWindowRect(HWND Window, TRect& R) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return false;
  TPoint o = w->ClientOrigin();
  Integer f = w->FrameWidth();
  R = Bounds(o.X - f, o.Y - f, Integer(w->getBounds().Width()), Integer(w->getBounds().Height()));
  return true;
}

bool ClientToScreen(HWND Window, TPoint& P) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return false;
  TPoint o = w->ClientOrigin();
  // Added in 64 bits and then clamped, so extreme coordinates stop at the limit instead of
  // wrapping round.
  P = {ClampToInteger(Int64(P.X) + o.X), ClampToInteger(Int64(P.Y) + o.Y)};
  return true;
}

bool ScreenToClient(HWND Window, TPoint& P) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return false;
  TPoint o = w->ClientOrigin();
  P = {ClampToInteger(Int64(P.X) - o.X), ClampToInteger(Int64(P.Y) - o.Y)};
  return true;
}

namespace {
// A window that is hidden, disabled or not under the point shuts out its children as well. The
// search then goes on with the next older sibling and ends at the parent, so a click on a disabled
// child reaches what lies beneath it.
HWND deepestAt(TWindow* w, TPoint Screen) {
  if (!w->isVisible() || !w->isEnabled()) return 0;
  TRect r;
  GetWindowRect(w->getHandle(), r);
  if (!r.Contains(Screen)) return 0;
  const auto& kids = w->getChildren();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {  // the topmost child was made last
    if (HWND h = deepestAt(*it, Screen)) return h;
  }
  return w->getHandle();
}
}  // namespace

HWND WindowFromPoint(TPoint ScreenPos) {
  std::vector<TWindow*> tops;
  for (auto& [h, w] : wm().windows) {
    if (w->getParent() == nullptr) tops.push_back(w.get());
  }
  // The map runs from the oldest handle to the newest, so the reverse pass asks the newest
  // top-level window first.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    if (HWND h = deepestAt(*it, ScreenPos)) return h;
  }
  return 0;
}

bool InvalidateRect(HWND Window, const TRect* R, bool Erase) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return false;
  w->Invalidate(R, Erase);
  return true;
}

bool ValidateRect(HWND Window, const TRect* R) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return false;
  w->Validate(R);
  return true;
}

bool UpdateWindow(HWND Window) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return false;
  w->Update();
  return true;
}

bool GetUpdateRect(HWND Window, TRect* R, bool) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr || w->getUpdateRegion().Empty()) {
    if (R != nullptr) *R = TRect{};
    return false;
  }
  // The bounding box, which may also cover parts that are valid.
  if (R != nullptr) *R = w->getUpdateRegion().Bounds();
  return true;
}

HDC BeginPaint(HWND Window, TPaintStruct& PS) {
  PS = TPaintStruct();
  TWindow* w = FindWindowObject(Window);
  return w != nullptr ? w->BeginPaint(PS) : nullptr;
}

bool EndPaint(HWND Window, const TPaintStruct& PS) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return false;
  w->EndPaint(PS);
  return true;
}

HDC GetDC(HWND Window) {
  TWindow* w = FindWindowObject(Window);
  return w != nullptr ? w->GetDC() : nullptr;
}

Integer ReleaseDC(HWND Window, HDC DC) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return 0;
  w->ReleaseDC(DC);
  return 1;
}

bool ScrollWindowEx(HWND Window, Integer DX, Integer DY, const TRect* ScrollRect, const TRect* ClipRect,
                    TRect* UpdateRect, Cardinal Flags) {
  TWindow* w = FindWindowObject(Window);
  if (w == nullptr) return false;
  w->Scroll(DX, DY, ScrollRect, ClipRect, UpdateRect, Flags);
  return true;
}

bool ScrollWindow(HWND Window, Integer DX, Integer DY, const TRect* ScrollRect, const TRect* ClipRect) {
  return ScrollWindowEx(Window, DX, DY, ScrollRect, ClipRect, nullptr, SW_INVALIDATE | SW_ERASE);
}

Integer DispatchPendingPaints() {
  Integer sent = 0;
  // Walks a copy of the handles, since paint handlers may create or destroy windows; each handle
  // is looked up again before use.
  for (HWND h : AllWindows()) {
    TWindow* w = FindWindowObject(h);
    if (w == nullptr || w->getUpdateRegion().Empty() || !w->isShowing()) continue;
    SendMessage(h, WM_PAINT, 0, 0);
    ++sent;
    // A window that ignores the paint message would be asked again forever.
    if (TWindow* again = FindWindowObject(h)) again->Validate(nullptr);
  }
  return sent;
}

// Applies the same test as DispatchPendingPaints, so the invalid area of a hidden window does not
// count as work to do.
bool HasPendingPaints() {
  for (auto& [h, w] : wm().windows) {
    if (!w->isDestroyed() && !w->getUpdateRegion().Empty() && w->isShowing()) return true;
  }
  return false;
}

HWND SetFocus(HWND Window) {
  auto& m = wm();
  HWND old = m.focus;
  if (Window != 0 && !IsWindow(Window)) return old;
  if (Window == old) return old;
  if (old != 0) {
    // Sent while m.focus still names the old window, so its handler sees itself as focused and
    // gets the next window's handle in WParam.
    SendMessage(old, WM_KILLFOCUS, WPARAM(Window), 0);
    if (m.focus != old) return old;  // the handler moved the focus itself
    if (TWindow* w = FindWindowObject(old)) {
      if (IWindowPeer* p = w->getPeer()) p->FocusChanged(false);
    }
  }
  if (Window != 0 && !IsWindow(Window)) {  // destroyed by the kill-focus handler
    m.focus = 0;
    return old;
  }
  // Set before the peer and WM_SETFOCUS, so that GetFocus called from either gives the new window.
  m.focus = Window;
  if (Window != 0) {
    if (TWindow* w = FindWindowObject(Window)) {
      if (IWindowPeer* p = w->getPeer()) p->FocusChanged(true);
    }
    SendMessage(Window, WM_SETFOCUS, WPARAM(old), 0);
  }
  return old;
}

// Drops a handle whose window is gone, so callers get a live window or 0.
HWND GetFocus() {
  auto& m = wm();
  if (m.focus != 0 && !IsWindow(m.focus)) m.focus = 0;
  return m.focus;
}

HWND SetCapture(HWND Window) {
  auto& m = wm();
  HWND old = m.capture;
  // Passing 0 does not end a capture; ReleaseCapture does that.
  if (!IsWindow(Window) || Window == old) return old;
  m.capture = Window;
  if (TWindow* w = FindWindowObject(Window)) {
    if (IWindowPeer* p = w->getPeer()) p->CaptureChanged(true);
  }
  if (old != 0) {
    if (TWindow* w = FindWindowObject(old)) {
      if (IWindowPeer* p = w->getPeer()) p->CaptureChanged(false);
    }
    // The new owner is already recorded, and its handle travels in LParam; a plain release sends 0
    // there.
    SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(Window));
  }
  return old;
}

bool ReleaseCapture() {
  auto& m = wm();
  HWND old = m.capture;
  if (old == 0) return true;
  // Cleared first, so a handler that releases the capture again returns at once instead of sending
  // the message in a circle.
  m.capture = 0;
  if (TWindow* w = FindWindowObject(old)) {
    if (IWindowPeer* p = w->getPeer()) p->CaptureChanged(false);
  }
  SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND GetCapture() {
  auto& m = wm();
  if (m.capture != 0 && !IsWindow(m.capture)) m.capture = 0;
  return m.capture;
}

bool GetCursorPos(TPoint& P) {
  P = wm().mouseScreen;
  return true;
}

HWND GetMouseWindow() {
  auto& m = wm();
  if (m.mouseWindow != 0 && !IsWindow(m.mouseWindow)) m.mouseWindow = 0;
  return m.mouseWindow;
}

// --- Input -----------------------------------------------------------------------------------

void SetKeyDown(Word VirtualKey, bool Down) {
  auto& m = wm();
  if (VirtualKey > 255) return;
  // Flips on the change from up to down, so auto-repeat and releases leave the toggle state alone.
  if (Down && !m.keyDown[VirtualKey]) m.keyToggled[VirtualKey] = !m.keyToggled[VirtualKey];
  m.keyDown[VirtualKey] = Down;
}

// VK_SHIFT, VK_CONTROL and VK_MENU also count as down while a left or right variant is. The high
// bit makes the result negative: a key both down and toggled gives 0x8001, which is -32767.
SmallInt GetKeyState(Integer VirtualKey) {
  auto& m = wm();
  if (VirtualKey < 0 || VirtualKey > 255) return 0;
  bool down = m.keyDown[std::size_t(VirtualKey)];
  if (VirtualKey == VK_SHIFT) down = down || m.keyDown[VK_LSHIFT] || m.keyDown[VK_RSHIFT];
  if (VirtualKey == VK_CONTROL) down = down || m.keyDown[VK_LCONTROL] || m.keyDown[VK_RCONTROL];
  if (VirtualKey == VK_MENU) down = down || m.keyDown[VK_LMENU] || m.keyDown[VK_RMENU];
  return SmallInt((down ? 0x8000 : 0) | (m.keyToggled[std::size_t(VirtualKey)] ? 1 : 0));
}

void ResetDoubleClick() { wm().click.Valid = false; }

namespace {

Word buttonKey(Cardinal Msg) {
  switch (Msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return VK_LBUTTON;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return VK_RBUTTON;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return VK_MBUTTON;
    default: return 0;
  }
}

bool isButtonDown(Cardinal Msg) {
  return Msg == WM_LBUTTONDOWN || Msg == WM_RBUTTONDOWN || Msg == WM_MBUTTONDOWN;
}
bool isButtonUp(Cardinal Msg) { return Msg == WM_LBUTTONUP || Msg == WM_RBUTTONUP || Msg == WM_MBUTTONUP; }

// Mouse messages carry the buttons as they are after the event: a press adds its own button, a
// release takes it out, and a move changes nothing.
TShiftState withButton(TShiftState Shift, Cardinal Msg) {
  TShiftStateItem item = ssLeft;
  switch (buttonKey(Msg)) {
    case VK_LBUTTON: item = ssLeft; break;
    case VK_RBUTTON: item = ssRight; break;
    case VK_MBUTTON: item = ssMiddle; break;
    default: return Shift;
  }
  Shift.set(item, !isButtonUp(Msg));
  return Shift;
}

// Brings the key table in line with the modifiers that came with the event, so that GetKeyState
// agrees with them even if no key event announced the change.
void mirrorModifiers(TShiftState Shift) {
  SetKeyDown(VK_SHIFT, Shift.contains(ssShift));
  SetKeyDown(VK_CONTROL, Shift.contains(ssCtrl));
  SetKeyDown(VK_MENU, Shift.contains(ssAlt));
}

// The mouse entered another window: the old one hears that it left.
void trackMouseWindow(HWND Now) {
  auto& m = wm();
  HWND old = GetMouseWindow();
  if (old == Now) return;
  // Recorded before the messages go out, so that a handler asking for the mouse window gets the
  // new one.
  m.mouseWindow = Now;
  if (old != 0) SendMessage(old, CM_MOUSELEAVE, 0, 0);
  // The leave handler may have destroyed the window being entered.
  if (Now != 0 && IsWindow(Now)) SendMessage(Now, CM_MOUSEENTER, 0, 0);
}

}  // namespace

// Records the pointer and key state, picks the receiver, turns a second press into a double click
// and sends the message. The state is stored first because handlers may ask GetCursorPos or
// GetKeyState.
void MouseInput(HWND Target, Cardinal Msg, TPoint ClientPos, TShiftState Shift) {
  auto& m = wm();
  TPoint screen = ClientPos;
  if (!ClientToScreen(Target, screen)) return;
  m.mouseScreen = screen;
  mirrorModifiers(Shift);
  if (Word key = buttonKey(Msg)) SetKeyDown(key, !isButtonUp(Msg));
  Shift = withButton(Shift, Msg);

  // A capturing window gets the message wherever the pointer is. During a capture no enter, leave
  // or cursor messages are sent.
  HWND dest = GetCapture() != 0 ? GetCapture() : Target;
  bool captured = GetCapture() != 0;
  if (!captured) {
    trackMouseWindow(dest);
    if (!IsWindow(dest)) return;
  }
  if (isButtonDown(Msg)) {
    TWindow* d = FindWindowObject(dest);
    const TSystemSettings& s = SystemSettings();
    Cardinal now = GetTickCount();
    DoubleClickCandidate& c = m.click;
    // The same button must be pressed again in the same window, in time and nearby; a box of 4
    // allows 2 pixels to each side. The unsigned difference survives a wrap of the tick count:
    // from 0xFFFFFFF0 to 10 is 26 milliseconds.
    bool dbl = d != nullptr && (d->getClassStyle() & CS_DBLCLKS) != 0 && c.Valid && c.Window == dest &&
               c.Msg == Msg && Cardinal(now - c.Time) <= s.DoubleClickTime &&
               std::abs(screen.X - c.Screen.X) <= s.DoubleClickWidth / 2 &&
               std::abs(screen.Y - c.Screen.Y) <= s.DoubleClickHeight / 2;
    if (dbl) {
      // A third press starts a new pair instead of forming one with the second.
      c.Valid = false;
      Msg += 2;  // WM_xBUTTONDOWN + 2 is the double-click message of the same button
    } else {
      c = {true, dest, Msg, now, screen};
    }
  }
  if (!captured) {
    SendMessage(dest, WM_SETCURSOR, WPARAM(dest), MakeLParam(HTCLIENT, Integer(Msg)));
  }
  TPoint pt = screen;
  // Positions are converted from the screen because the receiver may be the capturing window and
  // not Target; left of or above it they come out negative. The conversion fails if the cursor
  // handler destroyed the receiver.
  if (!ScreenToClient(dest, pt)) return;
  // Coordinates travel as 16-bit values, as every receiver expects.
  pt.X = std::clamp(pt.X, -32768, 32767);
  pt.Y = std::clamp(pt.Y, -32768, 32767);
  SendMessage(dest, Msg, ShiftStateToKeys(Shift), MakeLParam(pt.X, pt.Y));
}

// Unlike the other mouse messages, the wheel messages carry the screen position. The turn goes in
// the high word next to the key flags, hence the clamp to 16 bits.
void WheelInput(HWND Target, Integer Delta, TPoint ClientPos, TShiftState Shift, bool Horizontal) {
  auto& m = wm();
  TPoint screen = ClientPos;
  if (!ClientToScreen(Target, screen)) return;
  m.mouseScreen = screen;
  mirrorModifiers(Shift);
  HWND dest = GetCapture() != 0 ? GetCapture() : Target;
  Delta = std::clamp(Delta, -32768, 32767);
  SendMessage(dest, Horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
              MakeWParam(Integer(ShiftStateToKeys(Shift) & 0xFFFF), Delta),
              MakeLParam(std::clamp(screen.X, -32768, 32767), std::clamp(screen.Y, -32768, 32767)));
}

void KeyInput(Word VirtualKey, bool Down, const UnicodeString& Text, TShiftState Modifiers, bool AutoRepeat) {
  mirrorModifiers(Modifiers);
  bool wasDown = GetKeyState(VirtualKey) < 0;
  // Set after the modifiers are mirrored, so the key's own event has the last word when the key is
  // itself a modifier.
  SetKeyDown(VirtualKey, Down);
  HWND dest = GetFocus();
  if (dest == 0) return;
  // Alt with Ctrl is not a system key, because AltGr reports that pair while it types ordinary
  // characters.
  bool sys = Modifiers.contains(ssAlt) && !Modifiers.contains(ssCtrl);
  // The low word is the repeat count, which is 1 for each message.
  LPARAM data = 1;
  if (Modifiers.contains(ssAlt)) data |= KF_ALTDOWN_BIT;
  if (!Down) {
    data |= KF_REPEAT_BIT | KF_UP_BIT;
    SendMessage(dest, sys ? WM_SYSKEYUP : WM_KEYUP, VirtualKey, data);
    return;
  }
  if (AutoRepeat || wasDown) data |= KF_REPEAT_BIT;
  SendMessage(dest, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, VirtualKey, data);
  for (Char c : Text) {
    // The characters go to the window that got the key message, even if its handler moved the
    // focus, but stop once that window is destroyed.
    if (!IsWindow(dest)) return;
    SendMessage(dest, sys ? WM_SYSCHAR : WM_CHAR, WPARAM(c), data);
  }
}

void CharInput(const UnicodeString& Text) {
  HWND dest = GetFocus();
  for (Char c : Text) {
    // Also ends the loop when no window has the focus, since 0 is not a window.
    if (!IsWindow(dest)) return;
    SendMessage(dest, WM_CHAR, WPARAM(c), 1);
  }
}

void MouseLeftInput() { trackMouseWindow(0); }

}  // namespace tk
