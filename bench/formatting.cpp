// Formatting: a million short paragraphs divided into lines on the headless fonts and on real
// fonts through Qt, next to the bare measuring of the same text (one width per paragraph) and a
// memcpy of its characters; and re-formatting after a typed character in a long wrapped
// paragraph, next to formatting that paragraph whole (the rebuild should stay a few lines'
// work however long the paragraph is).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "core/Formatter.h"
#include "core/InsertBuf.h"
#include "core/VPSupport.h"
#include "editor/Vexapad.h"
#include "support/Corpus.h"
#include "support/LoadText.h"
#include "support/Timing.h"
#include "toolkit/gui/Bitmap.h"
#include "support/WithQt.h"

using namespace vp;
#if defined(QT_GUI_LIB)
using vpbench::WithQt;
#endif

namespace {

using vpbench::Clock;
using vpbench::Seconds;

constexpr std::size_t ShortCount = 1'000'000;
constexpr std::size_t ShortLength = 30;
constexpr Integer Width = 600;


// An editor laid out for a bitmap of the backend in use, in on-demand mode so that nothing
// formats behind the benchmark's back.
struct TSetup {
  TSetup() : Bitmap(Width, 20), Memo(nullptr) {
    Memo.setUpdateMode(umOnNeed);
    Memo.getFont()->setName(u"Arial");
    Memo.getFont()->setSize(10);
    Memo.FormatText(Bitmap.getCanvas(), Width);
  }
  TBitmap Bitmap;
  TVexapad Memo;
};

const std::string& ShortCorpus() {
  static const std::string bytes = vpbench::LinesCorpus(ShortCount, ShortLength, true);
  return bytes;
}

// Formats every paragraph; reports paragraphs per second, and the time against measuring each
// paragraph's width in one call and against a memcpy of the characters.
void FormatShortParagraphs(benchmark::State& State) {
  TSetup setup;
  vpbench::LoadCorpus(setup.Memo, ShortCorpus(), false);
  TParagraphsList& list = *setup.Memo.getIParList();
  const Integer count = list.getCount();
  TCanvas* canvas = setup.Bitmap.getCanvas();
  // Sections are parsed and keywords applied once, on the first formatting: not timed.
  setup.Memo.FormatNow(0, count - 1, false, true);
  setup.Memo.SetupFont(canvas->getFont(), 0);

  // Baselines in the same run: the widths alone, and moving the characters.
  double measuring = 1e9;
  double copying = 1e9;
  std::vector<Char> scratch(ShortLength + 1);
  for (int run = 0; run < 3; ++run) {
    auto start = Clock::now();
    Int64 total = 0;
    for (Integer i = 0; i < count; ++i) {
      const ParInfo& p = *list.getParPointers(i);
      total += GetTextWidth(canvas, p.ParText, GetParLength(p), setup.Memo.getMaxOneShotChars());
    }
    benchmark::DoNotOptimize(total);
    measuring = std::min(measuring, Seconds(Clock::now() - start));
    start = Clock::now();
    for (Integer i = 0; i < count; ++i) {
      const ParInfo& p = *list.getParPointers(i);
      std::memcpy(scratch.data(), p.ParText, std::size_t(GetParLength(p)) * sizeof(Char));
      benchmark::DoNotOptimize(scratch.data());
    }
    copying = std::min(copying, Seconds(Clock::now() - start));
  }

  double formatting = 0;
  for (auto _ : State) {
    const auto start = Clock::now();
    setup.Memo.FormatNow(0, count - 1, false, true);
    formatting += Seconds(Clock::now() - start);
  }
  const double perRun = formatting / double(State.iterations());
  State.counters["pars_per_s"] = double(count) / perRun;
  State.counters["x_measure"] = perRun / measuring;
  State.counters["x_memcpy"] = perRun / copying;
  State.counters["lines"] = list.fTrueLineCount;
}

// One typed character in the middle of a wrapped paragraph of Length characters, rebuilt as
// the modification pipeline does (from the edited line, stopping where the lines fall back
// into step), then taken out again. Only the rebuilds are timed.
void RetypeInLongParagraph(benchmark::State& State) {
  const std::size_t length = std::size_t(State.range(0));
  TSetup setup;
  vpbench::LoadCorpus(setup.Memo, vpbench::SingleParagraphCorpus(length, true), false);
  TParagraphsList& list = *setup.Memo.getIParList();
  setup.Memo.FormatNow(0, 0, false, true);
  TCanvas* canvas = setup.Bitmap.getCanvas();
  TVexaNavigator nav1(&setup.Memo), nav2(&setup.Memo);
  Integer rsw = 0, kern = 0;

  auto rebuild = [&](Integer StartLine, bool Complete, Integer& Written) {
    const auto start = Clock::now();
    const TReformatResult r =
        ReformatParP(setup.Memo, canvas, false, Width, nullptr, 0, StartLine, Complete, rsw, kern);
    Written = r.LastWritten - r.FirstChanged + 1;
    return Seconds(Clock::now() - start);
  };
  auto edit = [&](Integer Pos, const Char* Text, Integer DeleteLength, Integer& Written) {
    list.fModStartLine = list.fTrueLineCount;
    list.fModStartPar = list.getCount();
    list.fModStopPar = -1;
    nav1.setPos(Pos);
    nav2.setPos(Pos + DeleteLength);
    Integer lengthChange = 0, linesChange = 0;
    bool removedDyn = false;
    InsertBuf(list, Text, nav1, nav2, false, false, lengthChange, linesChange, removedDyn);
    return rebuild(list.fModStartLine, !list.fNoCompleteFormat, Written);
  };

  // Baseline: the whole paragraph.
  double whole = 1e9;
  Integer written = 0;
  for (int run = 0; run < 5; ++run) whole = std::min(whole, rebuild(0, true, written));
  const Integer lines = GetLineCount(*list.getParPointers(0));

  const Integer middle = Integer(length / 2);
  static const Char typed[] = {u'x', 0};
  double retyping = 0;
  Int64 rewritten = 0;
  for (auto _ : State) {
    double t = edit(middle, typed, 0, written);
    rewritten += written;
    t += edit(middle, nullptr, 1, written);
    rewritten += written;
    State.SetIterationTime(t / 2);
    retyping += t / 2;
  }
  const double perEdit = retyping / double(State.iterations());
  State.counters["lines"] = lines;
  State.counters["lines_rewritten"] = double(rewritten) / double(2 * State.iterations());
  State.counters["x_whole_par"] = perEdit / whole;
}


}  // namespace

BENCHMARK(FormatShortParagraphs)->Name("FormatShortParagraphs/headless")->Unit(benchmark::kMillisecond);
BENCHMARK(RetypeInLongParagraph)
    ->Name("RetypeInLongParagraph/headless")
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
#if defined(QT_GUI_LIB)
BENCHMARK_CAPTURE(WithQt, FormatShortParagraphs_qt, FormatShortParagraphs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WithQt, RetypeInLongParagraph_qt, RetypeInLongParagraph)
    ->Arg(10'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
#endif

BENCHMARK_MAIN();
