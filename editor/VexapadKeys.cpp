// The keyboard: caret moves by character, word, line, page and text with and without
// selection, column blocks with Shift+Alt, editing keys, hot keys, typed characters (Enter with
// auto-indent, Tab with smart tabs, overwrite mode) and the view keys of a display-only control.
#include <algorithm>

#include "core/Formatter.h"
#include "core/ParagraphAccess.h"
#include "core/StyleCodes.h"
#include "core/TextSearch.h"
#include "editor/Vexapad.h"
#include "editor/VexapadScopes.h"
#include "toolkit/gui/Application.h"
#include "toolkit/gui/KeyCodes.h"
#include "toolkit/gui/Window.h"

namespace vp {

namespace {
constexpr Char Tab = 9;

bool IsBlank(Char C) { return C == u' ' || C == Tab; }
// In UTF-16 a character outside the basic plane is a high half followed by a low half. Caret
// moves, deletion and overwriting test for the pair so as not to split it.
bool IsHighSurrogate(Char C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(Char C) { return C >= 0xDC00 && C <= 0xDFFF; }

// Counts characters, not columns, so a tab adds one. Text is not read when Len is zero or less,
// which lets callers pass null for an empty paragraph.
Integer LeadingBlanks(const Char* Text, Integer Len) {
  Integer n = 0;
  while (n < Len && IsBlank(Text[n])) ++n;
  return n;
}

}  // namespace

// --- Key-down --------------------------------------------------------------------------------

void TVexapad::KeyDown(Word& Key, TShiftState Shift) {
  // Handlers run from here may destroy the control, so the token is asked after such calls before
  // a member is touched again. Setting Key to 0 marks the key as consumed.
  TLifeToken life = LifeToken();
  TCustomControl::KeyDown(Key, Shift);
  if (!life.Alive() || Key == 0) return;
  const bool shiftAlt = Shift.contains(ssShift) && Shift.contains(ssAlt) && !Shift.contains(ssCtrl);
  // Shift+Alt without Ctrl starts block mode, which then lasts while Alt is held, even if Shift is
  // let go. KeyPress swallows the next character while it is on.
  fBlockOperation = (fBlockOperation && Shift.contains(ssAlt)) || shiftAlt;
  if (fLockedCount > 0) return;
  // During a drag no key edits or moves the caret. Ctrl turns the drag into a copy, and KeyUp
  // turns it back when Ctrl is released.
  if (fDragging) {
    if (Key == VK_CONTROL && !fDraggingOutside) {
      fDragCopy = true;
      ShowDragCursor();
    } else if (Key == VK_ESCAPE) {
      // The drag is called off: nothing moves, the rest of the gesture does nothing.
      fDragging = false;
      fDraggingOutside = false;
      fDragCopy = false;
      fMouseDown = false;
      SetCursor(Screen->getCursors(crDefault));
      EndHover();
      if (!life.Alive()) return;
      PlaceSelection(fMouseNav->getPos(), 0);
      // The capture is given up only if this window still holds it; the calls above may have
      // passed it on.
      if (life.Alive() && GetCapture() == getHandle()) ReleaseCapture();
    }
    return;
  }
  TFlagScope scrolling(fInternalScroll, life);
  if (fDisplayOnly) {
    DisplayOnlyKey(Key, Shift);
    return;
  }
  // Ctrl together with Alt is left out because AltGr arrives as that pair, and its characters must
  // not set off hot keys.
  if (Shift.contains(ssCtrl) && !Shift.contains(ssAlt)) {
    // The hot key must not report the style it changes as a change of the caret's.
    fsStyle = getSelStyle();
    fsPos = fcp->getPos();
    // Only hot keys are consumed: Ctrl with the arrows and the editing keys goes on below.
    if (!fReadOnly && fEnableHotKeys && HotKey(Key, Shift)) {
      if (!life.Alive()) return;
      Key = 0;
      ScrollInView();
      return;
    }
  }
  if (Key == VK_APPS) {
    Key = 0;
    PopupAtCaret();
    return;
  }
  // The keys handled below have codes under 48, VK_DELETE with 46 being the highest. Digits,
  // letters and the rest arrive as characters in KeyPress.
  if (Key >= 48) return;
  // The caller's Key is cleared in advance, so it already reads as consumed if the control dies
  // during the edit. A key that EditKey does not know is put back.
  const Word key = Key;
  Key = 0;
  const bool blockKeys = fBlockOperation && fOptions.contains(vpoBlockSelection) && !fLayout.WordWrap;
  // Selection notices are held back while the key does its several moves. Near the end the count
  // is lowered by one for the single DoSelMove and raised again, so that the scope's own release
  // still balances.
  TCountScope hold(fSelMoveUpdateCount, life);
  if (!EditKey(key, Shift, blockKeys)) {
    if (life.Alive()) Key = key;
    return;
  }
  if (!life.Alive()) return;
  fUndoBreak = true;
  UpdateCaret();
  if (!life.Alive()) return;
  // The block's far column follows the caret once UpdateCaret has run. The band is repainted with
  // the old column and again with the new one, so that both areas are refreshed.
  if (fBlockSelection && Shift.contains(ssShift)) {
    // The same column rule as the mouse's blocks and the block's text.
    RepaintSelection();
    fBlockStopCol = CaretColumn();
    RepaintSelection();
  }
  ScrollInView();
  if (!life.Alive()) return;
  fReceivedKeyUp = false;
  if (HandleAllocated()) Update();
  if (!life.Alive()) return;
  --fSelMoveUpdateCount;
  DoSelMove();
  if (life.Alive()) ++fSelMoveUpdateCount;
}

// Letter keys have the code of their capital letter, hence the character constants. False means
// that the key is no hot key and KeyDown goes on with it, as for Ctrl with an arrow.
bool TVexapad::HotKey(Word Key, TShiftState Shift) {
  switch (Key) {
    case 'B': SetBold(); return true;
    case 'J': SetItalic(); return true;
    case 'U': SetUnderline(); return true;
    case 'H': SetHighlight(); return true;
    case 'F': SetAltFont(); return true;
    case 'P': fExtraCols.clear(); SetSelTextBuf(u"\r\n\f"); return true;
    case 'T': setSelText(u"\t"); return true;
    case 'Z':
      if (Shift.contains(ssShift))
        Redo();
      else
        Undo();
      return true;
    default: return false;
  }
}

void TVexapad::PopupAtCaret() {
  if (!HandleAllocated()) return;
  // Brings fCaretX and fCaretY up to date before they are read. The menu point lies one line
  // height lower, which keeps the caret's line uncovered.
  UpdateCaret();
  const TPoint at{fCaretX, fCaretY + fLayout.LineHeight};
  const TPoint p = ClientToScreen(at);
  // The application's handler or an assigned menu first; else the built-in menu.
  TLifeToken life = LifeToken();
  // The message carries screen coordinates, while the built-in menu below gets the client point. A
  // result of 0 means that nobody handled the message.
  const LRESULT handled = Perform(WM_CONTEXTMENU, WPARAM(getHandle()), MakeLParam(p.X, p.Y));
  if (life.Alive() && handled == 0) ShowPopupMenu(at.X, at.Y);
}

void TVexapad::DisplayOnlyKey(Word Key, TShiftState Shift) {
  if (!DisplayLive()) return;
  const Int64 lh = std::max(fLayout.LineHeight, Integer(1));
  const Int64 perWindow = LinesPerWindow();
  const Int64 first = fDisplayTop->getVisibleLineNumber();
  const Int64 lastFirst = std::max<Int64>(Int64(fParagraphs->fVisibleLineCount) - perWindow + 1, 0);
  const Int64 width = getClientWidth();
  const Int64 rightMost = std::max<Int64>(Int64(fMaxLineWidth) + fLayout.RightMargin - width, 0);
  // A line of -1 means no vertical move, and the top origin is then kept to the pixel. The
  // horizontal keys leave it so.
  Int64 line = -1;
  Int64 left = fLayout.LeftOrigin;
  switch (Key) {
    case VK_PRIOR: line = Shift.contains(ssCtrl) ? 0 : std::max<Int64>(first - perWindow + 1, 0); break;
    case VK_NEXT: line = Shift.contains(ssCtrl) ? lastFirst : std::min(first + perWindow - 1, lastFirst); break;
    case VK_UP: line = std::max<Int64>(first - 1, 0); break;
    case VK_DOWN: line = std::min(first + 1, lastFirst); break;
    case VK_HOME: left = 0; break;
    case VK_END: left = rightMost; break;
    // A step is a fifth of the width plus one pixel, 101 for a width of 500; the extra pixel keeps
    // the step above zero in a very narrow window.
    case VK_LEFT: left = std::max<Int64>(left - width / 5 - 1, 0); break;
    case VK_RIGHT: left = std::min(left + width / 5 + 1, rightMost); break;
    default: return;
  }
  const Int64 top = line >= 0 ? line * lh : fLayout.TopOrigin;
  SetTopLeft(ClampToInteger(top), ClampToInteger(left), 0);
}

bool TVexapad::EditKey(Word Key, TShiftState Shift, bool BlockKeys) {
  {
    // The moves below read the lines of the caret's paragraph, so it has to be formatted first.
    const Integer par = fcp->getParNumber();
    if (!fParagraphs->getParPointers(par)->ParState.contains(vppFormatted)) FormatNow(par, par, false, false);
  }
  // ftmpnav1 is a trial caret: MoveTarget moves it while fcp stays put, and ApplyMove then turns
  // its position into the new caret or selection.
  ftmpnav1->Assign(*fcp);
  const bool arrow = Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
  if (BlockKeys && arrow && !fBlockSelection && Shift.contains(ssShift) && Shift.contains(ssAlt)) {
    // A new block from the caret: both columns where it stands, by the block's column rule.
    RepaintSelection();
    // The virtual columns are saved around PlaceSelection and put back before CaretColumn is
    // asked, so that a block begun beyond the end of a paragraph starts where the caret is seen.
    const UnicodeString extra = fExtraCols;
    PlaceSelection(fcp->getPos(), 0);
    fExtraCols = extra;
    ftmpnav1->Assign(*fcp);
    fBlockSelection = true;
    fBlockStartCol = fBlockStopCol = CaretColumn();
  }
  if (MoveTarget(Key, Shift, BlockKeys)) {
    ApplyMove(Shift);
    return true;
  }
  const bool ctrl = Shift.contains(ssCtrl);
  const bool shift = Shift.contains(ssShift);
  switch (Key) {
    // Read-only text ignores the key but still reports it as handled, so it is not offered
    // further. Delete and Shift+Insert do the same.
    case VK_BACK:
      if (!fReadOnly) BackspaceKey(Shift);
      return true;
    case VK_DELETE:
      if (fReadOnly) return true;
      if (shift && !ctrl) {
        if (fSelLen != 0 || fBlockSelection) {
          CutToClipboard();
        } else if (fcp->getPos() > 0) {
          const Integer pos = fcp->getPos();
          PlaceSelection(pos, fcp->getParOffset() == 0 ? -2 : -1);
        }
      } else {
        DeleteKey(Shift);
      }
      return true;
    // Shift pastes, Ctrl copies, and the plain key switches overwrite mode if vpoInsertKeyActive
    // is set. Any other combination is consumed without effect.
    case VK_INSERT:
      if (shift && !ctrl) {
        if (!fReadOnly) PasteFromClipboard();
      } else if (ctrl && !shift) {
        CopyToClipboard();
      } else if (!shift && !ctrl && fOptions.contains(vpoInsertKeyActive)) {
        setOverwrite(!fOverWrite);
        if (OnStyleChange) OnStyleChange(this);
      }
      return true;
    default:
      return false;
  }
}

// True means that the key is a move, even if ftmpnav1 stays where it was; ApplyMove then still
// collapses or extends the selection. False sends EditKey on to the editing keys. With Alt, arrows
// count as moves only inside an active block.
bool TVexapad::MoveTarget(Word Key, TShiftState Shift, bool BlockKeys) {
  const bool ctrl = Shift.contains(ssCtrl);
  const bool alt = Shift.contains(ssAlt);
  TVexaNavigator* t = ftmpnav1;
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if (alt && !(BlockKeys && fBlockSelection)) return false;
      break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      if (alt) return false;
      break;
    default:
      return false;
  }
  const bool block = fBlockSelection && (Shift.contains(ssShift) || fOptions.contains(vpoPersistentBlocks));
  // The kept column lives through vertical moves only.
  if (Key == VK_LEFT || Key == VK_RIGHT) fXCaretRunningPos = MinInt;
  switch (Key) {
    case VK_LEFT:
      // At the very start of the text the base class gets the key as well. It works on a copy,
      // because what it does to the code must not reach this method's own Key.
      if (t->getPos() == 0 && fExtraCols.empty()) {
        Word again = Key;
        TCustomControl::KeyDown(again, Shift);
        return true;
      }
      MoveLeft(Shift, block);
      return true;
    case VK_RIGHT:
      MoveRight(Shift, block);
      return true;
    case VK_UP: {
      // The caret's visible line number is asked for only after the paragraphs up to its own are
      // formatted, since their line counts go into it.
      FormatUpToPar(fcp->getParNumber());
      const Integer line = fcp->getVisibleLineNumber();
      if (line <= 0) {
        Word again = Key;
        TCustomControl::KeyDown(again, Shift);
        return true;
      }
      VerticalMove(line - 1, Shift);
      return true;
    }
    case VK_DOWN: {
      FormatUpToPar(fcp->getParNumber());
      const Integer line = fcp->getVisibleLineNumber();
      if (line + 1 >= fParagraphs->fVisibleLineCount) return true;
      VerticalMove(line + 1, Shift);
      return true;
    }
    case VK_PRIOR:
    case VK_NEXT: {
      FormatUpToPar(fcp->getParNumber());
      const Integer perWindow = std::max(LinesPerWindow(), Integer(1));
      const Integer line = fcp->getVisibleLineNumber();
      const Integer last = std::max(fParagraphs->fVisibleLineCount - 1, Integer(0));
      const bool up = Key == VK_PRIOR;
      // This applies if the caret is inside the window; otherwise the ScrollInView at the end of
      // KeyDown brings it into sight. The view moves by the same perWindow - 1 lines as the caret:
      // with 20 lines of 16 pixels, 304 pixels.
      if (!ctrl && DisplayLive() && fCaretY >= 0 && fCaretY < getClientHeight()) {
        // The view goes first, so that the caret keeps its place in the window.
        const Int64 lh = std::max(fLayout.LineHeight, Integer(1));
        Int64 top = Int64(fLayout.TopOrigin) + (up ? -1 : 1) * Int64(perWindow - 1) * lh;
        const Int64 total = Int64(fParagraphs->fVisibleLineCount) * lh;
        if (!up) top = std::min(top, std::max<Int64>(total - getClientHeight() + 3, 0));
        SetTopLeft(ClampToInteger(std::max<Int64>(top, 0)), fLayout.LeftOrigin, fScrollTime);
      }
      const Integer target = up ? std::max(line - perWindow + 1, Integer(0)) : std::min(line + perWindow - 1, last);
      VerticalMove(target, Shift);
      return true;
    }
    case VK_HOME:
    case VK_END: {
      fXCaretRunningPos = MinInt;
      fExtraCols.clear();
      if (ctrl) {
        t->setPos(Key == VK_HOME ? 0 : getCharCount());
        return true;
      }
      const Integer line = t->getParLine();
      const LineInfo l = t->getNavLines()->getItems(line);
      // Line starts and stops count from the start of the paragraph, so its offset in the text is
      // worked out here and added back below.
      const Integer start = t->getPos() - t->getParOffset();
      if (Key == VK_HOME) {
        t->setPos(start + l.Start);
      } else {
        const bool lastLine = line + 1 >= t->getNavLines()->getCount();
        Integer stop = l.Stop;
        // A wrapped line ends before the blank it was broken at: its stop starts the next.
        if (!lastLine && stop > l.Start) {
          const Char* text = t->getPar()->ParText;
          // For "ab cd" broken after the blank, Stop is 3, which is already the start of the
          // second line; End therefore goes to 2. A last line keeps its Stop.
          if (text != nullptr && IsBlank(text[stop - 1])) --stop;
        }
        t->setPos(start + stop);
      }
      return true;
    }
    default:
      return false;
  }
}

void TVexapad::MoveLeft(TShiftState Shift, bool Block) {
  TVexaNavigator* t = ftmpnav1;
  if (Shift.contains(ssCtrl)) {
    fExtraCols.clear();
    t->ToPreviousWord(fDelimiters);
    return;
  }
  // Virtual columns beyond the paragraph's end are given back one at a time before the text
  // position moves at all.
  if (!fExtraCols.empty()) {
    fExtraCols.pop_back();
    return;
  }
  (void)Block;
  const bool codes = fPassOver && getStaticFormat();
  if (t->getParOffset() == 0) {
    // Two characters back, over CR and LF, is the end of the paragraph above. With
    // vpoDiscardTrailingSpaces the caret goes on past the blanks there, so "ab  " is entered right
    // after the b.
    t->setPos(t->getPos() - 2);
    if (fOptions.contains(vpoDiscardTrailingSpaces)) {
      const Char* text = t->getPar()->ParText;
      while (t->getParOffset() > 0 && IsBlank(text[t->getParOffset() - 1])) t->setPos(t->getPos() - 1);
    }
  } else {
    const Char* text = t->getPar()->ParText;
    // Over the codes before the caret, one character, and the codes before that.
    Integer off = t->getParOffset();
    // Stopping at 1 leaves a character for the step below. With "a", two codes and "b", and the
    // caret before "b", off runs from 3 to 1 and the step makes it 0, in front of the "a".
    if (codes)
      while (off > 1 && IsStyleCode(text[off - 1])) --off;
    --off;
    // A surrogate pair is one character.
    if (off > 0 && IsLowSurrogate(text[off]) && IsHighSurrogate(text[off - 1])) --off;
    if (codes)
      while (off > 0 && IsStyleCode(text[off - 1])) --off;
    t->setPos(t->getPos() - (t->getParOffset() - off));
  }
  // Hidden paragraphs are passed over: to the end of the visible line above.
  while (t->getParNumber() > 0 && t->getPar()->ParState.contains(vppHidden))
    t->setPos(t->getPos() - t->getParOffset() - 2);
}

void TVexapad::MoveRight(TShiftState Shift, bool Block) {
  TVexaNavigator* t = ftmpnav1;
  const Integer len = GetParLength(*t->getPar());
  const Integer off = t->getParOffset();
  const Char* text = t->getPar()->ParText;
  if (Shift.contains(ssCtrl)) {
    fExtraCols.clear();
    // Without vpoLargeWordSelect the selection ends at the end of a word instead of the start of
    // the next. From inside a word that is its own end; from a delimiter it is the end of the
    // following word.
    if (Shift.contains(ssShift) && !fOptions.contains(vpoLargeWordSelect)) {
      const Integer par = t->getParNumber();
      const bool atOwnEnd = off >= len;
      if (off < len && !IsWordDelimiter(fDelimiters, text[off])) {
        t->ToEndOfWord(fDelimiters);
      } else {
        t->ToNextWord(fDelimiters);
        t->ToEndOfWord(fDelimiters);
      }
      // If the search ran into another paragraph, the selection stops at the end of its own. A
      // caret that already stood at that end may cross over, or it could not get any further.
      if (t->getParNumber() != par && !atOwnEnd) t->setPos(fcp->getPos() - off + len);
    } else {
      t->ToNextWord(fDelimiters);
    }
    return;
  }
  // Past the end of the paragraph the caret walks on in virtual columns: the text does not change
  // and fExtraCols grows by a blank. Otherwise it steps over CR and LF to the next paragraph, or
  // stays put in the last one.
  if (off >= len && !fLayout.WordWrap &&
      ((fOptions.contains(vpoKeepColumnPos) && !fOptions.contains(vpoWrapCaret)) || Block)) {
    fExtraCols += u' ';
    return;
  }
  fExtraCols.clear();
  const Integer last = getParagraphCount() - 1;
  if (off >= len) {
    if (t->getParNumber() < last) t->setPos(t->getPos() - off + len + 2);
  } else if (fOptions.contains(vpoDiscardTrailingSpaces) && !Block &&
             LeadingBlanks(text + off, len - off) == len - off && t->getParNumber() < last) {
    t->setPos(t->getPos() - off + len + 2);
  } else {
    // Codes are invisible: over those at the caret, one character, and those after it.
    const bool codes = fPassOver && getStaticFormat();
    Integer o = off;
    // Stopping at len - 1 leaves one character for the step below, so o cannot pass the
    // paragraph's end even if the rest is all codes.
    if (codes)
      while (o < len - 1 && IsStyleCode(text[o])) ++o;
    ++o;
    if (o < len && IsHighSurrogate(text[o - 1]) && IsLowSurrogate(text[o])) ++o;
    if (codes)
      while (o < len && IsStyleCode(text[o])) ++o;
    t->setPos(t->getPos() + (o - off));
  }
  // Going right, hidden paragraphs are passed from start to start, and the search ends at the last
  // paragraph whether hidden or not.
  while (t->getParNumber() < last && t->getPar()->ParState.contains(vppHidden))
    t->setPos(t->getPos() - t->getParOffset() + GetParLength(*t->getPar()) + 2);
}

void TVexapad::VerticalMove(Integer Line, TShiftState Shift) {
  TVexaNavigator* t = ftmpnav1;
  const bool shift = Shift.contains(ssShift);
  const bool persistent = fOptions.contains(vpoPersistentBlocks);
  // A column block keeps its column by the block's rule (characters, a tab to its stop), so
  // that its rows line up whatever the font.
  const bool block = fBlockSelection && (shift || persistent) && !fLayout.WordWrap;
  // The column is read before fExtraCols is cleared, while the caret's place is still complete.
  const Integer blockCol = block ? CaretColumn() : 0;
  fExtraCols.clear();
  if (!shift && !persistent) fBlockSelection = false;
  // The column to keep is taken on the first of a run of vertical moves, so short lines on the way
  // do not narrow it. It is stored with the horizontal scroll added: caret x 120 with a left
  // origin of 300 gives 420, which stays true if the view scrolls. With vpoPutExtraSpaces but not
  // vpoKeepColumnPos, and no word wrap, it is taken anew for each move.
  if (fXCaretRunningPos == MinInt ||
      (!fLayout.WordWrap && fOptions.contains(vpoPutExtraSpaces) && !fOptions.contains(vpoKeepColumnPos)))
    fXCaretRunningPos = ClampToInteger(Int64(fCaretX) + fLayout.LeftOrigin);
  FormatUpToLine(Line);
  t->setVisibleLineNumber(Line);
  if (block) {
    const bool codes = getStaticFormat();
    const Integer par = t->getParNumber();
    const ParInfo& p = *fParagraphs->getParPointers(par);
    // The column is split into an offset in the row's text and, for a row that does not reach it,
    // blanks in fExtraCols.
    t->setPos(fParagraphs->getStartOffset(par) + ColToOffset(p, blockCol, fLayout.TabStops, codes));
    fExtraCols.assign(std::size_t(std::max(ColToExtra(p, blockCol, fLayout.TabStops, codes), Integer(0))), u' ');
    return;
  }
  const Int64 x = Int64(fXCaretRunningPos) - fLayout.LeftOrigin;
  t->setDisplayX(ClampToInteger(x));
  if (!fOptions.contains(vpoKeepColumnPos) || fLayout.WordWrap) return;
  const Integer len = GetParLength(*t->getPar());
  const Integer off = t->getParOffset();
  const bool onTab = off < len && t->getText() == Tab;
  // Virtual columns are added beyond the paragraph's end or on a tab, where the kept position may
  // fall between two characters. A gap of 50 pixels with blanks 8 wide gives 6 of them.
  if ((off >= len || onTab) && (!shift || persistent)) {
    const Int64 gap = x - t->getDisplayX();
    const Integer sw = std::max(fLayout.SpaceWidth, Integer(1));
    if (gap > 0) fExtraCols.assign(std::size_t(std::min<Int64>(gap / sw, 65535)), u' ');
  }
}

void TVexapad::ApplyMove(TShiftState Shift) {
  const Integer target = ftmpnav1->getPos();
  const bool persistent = fOptions.contains(vpoPersistentBlocks);
  if (Shift.contains(ssShift)) {
    Integer anchor;
    // With persistent blocks the caret may stand on its own navigator, apart from the selection.
    // The old anchor has no bearing on it then, so a new selection starts from the caret.
    if (persistent && fcp == fIndependantCpNav) {
      // The caret stands apart from the kept selection: extension starts at the caret.
      anchor = fcp->getPos();
      if (fSelLen != 0) {
        RepaintSelection();
        fBlockSelection = false;
      }
    } else {
      anchor = AnchorOffset();
    }
    if (fBlockSelection) RepaintSelection();
    const UnicodeString extra = fExtraCols;
    // The caret goes to the target and the length leads back to the anchor: anchor 5 and target 9
    // give -4, a selection of 5..9 with the caret at 9. The virtual columns found by the move are
    // put back afterwards.
    PlaceSelection(target, anchor - target);
    fExtraCols = extra;
    if (fBlockSelection) RepaintSelection();
    return;
  }
  if (persistent && (fSelLen != 0 || fBlockSelection)) {
    // The selection stays; the caret alone moves.
    fIndependantCpNav->setPos(target);
    fcp = fIndependantCpNav;
    return;
  }
  // Repainted while fBlockSelection is still set, so that it is the block's area that is
  // refreshed.
  RepaintSelection();
  fBlockSelection = false;
  const UnicodeString extra = fExtraCols;
  PlaceSelection(target, 0);
  fExtraCols = extra;
}

// --- Editing keys ----------------------------------------------------------------------------

void TVexapad::KeepSelection(TKeptSelection& Kept, bool When) {
  // Callers pair this with RestoreSelection in any case: with When false nothing is set aside, and
  // the restore just resets Kept.
  Kept.Active = When;
  if (When) PrepareKeepBlock(Kept.Nav1, Kept.Nav2, Kept.Cols);
}

void TVexapad::RestoreSelection(TKeptSelection& Kept) {
  if (Kept.Active) EndKeepBlock(Kept.Nav1, Kept.Nav2, Kept.Cols);
  Kept = TKeptSelection{};
}

void TVexapad::DeleteSelection() {
  // Virtual columns belong to the old caret place and are dropped before the text goes.
  fExtraCols.clear();
  SetSelTextBuf(nullptr);
}

// The branches below mostly just select what is to go, with a negative length from the caret; one
// DeleteSelection then removes it. If taking away a virtual column was enough, nothing is selected
// and the text stays unchanged. Painting is held off meanwhile, and the old fNoPaint comes back
// only if the control is still alive.
void TVexapad::BackspaceKey(TShiftState Shift) {
  TLifeToken life = LifeToken();
  fXCaretRunningPos = MinInt;
  const bool paint = fNoPaint;
  fNoPaint = true;
  TKeptSelection kept;
  KeepSelection(kept, fOptions.contains(vpoNoOverwriteBlocks));
  if (fSelLen == 0 && !fBlockSelection) {
    const Integer pos = fcp->getPos();
    const Integer off = fcp->getParOffset();
    const Char* text = fcp->getPar()->ParText;
    if (Shift.contains(ssCtrl)) {
      fExtraCols.clear();
      ftmpnav1->Assign(*fcp);
      ftmpnav1->ToPreviousWord(fDelimiters);
      PlaceSelection(pos, ftmpnav1->getPos() - pos);
    } else if (off > 0 || !fExtraCols.empty()) {
      const Integer col = off + Integer(fExtraCols.size());
      const Integer lineStart = fcp->getNavLines()->getItems(fcp->getParLine()).Start;
      const Integer lead =
          LeadingBlanks(text ? text + lineStart : nullptr, GetParLength(*fcp->getPar()) - lineStart);
      // Back-indent applies on the first line of a paragraph, with the caret right after its
      // leading blanks, or in virtual columns behind a paragraph made up of blanks.
      if (fOptions.contains(vpoBackIndent) && col > 0 && lineStart == 0 &&
          (col == lead || (off == lead && off == GetParLength(*fcp->getPar())))) {
        // Back to the indentation of the nearest line above that is indented less; blank
        // lines have no indentation of their own and are passed over.
        Integer indent = 0;
        for (Integer p = fcp->getParNumber() - 1; p >= 0; --p) {
          const ParInfo& above = *fParagraphs->getParPointers(p);
          const Integer len = GetParLength(above);
          const Integer n = LeadingBlanks(above.ParText, len);
          // Covers empty paragraphs too, where both counts are 0.
          if (n == len) continue;
          if (n < col) {
            indent = n;
            break;
          }
        }
        Integer remove = col - indent;
        // Virtual columns go first, then real blanks. With 4 blanks, 2 virtual columns and a
        // target of 2, four columns go: both virtual ones, and 2 blanks through the selection.
        const Integer fromExtra = std::min(remove, Integer(fExtraCols.size()));
        fExtraCols.resize(fExtraCols.size() - std::size_t(fromExtra));
        remove -= fromExtra;
        if (remove > 0) PlaceSelection(pos, -std::min(remove, off));
      } else if (!fExtraCols.empty()) {
        fExtraCols.pop_back();
      } else {
        // Style codes go with the visible character before them.
        Integer from = off;
        if (getStaticFormat())
          while (from > 0 && IsStyleCode(text[from - 1])) --from;
        if (from > 0) --from;
        if (from > 0 && IsLowSurrogate(text[from]) && IsHighSurrogate(text[from - 1])) --from;
        PlaceSelection(pos, from - off);
      }
    } else if (pos > 0) {
      // At the start of a paragraph the CR and LF before the caret are selected, which joins it to
      // the one above.
      PlaceSelection(pos, -2);
    }
  }
  if (life.Alive() && (fSelLen != 0 || fBlockSelection)) DeleteSelection();
  if (!life.Alive()) return;
  RestoreSelection(kept);
  if (!life.Alive()) return;
  fNoPaint = paint;
  ScrollInView();
}

void TVexapad::DeleteKey(TShiftState Shift) {
  TLifeToken life = LifeToken();
  const bool remember = fSelLen == 0 && fOptions.contains(vpoKeepColumnPos);
  const Integer oldX = fCaretX;
  const bool paint = fNoPaint;
  fNoPaint = true;
  TKeptSelection kept;
  KeepSelection(kept, fOptions.contains(vpoNoOverwriteBlocks));
  if (Shift.contains(ssCtrl)) {
    // From the selection start to the end of its line, when the selection keeps to one line.
    if (fSelStart->getVisibleLineNumber() == fSelStop->getVisibleLineNumber()) {
      const Integer start = fSelStart->getPos();
      const LineInfo l = fSelStart->getNavLines()->getItems(fSelStart->getParLine());
      // The start of the paragraph plus the stop of the line within it. At the end of a line
      // nothing is left to delete and the break stays.
      const Integer stop = start - fSelStart->getParOffset() + l.Stop;
      fBlockSelection = false;
      if (stop > start) {
        PlaceSelection(start, stop - start);
        DeleteSelection();
      }
    }
  } else {
    if (fSelLen == 0 && !fBlockSelection) {
      const Integer pos = fcp->getPos();
      const Integer off = fcp->getParOffset();
      const Integer len = GetParLength(*fcp->getPar());
      if (off >= len) {
        // False at the end of the text, where no CR and LF follow.
        if (pos + 2 <= getCharCount()) {
          // Joining under virtual columns: the next paragraph comes on at the caret's column.
          if (!fExtraCols.empty() && fOptions.contains(vpoPutExtraSpaces)) {
            const UnicodeString extra = fExtraCols;
            fExtraCols.clear();
            // The virtual columns become real blanks first. That moves the caret, so its position
            // is read again below instead of using pos.
            SetSelTextBuf(extra.c_str());
            if (!life.Alive()) return;
          }
          PlaceSelection(fcp->getPos(), 2);
        }
      } else {
        const Char* text = fcp->getPar()->ParText;
        Integer to = off;
        if (getStaticFormat())
          while (to < len && IsStyleCode(text[to])) ++to;
        if (to < len) {
          // Codes ahead of the next character go along with it. If nothing but codes is left, the
          // break goes too: with one code before the paragraph end, three characters are selected.
          ++to;
          if (to < len && IsHighSurrogate(text[to - 1]) && IsLowSurrogate(text[to])) ++to;
        } else if (pos + (to - off) + 2 <= getCharCount()) {
          to += 2;
        }
        PlaceSelection(pos, to - off);
      }
    }
    if (fSelLen != 0 || fBlockSelection) DeleteSelection();
  }
  if (!life.Alive()) return;
  RestoreSelection(kept);
  if (!life.Alive()) return;
  fNoPaint = paint;
  if (remember && !fLayout.WordWrap) {
    UpdateCaret();
    if (!life.Alive()) return;
    const Integer sw = std::max(fLayout.SpaceWidth, Integer(1));
    // Virtual columns stand beyond a paragraph's end only.
    if (fCaretX < oldX && fcp->getParOffset() >= GetParLength(*fcp->getPar()))
      fExtraCols.assign(std::size_t(std::min((oldX - fCaretX) / sw, Integer(65535))), u' ');
  }
}

// --- Key-press -------------------------------------------------------------------------------

void TVexapad::KeyPress(Char& Key) {
  TLifeToken life = LifeToken();
  TCustomControl::KeyPress(Key);
  if (!life.Alive() || Key == 0) return;
  if (fBlockOperation) {
    fBlockOperation = false;
    return;
  }
  // Read-only text lets through just character 3, which is Ctrl+C.
  if (fLockedCount > 0 || fDragging || fDisplayOnly || (fReadOnly && Key != 3)) return;
  // Without WantTabs the tab belongs to the form (focus to the next control).
  if (Key == 9 && !fWantTabs) return;
  const Char c = Key;
  // A character outside the basic plane comes in two halves: typed as one.
  if (IsHighSurrogate(c)) {
    fPendingHighSurrogate = c;
    return;
  }
  UnicodeString typed(1, c);
  if (IsLowSurrogate(c)) {
    // The high half was stored by an earlier call: U+1F600 comes as D83D, then DE00, and is
    // inserted as one string of two units. Any other character clears a stored half.
    if (fPendingHighSurrogate == 0) return;  // half a character types nothing
    typed.insert(typed.begin(), fPendingHighSurrogate);
  }
  fPendingHighSurrogate = 0;
  TFlagScope scrolling(fInternalScroll, life);
  TKeptSelection kept;
  // Copy (3), paste (22) and cut (24) work on the selection itself, so it must not be set aside
  // for them.
  KeepSelection(kept, fOptions.contains(vpoNoOverwriteBlocks) && c != 3 && c != 22 && c != 24);
  // Ctrl with a letter arrives as the letter's place in the alphabet, such as 1 for Ctrl+A.
  // Control characters without a case are dropped; Backspace is one, since KeyDown has already
  // done its work.
  if (c <= 30 || c == 127) {
    switch (c) {
      case 1: SelectAll(); break;
      case 3: CopyToClipboard(); break;
      case 5:
        RefreshView();
        CheckIntegrity();
        break;
      case 9: TypeTab(); break;
      case 13: TypeEnter(); break;
      case 22: PasteFromClipboard(); break;
      case 24: CutToClipboard(); break;
      default: break;
    }
  } else {
    // The character under the caret is selected so that the insertion replaces it, both halves of
    // a pair together. At the end of a paragraph nothing is selected, which keeps the break.
    if (fOverWrite && fSelLen == 0 && !fBlockSelection) {
      const Integer off = fcp->getParOffset();
      const Integer len = GetParLength(*fcp->getPar());
      if (off < len) {
        const Char* text = fcp->getPar()->ParText;
        const Integer n = off + 1 < len && IsHighSurrogate(text[off]) && IsLowSurrogate(text[off + 1]) ? 2 : 1;
        PlaceSelection(fcp->getPos(), n);
      }
    }
    if (c == u' ' && fSelLen == 0 && !fBlockSelection && fOptions.contains(vpoDiscardTrailingSpaces) &&
        fcp->getParOffset() >= GetParLength(*fcp->getPar())) {
      // A blank typed at the end of a paragraph just moves the caret by a virtual column; the text
      // gets no trailing blank from it.
      fExtraCols += u' ';
      UpdateCaret();
    } else {
      fXCaretRunningPos = MinInt;
      setSelText(typed);
    }
  }
  if (!life.Alive()) return;
  RestoreSelection(kept);
  if (!life.Alive()) return;
  ScrollInView();
  if (!life.Alive()) return;
  // If no key was released since the last character, the key is repeating and the window is
  // painted at once, so that the text keeps up with it.
  if (fReceivedKeyUp) {
    fReceivedKeyUp = false;
  } else if (HandleAllocated()) {
    Update();
  }
}

void TVexapad::TypeTab() {
  if (fOptions.contains(vpoSmartTabs)) {
    const UnicodeString fill = SmartTabText();
    // A selection is put back with the fill behind it, so a smart tab does not delete selected
    // text.
    setSelText(getSelText() + fill);
    return;
  }
  if (fSelLen == 0 && !fBlockSelection && fOptions.contains(vpoDiscardTrailingSpaces) &&
      fcp->getParOffset() >= GetParLength(*fcp->getPar())) {
    fExtraCols += Tab;
    UpdateCaret();
    return;
  }
  setSelText(u"\t");
}

// Looks upwards from the caret's own paragraph, passing over empty ones; a paragraph made up of
// blanks still counts and gives all of them. FromOwnLine turns false once the search has left the
// caret's paragraph.
UnicodeString TVexapad::AutoIndentText(bool& FromOwnLine) {
  FromOwnLine = true;
  for (Integer p = fcp->getParNumber(); p >= 0; --p) {
    const ParInfo& par = *fParagraphs->getParPointers(p);
    const Integer len = GetParLength(par);
    if (len == 0) {
      FromOwnLine = false;
      continue;
    }
    return UnicodeString(par.ParText, std::size_t(LeadingBlanks(par.ParText, len)));
  }
  return {};
}

void TVexapad::TypeEnter() {
  fXCaretRunningPos = MinInt;
  // In overwrite mode Enter goes to the next line without touching the text; on the last line a
  // break is added at the end of the text.
  if (fOverWrite && fSelLen == 0 && !fBlockSelection) {
    FormatUpToPar(fcp->getParNumber());
    const Integer line = fcp->getVisibleLineNumber();
    fExtraCols.clear();
    if (line + 1 < fParagraphs->fVisibleLineCount) {
      FormatUpToLine(line + 1);
      ftmpnav1->setVisibleLineNumber(line + 1);
      PlaceSelection(ftmpnav1->getPos(), 0);
    } else {
      PlaceSelection(getCharCount(), 0);
      SetSelTextBuf(u"\r\n");
    }
    return;
  }
  if (fSelLen != 0 || fBlockSelection || !fOptions.contains(vpoAutoIndent)) {
    fExtraCols.clear();
    SetSelTextBuf(u"\r\n");
    return;
  }
  bool own = true;
  UnicodeString indent = AutoIndentText(own);
  // Splitting a line inside its own indentation keeps the text after the caret where it is;
  // an indentation taken from a line above is taken whole.
  const Integer col = fcp->getParOffset() + Integer(fExtraCols.size());
  // With four leading blanks and the caret at column 2, the new line gets two; the two behind the
  // caret follow them, so the text again stands at column 4.
  if (own && Integer(indent.size()) > col) indent.resize(std::size_t(col));
  // Read before the break goes in, as the caret is in the new paragraph afterwards.
  const bool atEnd = fcp->getParOffset() >= GetParLength(*fcp->getPar());
  fExtraCols.clear();
  if (fOptions.contains(vpoDiscardTrailingSpaces) && atEnd) {
    SetSelTextBuf(u"\r\n");
    // At a paragraph's end the indentation stays virtual, so an empty new line holds no blanks. A
    // tab counts as TabStops blanks: with 4, a tab and a blank give 5.
    UnicodeString virt;
    for (Char b : indent) {
      if (b == Tab && fLayout.TabStops > 0)
        virt.append(std::size_t(fLayout.TabStops), u' ');
      else
        virt += u' ';
    }
    fExtraCols = virt;
    UpdateCaret();
    return;
  }
  const UnicodeString text = u"\r\n" + indent;
  SetSelTextBuf(text.c_str());
}

// Finds the nearest paragraph above that reaches beyond the caret's column and fills up to its
// next word. Over "ab   cd" with the caret at column 1, the search passes the b and the blanks to
// column 5 and returns 4 blanks. If no paragraph above is long enough, the result is empty.
UnicodeString TVexapad::SmartTabText() {
  if (fLayout.WordWrap) return u"\t";
  const Integer parNb = fcp->getParNumber();
  if (parNb == 0) return {};
  const bool codes = getStaticFormat();
  const Integer c = CaretColumn();
  for (Integer p = parNb - 1; p >= 0; --p) {
    const ParInfo& par = *fParagraphs->getParPointers(p);
    const Integer len = GetParLength(par);
    if (OffsetToCol(par, len, fLayout.TabStops, codes) <= c) continue;
    Integer off = ColToOffset(par, c, fLayout.TabStops, codes);
    while (off < len && !IsBlank(par.ParText[off])) ++off;
    while (off < len && IsBlank(par.ParText[off])) ++off;
    const Integer to = OffsetToCol(par, off, fLayout.TabStops, codes);
    return UnicodeString(std::size_t(std::max(to - c, Integer(0))), u' ');
  }
  return {};
}

// --- Key-up ----------------------------------------------------------------------------------

void TVexapad::KeyUp(Word& Key, TShiftState Shift) {
  TLifeToken life = LifeToken();
  // Set before the base class runs, since the control may be gone after it. KeyPress uses the flag
  // to tell a fresh key from a repeating one.
  fReceivedKeyUp = true;
  TCustomControl::KeyUp(Key, Shift);
  if (!life.Alive()) return;
  // Letting go of Ctrl turns the copy back into a move, undoing what KeyDown set. A drag that is
  // outside the control is left alone.
  if (fDragging && !fDraggingOutside && Key == VK_CONTROL) {
    fDragCopy = false;
    ShowDragCursor();
  }
}

}  // namespace vp
