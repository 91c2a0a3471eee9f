// Painting and scrolling: a full window of 60 highlighted lines painted by the editor, next to
// drawing the same runs (same fonts, colours and positions) with the bare canvas, on the
// headless and the Qt drawing backends; 1000 page-downs at once through a million paragraphs;
// the first paint after loading 100 MB in background mode (only the top may be formatted); and
// scrolling right along an unwrapped line of 100 000 characters, where a step must cost what is
// visible, wherever the view stands.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/ParagraphAccess.h"
#include "core/VPSupport.h"
#include "editor/Vexapad.h"
#include "support/CLikeCorpus.h"
#include "support/Corpus.h"
#include "support/LoadText.h"
#include "support/Timing.h"
#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Window.h"
#include "support/WithQt.h"

using namespace vp;
#if defined(QT_GUI_LIB)
using vpbench::WithQt;
#endif

namespace {

using vpbench::Clock;
using vpbench::Seconds;
constexpr TColor NoColour = 0x1FFFFFFF;
constexpr Integer Lines = 60;

// An editor with its window, laid out at once, highlighting on.
std::unique_ptr<TVexapad> MakeEditor(Integer Width, Integer LinesShown, bool Highlight) {
  auto vpad = std::make_unique<TVexapad>(nullptr);
  vpad->setUpdateMode(umOnNeed);
  vpad->setScrollTime(0);
  vpad->getFont()->setName(u"Arial");
  vpad->getFont()->setSize(10);
  if (Highlight) {
    TStartStopKeyList& sections = *vpad->getStartStopKeys();
    sections.AddStartStopKey(u"/*", u"*/", {}, {vfsItalic}, 1, 0, NoColour, 0x808080, false);
    sections.AddStartStopKey(u"//", u"", {}, {vfsItalic}, 2, 0, NoColour, 0x808080, true);
    sections.AddStartStopKey(u"\"", u"\"", {}, {}, 3, 0, 0xE0FFE0, 0x0000C0, true);
    TKeywordList& keywords = *vpad->getKeywords();
    keywords.BeginUpdate();
    for (const std::string& w : vpbench::CLikeKeywords(100))
      keywords.AddKeyWord(UnicodeString(w.begin(), w.end()), {woWholeWordsOnly}, {vfsBold}, 10,
                          0, NoColour, 0xC00000);
    keywords.EndUpdate();
  }
  vpad->UpdateFontDependantFields();
  vpad->SetBounds(0, 0, Width, LinesShown * vpad->getLineHeightRT());
  vpad->HandleNeeded();
  return vpad;
}

void PaintAll(TVexapad& Vpad) {
  Vpad.Invalidate();
  Vpad.Update();
}

// The runs of the lines shown, drawn with the bare canvas: one call per run of one attribute,
// the font and colours set as the attribute asks, at the positions the editor draws them.
void DrawRunsBare(TVexapad& Vpad, TCanvas* C) {
  TParagraphsList& pars = *Vpad.getIParList();
  const Integer lh = Vpad.getLineHeightRT();
  C->SetTextAlign(TA_BASELINE | TA_UPDATECP);
  Integer line = 0;
  for (Integer p = 0; p < pars.getCount() && line < Lines; ++p) {
    const ParInfo& par = *pars.getParPointers(p);
    const Integer len = GetParLength(par);
    const Integer codes = GetDynCount(par);
    Integer start = 0;
    Integer k = 0;
    C->MoveTo(Vpad.getLeftMargin(), line * lh + Vpad.getLineBase());
    while (start < len) {
      Integer stop = k < codes ? std::min(len, DynCodesOf(par)[k].DynOffset) : len;
      const DynInfoRec* d = k > 0 ? &DynCodesOf(par).Value(k - 1) : nullptr;
      Vpad.SetupFont(C->getFont(), d != nullptr ? Byte(d->DynStyle & 0x2F) : 0);
      C->SetTextColor(d != nullptr && d->Foregnd != NoColour ? d->Foregnd : clBlack);
      C->SetBkMode(d != nullptr && d->Backgnd != NoColour && d->Backgnd != 0 ? OPAQUE : TRANSPARENT);
      if (stop > start) C->ExtTextOut(0, 0, 0, nullptr, par.ParText + start, stop - start);
      start = std::max(stop, start);
      ++k;
      if (k > codes) break;
    }
    ++line;
  }
}

const std::string& SourceLines() {
  static const std::string text = vpbench::CLikeLines(2000);
  return text;
}

// A full window of 60 highlighted lines; counters: the bare canvas drawing the same runs, and
// the ratio.
void FullWindowPaint(benchmark::State& State) {
  auto vpad = MakeEditor(800, Lines, true);
  vpbench::LoadCorpus(*vpad, SourceLines(), true);
  vpad->ReApplyKeywords();
  vpad->Reformat();
  PaintAll(*vpad);  // formats and parses what is shown
  const auto t0 = Clock::now();
  for (auto _ : State) PaintAll(*vpad);
  const double painted = Seconds(Clock::now() - t0) / double(State.iterations());

  TBitmap bmp(800, Lines * vpad->getLineHeightRT());
  const int rounds = 50;
  const auto b0 = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    bmp.getCanvas()->getBrush()->setColor(clWhite);
    bmp.getCanvas()->FillRect(Rect(0, 0, 800, Lines * vpad->getLineHeightRT()));
    DrawRunsBare(*vpad, bmp.getCanvas());
  }
  const double bare = Seconds(Clock::now() - b0) / rounds;
  State.counters["bare_ms"] = bare * 1e3;
  State.counters["x_bare"] = painted / bare;
}

// 1000 page-downs at once (ScrollTime 0) through a million paragraphs, each painted.
void PageDowns(benchmark::State& State) {
  auto vpad = MakeEditor(800, 40, false);
  vpbench::LoadCorpus(*vpad, vpbench::LinesCorpus(1'000'000, 40, true), false);
  vpad->Reformat();
  PaintAll(*vpad);
  for (auto _ : State) {
    vpad->SetTopLeft(0, 0, 0);
    for (int i = 0; i < 1000; ++i) {
      vpad->Perform(WM_VSCROLL, SB_PAGEDOWN);
      vpad->Update();
    }
  }
  State.counters["top_line"] = vpad->getFirstVisibleLine();
}

// The first paint after loading 100 MB in background mode: the lines shown are formatted, the
// rest waits for the background.
void FirstPaintAfterLoad(benchmark::State& State) {
  static const std::string text = vpbench::CLikeCorpus(100'000'000);
  double worst = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto vpad = MakeEditor(800, Lines, true);
    vpad->setUpdateMode(umBackground);
    vpbench::LoadCorpus(*vpad, text, true);
    vpad->Reformat();
    State.ResumeTiming();
    const auto t0 = Clock::now();
    PaintAll(*vpad);
    worst = std::max(worst, Seconds(Clock::now() - t0));
    State.PauseTiming();
    State.counters["formatted_pars"] = vpad->getFormatCompleted();
    vpad.reset();
    State.ResumeTiming();
  }
  State.counters["worst_ms"] = worst * 1e3;
}

// Scrolling right by a page along one unwrapped line of 100 000 characters: the cost of a step
// near the start and near the end.
void ScrollAlongLongLine(benchmark::State& State) {
  auto vpad = MakeEditor(800, 10, false);
  vpad->setWordWrap(false);
  vpad->setScrollBars(ssBoth);
  std::string line;
  for (int i = 0; line.size() < 100'000; ++i) line += "word" + std::to_string(i % 997) + ' ';
  line.resize(100'000);
  vpbench::LoadCorpus(*vpad, line, true);
  vpad->Reformat();
  PaintAll(*vpad);
  const Integer far = vpad->fMaxLineWidth - 2000;
  auto steps = [&](Integer From) {
    const auto t0 = Clock::now();
    for (int i = 0; i < 20; ++i) {
      vpad->SetTopLeft(0, From + i * 700, 0);
      vpad->Update();
    }
    return Seconds(Clock::now() - t0) / 20;
  };
  double nearCost = 0, farCost = 0;
  for (auto _ : State) {
    nearCost = steps(0);
    farCost = steps(std::max(far - 20 * 700, 0));
  }
  State.counters["near_us"] = nearCost * 1e6;
  State.counters["far_us"] = farCost * 1e6;
  State.counters["x_far_near"] = farCost / nearCost;
}


}  // namespace

BENCHMARK(FullWindowPaint)->Name("FullWindowPaint/headless")->Unit(benchmark::kMillisecond);
#if defined(QT_GUI_LIB)
BENCHMARK_CAPTURE(WithQt, FullWindowPaint_qt, FullWindowPaint)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(PageDowns)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FirstPaintAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ScrollAlongLongLine)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
