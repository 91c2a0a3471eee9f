// Windows: the model the toolkit keeps of every window, and the calls that work on windows by
// handle (create and destroy, send messages, geometry, invalidation and painting, scrolling the
// client area, focus, capture and the cursor). A handle that names no window any more makes
// every call a no-op, so messages for a destroyed window are harmlessly lost.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/gui/DrawingDevice.h"
#include "toolkit/gui/ScrollBars.h"
#include "toolkit/gui/ShiftState.h"
#include "toolkit/gui/WindowSystem.h"

namespace tk {

class TViewDevice;

using HDC = TDrawingDevice*;

struct TPaintStruct {
  HDC hdc = nullptr;
  bool fErase = false;
  TRect rcPaint;
};

// ScrollWindowEx flags.
inline constexpr Cardinal SW_SCROLLCHILDREN = 0x0001;
inline constexpr Cardinal SW_INVALIDATE = 0x0002;
inline constexpr Cardinal SW_ERASE = 0x0004;

// The composition window of the input method, as a window last placed it.
struct TCompositionState {
  bool HasPosition = false;
  TPoint Position;  // client coordinates
  bool HasFont = false;
  UnicodeString FontName;
  Integer FontHeight = 0;  // pixels; negative = character height
};

// An area as a list of disjoint rectangles that grows by union (the invalid part of a window).
class TUpdateRegion {
 public:
  const std::vector<TRect>& Rects() const { return fRects; }
  bool Empty() const { return fRects.empty(); }
  TRect Bounds() const;
  Int64 Area() const;
  bool Contains(TPoint P) const;
  void Add(const TRect& R);
  void Subtract(const TRect& R);
  void Intersect(const TRect& R);
  void Offset(Integer DX, Integer DY);
  void Clear() { fRects.clear(); }

 private:
  std::vector<TRect> fRects;
};

class TWindow {
 public:
  TWindow(HWND Handle, const TCreateParams& Params, TWinControl* Control);
  ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  HWND getHandle() const { return fHandle; }
  // The control whose window procedure receives the messages; nullptr once destroyed.
  TWinControl* getControl() const { return fControl; }
  TWindow* getParent() const { return fParent; }
  const std::vector<TWindow*>& getChildren() const { return fChildren; }
  bool isDestroyed() const { return fDestroyed; }
  IWindowPeer* getPeer() const { return fPeer.get(); }

  Cardinal getStyle() const { return fStyle; }
  Cardinal getExStyle() const { return fExStyle; }
  Cardinal getClassStyle() const { return fClassStyle; }
  bool isChild() const { return (fStyle & WS_CHILD) != 0 && fParent != nullptr; }
  const UnicodeString& getCaption() const { return fCaption; }
  void setCaption(const UnicodeString& Value);

  // Bounds in the parent's client coordinates (screen coordinates for a top-level window).
  const TRect& getBounds() const { return fBounds; }
  // Moves and sizes the window; sends WM_MOVE and WM_SIZE as they apply.
  void SetBounds(const TRect& R);
  // The frame's thickness on each side (border and client edge).
  Integer FrameWidth() const;
  // {0, 0, client width, client height}: the bounds less frame and visible scroll bars.
  TRect ClientRect() const;
  // Where the client area's (0, 0) lies on the screen.
  TPoint ClientOrigin() const;

  bool isVisible() const { return fVisible; }
  // Visible, with every ancestor visible too.
  bool isShowing() const;
  void SetVisible(bool Value);
  bool isEnabled() const { return fEnabled; }
  void SetEnabled(bool Value);

  // --- Painting -----------------------------------------------------------------------------
  const TUpdateRegion& getUpdateRegion() const { return fUpdate; }
  bool getErasePending() const { return fErase; }
  // nullptr: the whole client area.
  void Invalidate(const TRect* R, bool Erase);
  void Validate(const TRect* R);
  // Sends WM_PAINT now when something is invalid and the window is showing.
  void Update();
  HDC BeginPaint(TPaintStruct& PS);
  void EndPaint(const TPaintStruct& PS);
  // A device over the whole client area, outside painting; ReleaseDC shows what was drawn.
  HDC GetDC();
  void ReleaseDC(HDC DC);
  // The client area's pixels (the framebuffer of the headless backend): a device that stays
  // the same object for the window's life (the pixels behind it are remade when the client
  // size changes); drawing on it shows through the peer.
  TDrawingDevice* getSurface();
  // The pixels as they are now.
  TRasterImage Snapshot();
  // The device behind the surface, remade on resizes (backends read it to show the window).
  TDrawingDevice* getBackBuffer() { ensureBackBuffer(); return fBackBuffer.get(); }
  // Moves the pixels of Scroll (the client area when nullptr) by (DX, DY), clipped to Clip,
  // and, with SW_INVALIDATE, invalidates only what the move uncovered. The invalid part inside
  // the moved area moves with it. Returns the uncovered area's bounds in Update when given.
  void Scroll(Integer DX, Integer DY, const TRect* ScrollRect, const TRect* ClipRect, TRect* UpdateRect,
              Cardinal Flags);

  // --- Scroll bars ---------------------------------------------------------------------------
  TScrollBarState& ScrollBar(Integer Bar) { return Bar == SB_VERT ? fVBar : fHBar; }
  const TScrollBarState& ScrollBar(Integer Bar) const { return Bar == SB_VERT ? fVBar : fHBar; }
  // Recomputes the client area after a bar appeared or went away.
  void ScrollBarsChanged();

  // --- Cursor and input method --------------------------------------------------------------
  HCURSOR getCursor() const { return fCursor; }
  void setCursor(HCURSOR Value);
  TCompositionState& Composition() { return fComposition; }

  // For the window system: links the window into its parent's children.
  void AttachTo(TWindow* Parent);
  void Detach();
  void MarkDestroyed();
  // Messages go to the window system's default handling from now on (the control is going).
  void DetachControl() { fControl = nullptr; }
  void CreatePeer();

 private:
  friend class TWindowSurface;
  void clientChanged(TRect OldClient);
  void ensureBackBuffer();
  void drawn(const TRect& Area);

  HWND fHandle;
  TWinControl* fControl;
  TWindow* fParent = nullptr;
  std::vector<TWindow*> fChildren;
  bool fDestroyed = false;
  Cardinal fStyle;
  Cardinal fExStyle;
  Cardinal fClassStyle;
  UnicodeString fCaption;
  TRect fBounds;
  bool fVisible;
  bool fEnabled;
  TUpdateRegion fUpdate;
  bool fErase = false;
  std::unique_ptr<TDrawingDevice> fBackBuffer;
  std::unique_ptr<TDrawingDevice> fSurface;
  std::vector<std::unique_ptr<TViewDevice>> fDevices;  // handed out by BeginPaint and GetDC
  TScrollBarState fVBar;
  TScrollBarState fHBar;
  TRect fLastClient;  // the client area the window last reported (WM_SIZE)
  HCURSOR fCursor = 0;
  TCompositionState fComposition;
  std::unique_ptr<IWindowPeer> fPeer;
};

// --- By handle -------------------------------------------------------------------------------
HWND CreateWindowEx(const TCreateParams& Params, TWinControl* Control);
// Destroys the window and its children (WM_DESTROY reaches each); focus and capture inside go.
bool DestroyWindow(HWND Window);
bool IsWindow(HWND Window);
TWindow* FindWindowObject(HWND Window);
TWinControl* FindControl(HWND Window);
// Every window there is, top-level ones first, for the window system's own walks.
std::vector<HWND> AllWindows();

// Delivers a message at once through the control's window procedure; errors a handler raises
// go to the application's exception handling. 0 for a window that is gone.
LRESULT SendMessage(HWND Window, Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0);
// The window system's own handling of messages a control leaves to it.
LRESULT DefWindowProc(HWND Window, TMessage& Message);

bool MoveWindow(HWND Window, Integer X, Integer Y, Integer Width, Integer Height);
bool ShowWindow(HWND Window, bool Show);
bool EnableWindow(HWND Window, bool Enable);
bool IsWindowVisible(HWND Window);
bool IsWindowEnabled(HWND Window);
bool SetWindowText(HWND Window, const UnicodeString& Text);
HWND GetParent(HWND Window);
bool GetClientRect(HWND Window, TRect& R);
bool GetWindowRect(HWND Window, TRect& R);  // screen coordinates
bool ClientToScreen(HWND Window, TPoint& P);
bool ScreenToClient(HWND Window, TPoint& P);
// The deepest showing, enabled window under a screen point.
HWND WindowFromPoint(TPoint ScreenPos);

bool InvalidateRect(HWND Window, const TRect* R, bool Erase);
bool ValidateRect(HWND Window, const TRect* R);
bool UpdateWindow(HWND Window);
// The bounds of the invalid part; false when nothing is invalid.
bool GetUpdateRect(HWND Window, TRect* R, bool Erase);
HDC BeginPaint(HWND Window, TPaintStruct& PS);
bool EndPaint(HWND Window, const TPaintStruct& PS);
HDC GetDC(HWND Window);
Integer ReleaseDC(HWND Window, HDC DC);
bool ScrollWindowEx(HWND Window, Integer DX, Integer DY, const TRect* ScrollRect, const TRect* ClipRect,
                    TRect* UpdateRect, Cardinal Flags);
bool ScrollWindow(HWND Window, Integer DX, Integer DY, const TRect* ScrollRect, const TRect* ClipRect);
// Sends WM_PAINT to every showing window with an invalid part; returns how many were sent.
Integer DispatchPendingPaints();
bool HasPendingPaints();

// Focus: WM_KILLFOCUS reaches the old window (with the new one in WParam) before WM_SETFOCUS
// reaches the new one (with the old one). Returns the window that had the focus.
HWND SetFocus(HWND Window);
HWND GetFocus();
// Capture: the window receives all mouse messages, with client coordinates that may lie
// outside its client area, until it releases the capture or another window takes it (the
// loser gets WM_CAPTURECHANGED).
HWND SetCapture(HWND Window);
bool ReleaseCapture();
HWND GetCapture();

bool GetCursorPos(TPoint& P);
// The window the mouse is over, as the input seen last says.
HWND GetMouseWindow();

// --- Input, fed by the backends --------------------------------------------------------------
// A mouse move or button message (WM_MOUSEMOVE, WM_LBUTTONDOWN, ... ) at a point of Target's
// client area: routed to the window that holds the capture, preceded by WM_SETCURSOR when none
// does, a second press within the double-click time and box becoming a WM_xBUTTONDBLCLK when
// the window's class asks for double clicks. Shift gives the modifier keys and buttons held
// (those of the message's own button are set or cleared by the message).
void MouseInput(HWND Target, Cardinal Msg, TPoint ClientPos, TShiftState Shift);
// A wheel turn by Delta (in 120ths of a notch, positive away from the user) over Target.
void WheelInput(HWND Target, Integer Delta, TPoint ClientPos, TShiftState Shift, bool Horizontal = false);
// A key to the focus window: WM_KEYDOWN (WM_SYSKEYDOWN with Alt) and then one WM_CHAR per
// UTF-16 unit of Text, or WM_KEYUP when Down is false. The key state follows.
void KeyInput(Word VirtualKey, bool Down, const UnicodeString& Text, TShiftState Modifiers,
              bool AutoRepeat = false);
// Characters without a key (a committed composition): one WM_CHAR per UTF-16 unit.
void CharInput(const UnicodeString& Text);
// The mouse left every window of the program.
void MouseLeftInput();
// Sets the key state of one key (the backends mirror the modifiers they see).
void SetKeyDown(Word VirtualKey, bool Down);
// Forgets the double-click candidate (after a modal loop, for instance).
void ResetDoubleClick();

}  // namespace tk
