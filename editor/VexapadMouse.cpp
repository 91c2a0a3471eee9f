// The mouse: clicking, Shift-clicking, word selection by double click, line selection in the
// left margin, column blocks with Alt, automatic scrolling beyond the edges, the wheel, hover
// cursors and context clicks; and the selection operations they share with the program.
#include <algorithm>

#include "core/EditorUpdateLock.h"
#include "core/Formatter.h"
#include "core/ParagraphAccess.h"
#include "editor/Vexapad.h"
#include "editor/VexapadCursors.h"
#include "editor/VexapadScopes.h"
#include "toolkit/gui/Application.h"
#include "toolkit/gui/SystemSettings.h"
#include "toolkit/rtl/Clock.h"

namespace vp {

// --- Selection operations ------------------------------------------------------------------------

void TVexapad::setSelStart(Integer Value) {
  fExtraCols.clear();
  fXCaretRunningPos = MinInt;
  fBlockSelection = false;
  fUndoBreak = true;
  PlaceSelection(Value, 0);
}

// The length is signed and the caret stays where it is: the anchor goes to caret plus Value, so a
// negative length selects text before the caret. Block mode ends even when the length is unchanged
// and the method returns early.
void TVexapad::setSelLength(Integer Value) {
  if (fBlockSelection) {
    RepaintSelection();
    fBlockSelection = false;
  }
  if (Value == fSelLen) return;
  fUndoBreak = true;
  PlaceSelection(fcp->getPos(), Value);
}

void TVexapad::SelectAll() {
  if (!CanSelectAll()) return;
  fBlockSelection = false;
  fExtraCols.clear();
  // The caret goes to the end and the anchor to the start: with 500 characters the call is
  // PlaceSelection(500, -500).
  PlaceSelection(getCharCount(), -getCharCount());
}

// Starts from the column of the caret's real offset and then walks the virtual characters in
// fExtraCols. With tab stops of 8 and the caret at column 5, an extra tab gives (5 / 8 + 1) * 8 =
// 8 and a space after it 9. A tab width of zero or less counts as 1 here, which avoids a division
// by zero.
Integer TVexapad::CaretColumn() {
  const bool codes = getStaticFormat();
  Integer col = OffsetToCol(*fcp->getPar(), fcp->getParOffset(), fLayout.TabStops, codes);
  const Integer tabs = fLayout.TabStops > 0 ? fLayout.TabStops : 1;
  for (Char c : fExtraCols) col = c == TabChar ? (col / tabs + 1) * tabs : col + 1;
  return col;
}

// The start pair becomes the anchor and the stop pair the caret. Does nothing while word wrap is
// on; lines outside the text are clamped to the first or last paragraph and negative columns to 0.
void TVexapad::SelectBlock(Integer StartCol, Integer StartLine, Integer StopCol, Integer StopLine) {
  if (fLayout.WordWrap) return;
  const Integer last = getParagraphCount() - 1;
  StartLine = std::clamp(StartLine, Integer(0), last);
  StopLine = std::clamp(StopLine, Integer(0), last);
  StartCol = std::max(StartCol, Integer(0));
  StopCol = std::max(StopCol, Integer(0));
  const bool codes = getStaticFormat();
  const ParInfo& startPar = *fParagraphs->getParPointers(StartLine);
  const ParInfo& stopPar = *fParagraphs->getParPointers(StopLine);
  const Integer anchor = fParagraphs->getStartOffset(StartLine) + ColToOffset(startPar, StartCol, fLayout.TabStops, codes);
  const Integer caret = fParagraphs->getStartOffset(StopLine) + ColToOffset(stopPar, StopCol, fLayout.TabStops, codes);
  // Only the caret's end can lie in virtual space: the columns its line lacks become spaces in
  // fExtraCols, while the anchor has just a text offset and fBlockStartCol.
  const Integer missing = ColToExtra(stopPar, StopCol, fLayout.TabStops, codes);
  RepaintSelection();
  fExtraCols.assign(std::size_t(std::max(missing, Integer(0))), u' ');
  fBlockSelection = true;
  fBlockStartCol = StartCol;
  fBlockStopCol = StopCol;
  PlaceSelection(caret, anchor - caret);
}

void TVexapad::SelectWords(bool ExtendEnd) {
  // fcp may be a navigator apart from both selection ends, as EndKeepBlock leaves it. Then the
  // sign of fSelLen tells which end the caret belongs to.
  const bool caretAtStart = fcp == fSelStart || (fcp != fSelStop && fSelLen >= 0);
  const Integer oldStart = fSelStart->getPos();
  const Integer oldStop = fSelStop->getPos();
  TVexaNavigator* a = ftmpnav1;
  TVexaNavigator* b = ftmpnav2;
  // The ends are worked out on scratch navigators, so the selection's own ones stay put until
  // PlaceSelection gets the final offsets.
  a->Assign(*fSelStart);
  a->ToStartOfWord(fDelimiters);
  b->Assign(*fSelStop);
  if (ExtendEnd) {
    b->ToEndOfWord(fDelimiters);
    // Takes in the delimiters after the word too, such as the spaces up to the next one, but stops
    // at the paragraph's end.
    if (fOptions.contains(vpoLargeWordSelect)) {
      const Integer len = GetParLength(*b->getPar());
      while (b->getParOffset() < len && fDelimiters.contains(b->getAnsiText())) b->setPos(b->getPos() + 1);
    }
  }
  const Integer start = a->getPos();
  const Integer stop = b->getPos();
  if (start == oldStart && stop == oldStop) return;
  if (caretAtStart)
    PlaceSelection(start, stop - start);
  else
    PlaceSelection(stop, start - stop);
}

// The end opposite the caret. A positive length means that the caret is at the start, so with the
// caret at 10 and length 5 the anchor is 15; with an empty selection it is the caret itself.
Integer TVexapad::AnchorOffset() const {
  if (fSelLen > 0) return fSelStop->getPos();
  if (fSelLen < 0) return fSelStart->getPos();
  return fcp->getPos();
}

// --- Keeping a selection across an edit ------------------------------------------------------

void TVexapad::PrepareKeepBlock(TVexaNavigator*& Nav1, TVexaNavigator*& Nav2, TPoint& Cols) {
  // EndKeepBlock tests for these values: null navigators mean that nothing was kept, and MinInt in
  // Cols.X that the selection was not a column block.
  Nav1 = nullptr;
  Nav2 = nullptr;
  Cols = {MinInt, MinInt};
  // Without persistent blocks the selection is just collapsed at the caret. No update lock is
  // taken on this path, which matches the early return in EndKeepBlock.
  if (!fOptions.contains(vpoPersistentBlocks)) {
    if (fSelLen != 0 || fBlockSelection) {
      RepaintSelection();
      fBlockSelection = false;
      PlaceSelection(fcp->getPos(), 0);
    }
    return;
  }
  // Nav1 is the end that stays, Nav2 the caret's end; the block columns are kept relative to
  // the columns of those ends, so that an edit on their rows moves the block with its text.
  const bool caretAtStart = fcp == fSelStart;
  // The caller carries both navigators through its edit and hands them to EndKeepBlock, which
  // deletes them.
  Nav1 = new TVexaNavigator(this);
  Nav2 = new TVexaNavigator(this);
  Nav1->Assign(caretAtStart ? *fSelStop : *fSelStart);
  Nav2->Assign(caretAtStart ? *fSelStart : *fSelStop);
  // Text put in at the selection's start pushes it on rather than joining it.
  if (Nav1->getPos() != Nav2->getPos()) (Nav1->getPos() < Nav2->getPos() ? Nav1 : Nav2)->setAdjustRight(true);
  if (fBlockSelection) {
    const bool codes = getStaticFormat();
    const Integer c1 = OffsetToCol(*Nav1->getPar(), Nav1->getParOffset(), fLayout.TabStops, codes);
    const Integer c2 = OffsetToCol(*Nav2->getPar(), Nav2->getParOffset(), fLayout.TabStops, codes);
    // With the end at column 4 and the block at column 10, 6 is stored. If the edit pushes that
    // end to column 7, EndKeepBlock puts the block at 13.
    Cols = {fBlockStartCol - c1, fBlockStopCol - c2};
    fBlockSelection = false;
  }
  RepaintSelection();
  PlaceSelection(fcp->getPos(), 0);
  // Held across the caller's edit and released by EndUpdate in EndKeepBlock, so each call that
  // gets this far needs its counterpart.
  BeginUpdate();
}

// Selects the kept range again but leaves the caret where the edit put it. The navigators are
// deleted on both paths, and deleting null is harmless.
void TVexapad::EndKeepBlock(TVexaNavigator* Nav1, TVexaNavigator* Nav2, TPoint Cols) {
  if (!fOptions.contains(vpoPersistentBlocks) || Nav1 == nullptr || Nav2 == nullptr) {
    delete Nav1;
    delete Nav2;
    return;
  }
  TVexaNavigator* caret = fIndependantCpNav;
  // Must come before the selection is restored, since that places the caret at one of the
  // selection's ends.
  caret->Assign(*fcp);
  const UnicodeString caretExtra = fExtraCols;
  if (Cols.X != MinInt) {
    const bool codes = getStaticFormat();
    const Integer c1 = OffsetToCol(*Nav1->getPar(), Nav1->getParOffset(), fLayout.TabStops, codes);
    const Integer c2 = OffsetToCol(*Nav2->getPar(), Nav2->getParOffset(), fLayout.TabStops, codes);
    const bool wrap = fLayout.WordWrap;
    fLayout.WordWrap = false;  // the block was made without wrapping; the lock holds the view
    // Adds the stored distances to the ends' present columns. SelectBlock refuses to work under
    // word wrap, hence the switch around this call.
    SelectBlock(c1 + Cols.X, Nav1->getParNumber(), c2 + Cols.Y, Nav2->getParNumber());
    fLayout.WordWrap = wrap;
  } else {
    const Integer a = std::min(Nav1->getPos(), Nav2->getPos());
    const Integer b = std::max(Nav1->getPos(), Nav2->getPos());
    PlaceSelection(a, b - a);
  }
  delete Nav1;
  delete Nav2;
  fExtraCols.clear();
  // From here the caret is independent of the selection's ends, which is the case SelectWords
  // allows for.
  fcp = caret;
  // Releasing the lock may run code that destroys the control, so members are read again only
  // after the token is checked. The scroll waits until no outer lock is left.
  TLifeToken life = LifeToken();
  EndUpdate();
  if (life.Alive() && fLockedCount == 0) ScrollInView();
}

// --- Where the mouse is ----------------------------------------------------------------------

bool TVexapad::InLineMargin(Integer X) const {
  // The margin scrolls away with the text: with a LeftMargin of 30 and LeftOrigin 0 it covers X up
  // to 27, and from a LeftOrigin of 28 on no X inside the window is in it.
  return !fOptions.contains(vpoNoLineSelection) &&
         Int64(X) < Int64(fLayout.LeftMargin) - fLayout.LeftOrigin - 2;
}

Integer TVexapad::MouseLine(Integer Y) {
  const Integer lh = std::max(fLayout.LineHeight, Integer(1));
  Int64 line = std::max<Int64>((Int64(Y) + fLayout.TopOrigin) / lh, 0);
  const Int64 lastInWindow = Int64(fDisplayTop->getVisibleLineNumber()) + LinesPerWindow() - 1;
  return ClampToInteger(std::max<Int64>(std::min(line, lastInWindow), 0));
}

void TVexapad::PlaceMouseNav(Integer X, Integer Y) {
  // Under a lock the navigator keeps its old place, so callers then work with the last known
  // position.
  if (fLockedCount > 0) return;
  Integer line = MouseLine(Y);
  if (line < fParagraphs->fVisibleLineCount) {
    // Formatting the paragraphs up to it may move the line.
    FormatUpToLine(line);
    line = MouseLine(Y);
  }
  // Tested again after formatting, because both the line and the count may have changed. Below the
  // text the mouse counts as being at its end.
  if (line >= fParagraphs->fVisibleLineCount) {
    fMouseNav->setPos(getCharCount());
    return;
  }
  fMouseNav->setVisibleLineNumber(line);
  fMouseNav->setDisplayX(X);
  fMouseNav->RightOfDyn();
}

// Returns the spaces that fill the gap between fMouseNav and X, so PlaceMouseNav must have run for
// the same point. Half a space is added for rounding: 20 pixels with spaces 8 wide give (20 + 4) /
// 8 = 3, and 19 pixels give 2.
UnicodeString TVexapad::MouseExtraCols(Integer X) {
  const Integer sw = std::max(fLayout.SpaceWidth, Integer(1));
  const Int64 dx = Int64(X) - fMouseNav->getDisplayX();
  if (dx <= 0) return {};
  const Integer len = GetParLength(*fMouseNav->getPar());
  const Integer off = fMouseNav->getParOffset();
  Int64 n = (dx + sw / 2) / sw;
  if (off < len) {
    if (fMouseNav->getText() != TabChar) return {};
    // Inside a tab: no further than its last column.
    const bool codes = getStaticFormat();
    const ParInfo& par = *fMouseNav->getPar();
    const Integer span = OffsetToCol(par, off + 1, fLayout.TabStops, codes) -
                         OffsetToCol(par, off, fLayout.TabStops, codes);
    // A tab that spans 5 columns allows at most 4 extra ones, since the fifth would be the
    // position after the tab.
    n = std::min<Int64>(n, span - 1);
  } else if (fLayout.WordWrap && fMouseNav->getParLine() + 1 < fMouseNav->getNavLines()->getCount()) {
    // A wrapped line that goes on in another row has no free space after it; only the paragraph's
    // last row has.
    return {};
  }
  // Bounded by the widest line a window can show, whatever the coordinates.
  n = std::clamp<Int64>(n, 0, 65535);
  return UnicodeString(std::size_t(n), u' ');
}

// True where a press would start a drag. The range is half open: with 10 to 15 selected, positions
// 10 to 14 count and 15 does not.
bool TVexapad::OverSelection() {
  if (fOptions.contains(vpoNoDragnDrop) || fReadOnly || fDisplayOnly || fBlockSelection) return false;
  const Integer p = fMouseNav->getPos();
  return fSelLen != 0 && p >= fSelStart->getPos() && p < fSelStop->getPos();
}

// --- Hover cursors -----------------------------------------------------------------------------

void TVexapad::EnterHover(THover Kind, TCursor Cursor) {
  // Saved only when coming from no hover at all. Going from one hover kind to another would
  // otherwise store the hover's cursor as the control's own.
  if (fHover == hvNone) fSavedCursor = getCursor();
  fHover = Kind;
  if (Kind != hvMargin && getCursor() != Cursor) setCursor(Cursor);
}

void TVexapad::EndHover() {
  if (fHover == hvNone) return;
  if (fHover == hvMargin) fStartLineSelection = -1;
  const THover was = fHover;
  fHover = hvNone;
  fMouseInSel = false;
  fMouseInContext = false;
  // The margin never changed the cursor property, because WMSetCursor shows its arrow, so there is
  // nothing to put back.
  if (was != hvMargin) setCursor(fSavedCursor);
}

// The margin goes before the selection, and the selection before text with a cursor of its own. A
// hover that no longer applies is ended first, so that the saved cursor returns before another one
// is set.
void TVexapad::UpdateHover(Integer X, Integer Y) {
  if (InLineMargin(X)) {
    if (fHover != hvMargin) {
      EndHover();
      EnterHover(hvMargin, crDefault);
    }
    fStartLineSelection = MouseLine(Y);
    fMouseInSel = false;
    fMouseInContext = false;
    return;
  }
  if (fHover == hvMargin) EndHover();
  fMouseInSel = OverSelection();
  if (fMouseInSel) {
    if (fHover == hvAttribute) EndHover();
    // Set again because EndHover has just cleared it.
    fMouseInSel = true;
    EnterHover(hvSelection, crArrow);
    return;
  }
  if (fHover == hvSelection) EndHover();
  // At the end of the text there is no character whose attributes could be read.
  if (fMouseNav->getPos() < getCharCount()) {
    const DynInfoRec d = fMouseNav->getDynAttr();
    if ((d.DynStyle & 0x80) != 0 && d.Cursor != 0) {
      fMouseInContext = true;
      EnterHover(hvAttribute, d.Cursor);
      return;
    }
  }
  if (fHover == hvAttribute) EndHover();
}

bool TVexapad::WMSetCursor(TMessage& Message) {
  if (HWND(Message.WParam) != getHandle() || SmallInt(LoWord(std::uintptr_t(Message.LParam))) != HTCLIENT)
    return false;
  if (fDragging) {
    ShowDragCursor();
    Message.Result = 1;
    return true;
  }
  // fLineSelecting keeps the arrow while a line selection is dragged out of the margin.
  if (fHover == hvMargin || fLineSelecting) {
    SetCursor(RightArrowCursor());
    Message.Result = 1;
    return true;
  }
  return false;
}

// --- Pressing --------------------------------------------------------------------------------

Integer TVexapad::VisibleLineStart(Integer Line) {
  // A line past the last one yields the end of the text, which lets callers ask for line + 1 as
  // the end of a line. Moves ftmpnav1, so a position held there is lost.
  if (Line >= fParagraphs->fVisibleLineCount) return getCharCount();
  ftmpnav1->setVisibleLineNumber(std::max(Line, Integer(0)));
  return ftmpnav1->getPos();
}

void TVexapad::SelectLines(Integer FromLine, Integer ToLine) {
  const Integer lo = std::min(FromLine, ToLine);
  const Integer hi = std::max(FromLine, ToLine);
  const Integer a = VisibleLineStart(lo);
  const Integer b = VisibleLineStart(hi + 1);
  fExtraCols.clear();
  // The caret at the mouse's end.
  if (ToLine < FromLine)
    PlaceSelection(a, b - a);
  else
    PlaceSelection(b, a - b);
}

void TVexapad::PressLeft(TShiftState Shift, Integer X, Integer Y) {
  fExtraCols.clear();
  // A press on the selection leaves it in place, as it is what gets dragged.
  if (fMouseInSel && !fReadOnly) {
    StartDrag();
    return;
  }
  if (InLineMargin(X)) {
    const Integer start =
        std::min(MouseLine(Y), std::max(fParagraphs->fVisibleLineCount - 1, Integer(0)));
    fStartLineSelection = start;
    fLineSelecting = true;
    RepaintSelection();
    fBlockSelection = false;
    const Integer a = VisibleLineStart(start);
    const Integer b = VisibleLineStart(start + 1);
    PlaceSelection(a, b - a);
  } else {
    fLineSelecting = false;
    fStartLineSelection = -1;
    // The set must match exactly, so Alt with any further modifier is an ordinary press.
    const bool block = Shift == TShiftState{ssAlt, ssLeft} && fOptions.contains(vpoBlockSelection) &&
                       !fLayout.WordWrap;
    const Integer target = fMouseNav->getPos();
    const UnicodeString extra =
        block || fOptions.contains(vpoKeepColumnPos) ? MouseExtraCols(X) : UnicodeString();
    if (Shift.contains(ssShift)) {
      // Read before PlaceSelection moves the ends it is derived from.
      const Integer anchor = AnchorOffset();
      fExtraCols = extra;
      PlaceSelection(target, anchor - target);
    } else {
      RepaintSelection();
      fBlockSelection = block;
      fExtraCols = extra;
      PlaceSelection(target, 0);
    }
    fBlockSelection = block;
    if (block) {
      // Columns count characters, as the keyboard's blocks and the block's text do.
      fBlockStopCol = CaretColumn();
      if (!Shift.contains(ssShift)) fBlockStartCol = fBlockStopCol;
      RepaintSelection();
    }
  }
  fUndoBreak = true;
  UpdateCaret();
}

void TVexapad::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The inherited call, focus changes and event handlers may all destroy the control, so the token
  // is checked after them before any member is touched.
  TLifeToken life = LifeToken();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!life.Alive()) return;
  TCountScope batch(fSelMoveUpdateCount, life);
  fLastMouse = {X, Y};
  PlaceMouseNav(X, Y);
  // MouseUp compares this with the release position to tell a click from a drag.
  fMouseDownPos = fMouseNav->getPos();
  if (Button == mbLeft) {
    // What the hover found, also for a press that came without a move before it; never
    // with vpoNoDragnDrop or over a column block.
    fMouseInSel = OverSelection();
    if (fBlockSelection) {
      RepaintSelection();
      fBlockSelection = false;
    }
    fXCaretRunningPos = MinInt;
    if (!fDisplayOnly) {
      fMouseDown = true;
      // The press of a double click places no caret, which leaves the word selection to DblClick.
      if (!Shift.contains(ssDouble)) PressLeft(Shift, X, Y);
      if (!life.Alive()) return;
    }
  }
  if (!fFocused && CanFocus()) {
    SetFocus();
    if (!life.Alive()) return;
  }
  if (OnAfterMouseDown) {
    OnAfterMouseDown(this, Button, Shift, X, Y);
    if (!life.Alive()) return;
  }
  // The count is lowered by hand so that DoSelMove can report once for the whole press, then
  // raised again so that the scope's own release still balances.
  --fSelMoveUpdateCount;
  DoSelMove();
  if (!life.Alive()) return;
  ++fSelMoveUpdateCount;
}

void TVexapad::DblClick() {
  TLifeToken life = LifeToken();
  if (!fDisplayOnly) {
    fDblClick = true;
    fExtraCols.clear();
    fBlockSelection = false;
    SelectWords(true);
    // The first word is remembered, because SelectWithButton grows the selection from it in either
    // direction until the button is released.
    fDblWordStart = fSelStart->getPos();
    fDblWordStop = fSelStop->getPos();
    UpdateCaret();
    if (!life.Alive()) return;
  }
  TCustomControl::DblClick();
}

// --- Moving with the button held -------------------------------------------------------------

Cardinal TVexapad::AutoScrollInterval(Integer Rate) {
  // Milliseconds between scroll steps for rates 0 to 7. The rate is the distance beyond the edge
  // divided by 3, so 10 pixels give rate 3 and 200 ms.
  static constexpr Cardinal Intervals[] = {400, 400, 300, 200, 130, 78, 48, 30};
  if (Rate >= 0 && Rate < Integer(std::size(Intervals))) return Intervals[Rate];
  // Farther out as fast as a frame, so that the loop still serves the message queue.
  return 16;
}

void TVexapad::SetScrollDirection(Integer X, Integer Y) {
  const TRect r = getClientRect();
  const Int64 w = r.Width();
  const Int64 h = r.Height();
  const Int64 x = X;
  const Int64 y = Y;
  TMouseScrollType dir = msNoScroll;
  Int64 dist = 0;
  // Later calls override earlier ones, so a vertical direction wins over a horizontal one. During
  // a drag only the strip of Near pixels beyond the edge counts; farther out the mouse is on its
  // way elsewhere.
  auto consider = [&](TMouseScrollType D, Int64 Beyond, Int64 Near) {
    if (Beyond <= Near || !fDragging) {
      dir = D;
      dist = Beyond;
    }
  };
  if (x < 0) consider(msLeft, -x, 24);
  if (x > w) consider(msRight, x - w, 24);
  if (y < -3) consider(msUp, -y, 26);
  if (y > h) consider(msDown, y - h, 24);
  if (fDragging && (dir == msUp || dir == msDown) && (x < -3 || x > w + 3)) dir = msNoScroll;
  // Already at the left edge, so there is nothing to scroll to.
  if (dir == msLeft && fLayout.LeftOrigin <= 0) dir = msNoScroll;
  fScrollRate = dir == msNoScroll ? 0 : ClampToInteger(dist / 3);
  fMouseScroll = dir;
}

void TVexapad::SelectWithButton(TShiftState, Integer X, Integer Y) {
  if (fLineSelecting) {
    if (fStartLineSelection < 0) return;
    SelectLines(fStartLineSelection, MouseLine(Y));
    return;
  }
  const Integer mouse = fMouseNav->getPos();
  if (fDblClick) {
    fExtraCols.clear();
    // The first word stays selected on both sides. With the word at 10 to 15, a mouse at 4 gives
    // PlaceSelection(4, 11), anchored at the word's end, and one at 22 gives PlaceSelection(22,
    // -12), anchored at its start. SelectWords then rounds out to whole words.
    if (mouse < fDblWordStart) {
      PlaceSelection(mouse, fDblWordStop - mouse);
      SelectWords(false);
    } else {
      PlaceSelection(mouse, fDblWordStart - mouse);
      SelectWords(true);
    }
    return;
  }
  const UnicodeString extra = fBlockSelection ? MouseExtraCols(X) : fExtraCols;
  if (mouse == fcp->getPos() && extra == fExtraCols) return;
  const Integer anchor = AnchorOffset();
  if (fBlockSelection) RepaintSelection();  // the block's old rows
  fExtraCols = extra;
  PlaceSelection(mouse, anchor - mouse);
  if (fBlockSelection) {
    fBlockStopCol = CaretColumn();
    RepaintSelection();
  }
}

void TVexapad::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TLifeToken life = LifeToken();
  fLastMouse = {X, Y};
  PlaceMouseNav(X, Y);
  // fMouseDown is tested as well as the button, so that a move whose press did not start here only
  // updates the hover.
  if (!Shift.contains(ssLeft) || !fMouseDown) {
    UpdateHover(X, Y);
    TCustomControl::MouseMove(Shift, X, Y);
    return;
  }
  bool startLoop = false;
  {
    TCountScope batch(fSelMoveUpdateCount, life);
    const Int64 textBottom = Int64(fParagraphs->fVisibleLineCount) * fLayout.LineHeight -
                             fLayout.TopOrigin - 1;
    const Integer y = ClampToInteger(std::min<Int64>(Y, textBottom));
    const TMouseScrollType before = fMouseScroll;
    SetScrollDirection(X, y);
    // AutoScroll calls MouseMove itself, and fInAutoScroll keeps that from starting a second loop
    // inside the first.
    startLoop = fMouseScroll != msNoScroll && fMouseScroll != before && !fInAutoScroll;
    if (fDragging)
      DragMove(Shift, X, Y);
    else
      SelectWithButton(Shift, X, Y);
    if (!life.Alive()) return;
    TCustomControl::MouseMove(Shift, X, Y);
    if (!life.Alive()) return;
  }
  DoSelMove();
  if (!life.Alive()) return;
  if (startLoop) AutoScroll();
}

// Each round scrolls one line and replays a mouse move beyond the edge, which extends the
// selection and sets fMouseScroll anew. Waiting pumps messages, so real moves and the release get
// through and can end the loop.
void TVexapad::AutoScroll() {
  TLifeToken life = LifeToken();
  // Cleared however the loop ends, unless the control went with it.
  struct TRunning {
    bool& Flag;
    TLifeToken Life;
    ~TRunning() {
      if (Life.Alive()) Flag = false;
    }
  } running{fInAutoScroll, life};
  fInAutoScroll = true;
  TMouseScrollType dir = msNoScroll;
  Cardinal last = 0;
  Cardinal interval = 0;
  while (life.Alive() && fMouseDown && DisplayLive() && fMouseScroll != msNoScroll) {
    if (fMouseScroll != dir) {
      // A new direction scrolls at once.
      dir = fMouseScroll;
      interval = 0;
    }
    const Cardinal now = GetTickCount();
    // Unsigned subtraction stays right when the tick counter wraps: now 5 and last 4294967290 give
    // 11.
    if (Cardinal(now - last) < interval) {
      Application->ProcessMessages();
      if (!life.Alive()) return;
      if (fMouseScroll != dir) continue;
      const Cardinal elapsed = Cardinal(GetTickCount() - last);
      if (elapsed < interval) Sleep(std::min<Cardinal>(interval - elapsed, 5));
      continue;
    }
    last = now;
    interval = AutoScrollInterval(fScrollRate);
    const TRect r = getClientRect();
    // Where the rate came from, one pixel in so that the edge itself (rate 0) stays beyond.
    const Integer step = ClampToInteger(3 * Int64(fScrollRate) + 1);
    TPoint p = fLastMouse;
    switch (dir) {
      case msUp:
        Perform(WM_VSCROLL, SB_LINEUP, 0);
        p.Y = -step;
        break;
      case msDown:
        Perform(WM_VSCROLL, SB_LINEDOWN, 0);
        p.Y = ClampToInteger(Int64(r.Height()) + step);
        break;
      case msLeft:
        if (fLayout.LeftOrigin > 0) Perform(WM_HSCROLL, SB_LINELEFT, 0);
        p.X = -step;
        break;
      case msRight:
        if (Int64(fLayout.LeftOrigin) < Int64(fMaxLineWidth) - r.Width()) Perform(WM_HSCROLL, SB_LINERIGHT, 0);
        p.X = ClampToInteger(Int64(r.Width()) + step);
        break;
      case msNoScroll:
        break;
    }
    if (!life.Alive()) return;
    TShiftState shift{ssLeft};
    // The replayed move has no real key state, so a copying drag has to pass Ctrl on itself.
    if (fDragCopy) shift = shift + ssCtrl;
    MouseMove(shift, p.X, p.Y);
  }
}

// --- Releasing -------------------------------------------------------------------------------

bool TVexapad::ReportContext(TMouseButton Button) {
  // The result says whether a popup menu may follow. It is false when the control is gone, so the
  // caller checks its own token before using it.
  TLifeToken life = LifeToken();
  if (fMouseNav->getPos() >= getCharCount()) return true;
  const DynInfoRec d = fMouseNav->getDynAttr();
  if ((d.DynStyle & 0x80) == 0 || d.Context == 0) return true;
  LastContext = d.Context;
  TVexaNavigator* nav = ftmpnav1;
  nav->Assign(*fMouseNav);
  // The reported range is the run around the mouse, falling back to the start or end of the text
  // where no boundary is found.
  const Integer start = nav->BackToDyn(0) ? nav->getPos() : 0;
  nav->Assign(*fMouseNav);
  const Integer stop = nav->ForwardToDyn(MaxInt) ? nav->getPos() : getCharCount();
  TvpEvents events;
  events = events + (Button == mbRight ? vpeRightContext : vpeContext);
  NotifyListeners(fNotifyList, events);
  if (!life.Alive()) return false;
  if (OnContext) {
    OnContext(this, d.Context, start, stop);
    if (!life.Alive()) return false;
  }
  // A listener or handler that sets LastContext to 0 thereby suppresses the popup menu.
  return LastContext != 0;
}

void TVexapad::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TLifeToken life = LifeToken();
  fLastMouse = {X, Y};
  PlaceMouseNav(X, Y);
  if (fDblClick) {
    fExtraCols.clear();
    UpdateCaret();
    if (!life.Alive()) return;
  }
  // Cleared before the drop and the handlers run; an AutoScroll loop still on the stack stops on
  // these as well.
  fMouseDown = false;
  fDblClick = false;
  fLineSelecting = false;
  fMouseScroll = msNoScroll;
  if (Button == mbRight && fHover == hvSelection) EndHover();
  bool popup = true;
  if (fDragging && Button == mbLeft) {
    Drop(Shift, X, Y);
    if (!life.Alive()) return;
    // A release that ends a drag is not a click, so it reports no context and allows no menu.
    popup = false;
  } else if (Button == mbRight || fMouseNav->getPos() == fMouseDownPos) {
    popup = ReportContext(Button);
    if (!life.Alive()) return;
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!life.Alive()) return;
  fPopupAllowed = popup;
  // An assigned menu opened with the release's context-menu message already.
  if (Button == mbRight && popup && getPopupMenu() == nullptr) {
    ShowPopupMenu(X, Y);
    if (!life.Alive()) return;
  }
  if (Button == mbLeft && !fDisplayOnly) ScrollInView();
}

// --- The wheel -------------------------------------------------------------------------------

bool TVexapad::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  TLifeToken life = LifeToken();
  Int64 perNotch = fMouseWheelFact;
  // A negative factor means the system setting; a page setting becomes the window's lines less 2,
  // but at least 1.
  if (fMouseWheelFact < 0) {
    const Cardinal setting = SystemSettings().WheelScrollLines;
    perNotch = setting == WHEEL_PAGESCROLL ? std::max<Int64>(1, Int64(LinesPerWindow()) - 2) : Int64(setting);
  }
  // Bounded so that no delta can overflow the accumulator.
  fMouseWheelAcc = std::clamp<Int64>(fMouseWheelAcc + Int64(WheelDelta) * perNotch, -(Int64(1) << 40),
                                     Int64(1) << 40);
  // Part notches add up: a delta of 60 at 3 lines a notch makes 180, which scrolls 1 line and
  // keeps 60 for the next message.
  const Int64 lines = fMouseWheelAcc / WHEEL_DELTA;
  fMouseWheelAcc -= lines * WHEEL_DELTA;
  if (lines != 0 && DisplayLive()) {
    const Int64 lh = fLayout.LineHeight;
    const Int64 maxLine =
        std::max<Int64>(Int64(fParagraphs->fVisibleLineCount) - LinesPerWindow() + 1, 0);
    const Int64 target = std::clamp<Int64>(Int64(fDisplayTop->getVisibleLineNumber()) - lines, 0, maxLine);
    Int64 top = target * lh;
    if (!fOptions.contains(vpoNoFineScroll)) {
      const Int64 total = Int64(fParagraphs->fVisibleLineCount) * lh;
      // Without this the last line could scroll well up the window. A text 1000 high in a window
      // of 300 stops at 703.
      top = std::min(top, std::max<Int64>(total - getClientRect().Height() + 3, 0));
    }
    SetTopLeft(ClampToInteger(top), fLayout.LeftOrigin, 0);
    if (!life.Alive()) return true;
  }
  TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
  return true;
}

}  // namespace vp
