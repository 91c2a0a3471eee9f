/*
 * Implements the behaviour shared by visual controls: geometry, alignment, inherited looks, mouse,
 * keyboard, focus and painting. A TWinControl owns a window, while a plain TControl borrows its
 * parent's. Window messages enter at MainWndProc and go through WndProc to Dispatch, which calls
 * the overridable methods and the On... events; mouse messages for a windowless child are
 * translated and passed on by its parent. Property changes travel the same way as CM_ messages
 * sent with Perform. Event handlers may destroy the control, so code that goes on afterwards first
 * asks a life token.
 */
#include "toolkit/gui/Controls.h"

#include <algorithm>

#include "toolkit/gui/Application.h"
#include "toolkit/gui/KeyCodes.h"
#include "toolkit/gui/ViewDevice.h"

namespace tk {

namespace {
// The windowless control that has the mouse, if there is one. The window system knows only
// windows, so this refines the window capture and means nothing without it.
TControl* gCaptureControl = nullptr;

TPoint messagePoint(const TMessage& M) { return {GetXParam(M.LParam), GetYParam(M.LParam)}; }
}  // namespace

// Enters through MainWndProc rather than WndProc, so an exception from a handler ends at the
// Application object and does not reach the caller.
void DeliverToControl(TWinControl* Control, TMessage& Message) { Control->MainWndProc(Message); }

// The window capture decides. The remembered windowless control counts only while the capturing
// window is still its parent's; otherwise the answer is the control that owns that window. When no
// window has the capture, a leftover record is dropped.
TControl* GetCaptureControl() {
  HWND h = GetCapture();
  if (h == 0) {
    gCaptureControl = nullptr;
    return nullptr;
  }
  TWinControl* owner = FindControl(h);
  if (gCaptureControl != nullptr && gCaptureControl->getParent() == owner && owner != nullptr) return gCaptureControl;
  return owner;
}

void SetCaptureControl(TControl* Control) {
  if (Control == nullptr) {
    gCaptureControl = nullptr;
    ReleaseCapture();
    return;
  }
  if (auto* w = dynamic_cast<TWinControl*>(Control)) {
    gCaptureControl = nullptr;
    SetCapture(w->getHandle());
    return;
  }
  TWinControl* parent = Control->getParent();
  // Without a parent there is no window to capture through, so the request has no effect.
  if (parent == nullptr) return;
  SetCapture(parent->getHandle());
  // Recorded after SetCapture, so that nothing handled during that call can clear the new entry.
  gCaptureControl = Control;
}

TWinControl* FindControlOf(HWND Handle) { return FindControl(Handle); }

// --- TControl --------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), fAlive(std::make_shared<bool>(true)), fFont(std::make_unique<TFont>()) {
  fFont->OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
  *fAlive = false;
  if (gCaptureControl == this) gCaptureControl = nullptr;
  if (Application->getHintControl() == this) Application->CancelHint();
  // The font's callback holds this control's pointer, so it is cut off before the members go away.
  fFont->OnChange = nullptr;
  // Withdraws the free notification, or the menu would later report to a control that is gone.
  setPopupMenu(nullptr);
  if (fParent != nullptr) fParent->RemoveControl(this);
}

void TControl::setParent(TWinControl* AParent) {
  if (fParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot be its own parent");
  // InsertControl does not take a control out of its former parent, so that has to happen first.
  if (fParent != nullptr) fParent->RemoveControl(this);
  if (AParent != nullptr) AParent->InsertControl(this);
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (ALeft == fLeft && ATop == fTop && AWidth == fWidth && AHeight == fHeight) return;
  // The old rectangle is invalidated before the fields change and the new one after, so the parent
  // repaints both the uncovered and the newly covered area.
  InvalidateControl(fVisible, false);
  fLeft = ALeft;
  fTop = ATop;
  fWidth = AWidth;
  fHeight = AHeight;
  // While the parent is aligning, the distances to its edges must stay as they were. Measuring
  // them again in the middle of a layout would let them drift from one resize to the next.
  if (!fAnchorMove) UpdateAnchorRules();
  InvalidateControl(fVisible, false);
  BoundsChanged();
}

void TControl::BoundsChanged() {
  RequestAlign();
  Resize();
}

TRect TControl::getClientRect() { return Rect(0, 0, fWidth, fHeight); }

void TControl::setClientWidth(Integer Value) {
  // Keeps the difference between outer and client width: with a width of 200 and a client width of
  // 184, asking for 100 sets 200 + 100 - 184 = 116.
  setWidth(fWidth + Value - getClientWidth());
}

void TControl::setClientHeight(Integer Value) {
  setHeight(fHeight + Value - getClientHeight());
}

// Adds up positions through the parents until one of them can ask its window, as the TWinControl
// override does. A control with no parent takes its own position as the origin.
TPoint TControl::getClientOrigin() {
  if (fParent == nullptr) return {fLeft, fTop};
  TPoint p = fParent->getClientOrigin();
  return {p.X + fLeft, p.Y + fTop};
}

TPoint TControl::ClientToScreen(TPoint P) {
  TPoint o = getClientOrigin();
  return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint P) {
  TPoint o = getClientOrigin();
  return {P.X - o.X, P.Y - o.Y};
}

void TControl::setAlign(TAlign Value) {
  if (fAlign == Value) return;
  fAlign = Value;
  RequestAlign();
}

void TControl::setAnchors(TAnchors Value) {
  fAnchors = Value;
  UpdateAnchorRules();
}

// Remembers the gaps to the parent's right and bottom edges. With a parent 300 wide and a control
// at left 10 with width 100, fAnchorRight becomes 190; AlignControls uses it after the parent is
// resized.
void TControl::UpdateAnchorRules() {
  if (fParent == nullptr) return;
  TRect pc = fParent->getClientRect();
  fAnchorRight = Integer(pc.Width()) - (fLeft + fWidth);
  fAnchorBottom = Integer(pc.Height()) - (fTop + fHeight);
}

void TControl::RequestAlign() {
  // A control that is not aligned and is anchored to left and top only takes no part in the
  // layout, so the parent is spared the work.
  if (fParent != nullptr && (fAlign != alNone || !(fAnchors == TAnchors{akLeft, akTop}))) fParent->Realign();
}

void TControl::setColor(TColor Value) {
  // An equal colour still goes on when it came from the parent, because setting it explicitly must
  // end the inheritance.
  if (fColor == Value && !fParentColor) return;
  fColor = Value;
  fParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::setParentColor(bool Value) {
  if (fParentColor == Value) return;
  fParentColor = Value;
  // Without a parent only the flag is stored; InsertControl fetches the colour later.
  if (Value && fParent != nullptr) parentColorChanged();
}

void TControl::parentColorChanged() {
  if (!fParentColor || fParent == nullptr) return;
  fColor = fParent->getColor();
  Perform(CM_COLORCHANGED);
  // A CM_COLORCHANGED handler that calls setColor clears the flag, so it is set again to keep
  // following the parent.
  fParentColor = true;
}

void TControl::setFont(TFont* Value) {
  if (Value != nullptr) fFont->Assign(Value);
}

void TControl::FontChanged() {
  // A change made from outside ends the inheritance. One made by parentFontChanged is marked by
  // fSettingParentFont and leaves the flag alone.
  if (!fSettingParentFont) fParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::setParentFont(bool Value) {
  if (fParentFont == Value) return;
  fParentFont = Value;
  if (Value && fParent != nullptr) parentFontChanged();
}

void TControl::parentFontChanged() {
  if (!fParentFont || fParent == nullptr) return;
  fSettingParentFont = true;
  fFont->Assign(fParent->getFont());
  fSettingParentFont = false;
}

void TControl::setCursor(TCursor Value) {
  if (fCursor == Value) return;
  fCursor = Value;
  Perform(CM_CURSORCHANGED);
}

void TControl::setShowHint(bool Value) {
  fShowHint = Value;
  fParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::setParentShowHint(bool Value) {
  fParentShowHint = Value;
  if (Value && fParent != nullptr) fShowHint = fParent->getShowHint();
}

void TControl::setText(const UnicodeString& Value) {
  if (fText == Value) return;
  fText = Value;
  Perform(CM_TEXTCHANGED);
}

void TControl::setPopupMenu(TPopupMenu* Value) {
  if (fPopupMenu == Value) return;
  if (fPopupMenu != nullptr) fPopupMenu->RemoveFreeNotification(this);
  fPopupMenu = Value;
  // Asks the menu to report its destruction; Notification then clears the pointer.
  if (Value != nullptr) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fPopupMenu) fPopupMenu = nullptr;
}

void TControl::setVisible(bool Value) {
  if (fVisible == Value) return;
  // The area is invalidated while the control still counts as visible. After showing, the same is
  // done once the flag is set. True is passed directly, so the call does not depend on fVisible.
  if (!Value) InvalidateControl(true, false);
  fVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  if (Value) InvalidateControl(true, false);
  RequestAlign();
}

bool TControl::getShowing() const {
  for (const TControl* c = this; c != nullptr; c = c->fParent) {
    if (!c->fVisible) return false;
  }
  return true;
}

void TControl::setEnabled(bool Value) {
  if (fEnabled == Value) return;
  fEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

// Calls WndProc directly, without a queue or a window, so it works for windowless controls and has
// finished when it returns. Exceptions reach the caller, unlike those from messages that come in
// through MainWndProc.
LRESULT TControl::Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m = MakeMessage(Msg, WParam, LParam);
  WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& Message) {
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
    Application->HintMouseMessage(this, Message);
  }
  Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
  // Handlers called below may destroy this control. After each of them the token must be asked
  // before a member is touched again.
  TLifeToken life = LifeToken();
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      TMouseButton b = Message.Msg == WM_LBUTTONDOWN ? mbLeft : Message.Msg == WM_RBUTTONDOWN ? mbRight : mbMiddle;
      // With the capture, the release arrives here even when the pointer has left the control.
      if (fControlStyle.contains(csCaptureMouse)) setMouseCapture(true);
      // A click starts here and is completed on release. The double-click case does not set
      // csClicked, so a double click gives one Click, then DblClick, and no second Click on the
      // last release.
      if (b == mbLeft && fControlStyle.contains(csClickEvents)) fControlState += csClicked;
      if (b == mbLeft) fControlState += csLButtonDown;
      doMouseDown(Message, b, {});
      return;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
      TMouseButton b = Message.Msg == WM_LBUTTONDBLCLK ? mbLeft : Message.Msg == WM_RBUTTONDBLCLK ? mbRight : mbMiddle;
      if (fControlStyle.contains(csCaptureMouse)) setMouseCapture(true);
      if (b == mbLeft) {
        fControlState += csLButtonDown;
        // The double click comes before the press that carries the Double state.
        if (fControlStyle.contains(csClickEvents)) DblClick();
        if (!life.Alive()) return;
      }
      doMouseDown(Message, b, TShiftState(ssDouble));
      return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      TMouseButton b = Message.Msg == WM_LBUTTONUP ? mbLeft : Message.Msg == WM_RBUTTONUP ? mbRight : mbMiddle;
      // The window system's handling of a right release is the context menu; it comes first.
      if (b == mbRight) DefaultHandler(Message);
      if (!life.Alive()) return;
      // The capture is given up before the click is handled, so a Click handler that opens another
      // window does not run with the mouse still captured.
      if (fControlStyle.contains(csCaptureMouse)) setMouseCapture(false);
      if (!life.Alive()) return;
      if (b == mbLeft) {
        fControlState -= csLButtonDown;
        if (fControlState.contains(csClicked)) {
          fControlState -= csClicked;
          // Releasing outside the client area cancels the click, but MouseUp is still called.
          if (getClientRect().Contains(messagePoint(Message))) Click();
          if (!life.Alive()) return;
        }
      }
      doMouseUp(Message, b);
      return;
    }
    case WM_MOUSEMOVE:
      if (!fControlStyle.contains(csNoStdEvents)) {
        TPoint p = messagePoint(Message);
        MouseMove(KeysToShiftState(Message.WParam), p.X, p.Y);
      }
      return;
    case WM_MOUSEWHEEL: {
      TShiftState shift = KeysToShiftState(LoWord(Message.WParam));
      // The wheel distance is a signed value in the high word: 0xFF88 becomes -120, which
      // DoMouseWheel treats as down.
      Integer delta = SmallInt(HiWord(Message.WParam));
      TPoint pos = messagePoint(Message);
      bool handled = DoMouseWheel(shift, delta, pos);
      if (!life.Alive()) return;
      Message.Result = handled ? 1 : 0;
      if (!handled) DefaultHandler(Message);
      return;
    }
    case WM_CONTEXTMENU: {
      TPoint pt = messagePoint(Message);
      // A request from the keyboard carries -1 instead of a position, so the menu opens at the
      // middle of the client area. The point stays in screen coordinates for Popup, and only the
      // event gets client coordinates.
      bool fromKeyboard = Message.LParam == LPARAM(-1) || (pt.X == -1 && pt.Y == -1);
      if (fromKeyboard) {
        TRect r = getClientRect();
        pt = ClientToScreen({Integer(r.Width()) / 2, Integer(r.Height()) / 2});
      }
      bool handled = false;
      DoContextPopup(ScreenToClient(pt), handled);
      if (!life.Alive()) return;
      if (handled) {
        Message.Result = 1;
        return;
      }
      if (fPopupMenu != nullptr && fPopupMenu->getAutoPopup()) {
        fPopupMenu->setPopupComponent(this);
        // The result is written before Popup, and no member is used after it, because a menu
        // command may destroy the control.
        Message.Result = 1;
        fPopupMenu->Popup(pt.X, pt.Y);
        return;
      }
      DefaultHandler(Message);
      return;
    }
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      // Another window took the capture (a release of our own names none): the press is over.
      if (Message.Msg == WM_CANCELMODE || Message.LParam != 0) {
        // Forgetting the press means that a later release cannot turn into a click.
        fControlState -= TControlState{csLButtonDown, csClicked};
        if (gCaptureControl == this) gCaptureControl = nullptr;
      }
      DefaultHandler(Message);
      return;
    case CM_MOUSEENTER:
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
      Invalidate();
      return;
    case CM_PARENTFONTCHANGED:
      parentFontChanged();
      return;
    case CM_PARENTCOLORCHANGED:
      parentColorChanged();
      return;
    case CM_PARENTSHOWHINTCHANGED:
      // Written to the field directly, since setShowHint would end the inheritance.
      if (fParentShowHint && fParent != nullptr) fShowHint = fParent->getShowHint();
      return;
    default:
      DefaultHandler(Message);
      return;
  }
}

void TControl::DefaultHandler(TMessage& Message) {
  // A control without a window answers what a window would.
  switch (Message.Msg) {
    case WM_GETTEXTLENGTH:
      Message.Result = LRESULT(fText.size());
      break;
    default:
      break;
  }
}

void TControl::doMouseDown(TMessage& Message, TMouseButton Button, TShiftState Extra) {
  TPoint p = messagePoint(Message);
  MouseDown(Button, KeysToShiftState(Message.WParam) + Extra, p.X, p.Y);
}

void TControl::doMouseUp(TMessage& Message, TMouseButton Button) {
  TPoint p = messagePoint(Message);
  MouseUp(Button, KeysToShiftState(Message.WParam), p.X, p.Y);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// The general event is asked first. Only when it leaves the message unhandled does the event for
// the direction get its turn, and a handled result keeps the message from the default handler.
bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (!handled) handled = WheelDelta < 0 ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// A windowless control has no surface of its own, so its rectangle is invalidated in the parent's
// window. An opaque control paints all of its area, so the background need not be erased first.
void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  if (!IsVisible || fParent == nullptr || !fParent->HandleAllocated()) return;
  TRect r = getBoundsRect();
  InvalidateRect(fParent->getHandle(), &r, !IsOpaque);
}

void TControl::Invalidate() { InvalidateControl(fVisible, fControlStyle.contains(csOpaque)); }

// Passes the request up until a parent with a window carries it out.
void TControl::Update() {
  if (fParent != nullptr) fParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

bool TControl::getMouseCapture() { return GetCaptureControl() == this; }

void TControl::setMouseCapture(bool Value) {
  if (getMouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

// --- TWinControl -----------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  Destroying();
  if (HandleAllocated()) {
    FreeDeviceContexts();
    // Children go first, each with its own destructor; then our window, silently.
    for (TControl* c : std::vector<TControl*>(fControls)) {
      if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    }
    if (TWindow* w = FindWindowObject(fHandle)) w->DetachControl();
    DestroyWindow(fHandle);
  }
  fHandle = 0;
  // Children that are still linked are only detached, not deleted, so that none keeps a pointer to
  // this parent. Each RemoveControl shortens the list, which ends the loop.
  while (!fControls.empty()) {
    TControl* c = fControls.back();
    RemoveControl(c);
  }
}

// Asking for the handle creates the window, and those of the parents, when needed. Use
// HandleAllocated to test without that effect.
HWND TWinControl::getHandle() {
  HandleNeeded();
  return fHandle;
}

// IsWindow catches a handle whose window was destroyed without this object clearing fHandle.
bool TWinControl::HandleAllocated() const { return fHandle != 0 && IsWindow(fHandle); }

void TWinControl::HandleNeeded() {
  if (HandleAllocated()) return;
  fHandle = 0;
  if (getParent() != nullptr) getParent()->HandleNeeded();
  // Tested again because creating the parent's window also creates those of its visible children,
  // and this control may be among them.
  if (!HandleAllocated()) CreateHandle();
}

void TWinControl::setParentWindow(HWND Value) {
  if (fParentWindow == Value) return;
  fParentWindow = Value;
  // The handle given here matters only without a parent control, which takes precedence in
  // CreateParams.
  if (getParent() == nullptr && HandleAllocated()) RecreateWnd();
}

// Turns the current properties into window styles. Properties set before the window exists need no
// other step, because they are read here at creation. Fetching the parent's handle creates the
// parent's window if necessary.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams();
  Params.Caption = getText();
  Params.Style = WS_CLIPSIBLINGS;
  if (getControlStyle().contains(csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
  if (getParent() != nullptr || fParentWindow != 0) Params.Style |= WS_CHILD;
  if (!getEnabled()) Params.Style |= WS_DISABLED;
  if (fTabStop) Params.Style |= WS_TABSTOP;
  if (getVisible()) Params.Style |= WS_VISIBLE;
  Params.X = getLeft();
  Params.Y = getTop();
  Params.Width = getWidth();
  Params.Height = getHeight();
  Params.WndParent = getParent() != nullptr ? getParent()->getHandle() : fParentWindow;
  Params.WindowClassStyle = CS_VREDRAW | CS_HREDRAW;
  if (getControlStyle().contains(csDoubleClicks)) Params.WindowClassStyle |= CS_DBLCLKS;
}

void TWinControl::CreateHandle() {
  if (HandleAllocated()) return;
  CreateWnd();
  if (!HandleAllocated()) return;
  CreateWindowDone();
  // Works on a copy, as creating a child's window can run code that changes fControls. Hidden
  // children get no window yet; UpdateShowing creates it when they are shown.
  for (TControl* c : std::vector<TControl*>(fControls)) {
    auto* w = dynamic_cast<TWinControl*>(c);
    if (w != nullptr && w->getVisible() && ContainsControl(w)) w->HandleNeeded();
  }
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if (params.WndParent == 0 && (params.Style & WS_CHILD) != 0 && getParent() != nullptr) {
    throw EInvalidOperation("Control has no parent window");
  }
  CreateWindowHandle(params);
  if (fHandle == 0) throw EOutOfResources("Error creating window");
  UpdateAnchorRules();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) { fHandle = CreateWindowEx(Params, this); }

void TWinControl::DestroyHandle() {
  if (!HandleAllocated()) {
    fHandle = 0;
    return;
  }
  // The child windows go before the parent's, and each child clears its own handle, so
  // HandleNeeded can build them all again later.
  for (TControl* c : std::vector<TControl*>(fControls)) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  }
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  // Device contexts taken from this window have to be returned while it still exists.
  FreeDeviceContexts();
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  setControlState(getControlState() + csDestroyingHandle);
  HWND h = fHandle;
  DestroyWindow(h);
  fHandle = 0;
  setControlState(getControlState() - csDestroyingHandle);
}

void TWinControl::RecreateWnd() {
  if (!HandleAllocated()) return;
  // Destroying the window loses the focus, so it is noted first and restored at the end.
  // HandleNeeded also rebuilds the windows of visible children, which DestroyHandle took down with
  // this one.
  bool focused = Focused();
  setControlState(getControlState() + csRecreating);
  DestroyHandle();
  HandleNeeded();
  setControlState(getControlState() - csRecreating);
  if (focused) SetFocus();
}

void TWinControl::setCtl3D(bool Value) {
  // Cleared even when the value stays the same, because an explicit setting ends the inheritance.
  fParentCtl3D = false;
  if (fCtl3D == Value) return;
  fCtl3D = Value;
  Perform(CM_CTL3DCHANGED);
}

void TWinControl::setParentCtl3D(bool Value) {
  fParentCtl3D = Value;
  if (Value && getParent() != nullptr && getParent()->getCtl3D() != fCtl3D) {
    fCtl3D = getParent()->getCtl3D();
    Perform(CM_CTL3DCHANGED);
  }
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (ALeft == getLeft() && ATop == getTop() && AWidth == getWidth() && AHeight == getHeight()) return;
  // The fields are stored before the window moves, so that code run by MoveWindow already sees the
  // new bounds.
  fLeft = ALeft;
  fTop = ATop;
  fWidth = AWidth;
  fHeight = AHeight;
  if (!fAnchorMove) UpdateAnchorRules();
  if (HandleAllocated()) {
    // The window answers with WM_SIZE, which realigns the children and fires OnResize.
    TLifeToken life = LifeToken();
    TRect before = getClientRect();
    MoveWindow(fHandle, ALeft, ATop, AWidth, AHeight);
    if (!life.Alive()) return;
    // The client rectangle is relative to the window itself, so a pure move leaves it equal. In
    // that case the parent is asked for a new layout here.
    if (before == getClientRect()) RequestAlign();
    return;
  }
  BoundsChanged();
}

// Does without a window what WM_SIZE starts with one: aligns the children and then reports the new
// size.
void TWinControl::BoundsChanged() {
  RequestAlign();
  Realign();
  Resize();
}

// Copies the window's real bounds back. The fields are written directly, since SetBounds would
// move the window again.
void TWinControl::UpdateBounds() {
  TWindow* w = FindWindowObject(fHandle);
  if (w == nullptr) return;
  TRect b = w->getBounds();
  fLeft = b.Left;
  fTop = b.Top;
  fWidth = Integer(b.Width());
  fHeight = Integer(b.Height());
}

TRect TWinControl::getClientRect() {
  if (HandleAllocated()) {
    TRect r;
    GetClientRect(fHandle, r);
    return r;
  }
  return TControl::getClientRect();
}

TPoint TWinControl::getClientOrigin() {
  if (HandleAllocated()) {
    TPoint p{0, 0};
    // The prefix is needed because the member function of the same name hides the free one.
    tk::ClientToScreen(fHandle, p);
    return p;
  }
  return TControl::getClientOrigin();
}

TControl* TWinControl::getControls(Integer Index) const {
  if (Index < 0 || Index >= getControlCount()) RaiseListIndexError();
  return fControls[std::size_t(Index)];
}

// Follows the parents upward, so it is true for descendants at any depth and for the control
// itself.
bool TWinControl::ContainsControl(const TControl* Control) const {
  for (const TControl* c = Control; c != nullptr; c = c->getParent()) {
    if (c == this) return true;
  }
  return false;
}

void TWinControl::InsertControl(TControl* AControl) {
  if (AControl == nullptr || AControl->fParent == this) return;
  // Refuses a control that is this one or one of its parents, which would close the tree into a
  // loop and make each walk up the parents endless.
  for (TWinControl* p = this; p != nullptr; p = p->getParent()) {
    if (p == AControl) throw EInvalidOperation("A control cannot be its own parent");
  }
  fControls.push_back(AControl);
  AControl->fParent = this;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    fTabList.push_back(w);
    if (w->fParentCtl3D) w->fCtl3D = fCtl3D;
  }
  // The inherited font and colour can be fetched only now that fParent is set; a control that does
  // not follow its parent ignores these calls.
  AControl->parentFontChanged();
  AControl->parentColorChanged();
  AControl->UpdateAnchorRules();
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    if (HandleAllocated() && w->getVisible()) {
      // A window that already exists was made with other parameters and is built anew under this
      // parent. A control without one gets it only when this window exists.
      if (w->HandleAllocated()) w->RecreateWnd(); else w->HandleNeeded();
    }
  }
  AControl->InvalidateControl(AControl->getVisible(), false);
  Realign();
}

void TWinControl::RemoveControl(TControl* AControl) {
  auto it = std::find(fControls.begin(), fControls.end(), AControl);
  if (it == fControls.end()) return;
  // Must come while fParent is still set, because the area to repaint lies in the parent's window.
  AControl->InvalidateControl(AControl->getVisible(), false);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    w->DestroyHandle();
    fTabList.erase(std::remove(fTabList.begin(), fTabList.end(), w), fTabList.end());
    if (Screen->getActiveControl() == w) Screen->FocusChanged(nullptr);
  } else if (auto* g = dynamic_cast<TGraphicControl*>(AControl)) {
    g->FreeCanvasHandle();
  }
  if (gCaptureControl == AControl) SetCaptureControl(nullptr);
  // Looked up again, since destroying the window can run handlers that change the list and leave
  // the earlier iterator stale.
  fControls.erase(std::find(fControls.begin(), fControls.end(), AControl));
  AControl->fParent = nullptr;
  Realign();
}

// Searches from the end of the list because later children are painted over earlier ones, so the
// first hit is the one in front. Pos is in client coordinates.
TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) {
  for (auto it = fControls.rbegin(); it != fControls.rend(); ++it) {
    TControl* c = *it;
    bool windowed = dynamic_cast<TWinControl*>(c) != nullptr;
    if (windowed && !AllowWinControls) continue;
    if (!c->getVisible() || (!c->getEnabled() && !AllowDisabled)) continue;
    if (c->getBoundsRect().Contains(Pos)) return c;
  }
  return nullptr;
}

void TWinControl::EnableAlign() {
  // Calls may nest; only the one that brings the count to 0 makes up for the layouts skipped
  // meanwhile.
  if (fAlignLevel > 0 && --fAlignLevel == 0) Realign();
}

void TWinControl::Realign() {
  // Moving a child asks the parent to align again. The csAligning flag stops that request from
  // starting a second layout inside this one, and it is cleared on an exception too, or no later
  // layout would run.
  if (fAlignLevel > 0 || getControlState().contains(csAligning)) return;
  TRect r = getClientRect();
  setControlState(getControlState() + csAligning);
  try {
    AlignControls(nullptr, r);
  } catch (...) {
    setControlState(getControlState() - csAligning);
    throw;
  }
  setControlState(getControlState() - csAligning);
}

void TWinControl::AlignControls(TControl*, TRect& R) {
  TRect client = getClientRect();
  // Each pass takes a strip off what is left in R. In a 300 by 200 client area, a top control 30
  // high gets the full width, a left one 80 wide then gets 80 by 170 at (0, 30), and a client
  // control the remaining 220 by 170 at (80, 30). Controls with the same alignment follow list
  // order, the first one nearest the edge.
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : std::vector<TControl*>(fControls)) {
      if (c->getAlign() != pass || !c->getVisible()) continue;
      Integer w = c->getWidth();
      Integer h = c->getHeight();
      Integer rw = std::max<Integer>(0, Integer(R.Width()));
      Integer rh = std::max<Integer>(0, Integer(R.Height()));
      // Marks the move as part of the layout, so SetBounds keeps the stored anchor distances.
      c->fAnchorMove = true;
      switch (pass) {
        case alTop:
          c->SetBounds(R.Left, R.Top, rw, h);
          // Taking no more than is left keeps R from turning inside out: a control 50 high in a
          // remaining 20 uses up 20, and those after it get height 0.
          R.Top += std::min(h, rh);
          break;
        case alBottom:
          c->SetBounds(R.Left, R.Bottom - std::min(h, rh), rw, h);
          R.Bottom -= std::min(h, rh);
          break;
        case alLeft:
          c->SetBounds(R.Left, R.Top, w, rh);
          R.Left += std::min(w, rw);
          break;
        case alRight:
          c->SetBounds(R.Right - std::min(w, rw), R.Top, w, rh);
          R.Right -= std::min(w, rw);
          break;
        default:
          // R is not reduced here, so several client controls share the same rectangle.
          c->SetBounds(R.Left, R.Top, rw, rh);
          break;
      }
      c->fAnchorMove = false;
    }
  }
  // Anchors: a control keeps its distance to the right and bottom edges it is anchored to.
  for (TControl* c : std::vector<TControl*>(fControls)) {
    if (c->getAlign() != alNone) continue;
    TAnchors a = c->getAnchors();
    if (!a.contains(akRight) && !a.contains(akBottom)) continue;
    Integer left = c->getLeft(), top = c->getTop(), w = c->getWidth(), h = c->getHeight();
    if (a.contains(akRight)) {
      // Measured from the whole client area, not from the rest left in R. With a distance of 190
      // and a client width grown to 400, the right edge goes to 210: a control at left 10 anchored
      // on both sides becomes 200 wide, while one of width 100 anchored only right moves to left
      // 110.
      Integer right = Integer(client.Width()) - c->fAnchorRight;
      if (a.contains(akLeft)) w = right - left; else left = right - w;
    }
    if (a.contains(akBottom)) {
      Integer bottom = Integer(client.Height()) - c->fAnchorBottom;
      if (a.contains(akTop)) h = bottom - top; else top = bottom - h;
    }
    c->fAnchorMove = true;
    c->SetBounds(left, top, w, h);
    c->fAnchorMove = false;
  }
}

void TWinControl::NotifyControls(Cardinal Msg) {
  for (TControl* c : std::vector<TControl*>(fControls)) {
    // Handlers may move a child elsewhere during the loop, and a child that has left this control
    // is skipped.
    if (ContainsControl(c)) c->Perform(Msg);
  }
}

void TWinControl::setTabStop(bool Value) {
  if (fTabStop == Value) return;
  fTabStop = Value;
  Perform(CM_TABSTOPCHANGED);
}

Integer TWinControl::getTabOrder() const {
  if (getParent() == nullptr) return -1;
  auto& list = getParent()->fTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : Integer(it - list.begin());
}

void TWinControl::setTabOrder(Integer Value) {
  if (getParent() == nullptr) return;
  auto& list = getParent()->fTabList;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The limit is taken after the control itself was removed: of three controls two remain, so a
  // value of 5 becomes 2 and puts it last.
  Value = std::clamp<Integer>(Value, 0, Integer(list.size()));
  list.insert(list.begin() + Value, this);
}

// One hidden or disabled parent is enough to rule out the focus.
bool TWinControl::CanFocus() {
  for (TWinControl* c = this; c != nullptr; c = c->getParent()) {
    if (!c->getVisible() || !c->getEnabled()) return false;
  }
  return true;
}

bool TWinControl::Focused() { return HandleAllocated() && GetFocus() == fHandle; }

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  tk::SetFocus(getHandle());
}

// Walks the tab order in a circle from CurControl and returns the first control that passes the
// tests, or null after a full round. CheckParent limits the result to direct children, though the
// deeper ones are still listed.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  // The descendants in tab order, depth first.
  std::vector<TWinControl*> order;
  std::function<void(TWinControl*)> collect = [&](TWinControl* p) {
    for (TWinControl* c : p->fTabList) {
      order.push_back(c);
      collect(c);
    }
  };
  collect(this);
  if (order.empty()) return nullptr;
  auto it = std::find(order.begin(), order.end(), CurControl);
  // When CurControl is not in the list, the start lies just outside it, so the first step lands on
  // the first control going forward or the last going backward.
  Integer start = it == order.end() ? (GoForward ? -1 : Integer(order.size())) : Integer(it - order.begin());
  Integer n = Integer(order.size());
  for (Integer step = 1; step <= n; ++step) {
    // Adding n before the second remainder handles negative values: with three controls, one step
    // back from 0 gives -1, then 2.
    Integer i = ((GoForward ? start + step : start - step) % n + n) % n;
    TWinControl* c = order[std::size_t(i)];
    if (c == CurControl) break;
    if ((!CheckTabStop || c->getTabStop()) && (!CheckParent || c->getParent() == this) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, false)) next->SetFocus();
}

void TWinControl::Invalidate() {
  if (HandleAllocated()) InvalidateRect(fHandle, nullptr, !getControlStyle().contains(csOpaque));
}

void TWinControl::Update() {
  if (HandleAllocated()) UpdateWindow(fHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::ScrollBy(Integer DX, Integer DY) {
  // This moves the pixels and the child windows. Windowless children have only their stored
  // positions, which the loop shifts to match.
  if (HandleAllocated()) ScrollWindowEx(fHandle, DX, DY, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_SCROLLCHILDREN);
  for (TControl* c : fControls) {
    if (dynamic_cast<TWinControl*>(c) == nullptr) {
      c->fLeft += DX;
      c->fTop += DY;
    } else if (auto* w = dynamic_cast<TWinControl*>(c)) {
      // A child with a window takes its position from the window that was just scrolled; only one
      // without a window is shifted by hand.
      w->UpdateBounds();
      if (!w->HandleAllocated()) {
        w->fLeft += DX;
        w->fTop += DY;
      }
    }
  }
}

// Draws a snapshot of the window with its top left corner at X, Y. Nothing is drawn when the
// window has not been created.
void TWinControl::PaintTo(TCanvas* Canvas, Integer X, Integer Y) {
  if (Canvas == nullptr || !HandleAllocated()) return;
  TWindow* w = FindWindowObject(fHandle);
  TDrawingDevice* target = Canvas->getHandle();
  if (w == nullptr || target == nullptr) return;
  TRasterImage image = w->Snapshot();
  target->DrawPixels({X, Y}, image, image.Bounds(), Rop2Copy, -1);
}

void TWinControl::setVisible(bool Value) {
  if (getVisible() == Value) return;
  TControl::setVisible(Value);
  UpdateShowing();
}

void TWinControl::UpdateShowing() {
  // A child that was hidden when its parent's window was created has none yet, so showing it
  // creates one.
  if (getVisible() && getParent() != nullptr && getParent()->HandleAllocated()) HandleNeeded();
  if (HandleAllocated()) {
    // The focus goes to the parent's window, or to none, before this one is hidden, so that keys
    // do not go to an invisible window.
    if (!getVisible() && Focused()) tk::SetFocus(getParent() != nullptr && getParent()->HandleAllocated()
                                                     ? getParent()->getHandle() : 0);
    ShowWindow(fHandle, getVisible());
  }
}

void TWinControl::setEnabled(bool Value) {
  if (getEnabled() == Value) return;
  TControl::setEnabled(Value);
  if (HandleAllocated()) {
    if (!Value && Focused()) tk::SetFocus(0);
    EnableWindow(fHandle, Value);
  }
}

void TWinControl::Notification(TComponent* AComponent, TOperation Operation) {
  TControl::Notification(AComponent, Operation);
}

// Passes a mouse message on to a windowless child. A child that has the capture gets it wherever
// the pointer is; without a capture the child under the pointer gets it. While this control itself
// or an unrelated one has the capture, the message stays here. Children with windows are left out,
// because their own windows receive messages.
bool TWinControl::isControlMouseMsg(TMessage& Message) {
  TControl* target = nullptr;
  TControl* capture = GetCaptureControl();
  if (capture != nullptr && capture != this) {
    if (capture->getParent() == this) target = capture;
  } else if (capture == nullptr) {
    target = ControlAtPos(messagePoint(Message));
  }
  if (target == nullptr || dynamic_cast<TWinControl*>(target) != nullptr) return false;
  TPoint p = messagePoint(Message);
  // The position is changed to the child's coordinates: for a child at (20, 10), the point (25,
  // 14) becomes (5, 4).
  Message.Result = target->Perform(Message.Msg, Message.WParam,
                                   MakeLParam(p.X - target->getLeft(), p.Y - target->getTop()));
  return true;
}

void TWinControl::WndProc(TMessage& Message) {
  // Wheel messages are kept here and are not passed to the windowless child under the pointer.
  bool mouseMsg = Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL &&
                  Message.Msg != WM_MOUSEHWHEEL;
  if (mouseMsg && isControlMouseMsg(Message)) return;
  TControl::WndProc(Message);
}

void TWinControl::MainWndProc(TMessage& Message) {
  try {
    WndProc(Message);
  } catch (...) {
    Application->HandleException(this);
  }
}

void TWinControl::Dispatch(TMessage& Message) {
  TLifeToken life = LifeToken();
  switch (Message.Msg) {
    case WM_PAINT:
      PaintHandler(Message);
      return;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      if (dc != nullptr) {
        TCanvas canvas;
        // The device context is only lent, so the canvas lets go of it before it is destroyed.
        canvas.setHandle(dc);
        canvas.getBrush()->setColor(getColor());
        TRect r = getClientRect();
        canvas.FillRect(r);
        canvas.setHandle(nullptr);
      }
      Message.Result = 1;
      return;
    }
    case WM_SIZE:
    case WM_MOVE:
      // The window is the authority on its size, so the fields are updated before the children are
      // aligned and Resize is called.
      UpdateBounds();
      UpdateAnchorRules();
      if (Message.Msg == WM_SIZE) {
        Realign();
        if (!life.Alive()) return;
        Resize();
      }
      return;
    case WM_SETFOCUS:
      // The screen's active control is set before CM_ENTER, so an OnEnter handler already finds
      // this control there.
      Screen->FocusChanged(this);
      Perform(CM_ENTER);
      if (!life.Alive()) return;
      DefaultHandler(Message);
      return;
    case WM_KILLFOCUS:
      Perform(CM_EXIT);
      if (!life.Alive()) return;
      // Comes after CM_EXIT, so an OnExit handler still finds this control active. The test keeps
      // a newer active control, set by that handler, from being wiped out.
      if (Screen->getActiveControl() == this) Screen->FocusChanged(nullptr);
      DefaultHandler(Message);
      return;
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // DoKeyDown returns true when the handler used up the key; otherwise default handling gets
      // the key as the handler left it.
      if (!DoKeyDown(Message) && life.Alive()) DefaultHandler(Message);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!DoKeyUp(Message) && life.Alive()) DefaultHandler(Message);
      return;
    case WM_CHAR:
      if (!DoKeyPress(Message) && life.Alive()) DefaultHandler(Message);
      return;
    case WM_SETCURSOR: {
      // Only the client area of this very window is handled here. A cursor set on the screen
      // object overrides the others; otherwise the control under the pointer decides, even a
      // disabled one, and crDefault leaves the choice to default handling.
      if (HWND(Message.WParam) == fHandle && SmallInt(LoWord(std::uintptr_t(Message.LParam))) == HTCLIENT) {
        TCursor cursor = Screen->getCursor();
        if (cursor == crDefault) {
          TPoint p;
          GetCursorPos(p);
          p = ScreenToClient(p);
          TControl* c = ControlAtPos(p, true);
          cursor = (c != nullptr ? c : this)->getCursor();
        }
        if (cursor != crDefault) {
          SetCursor(Screen->getCursors(cursor));
          Message.Result = 1;
          return;
        }
      }
      DefaultHandler(Message);
      return;
    }
    case WM_SETTEXT: {
      const Char* text = reinterpret_cast<const Char*>(Message.LParam);
      // The text is copied before the default handler runs, so later steps do not depend on the
      // sender's buffer.
      UnicodeString value = text != nullptr ? UnicodeString(text) : UnicodeString();
      DefaultHandler(Message);
      if (!life.Alive()) return;
      // Storing the text sends CM_TEXTCHANGED, which sets the window's caption; the comparison
      // avoids that when the text is already the same.
      if (value != getText()) TControl::setText(value);
      return;
    }
    case CM_TEXTCHANGED:
      if (HandleAllocated()) {
        if (TWindow* w = FindWindowObject(fHandle)) w->setCaption(getText());
      }
      TControl::Dispatch(Message);
      return;
    case CM_FONTCHANGED:
      TControl::Dispatch(Message);
      // Children that follow this font copy it and send the same message themselves, so the change
      // runs down the tree and stops at a child with a font of its own. Colours spread in the same
      // way.
      if (life.Alive()) NotifyControls(CM_PARENTFONTCHANGED);
      return;
    case CM_COLORCHANGED:
      TControl::Dispatch(Message);
      if (life.Alive()) NotifyControls(CM_PARENTCOLORCHANGED);
      return;
    case CM_CTL3DCHANGED:
      NotifyControls(CM_PARENTCTL3DCHANGED);
      return;
    case CM_PARENTCTL3DCHANGED:
      if (fParentCtl3D && getParent() != nullptr && getParent()->getCtl3D() != fCtl3D) {
        fCtl3D = getParent()->getCtl3D();
        Perform(CM_CTL3DCHANGED);
      }
      return;
    case CM_SHOWHINTCHANGED:
      NotifyControls(CM_PARENTSHOWHINTCHANGED);
      return;
    case CM_RECREATEWND:
      RecreateWnd();
      return;
    case CM_INVALIDATE:
      Invalidate();
      return;
    case CM_CURSORCHANGED:
      if (HandleAllocated() && GetMouseWindow() == fHandle && GetCapture() == 0) {
        // Sends the message that a mouse move would bring, so the new cursor shows while the
        // pointer rests over the window.
        SendMessage(fHandle, WM_SETCURSOR, WPARAM(fHandle), MakeLParam(HTCLIENT, WM_MOUSEMOVE));
      }
      return;
    default:
      TControl::Dispatch(Message);
      return;
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  if (HandleAllocated()) {
    Message.Result = DefWindowProc(fHandle, Message);
    return;
  }
  TControl::DefaultHandler(Message);
}

// The handler gets the key by reference. Its change is written back for the default handler, and 0
// means that the key was used up. No member is read after the handler, which may have destroyed
// the control.
bool TWinControl::DoKeyDown(TMessage& Message) {
  Word key = Word(Message.WParam);
  KeyDown(key, KeyDataToShiftState(Message.LParam));
  Message.WParam = key;
  return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  Word key = Word(Message.WParam);
  KeyUp(key, KeyDataToShiftState(Message.LParam));
  Message.WParam = key;
  return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  Char key = Char(Message.WParam);
  KeyPress(key);
  Message.WParam = key;
  return key == 0;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyPress(Char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintHandler(TMessage& Message) {
  TLifeToken life = LifeToken();
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  if (dc != nullptr) {
    // A foreign device: paint the whole client area onto it.
    PaintWindow(dc);
    if (life.Alive()) PaintControls(dc, nullptr);
    return;
  }
  // The handle is kept in a local variable because EndPaint must match BeginPaint even when a
  // paint handler destroys this control.
  HWND h = fHandle;
  TPaintStruct ps;
  dc = BeginPaint(h, ps);
  if (dc == nullptr) return;
  if (life.Alive()) PaintWindow(dc);
  if (life.Alive()) PaintControls(dc, nullptr);
  EndPaint(h, ps);
}

// Draws the windowless children from back to front, the reverse of the search order in
// ControlAtPos. With First given, painting starts at that child, and nothing is drawn if it is not
// in the list.
void TWinControl::PaintControls(HDC DC, TControl* First) {
  if (DC == nullptr) return;
  TLifeToken life = LifeToken();
  auto list = fControls;
  auto start = First != nullptr ? std::find(list.begin(), list.end(), First) : list.begin();
  TDeviceCaps caps = DC->GetCaps();
  TRect area = Rect(0, 0, caps.Width, caps.Height);
  for (auto it = start; it != list.end(); ++it) {
    TControl* c = *it;
    if (!life.Alive()) return;
    if (!ContainsControl(c) || dynamic_cast<TWinControl*>(c) != nullptr || !c->getVisible()) continue;
    TRect b = c->getBoundsRect();
    TRect clip;
    if (!IntersectRect(clip, b, area)) continue;
    // Moves the visible part into the child's coordinates: a child at (290, 10) of size 40 by 20
    // on a 300 by 200 device is clipped to (0, 0, 10, 20).
    OffsetRect(clip, -b.Left, -b.Top);
    TViewDevice view(*DC, b.TopLeft(), TSize{c->getWidth(), c->getHeight()}, TRegion(clip));
    // The view lets the child draw from its own (0, 0). It is turned into the base pointer first,
    // because the receiver casts WParam straight back to a device.
    c->Perform(WM_PAINT, WPARAM(static_cast<TDrawingDevice*>(&view)));
  }
}

// Canvases of windowless children may hold a device context of this window, so they must return it
// before the window is destroyed.
void TWinControl::FreeDeviceContexts() {
  for (TControl* c : fControls) {
    if (auto* g = dynamic_cast<TGraphicControl*>(c)) g->FreeCanvasHandle();
  }
}

// Returns the topmost parent, or the control itself when it has none, without checking that it is
// a form.
TWinControl* TWinControl::getParentForm() {
  TWinControl* c = this;
  while (c->getParent() != nullptr) c = c->getParent();
  return c;
}

// --- TControlCanvas --------------------------------------------------------------------------

TControlCanvas::~TControlCanvas() { FreeHandle(); }

// Gets a device for drawing outside a paint message. A control with a window uses that window's
// device context; a windowless one draws through a view of its parent's, shifted and clipped to
// its own bounds. Without a parent the canvas gets no handle.
void TControlCanvas::CreateHandle() {
  FreeHandle();
  TWinControl* host = dynamic_cast<TWinControl*>(fControl);
  bool windowless = host == nullptr;
  if (windowless) host = fControl->getParent();
  if (host == nullptr) return;
  HWND h = host->getHandle();
  HDC dc = GetDC(h);
  if (dc == nullptr) return;
  fDCWindow = h;
  if (windowless) {
    // The control's part of the parent's client area, through a view owned by the window's DC.
    TRect b = fControl->getBoundsRect();
    fOwnView = std::make_unique<TViewDevice>(*dc, b.TopLeft(), TSize{fControl->getWidth(), fControl->getHeight()},
                                             TRegion(Rect(0, 0, fControl->getWidth(), fControl->getHeight())));
    fOwnDC = dc;
    setHandle(fOwnView.get());
    return;
  }
  fOwnDC = dc;
  setHandle(dc);
}

void TControlCanvas::FreeHandle() {
  // A null fOwnDC also covers a device lent during painting, which is not this canvas's to
  // release.
  if (fOwnDC == nullptr) return;
  setHandle(nullptr);
  // The view draws through the device context, so it goes before the context is released.
  fOwnView.reset();
  ReleaseDC(fDCWindow, fOwnDC);
  fOwnDC = nullptr;
  fDCWindow = 0;
}

// --- TCustomControl / TGraphicControl --------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), fCanvas(std::make_unique<TControlCanvas>(this)) {}

TCustomControl::~TCustomControl() {
  fCanvas->FreeHandle();
  // The window is destroyed here, while fCanvas still exists, because doing so calls
  // FreeDeviceContexts, which uses the canvas.
  DestroyHandle();
}

void TCustomControl::FreeDeviceContexts() {
  fCanvas->FreeHandle();
  TWinControl::FreeDeviceContexts();
}

void TCustomControl::PaintWindow(HDC DC) {
  TLifeToken life = LifeToken();
  // The canvas gives back a device context of its own before it takes the one lent for painting.
  fCanvas->FreeHandle();
  fCanvas->setHandle(DC);
  try {
    Paint();
  } catch (...) {
    // Paint may have destroyed the control and its canvas with it. If not, the lent device is
    // removed, since it is valid only during this call.
    if (life.Alive()) fCanvas->setHandle(nullptr);
    throw;
  }
  if (life.Alive()) fCanvas->setHandle(nullptr);
}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), fCanvas(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() { fCanvas->FreeHandle(); }

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    // The parent supplies the device in PaintControls; without one there is nothing to draw on.
    if (dc == nullptr) return;
    TLifeToken life = LifeToken();
    fCanvas->FreeHandle();
    fCanvas->setHandle(dc);
    try {
      Paint();
    } catch (...) {
      if (life.Alive()) fCanvas->setHandle(nullptr);
      throw;
    }
    if (life.Alive()) fCanvas->setHandle(nullptr);
    return;
  }
  TControl::Dispatch(Message);
}

}  // namespace tk
