/*
 * Keeps the state of a window's two scroll bars and tells the window or its peer when that state
 * changes. The setters for position and range go through SetScrollInfo, which is where the page is
 * capped, the position clamped and visibility decided. A change of visibility alters the client
 * area and can send WM_SIZE. User actions take the other way, through ScrollBarInput, which sends
 * a scroll message and leaves the position to the handler.
 */
#include "toolkit/gui/ScrollBars.h"

#include <algorithm>

#include "toolkit/gui/Window.h"

namespace tk {

// The last page has to end at Max: with a range of 0..99 and a page of 10 the highest position is
// 90. Pages of 0 and 1 both give Max, and a page larger than the range gives Min.
Integer TScrollBarState::MaxPos() const {
  Int64 top = Int64(Max) - (Page > 0 ? Int64(Page) - 1 : 0);
  return Integer(std::max<Int64>(Min, top));
}

namespace {

TWindow* windowWithBar(HWND Window, Integer Bar) {
  if (Bar != SB_HORZ && Bar != SB_VERT) return nullptr;
  return FindWindowObject(Window);
}

void clampPos(TScrollBarState& s) { s.Pos = std::clamp(s.Pos, s.Min, s.MaxPos()); }

void visibilityChanged(TWindow& w, TScrollBarState& s, bool Visible) {
  // With unchanged visibility a redraw by the peer is enough; otherwise the window must also work
  // out its client area again.
  if (s.Visible == Visible) {
    if (IWindowPeer* p = w.getPeer()) p->ScrollBarsChanged();
    return;
  }
  s.Visible = Visible;
  w.ScrollBarsChanged();
}

}  // namespace

Integer SetScrollInfo(HWND Window, Integer Bar, const TScrollInfo& Info, bool) {
  TWindow* w = windowWithBar(Window, Bar);
  if (w == nullptr) return 0;
  TScrollBarState& s = w->ScrollBar(Bar);
  if (Info.fMask & SIF_RANGE) {
    s.Min = Info.nMin;
    s.Max = std::max(Info.nMin, Info.nMax);
  }
  // The range is stored before the page because it caps it: for 0..99 a page of 500 becomes 100,
  // which leaves nothing to scroll.
  if (Info.fMask & SIF_PAGE) {
    Int64 range = Int64(s.Max) - s.Min + 1;
    s.Page = Cardinal(std::min<Int64>(Info.nPage, range));
  }
  if (Info.fMask & SIF_POS) s.Pos = Info.nPos;
  clampPos(s);
  s.TrackPos = s.Pos;
  const bool keep = (Info.fMask & SIF_DISABLENOSCROLL) != 0;
  if (Info.fMask & (SIF_RANGE | SIF_PAGE))
    s.KeepShown = keep;
  else
    s.KeepShown = s.KeepShown || keep;
  bool visible = s.Scrollable() || s.KeepShown;
  s.Enabled = s.Scrollable();
  // Copied before the visibility change, because a WM_SIZE handler may move the bar or destroy the
  // window that owns this state.
  Integer pos = s.Pos;
  visibilityChanged(*w, s, visible);
  return pos;
}

bool GetScrollInfo(HWND Window, Integer Bar, TScrollInfo& Info) {
  TWindow* w = windowWithBar(Window, Bar);
  if (w == nullptr) return false;
  const TScrollBarState& s = w->ScrollBar(Bar);
  if (Info.fMask & SIF_RANGE) {
    Info.nMin = s.Min;
    Info.nMax = s.Max;
  }
  if (Info.fMask & SIF_PAGE) Info.nPage = s.Page;
  if (Info.fMask & SIF_POS) Info.nPos = s.Pos;
  if (Info.fMask & SIF_TRACKPOS) Info.nTrackPos = s.TrackPos;
  return true;
}

Integer SetScrollPos(HWND Window, Integer Bar, Integer Pos, bool Redraw) {
  TWindow* w = windowWithBar(Window, Bar);
  if (w == nullptr) return 0;
  // Read first because the result is the position before the call, unlike that of SetScrollInfo.
  Integer old = w->ScrollBar(Bar).Pos;
  TScrollInfo info;
  info.fMask = SIF_POS;
  info.nPos = Pos;
  SetScrollInfo(Window, Bar, info, Redraw);
  return old;
}

Integer GetScrollPos(HWND Window, Integer Bar) {
  TWindow* w = windowWithBar(Window, Bar);
  return w == nullptr ? 0 : w->ScrollBar(Bar).Pos;
}

bool SetScrollRange(HWND Window, Integer Bar, Integer Min, Integer Max, bool Redraw) {
  // Asked here because the 0 that SetScrollInfo returns for a missing window is also a valid
  // position.
  if (windowWithBar(Window, Bar) == nullptr) return false;
  TScrollInfo info;
  info.fMask = SIF_RANGE;
  info.nMin = Min;
  info.nMax = Max;
  SetScrollInfo(Window, Bar, info, Redraw);
  return true;
}

bool GetScrollRange(HWND Window, Integer Bar, Integer& Min, Integer& Max) {
  TWindow* w = windowWithBar(Window, Bar);
  if (w == nullptr) return false;
  Min = w->ScrollBar(Bar).Min;
  Max = w->ScrollBar(Bar).Max;
  return true;
}

bool ShowScrollBar(HWND Window, Integer Bar, bool Show) {
  if (Bar == SB_BOTH) return ShowScrollBar(Window, SB_HORZ, Show) && ShowScrollBar(Window, SB_VERT, Show);
  TWindow* w = windowWithBar(Window, Bar);
  if (w == nullptr) return false;
  visibilityChanged(*w, w->ScrollBar(Bar), Show);
  return true;
}

bool EnableScrollBar(HWND Window, Integer Bar, bool Enable) {
  if (Bar == SB_BOTH) return EnableScrollBar(Window, SB_HORZ, Enable) && EnableScrollBar(Window, SB_VERT, Enable);
  TWindow* w = windowWithBar(Window, Bar);
  if (w == nullptr) return false;
  // Lasts until the next SetScrollInfo, which sets Enabled from Scrollable again.
  w->ScrollBar(Bar).Enabled = Enable;
  if (IWindowPeer* p = w->getPeer()) p->ScrollBarsChanged();
  return true;
}

bool IsScrollBarVisible(HWND Window, Integer Bar) {
  TWindow* w = windowWithBar(Window, Bar);
  return w != nullptr && w->ScrollBar(Bar).Visible;
}

void ScrollBarInput(HWND Window, Integer Bar, Word Request, Integer ThumbPos) {
  TWindow* w = windowWithBar(Window, Bar);
  if (w == nullptr) return;
  TScrollBarState& s = w->ScrollBar(Bar);
  if (Request == SB_THUMBTRACK || Request == SB_THUMBPOSITION) {
    // Pos is not touched: the thumb's new place counts once the handler sets it.
    s.TrackPos = std::clamp(ThumbPos, s.Min, s.MaxPos());
    ThumbPos = s.TrackPos;
  } else {
    ThumbPos = 0;
  }
  SendMessage(Window, Bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MakeWParam(Request, ThumbPos), 0);
}

}  // namespace tk
