// The window system's backend interface. The toolkit keeps the model of every window itself
// (TWindow: bounds, styles, invalid region, back buffer, scroll bars) and routes input into
// numbered messages, so that both backends behave alike; a backend only shows windows and feeds
// input in. The headless backend shows nothing and is driven by tests; the Qt one maps each
// window onto a QWidget.
#pragma once

#include <functional>
#include <memory>

#include "toolkit/gui/GraphicsTypes.h"
#include "toolkit/gui/Messages.h"

namespace tk {

class TWindow;
class TWinControl;

// Window styles.
inline constexpr Cardinal WS_OVERLAPPED = 0x00000000;
inline constexpr Cardinal WS_POPUP = 0x80000000;
inline constexpr Cardinal WS_CHILD = 0x40000000;
inline constexpr Cardinal WS_MINIMIZE = 0x20000000;
inline constexpr Cardinal WS_VISIBLE = 0x10000000;
inline constexpr Cardinal WS_DISABLED = 0x08000000;
inline constexpr Cardinal WS_CLIPSIBLINGS = 0x04000000;
inline constexpr Cardinal WS_CLIPCHILDREN = 0x02000000;
inline constexpr Cardinal WS_MAXIMIZE = 0x01000000;
inline constexpr Cardinal WS_CAPTION = 0x00C00000;
inline constexpr Cardinal WS_BORDER = 0x00800000;
inline constexpr Cardinal WS_DLGFRAME = 0x00400000;
inline constexpr Cardinal WS_VSCROLL = 0x00200000;
inline constexpr Cardinal WS_HSCROLL = 0x00100000;
inline constexpr Cardinal WS_SYSMENU = 0x00080000;
inline constexpr Cardinal WS_THICKFRAME = 0x00040000;
inline constexpr Cardinal WS_GROUP = 0x00020000;
inline constexpr Cardinal WS_TABSTOP = 0x00010000;
inline constexpr Cardinal WS_MINIMIZEBOX = 0x00020000;
inline constexpr Cardinal WS_MAXIMIZEBOX = 0x00010000;
inline constexpr Cardinal WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

inline constexpr Cardinal WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr Cardinal WS_EX_TOPMOST = 0x00000008;
inline constexpr Cardinal WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr Cardinal WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr Cardinal WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr Cardinal WS_EX_CONTROLPARENT = 0x00010000;

// Window class styles.
inline constexpr Cardinal CS_VREDRAW = 0x0001;
inline constexpr Cardinal CS_HREDRAW = 0x0002;
inline constexpr Cardinal CS_DBLCLKS = 0x0008;

// What a control asks of its window when it is made.
struct TCreateParams {
  UnicodeString Caption;
  Cardinal Style = 0;
  Cardinal ExStyle = 0;
  Integer X = 0;
  Integer Y = 0;
  Integer Width = 0;
  Integer Height = 0;
  HWND WndParent = 0;
  Cardinal WindowClassStyle = 0;
  UnicodeString WinClassName;
};

// What a backend does for one window. Every hook runs after the model has changed.
class IWindowPeer {
 public:
  virtual ~IWindowPeer() = default;
  // Position, size, frame or scroll bars changed.
  virtual void GeometryChanged() {}
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() {}
  virtual void CaptionChanged() {}
  virtual void ScrollBarsChanged() {}
  // The back buffer's pixels changed in Area (client coordinates): show them.
  virtual void Present(const TRect& Area) { (void)Area; }
  // There is something to paint: the backend arranges for a WM_PAINT soon.
  virtual void PaintRequested() {}
  virtual void CursorChanged() {}
  virtual void FocusChanged(bool Focused) { (void)Focused; }
  virtual void CaptureChanged(bool Captured) { (void)Captured; }
  virtual void CaretChanged() {}
  virtual void InputMethodChanged() {}
  // The window system forgets the window next (the peer is deleted right after).
  virtual void Destroying() {}
};

class IWindowSystem {
 public:
  virtual ~IWindowSystem() = default;
  virtual const char* Name() const = 0;
  // nullptr is allowed: the window then has no visible form (the headless way).
  virtual std::unique_ptr<IWindowPeer> CreatePeer(TWindow& Window) = 0;
  // Lets the backend read its own event sources (it may feed input meanwhile).
  virtual void ProcessNativeEvents() {}
  // Blocks until something may have arrived or Timeout milliseconds passed (INFINITE: no
  // limit). The headless system never blocks.
  virtual void WaitForEvents(Cardinal Timeout) { (void)Timeout; }
  // From any thread: makes a WaitForEvents return.
  virtual void Wake() {}
  // Runs the backend's side of a modal loop until Done() holds; the toolkit's own loop
  // (posted messages, paints, synchronized calls) runs through Idle. Returns false when the
  // backend cannot run a modal loop (the headless system answers from its modal script).
  virtual bool RunModalLoop(TWindow& Window, const std::function<bool()>& Done,
                            const std::function<void()>& Idle) = 0;
  // Shows a hint text near a screen point, or hides it (empty text).
  virtual void ShowHint(const UnicodeString& Text, TPoint ScreenPos) { (void)Text; (void)ScreenPos; }
};

// The installed backend's window system (toolkit/gui/Backend.h).
IWindowSystem& WindowSystem();

}  // namespace tk
