// Window scroll bars: a range, a page and a position per bar. A bar shows while its range is
// larger than its page (or always, disabled, when asked to), and the client area loses the
// bar's thickness while it shows. Positions and ranges are 32-bit here; the scroll messages
// carry a 16-bit thumb position, which is why callers scale large ranges down.
#pragma once

#include "toolkit/gui/Messages.h"

namespace tk {

inline constexpr Integer SB_HORZ = 0;
inline constexpr Integer SB_VERT = 1;
inline constexpr Integer SB_CTL = 2;
inline constexpr Integer SB_BOTH = 3;

inline constexpr Cardinal SIF_RANGE = 0x0001;
inline constexpr Cardinal SIF_PAGE = 0x0002;
inline constexpr Cardinal SIF_POS = 0x0004;
inline constexpr Cardinal SIF_DISABLENOSCROLL = 0x0008;
inline constexpr Cardinal SIF_TRACKPOS = 0x0010;
inline constexpr Cardinal SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// Which window scroll bars a control asks for.
enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

struct TScrollInfo {
  Cardinal cbSize = sizeof(TScrollInfo);
  Cardinal fMask = 0;
  Integer nMin = 0;
  Integer nMax = 0;
  Cardinal nPage = 0;
  Integer nPos = 0;
  Integer nTrackPos = 0;
};

struct TScrollBarState {
  Integer Min = 0;
  Integer Max = 100;
  Cardinal Page = 0;
  Integer Pos = 0;
  Integer TrackPos = 0;
  bool Visible = false;
  bool Enabled = true;
  // Shown disabled while there is nothing to scroll: set by the last range or page given with
  // SIF_DISABLENOSCROLL, kept by calls that set the position only.
  bool KeepShown = false;
  // The range is larger than the page: there is something to scroll.
  bool Scrollable() const { return Max > Min && Int64(Page) <= Int64(Max) - Min; }
  // The highest position the thumb can take.
  Integer MaxPos() const;
};

// Returns the new position. Redraw is accepted for compatibility; the bar always shows its state.
Integer SetScrollInfo(HWND Window, Integer Bar, const TScrollInfo& Info, bool Redraw = true);
bool GetScrollInfo(HWND Window, Integer Bar, TScrollInfo& Info);
Integer SetScrollPos(HWND Window, Integer Bar, Integer Pos, bool Redraw = true);
Integer GetScrollPos(HWND Window, Integer Bar);
bool SetScrollRange(HWND Window, Integer Bar, Integer Min, Integer Max, bool Redraw = true);
bool GetScrollRange(HWND Window, Integer Bar, Integer& Min, Integer& Max);
bool ShowScrollBar(HWND Window, Integer Bar, bool Show);
bool EnableScrollBar(HWND Window, Integer Bar, bool Enable);
// Whether a window scroll bar shows now.
bool IsScrollBarVisible(HWND Window, Integer Bar);

// What a user's action on a bar sends: WM_VSCROLL or WM_HSCROLL with the request (SB_LINEUP,
// SB_THUMBTRACK, ...) and, for thumb requests, the position in the high word. The thumb's
// track position is kept for GetScrollInfo(SIF_TRACKPOS). Backends call this.
void ScrollBarInput(HWND Window, Integer Bar, Word Request, Integer ThumbPos = 0);

}  // namespace tk
