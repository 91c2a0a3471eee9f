// The modification pipeline: SetSelTextBuf, which every change of the text goes through, and
// EndModifications, which formats, scrolls, repaints and reports what changed.
#include <algorithm>
#include <vector>

#include "core/Formatter.h"
#include "core/EditorUpdateLock.h"
#include "core/HighlightCodes.h"
#include "core/InsertBuf.h"
#include "core/KeywordApply.h"
#include "core/ParseDriver.h"
#include "core/VPSupport.h"
#include "editor/Vexapad.h"
#include "toolkit/gui/Window.h"

namespace vp {

namespace {

bool IsContentCode(const DynInfoRec& D) { return (D.DynStyle & DynParsedBits) == DynParsedBits; }
bool IsUserCode(const DynInfoRec& D) { return (D.DynStyle & DynParsedBits) == DynStartBit; }

// Takes the update lock without the end of modifications at its release: for steps that must
// not format or repaint in their middle (a nested unlock then cannot reach 0).
template <class Body>
void HoldingLock(Integer& Count, Body&& B) {
  ++Count;
  try {
    B();
  } catch (...) {
    --Count;
    throw;
  }
  --Count;
}

}  // namespace

// --- Replacing the selection -------------------------------------------------------------------

void TVexapad::SetSelTextBuf(const Char* Text) {
  TLifeToken life = LifeToken();
  // The outermost replacement outside the lock ends an operation: the next one is another
  // undo group.
  struct TDepth {
    TVexapad& M;
    TLifeToken Life;
    explicit TDepth(TVexapad& Memo) : M(Memo), Life(Memo.LifeToken()) { ++M.fSetSelDepth; }
    ~TDepth() {
      if (!Life.Alive()) return;
      if (--M.fSetSelDepth == 0 && M.fLockedCount == 0) M.fUndoGroup = 0;
    }
    TDepth(const TDepth&) = delete;
    TDepth& operator=(const TDepth&) = delete;
  } depth(*this);
  PWideChar t = const_cast<PWideChar>(Text);
  if (OnBeforeChange) {
    OnBeforeChange(this, t);
    if (!life.Alive()) return;
  }
  NotifyListeners(fNotifyList, vpeBeforeChange);
  if (!life.Alive()) return;

  // An end between the CR and the LF of a break counts as the end of its paragraph.
  const bool caretAtStart = fcp != fSelStop;
  for (TVexaNavigator* nav : {fSelStart, fSelStop})
    if (nav->getParOffset() > GetParLength(*nav->getPar())) nav->setPos(nav->getPos() - 1);
  fSelLen = caretAtStart ? fSelStop->getPos() - fSelStart->getPos()
                         : fSelStart->getPos() - fSelStop->getPos();

  const bool nothingToInsert = t == nullptr || t[0] == 0;
  if (fSelLen == 0 && !fBlockSelection && nothingToInsert) return;
  if (fBlockSelection) {
    ReplaceColumnBlock();
    if (!life.Alive() || nothingToInsert) return;
  }

  TParagraphsList& pars = *fParagraphs;
  fExtraCols.clear();
  fXCaretRunningPos = MinInt;
  fModified = true;
  const Integer oldStart = fSelStart->getPos();
  const Integer oldEnd = fSelStop->getPos();
  const Integer oldEndPar = fSelStop->getParNumber();
  const Integer oldEndOffset = fSelStop->getParOffset();
  fSelStop->RightOfDyn();
  fOldFinalDyn = fSelStop->getDynAttr();

  if (fMaxLineNumber >= fSelStart->getVisibleLineNumber() &&
      fMaxLineNumber <= fSelStop->getVisibleLineNumber())
    fMaxLineNumber = -1;
  fStartLineSelection = -1;

  RecordUndo(oldStart, oldEnd);

  const Integer parCount = pars.getCount();
  Integer lengthChange = 0, linesChange = 0;
  bool removedDyn = false;
  // Undo and redo put back exactly the text they saved: no trimming, no balancing codes.
  try {
    HoldingLock(fLockedCount, [&] {
      InsertBuf(pars, nothingToInsert ? nullptr : t, *fSelStart, *fSelStop,
                fOptions.contains(vpoDiscardTrailingSpaces) && !fInUndo,
                !fNoCheckFormat && !fInUndo, lengthChange, linesChange, removedDyn);
    });
  } catch (...) {
    fPendingUndo.Active = false;
    throw;
  }
  // Trimming may have moved the start left: the replaced range starts where it stands now.
  const Integer start = fSelStart->getPos();
  CommitUndo(start, fSelStop->getPos());
  const DynInfoRec d = fSelStart->getDynAttr();
  const Integer parChange = pars.getCount() - parCount;
  if (fLockedCount > 0) fSelStart->getPar()->ParState.exclude(vppFormatted);

  MoveNavigatorsWithText(start, oldEnd, oldEndPar, oldEndOffset, lengthChange, parChange);

  if (FixReparseRange(removedDyn, d)) {
    if (OnParse) {
      HoldingLock(fLockedCount, [&] {
        fSelStart->getPar()->ParState.exclude(vppFormatted);
        OnParse(this, fSelStart->getPos(), fSelStop->getPos());
      });
      if (!life.Alive()) return;
    }
    ReparseEdited();
  }

  fExtraCols.clear();
  fSelLen = 0;
  fBlockSelection = false;
  if (fInStripCodes) return;
  if (pars.getStaticFormat() && fStripStrayCtrlCodes && !fInUndo)
    StripCancellingPairs(fSelStart->getParNumber(), fSelStop->getParNumber());

  fSelStart->Assign(*fSelStop);
  fcp = fSelStart;
  if (fLockedCount == 0) EndModifications();
  if (!life.Alive()) return;
  pars.fNoCompleteFormat = false;
}

// A column block is replaced row by row: the piece of every paragraph between the block's two
// columns goes, under one lock. The caret ends where the last row's piece was.
void TVexapad::ReplaceColumnBlock() {
  fBlockSelection = false;
  const Integer firstPar = fSelStart->getParNumber();
  const Integer lastPar = fSelStop->getParNumber();
  const Integer leftCol = std::min(fBlockStartCol, fBlockStopCol);
  const Integer rightCol = std::max(fBlockStartCol, fBlockStopCol);
  const bool codes = getStaticFormat();
  UnderUpdateLock(*this, [&] {
    for (Integer p = firstPar; p <= lastPar; ++p) {
      const ParInfo& par = *fParagraphs->getParPointers(p);
      const Integer from = ColToOffset(par, leftCol, fLayout.TabStops, codes);
      const Integer to = ColToOffset(par, rightCol, fLayout.TabStops, codes);
      PlaceSelection(getPargrphOffset(p) + from, to - from);
      SetSelTextBuf(nullptr);
    }
  });
}

// Every attached navigator but the selection ends follows the text: before the replaced range
// it stays, after it it moves by the change (keeping what it knew of its paragraph when that
// lies after the range), inside it it goes to the start or, adjusting right, the end of the
// inserted text; a navigator marked free-on-delete whose text went is destroyed.
void TVexapad::MoveNavigatorsWithText(Integer OldStart, Integer OldEnd, Integer OldEndPar,
                                      Integer EndOffsetBefore, Integer LengthChange,
                                      Integer ParChange) {
  TParagraphsList& pars = *fParagraphs;
  const Integer newStart = fSelStart->getPos();
  const Integer newEnd = fSelStop->getPos();
  const Integer startPar = fSelStart->getParNumber();
  const Integer newEndPar = fSelStop->getParNumber();
  const Integer newEndOffset = fSelStop->getParOffset();
  std::vector<TVexaNavigator*> doomed;
  for (TVexaNavigator* nav : fNavigators.Snapshot()) {
    if (nav == nullptr || nav == fSelStart || nav == fSelStop) continue;
    const Integer p = nav->getPos();
    const TVexaNavigator::TCache c = nav->getCache();
    if (p < OldStart) {
      // Its paragraph may have been rebuilt when the range began in it.
      if (c.Par != nullptr && c.ParNb >= startPar) nav->Invalidate();
      nav->setPos(p);
    } else if (p > OldEnd) {
      if (c.Par != nullptr && c.ParNb > OldEndPar && c.Offset >= 0) {
        const Integer parNb = c.ParNb + ParChange;
        nav->PlaceAt(pars.getParPointers(parNb), parNb, c.Offset, c.DynNb, c.ParLine);
      } else if (c.Par != nullptr && c.ParNb == OldEndPar && c.Offset >= 0) {
        nav->PlaceAt(pars.getParPointers(newEndPar), newEndPar,
                     newEndOffset + (c.Offset - EndOffsetBefore), -1, -1);
      } else {
        nav->Invalidate();
        nav->setPos(p + LengthChange);
      }
    } else if (nav->getAdjustRight()) {
      if (nav->getFreeOnDelete() && p < OldEnd) {
        doomed.push_back(nav);
        continue;
      }
      nav->Invalidate();
      nav->setPos(newEnd);
    } else {
      if (nav->getFreeOnDelete() && p > OldStart) {
        doomed.push_back(nav);
        continue;
      }
      nav->Invalidate();
      nav->setPos(newStart);
    }
  }
  for (TVexaNavigator* nav : doomed) delete nav;
}

// The stretch parsed again after the edit: the inserted text, widened over keys the change may
// have touched (the engine's widening), with user attributes kept off the inserted text and on
// the text after it. False when nothing is to be parsed (text inserted inside a user
// attribute takes that attribute).
bool TVexapad::FixReparseRange(bool RemovedDyn, DynInfoRec D) {
  TParagraphsList& pars = *fParagraphs;
  fformnav1->Assign(*fSelStart);
  fformnav2->Assign(*fSelStop);
  bool wanted = true;
  const Integer before = fformnav1->getPos();
  auto widenWholeCodes = [&] {
    // A content-dependent code of the application's: the stretch between the codes around
    // the edit, within the paragraph (the engine parses one paragraph's stretch).
    fformnav1->BackToDyn(getPargrphOffset(fformnav1->getParNumber()));
    TVexaNavigator& stop = *fformnav2;
    stop.ForwardToDyn(getPargrphOffset(stop.getParNumber()) + GetParLength(*stop.getPar()));
  };
  if (RemovedDyn) {
    pars.fNoCompleteFormat = false;
    if (IsContentCode(D) && D.Level < 0) {
      widenWholeCodes();
    } else {
      if (IsUserCode(D)) {
        DynInfoRec plain = D;
        plain.DynStyle = 0;
        const bool samePar = fformnav2->getParNumber() == fformnav1->getParNumber();
        fformnav1->AddDyn(plain);
        if (samePar) fformnav2->ForgetCodeIndex();
      }
      WidenReparseRange(fformnav1, fformnav2, fOldFinalDyn);
      if (IsUserCode(fOldFinalDyn) && fformnav2->getPos() < getCharCount()) {
        fformnav2->RightOfDyn();
        fformnav2->AddDyn(fOldFinalDyn);
      }
    }
  } else if (IsContentCode(D)) {
    if (D.Level < 0) {
      widenWholeCodes();
    } else {
      WidenReparseRange(fformnav1, fformnav2, fOldFinalDyn);
      if (fformnav1->getPos() != before) pars.fNoCompleteFormat = false;
    }
  } else if (IsUserCode(D)) {
    wanted = false;
  }
  if (fformnav1->getPos() != before) {
    // Codes before the edit may change: formatting starts from their line.
    const Integer line = fformnav1->getVisibleLineNumber();
    if (line < pars.fModStartLine) pars.fModStartLine = line;
  }
  ParInfo& par = *fformnav1->getPar();
  if (par.ParState.contains(vppParseAll)) {
    par.ParState.exclude(vppParseAll);
    const Integer parNb = fformnav1->getParNumber();
    const bool samePar = fformnav2->getParNumber() == parNb;
    fformnav1->StandAt(parNb, 0, false);
    if (samePar) fformnav2->StandAt(parNb, GetParLength(par), false);
    wanted = true;
  }
  return wanted;
}

void TVexapad::ReparseEdited() {
  // The engine's step: the highlighter's FixRange, sections, keywords; under an outer lock
  // the paragraph is only marked for the drivers.
  ParseChangedStretch(fformnav1, fformnav2, fOldFinalDyn);
}

// Cancelling pairs of style codes in paragraphs FirstPar..LastPar: a code followed, across
// other codes only, by the same code toggles nothing. Both go, each by a nested replacement
// that skips the stripping and the end of the pipeline.
void TVexapad::StripCancellingPairs(Integer FirstPar, Integer LastPar) {
  TParagraphsList& pars = *fParagraphs;
  // The selection end, moved by the deletions as any other navigator.
  ftmpnav1->Assign(*fSelStop);
  const bool strip = fInStripCodes;
  const bool check = fNoCheckFormat;
  fInStripCodes = true;
  fNoCheckFormat = true;
  auto restore = [&] {
    fInStripCodes = strip;
    fNoCheckFormat = check;
  };
  try {
    for (Integer p = FirstPar; p <= LastPar && p < pars.getCount(); ++p) {
      Integer j = 0;
      while (j < GetParLength(*pars.getParPointers(p))) {
        const ParInfo& par = *pars.getParPointers(p);
        const Integer len = GetParLength(par);
        const Char c = par.ParText[j];
        if (!IsStyleCode(c)) {
          ++j;
          continue;
        }
        Integer k = j + 1;
        while (k < len && IsStyleCode(par.ParText[k]) && par.ParText[k] != c) ++k;
        if (k >= len || par.ParText[k] != c) {
          ++j;
          continue;
        }
        const Integer base = getPargrphOffset(p);
        PlaceSelection(base + j, 1);
        SetSelTextBuf(nullptr);
        PlaceSelection(base + k - 1, 1);
        SetSelTextBuf(nullptr);
      }
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  fSelStop->Assign(*ftmpnav1);
  fSelStart->Assign(*ftmpnav1);
  fcp = fSelStart;
}

// --- The end of modifications --------------------------------------------------------------------

void TVexapad::InvalidateLines(Integer FirstLine, Integer LastLine, bool Erase) {
  if (!HandleAllocated()) return;
  const Int64 lh = fLayout.LineHeight;
  const Int64 top = Int64(std::min(FirstLine, LastLine)) * lh - fLayout.TopOrigin;
  const Int64 bottom = Int64(std::max(FirstLine, LastLine) + 1) * lh - fLayout.TopOrigin;
  const Integer height = getClientHeight();
  if (bottom <= 0 || top >= height) return;
  const TRect r = Rect(0, Integer(std::max<Int64>(top, -1)), fLineWidth,
                       Integer(std::min<Int64>(bottom, height)));
  InvalidateRect(getHandle(), &r, Erase);
}

void TVexapad::EndModifications() {
  TLifeToken life = LifeToken();
  TParagraphsList& pars = *fParagraphs;
  const bool live = DisplayLive();
  if (pars.fModStartLine >= 0 && pars.fModStopPar >= 0 && pars.fModStartPar < pars.getCount())
    FormatModified(live);
  // The lock released: what comes next is another undo group.
  if (fSetSelDepth == 0) fUndoGroup = 0;
  pars.fModStartLine = pars.fTrueLineCount;
  pars.fModStartPar = pars.getCount();
  pars.fModStopPar = -1;
  pars.fModLinesOffset = 0;
  // Paragraphs still waiting, also those a background slice left while the lock was held.
  if (live && fUpdateMode == umImmediate && !WaitingRangeEmpty()) {
    FormatNow(pars.fUpdateStartPar, pars.fUpdateStopPar, false, false);
    if (!life.Alive()) return;
  }
  ResumeBackgroundFormatting();
  if (pars.fModified) {
    pars.fModified = false;
    Change();
    if (!life.Alive()) return;
  }
  if (live) UpdateCaret();
}

void TVexapad::FormatModified(bool Live) {
  TParagraphsList& pars = *fParagraphs;
  const Integer oldWidest = fMaxLineWidth;
  const Integer oldClientWidth = getClientWidth();
  TCanvas* canvas = MeasureCanvas();
  if (canvas != nullptr && canvas->getHandle() == nullptr) canvas = nullptr;
  const Integer width = LayoutWidth();
  const Integer count = pars.getCount();

  // The end of the visible part.
  const Integer firstShown = fDisplayTop->getParNumber();
  const Integer lastVisibleLine = fDisplayTop->getVisibleLineNumber() + fDisplayLines;
  Integer shownEnd = firstShown;
  while (shownEnd < count - 1 && pars.getStartLine(shownEnd) <= lastVisibleLine)
    ++shownEnd;
  HoldingLock(fLockedCount, [&] { ParseStartStopNow(std::max(shownEnd, pars.fModStartPar)); });

  const Integer modStart = std::min(pars.fModStartPar, count - 1);
  const Integer modStop = std::clamp(pars.fModStopPar, modStart, count - 1);
  const Integer firstModLine = pars.fModStartLine;
  ParInfo* par = pars.getParPointers(modStart);
  const bool startHidden = par->ParState.contains(vppHidden);
  const Integer fromLine = std::max(firstModLine - pars.getStartLine(modStart), Integer(0));
  const bool complete = !(modStart == modStop && pars.fNoCompleteFormat);
  Integer trueChange = 0, visibleChange = 0;
  auto reformat = [&](ParInfo* P, Integer ParNb, Integer FromLine, bool Complete) {
    const TReformatResult r = ReformatParP(*this, canvas, true, width, P, ParNb, FromLine, Complete,
                                           fRunningSpaceWidth, fSpaceKern);
    trueChange += r.LinesChange;
    if (!P->ParState.contains(vppHidden)) visibleChange += r.LinesChange;
    if (r.WidestLine > fMaxLineWidth) {
      fMaxLineWidth = r.WidestLine;
      if (!fLayout.WordWrap || fLayout.ColumnWrap > 0) fMaxLineNumber = pars.getStartLine(ParNb);
    }
    return r;
  };
  const TReformatResult first = reformat(par, modStart, fromLine, complete);
  Integer running = pars.getStartLine(modStart) + (startHidden ? 0 : first.LineCount);
  Integer lastLine = pars.getStartLine(modStart) + std::max(first.LastWritten, first.LineCount - 1);

  // Paragraphs that show now and were changed or never formatted are formatted at once.
  Integer last = modStart;
  if (modStart >= firstShown || modStop >= firstShown) {
    while (last + 1 < count && running <= lastVisibleLine) {
      ParInfo* next = pars.getParPointers(last + 1);
      if (last + 1 > modStop && next->ParState.contains(vppFormatted)) break;
      ++last;
      pars.setStartLine(last, running);
      const TReformatResult r = reformat(next, last, 0, true);
      if (!next->ParState.contains(vppHidden)) {
        lastLine = running + r.LineCount - 1;
        running += r.LineCount;
      }
    }
  }
  const Integer oldWaitStart = pars.fUpdateStartPar;
  pars.fUpdateStartPar = oldWaitStart != modStart ? std::min(oldWaitStart, last + 1) : last + 1;
  pars.fUpdateStopPar = std::max(pars.fUpdateStopPar, modStop);
  if (pars.fUpdateStopPar < pars.fUpdateStartPar) {
    pars.fUpdateStartPar = count;
    pars.fUpdateStopPar = -1;
  }

  if (visibleChange != 0 && last + 1 < count) pars.UpdateLines(last + 1, visibleChange);
  pars.fTrueLineCount += trueChange;
  pars.fVisibleLineCount += visibleChange;
  const Integer shownChange = visibleChange + pars.fModLinesOffset;
  InvalidateNavs(fNavigators, getPargrphOffset(modStart), last);
  if (fStartLineSelection >= 0) fStartLineSelection = -1;

  if (!Live) return;
  const Integer lh = std::max(fLayout.LineHeight, Integer(1));
  const Integer oldTop = fLayout.TopOrigin;
  fDisplayTop->ForgetCodeAndLine();
  const Int64 newTopWide =
      Int64(fDisplayTop->getVisibleLineNumber()) * lh + (oldTop >= 0 ? oldTop % lh : 0);
  const Integer newTop = Integer(std::clamp<Int64>(newTopWide, 0, MaxInt));
  if (shownChange != 0 || newTop != oldTop) {
    // Lines below the reformatted ones keep their pixels: moved rather than repainted.
    const Int64 bandTop = Int64(lastLine - shownChange + 1) * lh - oldTop;
    const Integer height = getClientHeight();
    if (bandTop < height) {
      TRect band = Rect(0, Integer(std::max<Int64>(bandTop, 0)), getClientWidth(), height);
      const Int64 dy = Int64(lh) * shownChange + oldTop - newTop;
      if (fBackground->getWidth() > 0 && fBackground->getHeight() > 0) {
        if (shownChange < 0) band.Top = Integer(std::max<Int64>(bandTop + dy, 0));
        InvalidateRect(getHandle(), &band, false);
      } else {
        const TRect clip = Rect(0, 0, getClientWidth(), height);
        ScrollWindowEx(getHandle(), 0, Integer(std::clamp<Int64>(dy, -height, height)), &band,
                       &clip, nullptr, SW_INVALIDATE);
      }
    }
    fLayout.TopOrigin = newTop;
  }
  if ((!fLayout.WordWrap || fLayout.ColumnWrap > 0) && fMaxLineNumber == -1) {
    // The widest line was changed: measured again over every paragraph's first line.
    fMaxLineWidth = 0;
    for (Integer i = 0; i < count; ++i) {
      const ParInfo& p = *pars.getParPointers(i);
      const Integer w = GetFirstLine(p).LineWidth;
      if (w > fMaxLineWidth || i == 0) {
        fMaxLineWidth = w;
        fMaxLineNumber = pars.getStartLine(i);
      }
    }
  }
  if (shownChange != 0 || newTop != oldTop || fMaxLineWidth != oldWidest) UpdateScrollBars();
  InvalidateLines(firstModLine, std::max(lastLine, firstModLine), false);
  if (getClientWidth() != oldClientWidth || modStop > modStart) {
    if (fUpdateMode == umImmediate && !WaitingRangeEmpty())
      FormatNow(pars.fUpdateStartPar, pars.fUpdateStopPar, false, false);
    else
      ResumeBackgroundFormatting();
  }
}

// --- Column blocks and the drop caret ----------------------------------------------------------

void TVexapad::InsertBlock(const UnicodeString& Block) {
  // The selection survives the insertion when blocks are not to be overwritten.
  const bool keep = fOptions.contains(vpoNoOverwriteBlocks);
  auto keptStart = std::make_unique<TVexaNavigator>(this);
  auto keptStop = std::make_unique<TVexaNavigator>(this);
  keptStart->Assign(*fSelStart);
  keptStop->Assign(*fSelStop);
  const Integer keptLength = fSelLen;
  std::vector<UnicodeString> lines(1);
  for (std::size_t i = 0; i < Block.size(); ++i) {
    const Char c = Block[i];
    if (c != 13 && c != 10) {
      lines.back() += c;
      continue;
    }
    if (i + 1 < Block.size() && (Block[i + 1] == 13 || Block[i + 1] == 10) && Block[i + 1] != c) ++i;
    lines.emplace_back();
  }
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  const bool codes = getStaticFormat();
  UnderUpdateLock(*this, [&] {
    // The caret's column, the virtual columns beyond the line end included.
    const Integer firstPar = fcp->getParNumber();
    const Integer column =
        OffsetToCol(*fcp->getPar(), fcp->getParOffset(), fLayout.TabStops, codes) +
        Integer(fExtraCols.size());
    fBlockSelection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Integer p = firstPar + Integer(i);
      if (p >= getParagraphCount()) {
        PlaceSelection(getCharCount(), 0);
        SetSelTextBuf(u"\r\n");
      }
      const ParInfo& par = *fParagraphs->getParPointers(p);
      const Integer offset = ColToOffset(par, column, fLayout.TabStops, codes);
      const Integer missing = ColToExtra(par, column, fLayout.TabStops, codes);
      const UnicodeString text = UnicodeString(std::size_t(std::max(missing, Integer(0))), u' ') + lines[i];
      PlaceSelection(getPargrphOffset(p) + offset, 0);
      fExtraCols.clear();
      SetSelTextBuf(text.c_str());
    }
  });
  if (keep) {
    const Integer a = keptStart->getPos();
    const Integer b = keptStop->getPos();
    if (keptLength < 0)
      PlaceSelection(b, a - b);
    else
      PlaceSelection(a, b - a);
  }
  if (fLockedCount == 0) ScrollInView();
}

void TVexapad::MoveCp(Integer Position) {
  fIndependantCpNav->setPos(Position);
  fcp = fIndependantCpNav;
  UpdateCaret();
}

}  // namespace vp
