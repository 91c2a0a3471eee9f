// The editor's formatting driver: which paragraphs are divided into lines when (at once, on
// demand or in background slices), keeping start lines, line counts and the view in step, and
// the font metrics the lines are measured against.
#include <algorithm>

#include "core/Formatter.h"
#include "core/VPSupport.h"
#include "editor/Vexapad.h"
#include "toolkit/rtl/Clock.h"

namespace vp {

namespace {

// A background slice formats whole paragraphs until this many milliseconds have passed.
constexpr Cardinal SliceMilliseconds = 25;

// Painting stays suppressed while a run formats, also when it raises.
class TNoPaintScope {
 public:
  explicit TNoPaintScope(bool& Flag) : fFlag(Flag) { fFlag = true; }
  ~TNoPaintScope() { fFlag = false; }
  TNoPaintScope(const TNoPaintScope&) = delete;
  TNoPaintScope& operator=(const TNoPaintScope&) = delete;

 private:
  bool& fFlag;
};

bool IsHidden(const ParInfo& Par) { return Par.ParState.contains(vppHidden); }

}  // namespace

// --- Font metrics --------------------------------------------------------------------------------

TCanvas* TVexapad::MetricsCanvas() {
  if (fCanvas != nullptr) return fCanvas;
  if (HandleAllocated()) return getCanvas();
  if (!fMetricsBmp) {
    fMetricsBmp = std::make_unique<TBitmap>();
    fMetricsBmp->SetSize(1, 1);
  }
  return fMetricsBmp->getCanvas();
}

void TVexapad::UpdateFontDependantFields() {
  TCanvas* canvas = MetricsCanvas();
  if (canvas == nullptr) return;
  const Integer descent = MeasureLayoutMetrics(*canvas, getFont(), fAutoLineHeight,
                                               fParagraphs->fVisibleLineCount, fLayout);
  if (descent < 0) return;
  // Automatic heights keep to the range a fixed height may have.
  if (fAutoLineHeight && fLayout.LineHeight > MaxLineHeight) {
    fLayout.LineHeight = MaxLineHeight;
    MeasureLayoutMetrics(*canvas, getFont(), false, fParagraphs->fVisibleLineCount, fLayout);
  }
  fLineDescent = descent;
  const Integer lh = fLayout.LineHeight;
  if (fLineBmp) {
    fDisplayLines = getClientHeight() / std::max(lh, 1) + 1;
    fLineBmp->setHeight(lh);
  }
  fWavyLineAmplitude = fSpecUnderlinePen->getWidth() * 3 / 2 + 1;
  fWavyLinePos = fLineDescent;
  if (lh - fWavyLineAmplitude <= fWavyLinePos) fWavyLinePos = lh - fWavyLineAmplitude - 1;
}

// --- The waiting range ---------------------------------------------------------------------------

bool TVexapad::WaitingRangeEmpty() const {
  // A load leaves the stop one past the last paragraph.
  const TParagraphsList& pars = *fParagraphs;
  return pars.fUpdateStartPar > std::min(pars.fUpdateStopPar, pars.getCount() - 1);
}

Integer TVexapad::getFormatCompleted() const {
  if (fLoadingContent) return Integer(std::clamp<Int64>(fParagraphs->fLoadPosition, 0, MaxInt));
  if (fSavingContent) return fParagraphs->fSavePosition;
  return fParagraphs->fUpdateStartPar;
}

// --- Formatting a range --------------------------------------------------------------------------

void TVexapad::FormatNow(Integer StartPar, Integer StopPar, bool Progress, bool All) {
  TCanvas* canvas = MeasureCanvas();
  // Made now, before anything is read: making the window may itself reformat.
  if (canvas->getHandle() == nullptr) canvas = nullptr;
  const Integer width = LayoutWidth();
  TParagraphsList& pars = *fParagraphs;

  StopPar = std::min(StopPar, pars.getCount() - 1);
  const Integer waitingStart = pars.fUpdateStartPar;
  if (!All) StartPar = std::max(StartPar, waitingStart);
  StartPar = std::max(StartPar, 0);
  if (StopPar < StartPar) return;

  const bool report = Progress && OnProgress != nullptr;
  const Integer widest = fMaxLineWidth;
  TFormatRun run{canvas, width};
  {
    TNoPaintScope noPaint(fNoPaint);
    // Without reporting sections are parsed once, up to the end of the range.
    if (!report) ParseStartStopNow(StopPar);
    Integer running = pars.getStartLine(StartPar);
    for (Integer i = StartPar; i <= StopPar; ++i) {
      ParInfo* par = pars.getParPointers(i);
      if (i > StartPar) pars.setStartLine(i, running);
      Integer lines;
      if (!All && par->ParState.contains(vppFormatted)) {
        lines = GetLineCount(*par);
      } else {
        if (report) {
          const Cardinal now = GetTickCount();
          if (Cardinal(now - fLastProgress) > fProgressInterval) {
            fLastProgress = now;
            OnProgress(this);
            run.SelectFont = true;  // the handler may have used the canvas
          }
          ParseStartStopNow(i);
        }
        lines = FormatParagraph(par, i, run);
      }
      pars.fUpdateStartPar = i + 1;
      if (!IsHidden(*par)) running += lines;
    }
    const Integer trueChange = run.TrueChange;
    const Integer visibleChange = run.VisibleChange;

    if (run.Any) {
      if (fStartLineSelection >= 0) {
        // Lines after the range move; a start inside it no longer names the same text.
        if (fStartLineSelection >= running - visibleChange)
          fStartLineSelection += visibleChange;
        else
          fStartLineSelection = -1;
      }
      InvalidateNavs(fNavigators, pars.getStartOffset(StartPar), StopPar);
      pars.fTrueLineCount += trueChange;
      if (visibleChange != 0) {
        pars.fVisibleLineCount += visibleChange;
        pars.UpdateLines(StopPar + 1, visibleChange);
      }
    }

    if (fCanvas == nullptr || !All) {
      const bool tracksWidest = !fLayout.WordWrap || fLayout.ColumnWrap > 0;
      bool restarted = false;
      if (visibleChange != 0) {
        bool topMoved = false;
        if (fDisplayTop->getParNumber() >= StartPar) {
          const Integer before = fLayout.TopOrigin;
          KeepTopLine();
          topMoved = fLayout.TopOrigin != before;
        }
        if (tracksWidest && fMaxLineNumber > StopPar) fMaxLineNumber += trueChange;
        restarted = ShowFormattedLines(true, topMoved, false, false);
      }
      if (restarted) {
        // Formatting started over (the width changed): the range it left waiting stands.
        if (report && WaitingRangeEmpty()) OnProgress(this);
        return;
      }
      const Integer caretPar = fcp->getParNumber();
      const bool caret = run.CaretLost || (visibleChange != 0 && caretPar > StartPar);
      const bool horizontal = fHScrollBar && tracksWidest && fMaxLineWidth != widest;
      if (caret || horizontal) ShowFormattedLines(false, false, horizontal, caret);
    }
  }

  if (StartPar == waitingStart) {
    if (WaitingRangeEmpty()) {
      pars.fUpdateStartPar = pars.getCount();
      pars.fUpdateStopPar = -1;
      if (report) OnProgress(this);
    }
  } else {
    pars.fUpdateStartPar = waitingStart;  // a range formatted out of order
  }
}

Integer TVexapad::FormatParagraph(ParInfo* Par, Integer ParNb, TFormatRun& Run) {
  const TReformatResult r = ReformatParP(*this, Run.Canvas, Run.SelectFont, Run.Width, Par, ParNb,
                                         0, true, fRunningSpaceWidth, fSpaceKern);
  const Integer change = r.LinesChange;
  if (r.WidestLine > fMaxLineWidth) {
    fMaxLineWidth = r.WidestLine;
    // Only lines that never wrap make the widest line worth remembering.
    if (!fLayout.WordWrap || fLayout.ColumnWrap > 0) fMaxLineNumber = fParagraphs->getStartLine(ParNb);
  }
  // The font is carried over to the next paragraph.
  Run.SelectFont = false;
  Run.Any = true;
  Run.TrueChange += change;
  if (!IsHidden(*Par)) Run.VisibleChange += change;
  if (fcp->getCache().Par == Par) {
    fcp->ForgetLine();
    Run.CaretLost = true;
  }
  return r.LineCount;
}

void TVexapad::FormatUpToPar(Integer ParNb) {
  const TParagraphsList& pars = *fParagraphs;
  if (WaitingRangeEmpty() || ParNb < pars.fUpdateStartPar) return;
  // Paragraphs after the waiting range keep valid lines; only their start lines move.
  FormatNow(pars.fUpdateStartPar, std::min(ParNb, pars.fUpdateStopPar), true, false);
}

Integer TVexapad::FormatUpToLine(Integer Line) {
  const TParagraphsList& pars = *fParagraphs;
  while (true) {
    const Integer line = std::clamp(Line, 0, std::max(pars.fVisibleLineCount - 1, 0));
    // The last paragraph starting at or before the line.
    Integer lo = 0;
    Integer hi = pars.getCount() - 1;
    while (lo < hi) {
      const Integer mid = lo + (hi - lo + 1) / 2;
      if (pars.getStartLine(mid) <= line)
        lo = mid;
      else
        hi = mid - 1;
    }
    // Formatting moves later start lines: look again until the paragraph lies in formatted
    // text. Each round formats past the paragraph found, so this ends.
    if (WaitingRangeEmpty() || lo < pars.fUpdateStartPar) return lo;
    FormatUpToPar(lo);
  }
}

// --- Reformatting everything ---------------------------------------------------------------------

void TVexapad::Reformat() {
  fMaxLineWidth = 0;
  fMaxLineNumber = -1;
  fStartLineSelection = -1;
  if (isLoading()) return;
  TParagraphsList& pars = *fParagraphs;
  const Integer last = pars.getCount() - 1;
  if (HandleAllocated()) ShowFormattedLines(false, false, true, false);
  if (fLockedCount > 0) {
    pars.MarkUnformatted();
    pars.ExtendMods(0, 0, last);
  } else if (fCanvas != nullptr || (isDesigning() && HandleAllocated())) {
    FormatNow(0, last, true, true);
  } else if (HandleAllocated()) {
    switch (fUpdateMode) {
      case umImmediate:
        FormatNow(0, last, true, true);
        pars.fUpdateStartPar = pars.getCount();
        pars.fUpdateStopPar = -1;
        break;
      case umBackground:
        pars.MarkUnformatted();
        ResumeBackgroundFormatting();
        break;
      case umOnNeed:
        pars.MarkUnformatted();
        break;
    }
  } else {
    pars.MarkUnformatted();
  }
}

void TVexapad::FormatText(TCanvas* Canvas, Integer Width) {
  fCanvas = Canvas;
  fW = Width;
  if (Canvas != nullptr || HandleAllocated()) {
    UpdateFontDependantFields();
    Reformat();
  }
}

// --- Modes and the background thread -------------------------------------------------------------

void TVexapad::setUpdateMode(TvpUpdateMode Value) {
  if (Value == fUpdateMode) return;
  fFormatThread.reset();
  fUpdateMode = Value;
  if (isDesigning() || !HandleAllocated()) return;
  switch (Value) {
    case umImmediate:
      FormatNow(fParagraphs->fUpdateStartPar, fParagraphs->fUpdateStopPar, true, false);
      break;
    case umBackground:
      CreateFormatThread();
      ResumeBackgroundFormatting();
      break;
    case umOnNeed:
      break;
  }
}

void TVexapad::CreateFormatThread() {
  if (fFormatThread || fUpdateMode != umBackground || isDesigning() || !HandleAllocated()) return;
  fFormatThread.reset(new TvpFormatThread([this] {
    if (HandleAllocated()) SendMessage(getHandle(), VP_UPDATEBKG);
  }));
}

void TVexapad::ResumeBackgroundFormatting() {
  if (fUpdateMode != umBackground || WaitingRangeEmpty()) return;
  CreateFormatThread();
  if (fFormatThread) fFormatThread->getFormatEvent()->SetEvent();
}

void TVexapad::Finalize() {
  if (TvpFormatThread* thread = fFormatThread.release()) thread->PutToEnd(true);
}

void TVexapad::VPUpdateBkg(TMessage& Message) {
  (void)Message;
  TParagraphsList& pars = *fParagraphs;
  if (fLockedCount > 0 || WaitingRangeEmpty()) return;

  TCanvas* canvas = nullptr;
  Integer width = getWidth();
  if (fCanvas != nullptr) {
    canvas = fCanvas;
    width = fW;
  } else if (HandleAllocated()) {
    canvas = getCanvas();
    width = LayoutWidth();
  }

  const Integer first = pars.fUpdateStartPar;
  const Integer widest = fMaxLineWidth;
  Integer running = pars.getStartLine(first);
  TFormatRun run{canvas, width};
  // Lines move from the first paragraph formatted here on (those painted are formatted already).
  Integer firstFormatted = -1;
  const Cardinal started = GetTickCount();
  while (!WaitingRangeEmpty() && Cardinal(GetTickCount() - started) < SliceMilliseconds) {
    const Integer i = pars.fUpdateStartPar;
    ParInfo* par = pars.getParPointers(i);
    Integer lines;
    if (par->ParState.contains(vppFormatted)) {
      lines = GetLineCount(*par);
    } else {
      if (firstFormatted < 0) firstFormatted = i;
      if (!par->ParState.contains(vppSSDone)) ParseStartStopNow(i);
      lines = FormatParagraph(par, i, run);
    }
    pars.fUpdateStartPar = i + 1;
    if (!IsHidden(*par)) running += lines;
    if (i + 1 < pars.getCount()) pars.setStartLine(i + 1, running);
  }

  if (run.Any) {
    const Integer trueChange = run.TrueChange;
    const Integer visibleChange = run.VisibleChange;
    // A line-selection start after the formatted paragraphs keeps its text.
    if (fStartLineSelection >= 0 && fStartLineSelection >= running - visibleChange)
      fStartLineSelection += visibleChange;
    InvalidateNavs(fNavigators, pars.getStartOffset(first), pars.fUpdateStartPar - 1);
    pars.fTrueLineCount += trueChange;
    pars.fVisibleLineCount += visibleChange;
    const bool tracksWidest = !fLayout.WordWrap || fLayout.ColumnWrap > 0;
    if (tracksWidest && fMaxLineNumber >= pars.fUpdateStartPar) fMaxLineNumber += trueChange;
    // The next paragraph already has the running line.
    if (visibleChange != 0) pars.UpdateLines(pars.fUpdateStartPar + 1, visibleChange);
    const Integer before = fLayout.TopOrigin;
    KeepTopLine();
    const bool horizontal = tracksWidest && fMaxLineWidth != widest;
    // Lines that moved only below the view change the scroll bars, not what shows.
    const bool shownMoved =
        visibleChange != 0 && firstFormatted >= 0 &&
        pars.getStartLine(firstFormatted) <= fDisplayTop->getVisibleLineNumber() + fDisplayLines;
    ShowFormattedLines(shownMoved, fLayout.TopOrigin != before,
                       horizontal || (visibleChange != 0 && !shownMoved),
                       run.CaretLost && HandleAllocated());
  }

  const Cardinal now = GetTickCount();
  if (OnProgress != nullptr && Cardinal(now - fLastProgress) > fProgressInterval) {
    fLastProgress = now;
    OnProgress(this);
  }
  if (WaitingRangeEmpty()) {
    pars.fUpdateStartPar = pars.getCount();
    pars.fUpdateStopPar = -1;
    if (OnProgress != nullptr) OnProgress(this);
  } else if (!ApplicationTerminating() && fFormatThread) {
    fFormatThread->getFormatEvent()->SetEvent();
  }
}

// --- The view ------------------------------------------------------------------------------------

void TVexapad::KeepTopLine() {
  if (fLayout.LineHeight <= 0) return;
  const Int64 line = fDisplayTop->getVisibleLineNumber();
  fLayout.TopOrigin = ClampToInteger(line * fLayout.LineHeight + fLayout.TopOrigin % fLayout.LineHeight);
}

bool TVexapad::ShowFormattedLines(bool VerticalRange, bool VerticalPos, bool Horizontal,
                                  bool Caret) {
  if (!DisplayLive()) return false;
  TLifeToken life = LifeToken();
  bool restarted = false;
  if ((VerticalRange || Horizontal) && !fInSetScroll) {
    const Integer width = fLineWidth;
    UpdateScrollBars();
    if (!life.Alive()) return true;
    restarted = fLineWidth != width && !ParagraphsAreLines(fLayout) && fCanvas == nullptr;
  }
  // Lines moved under the view.
  if (VerticalRange || VerticalPos) Invalidate();
  if (Caret && !restarted) UpdateCaret();
  return restarted;
}

}  // namespace vp
