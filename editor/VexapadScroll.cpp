// Scrolling: the two origins and the one operation that moves them (at once or smoothly on the
// clock), bringing the caret into view, the window scroll bars with their ranges scaled into
// 16 bits, and the scroll messages of the bars.
#include <algorithm>
#include <cstdlib>

#include "core/ParagraphAccess.h"
#include "editor/Vexapad.h"
#include "editor/VexapadScopes.h"
#include "toolkit/gui/Window.h"
#include "toolkit/rtl/Clock.h"

namespace vp {

namespace {

// Scroll-bar positions are pixels divided by a factor that keeps them below this.
constexpr Int64 ScrollRange = 32760;
// Keyboard and scroll-bar scrolls closer together than this do not animate.
constexpr Cardinal RepeatedScrollMs = 201;
// A smooth scroll never takes longer than this, whatever ScrollTime says.
constexpr Integer MaxSmoothMs = 2000;
// Beyond 16 bits the window is repainted rather than moved.
constexpr Int64 MaxMove = 32767;


// The thumb position of a scroll message: its 16 bits, unsigned, or the bar's own 32-bit track
// position when that is the one the message carries.
Int64 ThumbPosition(HWND Window, Integer Bar, WPARAM WParam) {
  // The message carries only the low 16 bits of the position. The bar's 32-bit value is taken when
  // its low word agrees: at 70000 the message says 4464 and 70000 is returned. A failed query, a
  // different low word or a negative value leaves the 16-bit one.
  const Word pos = Word(HiWord(WParam));
  TScrollInfo si;
  si.fMask = SIF_TRACKPOS;
  if (GetScrollInfo(Window, Bar, si) && Word(si.nTrackPos) == pos && si.nTrackPos >= 0)
    return si.nTrackPos;
  return pos;
}


}  // namespace

// --- Origins -------------------------------------------------------------------------------------

void TVexapad::setLeftOrigin(Integer Value) {
  SetTopLeft(fLayout.TopOrigin, std::max(Value, Integer(0)), fScrollTime);
}

void TVexapad::setTopOrigin(Integer Value) {
  // The last pixel row of the text is the furthest top, so the last line can stand alone in the
  // window: 100 lines of 16 pixels allow 0 to 1599. Without visible lines the limit is 0, and
  // MaxInt keeps the cast in range.
  const Int64 lastTop =
      std::max<Int64>(Int64(fParagraphs->fVisibleLineCount) * fLayout.LineHeight - 1, 0);
  SetTopLeft(Integer(std::clamp<Int64>(Value, 0, std::min<Int64>(lastTop, MaxInt))),
             fLayout.LeftOrigin, fScrollTime);
}

// The value is worked out in setHScrollParams and counts a partly shown line too, so paging code
// subtracts a line or two from it.
Integer TVexapad::LinesPerWindow() {
  return std::max(fDisplayLines, Integer(1));
}

// The top origin that shows the end of the text with 3 pixels to spare: 100 lines of 16 in a
// window of 400 give 1600 - 400 + 3 = 1203. Text shorter than the window gives 0.
Int64 TVexapad::LastTopOrigin() {
  return std::max<Int64>(
      0, Int64(fParagraphs->fVisibleLineCount) * fLayout.LineHeight - getClientHeight() + 3);
}

// Positive distances move the picture right and down, so callers pass the old origin minus the new
// one.
void TVexapad::ScrollClient(Integer DX, Integer DY) {
  if (!HandleAllocated() || (DX == 0 && DY == 0)) return;
  // A fixed background must not travel with the text, so moving the pixels would drag it along;
  // everything is painted again instead.
  if (fFixedBMPBackground || std::abs(Int64(DX)) > MaxMove || std::abs(Int64(DY)) > MaxMove) {
    Invalidate();
    return;
  }
  const TRect client = getClientRect();
  // The strip uncovered by the move is only marked invalid here; it is painted at the next Update.
  ScrollWindowEx(getHandle(), DX, DY, nullptr, &client, nullptr, SW_INVALIDATE);
}

// The path of every origin change. ScTime 0 moves at once, a positive time starts slowly and
// speeds up, and a negative one runs at an even speed for its absolute value. The new origins are
// taken as they are, so callers must limit them first.
void TVexapad::SetTopLeft(Integer NewTopOrigin, Integer NewLeftOrigin, Integer ScTime) {
  const bool live = DisplayLive();
  const Integer oldLeft = fLayout.LeftOrigin;
  const Integer oldTop = fLayout.TopOrigin;
  const Integer lh = std::max(fLayout.LineHeight, Integer(1));
  const Int64 dx = Int64(oldLeft) - NewLeftOrigin;
  const Int64 dy = Int64(oldTop) - NewTopOrigin;
  auto topLine = [lh](Integer Top) { return std::max(Top / lh, Integer(0)); };
  if (dx != 0) {
    // The caret position is relative to the window, so it shifts against the origin: scrolling
    // down by 48 lowers fCaretY by 48.
    fCaretX = ClampToInteger(fCaretX + dx);
    fLayout.LeftOrigin = NewLeftOrigin;
    // The bar holds scaled positions, hence the division. It jumps to the end position at once,
    // also when the text follows smoothly.
    if (live && fHScrollBar) SetScrollPos(getHandle(), SB_HORZ, NewLeftOrigin / fHScrollFact);
  }
  if (dy != 0) {
    fLayout.TopOrigin = NewTopOrigin;
    fDisplayTop->setVisibleLineNumber(topLine(NewTopOrigin));
    fCaretY = ClampToInteger(fCaretY + dy);
    if (live && fVScrollBar) SetScrollPos(getHandle(), SB_VERT, NewTopOrigin / fVScrollfact);
  }
  // Without a live display the new origins are kept, but nothing is moved, painted or reported.
  if (!live || (dx == 0 && dy == 0)) return;

  TLifeToken life = LifeToken();
  const Cardinal now0 = GetTickCount();
  // A held key or bar arrow sends scrolls faster than an animation could finish, so those close
  // behind the last one jump. The unsigned difference stays right when the tick count wraps to 0.
  const bool repeated = fInternalScroll && Cardinal(now0 - fLastScrollTime) < RepeatedScrollMs;
  if (ScTime == 0 || fLockedCount > 0 || repeated) {
    ScrollClient(Integer(dx), Integer(dy));
  } else {
    // From the old view towards the new one, painting every step. Every step moves at least
    // a pixel and the scroll ends once its time is up, so it ends on any clock.
    fLayout.LeftOrigin = oldLeft;
    fLayout.TopOrigin = oldTop;
    fDisplayTop->setVisibleLineNumber(topLine(oldTop));
    const Int64 time = std::min<Int64>(std::abs(Int64(ScTime)), MaxSmoothMs);
    const Cardinal start = now0;
    // The planned end counts as the scroll's time, so a bar scroll soon after an animation that
    // came from elsewhere jumps too. For internal scrolls the real end replaces it below.
    fLastScrollTime = start + Cardinal(time);
    // The text the new top line shows.
    if (fScrollNav == nullptr) fScrollNav = new TVexaNavigator(this);
    Int64 targetRest = 0;
    if (dy != 0 && NewTopOrigin >= 0) {
      fScrollNav->setVisibleLineNumber(topLine(NewTopOrigin));
      targetRest = NewTopOrigin - Int64(fScrollNav->getVisibleLineNumber()) * lh;
    }
    Int64 rx = dx;
    Int64 ry = dy;
    Cardinal t = start;
    // Limits a step to the distance left, so no origin passes its target. The extra pixel matters
    // for short distances, where the division gives 0 and the view would stand still.
    auto step = [](Int64 S, Int64 Remaining) {
      if (Remaining > 0) return std::min(S + 1, Remaining);
      if (Remaining < 0) return std::max(S - 1, Remaining);
      return Int64(0);
    };
    while (fLayout.LeftOrigin != NewLeftOrigin || fLayout.TopOrigin != NewTopOrigin) {
      Cardinal now = GetTickCount();
      // The tick count advances in jumps of several milliseconds; sleeping while it stands still
      // avoids painting steps that have no time to cover.
      if (now == t) {
        Sleep(1);
        now = GetTickCount();
      }
      const Int64 elapsed = Cardinal(now - start);
      const Int64 remX = Int64(fLayout.LeftOrigin) - NewLeftOrigin;
      const Int64 remY = Int64(fLayout.TopOrigin) - NewTopOrigin;
      Int64 sx, sy;
      // Time is up: the whole rest is covered in one step, however slow the painting was.
      if (elapsed >= time) {
        sx = remX;
        sy = remY;
      } else if (ScTime > 0) {
        // The share grows with the elapsed time and is taken from the distance left. With 200 ms
        // for 400 pixels down, the step at 20 ms is 20 * -400 / 400 = -20, made -21 by the extra
        // pixel, so the top origin grows by 21.
        sx = step(elapsed * rx / (2 * time), remX);
        sy = step(elapsed * ry / (2 * time), remY);
      } else {
        const Int64 dt = Cardinal(now - t);
        // Even speed: the share of the full distance that belongs to the time since the last step.
        // For 400 pixels down in 200 ms, 16 ms give -32, made -33.
        sx = step(dx * dt / time, remX);
        sy = step(dy * dt / time, remY);
      }
      fLayout.LeftOrigin = ClampToInteger(fLayout.LeftOrigin - sx);
      fLayout.TopOrigin = ClampToInteger(fLayout.TopOrigin - sy);
      if (sy != 0) fDisplayTop->setVisibleLineNumber(topLine(fLayout.TopOrigin));
      // The pixels on screen must move by the same step as the origins, or the strip painted by
      // Update would not join the rest.
      ScrollClient(Integer(sx), Integer(sy));
      Update();
      // Painting can run foreign code that destroys the control; from then on no member may be
      // read.
      if (!life.Alive()) return;
      // When the display goes away during the scroll, the animation stops but the origins still
      // reach their target after the loop.
      if (!DisplayLive()) break;
      // Painting formats the lines it shows, which moves later lines: the target stays on the
      // text it was on.
      if (dy != 0 && NewTopOrigin >= 0)
        NewTopOrigin = ClampToInteger(Int64(fScrollNav->getVisibleLineNumber()) * lh + targetRest);
      // Only the accelerating scroll measures its steps by the distance left; the even one needs
      // dx and dy unchanged.
      if (ScTime > 0) {
        rx -= sx;
        ry -= sy;
      }
      t = now;
    }
    fLayout.LeftOrigin = NewLeftOrigin;
    fLayout.TopOrigin = NewTopOrigin;
  }
  if (fInternalScroll) fLastScrollTime = GetTickCount();
  // Sets the display's top line anew from the final origin, as the loop may have ended early or
  // with a moved target.
  if (dy != 0) fDisplayTop->setVisibleLineNumber(topLine(fLayout.TopOrigin));
  if (fFocused) PlaceCaret();
  // Handlers run last, when origins, top line and caret agree. Each may destroy the control, so
  // the life token is asked after each call.
  if (dx != 0 && OnHScroll) {
    OnHScroll(this);
    if (!life.Alive()) return;
  }
  if (dy != 0 && OnVScroll) {
    OnVScroll(this);
    if (!life.Alive()) return;
  }
  TvpEvents events;
  if (dx != 0) events = events + vpeHScroll;
  if (dy != 0) events = events + vpeVScroll;
  NotifyListeners(fNotifyList, events);
}

// --- Bringing the caret into view ----------------------------------------------------------------

void TVexapad::ScrollInView() {
  if (fLockedCount > 0 || !DisplayLive()) return;
  const Integer caretPar = fcp->getParNumber();
  // Line numbers depend on how the paragraphs before are wrapped, so these are formatted before
  // the caret's line is used.
  FormatUpToPar(caretPar);
  if (fParagraphs->getParPointers(caretPar)->ParState.contains(vppHidden)) {
    // A caret inside a collapsed block has no line to scroll to, so the blocks around it are
    // opened first. The error path must end the update as well: a lock left behind would make this
    // method and the scroll messages return at once.
    BeginUpdate();
    try {
      fcp->ExpandAllLevels();
      // Opens one level after another until the paragraph shows; the limit of 255 ends the loop if
      // it stays hidden.
      for (Integer level = 1;
           level <= 255 && fParagraphs->getParPointers(caretPar)->ParState.contains(vppHidden);
           ++level)
        ExpandBlock(caretPar, level);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
  UpdateCaret();
  const Integer space = std::max(fLayout.SpaceWidth, Integer(1));
  const Int64 stepX = Int64(5) * space;
  const Integer lh = std::max(fLayout.LineHeight, Integer(1));

  Int64 left = fLayout.LeftOrigin;
  const bool centred = fLayout.Alignment == taCenter || fLayout.Alignment == taRightJustify;
  // Text wrapped at the window has nothing to the side, so the view returns to the left edge.
  if ((fLayout.WordWrap && fLayout.ColumnWrap <= 0) || (centred && fLayout.LeftOrigin == 0)) {
    left = 0;
  } else if (fCaretX >= fLineWidth) {
    // Moves in steps of five spaces, so typing at the edge does not scroll at every character.
    // With a step of 40, a width of 500 and the caret at 523, 23 / 40 + 1 = 1 step puts it at 483.
    left += stepX * ((Int64(fCaretX) - fLineWidth) / stepX + 1);
  } else if (fCaretX < 0) {
    // The same steps to the left: a caret at -50 gives -50 / 40 - 1 = -2 steps, so it lands at 30.
    // The origin never goes below 0.
    left = std::max<Int64>(0, left + stepX * (Int64(fCaretX) / stepX - 1));
  }

  Int64 top = fLayout.TopOrigin;
  const Int64 clientH = getClientHeight();
  const Int64 caretLine = fcp->getVisibleLineNumber();
  const Int64 caretTop = caretLine * lh;
  if (fCaretY < 0) {
    top = caretTop;
  } else if (fCaretY > clientH - lh - 3) {
    // A jump needs only about a window of paragraphs before the caret formatted; a smooth scroll
    // also passes the text from the present top on.
    const Integer from = (fScrollTime == 0 || fInternalScroll)
                             ? std::max(caretPar - LinesPerWindow() - 1, Integer(0))
                             : fDisplayTop->getParNumber();
    FormatNow(std::min(from, caretPar), caretPar, false, false);
    // Formatting may have moved the caret's line, so its number is read again.
    const Int64 line = fcp->getVisibleLineNumber();
    if (fOptions.contains(vpoNoFineScroll)) {
      top = std::max<Int64>(line - LinesPerWindow() + 2, 0) * lh;
    } else {
      top = line * lh + lh - clientH + 1;
      if (line >= fParagraphs->fVisibleLineCount - 1) top += 2;
    }
    // In a window lower than a line, the upper edge of the caret's line wins.
    top = std::min(top, line * lh);
  }
  SetTopLeft(ClampToInteger(std::max<Int64>(top, 0)), ClampToInteger(left), fScrollTime);
}

void TVexapad::RefreshDisplay() {
  if (!DisplayLive()) return;
  const Integer last =
      std::max(fParagraphs->fVisibleLineCount - LinesPerWindow() + 1, Integer(0));
  if (getFirstVisibleLine() > last)
    SetTopLeft(ClampToInteger(Int64(last) * fLayout.LineHeight), fLayout.LeftOrigin, 0);
  TLifeToken life = LifeToken();
  Invalidate();
  Update();
  if (life.Alive()) UpdateCaret();
}

// --- Scroll bars ---------------------------------------------------------------------------------

bool TVexapad::setVScrollParams() {
  const HWND h = getHandle();
  const Int64 lh = std::max(fLayout.LineHeight, Integer(1));
  const Int64 total = Int64(fParagraphs->fVisibleLineCount) * lh;
  // Thumb positions of messages have 16 bits. 5000 lines of 16 pixels are 80000, so the factor is
  // 80000 / 32760 + 1 = 3 and the range ends at 26666. Each position set or read must use this
  // same factor.
  fVScrollfact = Integer(total / ScrollRange + 1);
  const Int64 clientH = getClientHeight();
  bool needed = true;
  if (fVScrollBar) {
    const Int64 page = std::max<Int64>((clientH - 3) / fVScrollfact, 0);
    Int64 max = std::max<Int64>(total / fVScrollfact, clientH - lh - 1);
    if (!fOptions.contains(vpoAutoScrollBars) && max < clientH) ++max;
    needed = page < max;
    TScrollInfo old;
    old.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(h, SB_VERT, old);
    const Integer newMax = ClampToInteger(std::max<Int64>(max, 0));
    // Setting the range can show or hide the bar and so resize the client area; unchanged values
    // are therefore not set again.
    if (old.nMin != 0 || old.nMax != newMax || old.nPage != Cardinal(page)) {
      TScrollInfo si;
      // Without automatic bars, a bar with nothing to scroll is greyed instead of hidden, so the
      // client width stays.
      si.fMask = SIF_RANGE | SIF_PAGE |
                 (fOptions.contains(vpoAutoScrollBars) ? 0 : SIF_DISABLENOSCROLL);
      si.nMin = 0;
      si.nMax = newMax;
      si.nPage = Cardinal(page);
      SetScrollInfo(h, SB_VERT, si, true);
    }
  }
  // Lines are as wide as the client area, which a bar showing or hiding or a resize changes.
  const Integer width = getClientWidth();
  const bool widthChanged = fLineBmp && width != fLineWidth;
  if (widthChanged) {
    fLineWidth = width;
    // The line bitmap is kept at least one pixel in each direction, also for a window of no size.
    fLineBmp->SetSize(std::max(width, Integer(1)), std::max(fLayout.LineHeight, Integer(1)));
    if (fLockedCount == 0) {
      // When each paragraph is one line, a new width changes only the horizontal range; wrapped
      // text has to be laid out again.
      if (ParagraphsAreLines(fLayout)) {
        setHScrollParams();
      } else if (fCanvas != nullptr) {
        // Lines are laid out for the foreign device's width, which the window does not change;
        // they are laid out for the window again once the foreign canvas goes.
        fParagraphs->MarkUnformatted();
      } else {
        Reformat();
        RefreshView();
      }
    }
  }
  // With no range left to scroll, an old offset could not be undone with the bar, so the text goes
  // back to its top.
  if (fVScrollBar && !needed && fLayout.TopOrigin != 0) SetTopLeft(0, fLayout.LeftOrigin, 0);
  return widthChanged;
}

void TVexapad::setHScrollParams() {
  const bool tracksWidest = !fLayout.WordWrap || fLayout.ColumnWrap > 0;
  // A negative fMaxLineNumber asks for a new search. Afterwards the number is 0 or more, so the
  // loop over the lines is not repeated at each call.
  if (tracksWidest && fMaxLineNumber < 0 && fMaxLineWidth > 0) {
    // The widest line got narrower: look for the widest one again among the lines there are.
    TParagraphsList& pars = *fParagraphs;
    Integer widest = 0;
    Integer where = 0;
    TLinesList view;
    for (Integer i = 0; i < pars.getCount(); ++i) {
      ParInfo* par = pars.getParPointers(i);
      // Paragraphs not yet formatted have no current line widths and are left out.
      if (!par->ParState.contains(vppFormatted)) continue;
      view.LLPar = par;
      for (Integer k = 0; k < view.getCount(); ++k) {
        const Integer w = view.getItems(k).LineWidth;
        if (w > widest) {
          widest = w;
          where = i;
        }
      }
    }
    fMaxLineWidth = widest;
    fMaxLineNumber = where;
  }
  const Integer margins = fLayout.LeftMargin + fLayout.RightMargin;
  Int64 widest = fMaxLineWidth;
  // Here widths are counted in columns and become pixels: 120 columns of 8 are 960.
  if (CountsColumns(fLayout)) widest *= std::max(fLayout.SpaceWidth, Integer(1));
  const Int64 total = widest + margins;
  fHScrollFact = Integer(total / ScrollRange + 1);
  if (fHScrollBar) {
    const Int64 page = std::max<Int64>((Int64(fLineWidth) - margins) / fHScrollFact, 0);
    // The highest position a bar reaches is max - page + 1. With a total of 1300, a line width of
    // 800, margins of 20 and factor 1, page is 780 and max is 500 + 780 - 1 = 1279, so the bar
    // ends at 500. Wrapping at the window gives page - 1, which leaves only position 0.
    Int64 max;
    if (fLayout.WordWrap && fLayout.ColumnWrap == 0)
      max = page - 1;
    else
      max = std::max<Int64>(0, (total - fLineWidth) / fHScrollFact) + page - 1;
    if (!fOptions.contains(vpoAutoScrollBars)) ++max;
    if (fLayout.Alignment == taCenter || fLayout.Alignment == taRightJustify) max = page;
    TScrollInfo si;
    si.fMask = SIF_RANGE | SIF_PAGE | (fOptions.contains(vpoAutoScrollBars) ? 0 : SIF_DISABLENOSCROLL);
    si.nMin = 0;
    si.nMax = ClampToInteger(std::max<Int64>(max, 0));
    si.nPage = Cardinal(page);
    SetScrollInfo(getHandle(), SB_HORZ, si, true);
    // A range smaller than the page cannot be scrolled, so an old sideways offset is taken back.
    if (max < page && fLayout.LeftOrigin != 0) SetTopLeft(fLayout.TopOrigin, 0, 0);
  }
  const Integer lh = fLayout.LineHeight;
  // Counts a line that is cut off too: 405 pixels with lines of 16 give 26. Vertical paging relies
  // on it, so it is set even without a horizontal bar.
  fDisplayLines = lh > 0 ? getClientHeight() / lh + 1 : 1;
}

void TVexapad::UpdateScrollBars() {
  // Setting a range can resize the window and lead back here before the first call is done; the
  // flag ends such a nested call.
  if (!HandleAllocated() || fInSetScroll) return;
  {
    TFlagScope scope(fInSetScroll, LifeToken());
    // The vertical bar comes first, because showing or hiding it changes the line width that the
    // horizontal range is made from.
    setVScrollParams();
    setHScrollParams();
  }
  const HWND h = getHandle();
  // Both factors may have changed, so the positions are set again from the unscaled origins.
  if (fVScrollBar) SetScrollPos(h, SB_VERT, fLayout.TopOrigin / fVScrollfact);
  if (fHScrollBar) SetScrollPos(h, SB_HORZ, fLayout.LeftOrigin / fHScrollFact);
}

// --- Scroll messages -----------------------------------------------------------------------------

void TVexapad::WMVSCROLL(TMessage& Message) {
  Message.Result = 0;
  if (fLockedCount > 0 || !DisplayLive()) return;
  TLifeToken life = LifeToken();
  {
    // Marks the scroll as coming from a bar, which lets SetTopLeft skip the animation for quick
    // repeats.
    TFlagScope internal(fInternalScroll, life);
    const Int64 lh = std::max(fLayout.LineHeight, Integer(1));
    const Int64 lines = LinesPerWindow();
    const Int64 visible = fParagraphs->fVisibleLineCount;
    const Int64 first = getFirstVisibleLine();
    const Int64 top = fLayout.TopOrigin;
    Int64 target = top;
    bool move = true;
    switch (LoWord(Message.WParam)) {
      case SB_LINEUP:
        // A partly shown top line is first completed: with lines of 16, a top of 40 goes to 32,
        // and the next click to 16.
        if (top <= 0) move = false;
        else if (top % lh != 0) target = first * lh;
        else target = top - lh;
        break;
      case SB_LINEDOWN:
        if (first < visible - 1 && first < visible - lines + 2) target = (first + 1) * lh;
        else move = false;
        break;
      case SB_PAGEUP: {
        // Keeps some lines of the old view in sight: with 26 lines per window, page up moves by 24
        // and page down by 25.
        const Int64 line = std::max<Int64>(first - lines + 2, 0);
        FormatUpToLine(Integer(first));
        target = line * lh;
        break;
      }
      case SB_PAGEDOWN:
        target = std::min(lh * (first + lines - 1), LastTopOrigin());
        break;
      case SB_THUMBTRACK: {
        // The 16-bit position of the message, or the bar's own 32-bit one.
        const Int64 pos = ThumbPosition(getHandle(), SB_VERT, Message.WParam);
        // Undoes the scaling of the range: position 400 with factor 3 is pixel 1200.
        target = pos * fVScrollfact;
        // Rounds to the nearest whole line: with lines of 16, pixel 23 becomes 16 and pixel 25
        // becomes 32.
        if (fOptions.contains(vpoNoFineScroll))
          target = (target * 2 + lh) / (2 * lh) * lh;
        break;
      }
      case SB_TOP:
        target = 0;
        break;
      case SB_BOTTOM:
        // Hidden lines are not shown: the visible count, not LineCount.
        target = std::max<Int64>(visible - lines + 2, 0) * lh;
        break;
      // Other codes, such as the end of a drag, move nothing; the tracking messages have already
      // done so.
      default:
        move = false;
        break;
    }
    if (move) {
      target = std::clamp<Int64>(target, 0, std::max<Int64>(visible * lh - 1, 0));
      SetTopLeft(ClampToInteger(target), fLayout.LeftOrigin, fScrollTime);
    }
    if (!life.Alive()) return;
  }
  // Paints before the next message, so the text keeps up with a dragged thumb.
  Update();
}

void TVexapad::WMHSCROLL(TMessage& Message) {
  Message.Result = 0;
  if (fLockedCount > 0 || !DisplayLive()) return;
  TLifeToken life = LifeToken();
  {
    TFlagScope internal(fInternalScroll, life);
    const Int64 w = getClientWidth();
    const Int64 left = fLayout.LeftOrigin;
    // A click on an arrow moves by a twentieth of the width plus a pixel, a page by the other
    // nineteen: 41 and 760 for a width of 800.
    const Int64 step = w / 20;
    // As far right as the widest line asks, and not further.
    Int64 widest = fMaxLineWidth;
    if (CountsColumns(fLayout)) widest *= std::max(fLayout.SpaceWidth, Integer(1));
    const Int64 rightmost =
        std::max<Int64>(widest + fLayout.LeftMargin + fLayout.RightMargin - fLineWidth + 2, 0);
    Int64 target = left;
    bool move = true;
    bool atOnce = false;
    switch (LoWord(Message.WParam)) {
      case SB_LINELEFT:
        target = std::max<Int64>(left - step - 1, 0);
        break;
      case SB_LINERIGHT:
        // If the view is already beyond the widest line, the limit is where it stands, so a move
        // to the right never jumps back left.
        target = std::min(left + step + 1, std::max(rightmost, left));
        break;
      case SB_PAGELEFT:
        target = std::max<Int64>(left + step - w, 0);
        break;
      case SB_PAGERIGHT:
        target = std::min(left + w - step, std::max(rightmost, left));
        break;
      case SB_THUMBTRACK: {
        const Int64 pos = ThumbPosition(getHandle(), SB_HORZ, Message.WParam);
        target = pos * fHScrollFact;
        // The text follows the dragged thumb directly; an animation would lag behind the mouse.
        atOnce = true;
        break;
      }
      case SB_LEFT:
        target = 0;
        break;
      case SB_RIGHT:
        target = rightmost;
        break;
      default:
        move = false;
        break;
    }
    if (move) SetTopLeft(fLayout.TopOrigin, ClampToInteger(std::max<Int64>(target, 0)), atOnce ? 0 : fScrollTime);
    if (!life.Alive()) return;
  }
  Update();
}

}  // namespace vp
