// Controls: TControl (bounds, colour, font, cursor, hint, popup menu, the message path),
// TWinControl (a control with a window: handle life cycle, children, focus, keyboard),
// TCustomControl (a windowed control with its own canvas) and TGraphicControl (a windowless
// control painted on its parent's surface).
//
// The message path: every message, sent (Perform, SendMessage) or posted, enters WndProc, which
// a class overrides to watch all of them; WndProc passes it to Dispatch, which calls the
// handler for its number; a handler calls the base class's Dispatch for the same number to get
// the inherited handling; what no handler takes goes to DefaultHandler and so to the window
// system. The default handling turns input into the dynamic handlers (KeyDown, KeyPress, KeyUp,
// MouseDown, MouseMove, MouseUp, Click, DblClick, DoMouseWheel), which fire the events.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/gui/Canvas.h"
#include "toolkit/gui/Color.h"
#include "toolkit/gui/Cursors.h"
#include "toolkit/gui/Font.h"
#include "toolkit/gui/Menus.h"
#include "toolkit/gui/ShiftState.h"
#include "toolkit/gui/Window.h"
#include "toolkit/rtl/Component.h"
#include "toolkit/rtl/Exceptions.h"

namespace tk {

class TWinControl;
class TControlCanvas;

enum TControlStyleItem : std::uint8_t {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
  csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
  csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents, csNeedsBorderPaint,
  csParentBackground, csPannable, csAlignWithMargins, csGestures, csPaintBlackOpaqueOnGlass,
  csOverrideStylePaint, csNeedsDesignDisabledState
};
using TControlStyle = Set<TControlStyleItem, std::uint32_t>;

enum TControlStateItem : std::uint8_t {
  csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating,
  csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking, csDesignerHide, csPanning,
  csRecreating, csAligning, csGlassPaint, csPrintClient
};
using TControlState = Set<TControlStateItem, std::uint32_t>;

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind : std::uint8_t { akLeft, akTop, akRight, akBottom };
using TAnchors = Set<TAnchorKind, std::uint8_t>;
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

// New-style (flat, client-edge) controls: always, on this toolkit.
inline constexpr bool NewStyleControls = true;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, Char& Key)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// Says whether an object still exists, for code that calls out to handlers which may delete
// the object whose method is running.
class TLifeToken {
 public:
  explicit TLifeToken(const std::shared_ptr<bool>& Flag) : fFlag(Flag) {}
  bool Alive() const { return *fFlag; }

 private:
  std::shared_ptr<bool> fFlag;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner = nullptr);
  ~TControl() override;

  TWinControl* getParent() const { return fParent; }
  virtual void setParent(TWinControl* AParent);

  // --- Bounds ---------------------------------------------------------------------------------
  Integer getLeft() const { return fLeft; }
  Integer getTop() const { return fTop; }
  Integer getWidth() const { return fWidth; }
  Integer getHeight() const { return fHeight; }
  void setLeft(Integer Value) { SetBounds(Value, fTop, fWidth, fHeight); }
  void setTop(Integer Value) { SetBounds(fLeft, Value, fWidth, fHeight); }
  void setWidth(Integer Value) { SetBounds(fLeft, fTop, Value, fHeight); }
  void setHeight(Integer Value) { SetBounds(fLeft, fTop, fWidth, Value); }
  TRect getBoundsRect() const { return Bounds(fLeft, fTop, fWidth, fHeight); }
  void setBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, Integer(R.Width()), Integer(R.Height())); }
  // Negative extents become 0.
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  virtual TRect getClientRect();
  Integer getClientWidth() { return Integer(getClientRect().Width()); }
  Integer getClientHeight() { return Integer(getClientRect().Height()); }
  void setClientWidth(Integer Value);
  void setClientHeight(Integer Value);
  // Where the client area's (0, 0) lies on the screen (on the parent's surface for a control
  // without a window).
  virtual TPoint getClientOrigin();
  TPoint ClientToScreen(TPoint P);
  TPoint ScreenToClient(TPoint P);
  TAlign getAlign() const { return fAlign; }
  void setAlign(TAlign Value);
  TAnchors getAnchors() const { return fAnchors; }
  void setAnchors(TAnchors Value);

  // --- Look -----------------------------------------------------------------------------------
  TColor getColor() const { return fColor; }
  void setColor(TColor Value);
  bool getParentColor() const { return fParentColor; }
  void setParentColor(bool Value);
  TFont* getFont() const { return fFont.get(); }
  void setFont(TFont* Value);  // copies
  bool getParentFont() const { return fParentFont; }
  void setParentFont(bool Value);
  TCursor getCursor() const { return fCursor; }
  void setCursor(TCursor Value);
  const UnicodeString& getHint() const { return fHint; }
  void setHint(const UnicodeString& Value) { fHint = Value; }
  bool getShowHint() const { return fShowHint; }
  void setShowHint(bool Value);
  bool getParentShowHint() const { return fParentShowHint; }
  void setParentShowHint(bool Value);
  const UnicodeString& getText() const { return fText; }
  void setText(const UnicodeString& Value);
  const UnicodeString& getCaption() const { return fText; }
  void setCaption(const UnicodeString& Value) { setText(Value); }
  TPopupMenu* getPopupMenu() const { return fPopupMenu; }
  void setPopupMenu(TPopupMenu* Value);

  bool getVisible() const { return fVisible; }
  virtual void setVisible(bool Value);
  void Show() { setVisible(true); }
  void Hide() { setVisible(false); }
  // Visible, and so is every parent.
  bool getShowing() const;
  bool getEnabled() const { return fEnabled; }
  virtual void setEnabled(bool Value);

  TControlStyle getControlStyle() const { return fControlStyle; }
  void setControlStyle(TControlStyle Value) { fControlStyle = Value; }
  TControlState getControlState() const { return fControlState; }
  void setControlState(TControlState Value) { fControlState = Value; }

  // --- Messages -------------------------------------------------------------------------------
  // Sends a message through WndProc at once; errors reach the caller.
  LRESULT Perform(Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  virtual void WndProc(TMessage& Message);
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // --- Painting -------------------------------------------------------------------------------
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }

  bool getMouseCapture();
  void setMouseCapture(bool Value);

  TLifeToken LifeToken() const { return TLifeToken(fAlive); }

  // --- Events ---------------------------------------------------------------------------------
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TContextPopupEvent OnContextPopup;
  TNotifyEvent OnResize;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Dynamic handlers: each fires its event; overrides call the base where it should fire.
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  // WheelDelta is in 120ths of a notch; returns whether the wheel was handled. The default asks
  // OnMouseWheel, then DoMouseWheelDown or DoMouseWheelUp.
  virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  virtual void Resize();
  virtual void Changed() {}
  // Hooks of the setters.
  virtual void FontChanged();
  virtual void BoundsChanged();

  // Invalidates the control's rectangle on the parent's window.
  void InvalidateControl(bool IsVisible, bool IsOpaque);
  void RequestAlign();
  // Recomputes the anchor distances from the current bounds.
  void UpdateAnchorRules();

  bool fAnchorMove = false;  // set while the parent moves the control for its anchors
  Integer fAnchorRight = 0;
  Integer fAnchorBottom = 0;

 private:
  friend class TWinControl;
  void doMouseDown(TMessage& Message, TMouseButton Button, TShiftState Extra);
  void doMouseUp(TMessage& Message, TMouseButton Button);
  void parentFontChanged();
  void parentColorChanged();

  std::shared_ptr<bool> fAlive;
  TWinControl* fParent = nullptr;
  Integer fLeft = 0;
  Integer fTop = 0;
  Integer fWidth = 0;
  Integer fHeight = 0;
  TAlign fAlign = alNone;
  TAnchors fAnchors{akLeft, akTop};
  TColor fColor = clWindow;
  bool fParentColor = true;
  std::unique_ptr<TFont> fFont;
  bool fParentFont = true;
  bool fSettingParentFont = false;
  TCursor fCursor = crDefault;
  UnicodeString fHint;
  bool fShowHint = false;
  bool fParentShowHint = true;
  UnicodeString fText;
  TPopupMenu* fPopupMenu = nullptr;
  bool fVisible = true;
  bool fEnabled = true;
  TControlStyle fControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState fControlState;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner = nullptr);
  // A class that overrides DestroyWindowHandle or handles WM_DESTROY calls DestroyHandle in its
  // own destructor: by the time this one runs, its part of the object is gone, so the window
  // is destroyed here without messages to the control.
  ~TWinControl() override;

  // --- The window -----------------------------------------------------------------------------
  // Makes the window when there is none yet (and the parent's first).
  HWND getHandle();
  bool HandleAllocated() const;
  void HandleNeeded();
  // A window that is not a child of ours (a foreign host such as a Qt widget adapter's).
  HWND getParentWindow() const { return fParentWindow; }
  void setParentWindow(HWND Value);
  // Destroys the window and makes it again with the current CreateParams, keeping the focus.
  void RecreateWnd();
  // Destroys the windows of the children and then this one.
  virtual void DestroyHandle();
  bool getCtl3D() const { return fCtl3D; }
  void setCtl3D(bool Value);
  bool getParentCtl3D() const { return fParentCtl3D; }
  void setParentCtl3D(bool Value);

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  TRect getClientRect() override;
  TPoint getClientOrigin() override;

  // --- Children -------------------------------------------------------------------------------
  Integer getControlCount() const { return Integer(fControls.size()); }
  TControl* getControls(Integer Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(const TControl* Control) const;
  // The child control without a window at a client point (nullptr when none); with
  // AllowDisabled, disabled ones count too.
  TControl* ControlAtPos(TPoint Pos, bool AllowDisabled = false, bool AllowWinControls = false);
  // Lays the children out again by their Align and Anchors.
  void Realign();
  void DisableAlign() { ++fAlignLevel; }
  void EnableAlign();

  // --- Focus and keyboard ---------------------------------------------------------------------
  bool getTabStop() const { return fTabStop; }
  void setTabStop(bool Value);
  Integer getTabOrder() const;
  void setTabOrder(Integer Value);
  virtual bool CanFocus();
  bool Focused();
  virtual void SetFocus();
  // The next control that takes the focus with Tab, after CurControl among the descendants.
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  // The outermost parent (the control itself when it has none).
  TWinControl* getParentForm();

  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  // Scrolls the client area by (DX, DY) (children move with it).
  void ScrollBy(Integer DX, Integer DY);
  // Paints the window's image onto a canvas of another device at (X, Y).
  void PaintTo(TCanvas* Canvas, Integer X, Integer Y);

  void setVisible(bool Value) override;
  void setEnabled(bool Value) override;

  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

  // The window system's entry: WndProc with errors handed to the application.
  void MainWndProc(TMessage& Message);

  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

 protected:
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateHandle();
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  // Called after the window was made (the children are made afterwards).
  virtual void CreateWindowDone() {}
  // The window's bounds moved under us (the user resized a top-level window).
  void UpdateBounds();

  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(Char& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  // The message forms of the above: true when the key was consumed (set to 0).
  bool DoKeyDown(TMessage& Message);
  bool DoKeyPress(TMessage& Message);
  bool DoKeyUp(TMessage& Message);
  virtual void DoEnter();
  virtual void DoExit();

  // Painting: the window's own image, then the windowless children.
  virtual void PaintWindow(HDC DC);
  void PaintHandler(TMessage& Message);
  void PaintControls(HDC DC, TControl* First);
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  void NotifyControls(Cardinal Msg);
  void BoundsChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Frees the device contexts the canvases of this window and its windowless children hold.
  virtual void FreeDeviceContexts();
  void UpdateShowing();


 private:
  friend class TControl;
  bool isControlMouseMsg(TMessage& Message);
  void setZOrderIndex(TControl* Control, Integer Index);

  HWND fHandle = 0;
  HWND fParentWindow = 0;
  std::vector<TControl*> fControls;  // windowless and windowed children, in z-order
  std::vector<TWinControl*> fTabList;
  bool fTabStop = false;
  bool fCtl3D = true;
  bool fParentCtl3D = true;
  Integer fAlignLevel = 0;
};

// A control's canvas: on the paint device during painting, and on demand (a device over the
// window's client area, or over the control's part of its parent's) the rest of the time.
class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl* Control) : fControl(Control) {}
  ~TControlCanvas() override;
  TControl* getControl() const { return fControl; }
  // Gives back a device made on demand (paint devices are the painter's).
  void FreeHandle();

 protected:
  void CreateHandle() override;

 private:
  TControl* fControl;
  HWND fDCWindow = 0;
  HDC fOwnDC = nullptr;
  std::unique_ptr<TDrawingDevice> fOwnView;  // a windowless control's part of fOwnDC
};

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner = nullptr);
  ~TCustomControl() override;
  TCanvas* getCanvas() const { return fCanvas.get(); }

 protected:
  virtual void Paint() {}
  void PaintWindow(HDC DC) override;
  void FreeDeviceContexts() override;

 private:
  std::unique_ptr<TControlCanvas> fCanvas;
};

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner = nullptr);
  ~TGraphicControl() override;
  TCanvas* getCanvas() const { return fCanvas.get(); }
  void Dispatch(TMessage& Message) override;
  // Gives back a device the canvas took on demand.
  void FreeCanvasHandle() { fCanvas->FreeHandle(); }

 protected:
  virtual void Paint() {}

 private:
  std::unique_ptr<TControlCanvas> fCanvas;
};

// The control with the mouse capture (windowless controls included), or nullptr.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// The control whose window a handle names (nullptr when it is gone).
TWinControl* FindControlOf(HWND Handle);

}  // namespace tk
