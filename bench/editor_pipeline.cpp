// The editor's modification pipeline on a text of one million C-like paragraphs with its
// sections and keywords applied: a typed character through everything that follows it
// (insertion, re-parse, reformat of what shows, repaint, caret) at the top, the middle and the
// end, with and without word wrap, next to the store's insertion alone at the same place in
// the same run (p50 and p99 of single edits; the overhead is the difference). Then Enter and
// Backspace joining at the top, a 10 MB paste, a 100 MB load with the time until the first
// screen is ready, and UTF-8 loaded in one pass next to the same characters in byte form.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "core/InsertBuf.h"
#include "core/Utf8Load.h"
#include "core/VPSupport.h"
#include "editor/Vexapad.h"
#include "support/Baseline.h"
#include "support/CLikeCorpus.h"
#include "support/CLikeHighlighting.h"
#include "support/Corpus.h"
#include "support/Timing.h"
#include "toolkit/gui/Window.h"

using namespace vp;

namespace {

using vpbench::Clock;
using vpbench::Micros;
constexpr std::size_t MillionLines = 1'000'000;
constexpr std::size_t MB = 1'000'000;
constexpr int Samples = 600;


struct TPercentiles {
  double P50, P99;
};
TPercentiles Percentiles(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return {V[V.size() / 2], V[std::min(V.size() - 1, V.size() * 99 / 100)]};
}

std::unique_ptr<TVexapad> MakeEditor() {
  auto vpad = std::make_unique<TVexapad>(nullptr);
  vpbench::AddCLikeHighlighting(*vpad, 100);
  vpad->SetBounds(0, 0, 800, 600);
  vpad->HandleNeeded();
  vpad->Perform(WM_SETFOCUS, 0, 0);
  return vpad;
}

// One editor with the million paragraphs, made once.
struct TText {
  std::unique_ptr<TVexapad> Memo = MakeEditor();
  TText() {
    const std::string bytes = vpbench::CLikeLines(MillionLines);
    TReadOnlyMemoryStream stream(bytes.data(), Int64(bytes.size()));
    Memo->LoadFromStream(&stream, true);
    // Sections parsed to the end once, as a session that scrolled there would have them.
    Memo->ParseStartStopNow(Memo->getParagraphCount() - 1);
  }
};
TText& TheText() {
  static TText text;
  return text;
}

// Where an edit goes: the middle of paragraph ParNb's text.
Integer EditPos(TVexapad& Memo, Integer ParNb) {
  return Memo.getPargrphOffset(ParNb) + std::max(Memo.getParsArray(ParNb).size() / 2, std::size_t(0));
}

Integer ParOf(TVexapad& Memo, int Place) {
  const Integer last = Memo.getParagraphCount() - 2;
  return Place == 0 ? 10 : Place == 1 ? last / 2 : last;
}

// The store's insertion alone at Pos: the baseline of the pipeline.
double StoreReplaceMicros(TVexapad& Memo, Integer Pos, Integer Len, const Char* Text) {
  TVexaNavigator a, b;
  a.AttachScratch(&Memo);
  b.AttachScratch(&Memo);
  a.setPos(Pos);
  b.setPos(Pos + Len);
  Integer lengthChange, linesChange;
  bool removed;
  const auto start = Clock::now();
  InsertBuf(*Memo.getIParList(), Text, a, b, false, true, lengthChange, linesChange, removed);
  const double us = Micros(Clock::now() - start);
  a.DetachScratch();
  b.DetachScratch();
  return us;
}

// The pipeline: the replacement and everything after it, the paint of what it invalidated
// included.
double PipelineReplaceMicros(TVexapad& Memo, Integer Pos, Integer Len, const Char* Text) {
  Memo.SelectRange(Pos, Len);
  const auto start = Clock::now();
  Memo.SetSelTextBuf(Text);
  DispatchPendingPaints();
  return Micros(Clock::now() - start);
}

void Report(benchmark::State& State, const std::vector<double>& Pipeline,
            const std::vector<double>& Store) {
  const TPercentiles p = Percentiles(Pipeline);
  const TPercentiles s = Percentiles(Store);
  State.counters["p50_us"] = p.P50;
  State.counters["p99_us"] = p.P99;
  State.counters["store_p50_us"] = s.P50;
  State.counters["store_p99_us"] = s.P99;
  State.counters["overhead_p99_us"] = p.P99 - s.P99;
}

// Arguments: place (0 top, 1 middle, 2 end), word wrap.
void BM_TypedCharacter(benchmark::State& State) {
  TVexapad& memo = *TheText().Memo;
  memo.setWordWrap(State.range(1) != 0);
  const Integer parNb = ParOf(memo, int(State.range(0)));
  memo.setFirstVisibleLine(memo.getIParList()->getStartLine(parNb));
  std::vector<double> pipeline, store;
  for (auto _ : State) {
    pipeline.clear();
    store.clear();
    const Integer pos = EditPos(memo, parNb);
    // Once unmeasured: the first edit at a place formats what shows there.
    PipelineReplaceMicros(memo, pos, 0, u"x");
    PipelineReplaceMicros(memo, pos, 1, nullptr);
    for (int i = 0; i < Samples; ++i) {
      pipeline.push_back(PipelineReplaceMicros(memo, pos, 0, u"x"));
      PipelineReplaceMicros(memo, pos, 1, nullptr);
      store.push_back(StoreReplaceMicros(memo, pos, 0, u"x"));
      PipelineReplaceMicros(memo, pos, 1, nullptr);
    }
  }
  Report(State, pipeline, store);
}
BENCHMARK(BM_TypedCharacter)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->ArgNames({"place", "wrap"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Enter in the middle of the top paragraph, then Backspace joining it again.
void BM_EnterAndJoinAtTheTop(benchmark::State& State) {
  TVexapad& memo = *TheText().Memo;
  memo.setWordWrap(true);
  memo.setFirstVisibleLine(0);
  std::vector<double> enter, join, storeEnter;
  for (auto _ : State) {
    const Integer pos = EditPos(memo, 10);
    for (int i = 0; i < Samples / 4; ++i) {
      enter.push_back(PipelineReplaceMicros(memo, pos, 0, u"\r\n"));
      join.push_back(PipelineReplaceMicros(memo, pos, 2, nullptr));
      storeEnter.push_back(StoreReplaceMicros(memo, pos, 0, u"\r\n"));
      PipelineReplaceMicros(memo, pos, 2, nullptr);
    }
  }
  Report(State, enter, storeEnter);
  const TPercentiles j = Percentiles(join);
  State.counters["join_p50_us"] = j.P50;
  State.counters["join_p99_us"] = j.P99;
}
BENCHMARK(BM_EnterAndJoinAtTheTop)->Iterations(1)->Unit(benchmark::kMillisecond);

// 10 MB of text pasted into the middle, then deleted again; next to a memcpy of its bytes.
void BM_Paste10MB(benchmark::State& State) {
  TVexapad& memo = *TheText().Memo;
  const std::string bytes = vpbench::CLikeCorpus(10 * MB);
  const UnicodeString text(bytes.begin(), bytes.end());
  const Integer pos = EditPos(memo, ParOf(memo, 1));
  double paste = 0, remove = 0, store = 0;
  for (auto _ : State) {
    // Twice each, the second time measured: the first paste also pays for fresh pages.
    for (int round = 0; round < 2; ++round) {
      store = StoreReplaceMicros(memo, pos, 0, text.c_str());
      PipelineReplaceMicros(memo, pos, Integer(text.size()), nullptr);
      paste = PipelineReplaceMicros(memo, pos, 0, text.c_str());
      remove = PipelineReplaceMicros(memo, pos, Integer(text.size()), nullptr);
    }
  }
  State.counters["paste_ms"] = paste / 1000;
  State.counters["store_paste_ms"] = store / 1000;
  State.counters["delete_ms"] = remove / 1000;
  State.counters["memcpy_ms"] = vpbench::MemcpySeconds(text.size() * 2) * 1000;
}
BENCHMARK(BM_Paste10MB)->Iterations(1)->Unit(benchmark::kMillisecond);

// 100 MB loaded through the editor in background mode; then the first screen formatted and
// painted, as the first paint after the load does it.
void BM_Load100MB(benchmark::State& State) {
  const std::string bytes = vpbench::CLikeCorpus(100 * MB);
  double load = 0, firstScreen = 0;
  for (auto _ : State) {
    auto memo = MakeEditor();
    TReadOnlyMemoryStream stream(bytes.data(), Int64(bytes.size()));
    const auto start = Clock::now();
    memo->LoadFromStream(&stream, true);
    const auto loaded = Clock::now();
    memo->FormatUpToLine(memo->getFirstVisibleLine() + 60);
    DispatchPendingPaints();
    const auto shown = Clock::now();
    load = Micros(loaded - start);
    firstScreen = Micros(shown - loaded);
  }
  State.counters["load_ms"] = load / 1000;
  State.counters["first_screen_ms"] = firstScreen / 1000;
  State.counters["memcpy_ms"] = vpbench::MemcpySeconds(bytes.size() * 2) * 1000;
}
BENCHMARK(BM_Load100MB)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same characters loaded into the store from UTF-8 in one pass and from the byte form.
// Argument: 0 an ASCII C-like text, 1 a text where letters beyond ASCII occur.
const std::string& LoadCorpus(bool Utf8, int Kind) {
  static std::string bytes[2][2];
  std::string& b = bytes[Kind][Utf8];
  if (!b.empty()) return b;
  const std::string latin = Kind == 0 ? vpbench::CLikeCorpus(50 * MB)
                                      : vpbench::LinesCorpus(1'000'000, 50, false);
  if (!Utf8) return b = latin;
  const UnicodeString chars(latin.begin(), latin.end());  // each byte the character of its code
  b.reserve(latin.size() * 11 / 10);
  for (const Char c : chars) {
    const unsigned u = unsigned(Byte(c));
    if (u < 0x80) {
      b += char(u);
    } else {
      b += char(0xC0 | (u >> 6));
      b += char(0x80 | (u & 0x3F));
    }
  }
  return b;
}

void LoadStore(benchmark::State& State, bool Utf8) {
  const std::string& bytes = LoadCorpus(Utf8, int(State.range(0)));
  TVexapad memo(nullptr);
  TParagraphsList& list = *memo.getIParList();
  for (auto _ : State) {
    list.CleanUp();
    TReadOnlyMemoryStream stream(bytes.data(), Int64(bytes.size()));
    TvpsLineBreak lineBreak = psbCRLF;
    if (Utf8)
      LoadUtf8FromStream(list, &stream, 0, false, lineBreak, nullptr, 0);
    else
      list.LoadFromStream(&stream, true, 0, false, lineBreak, nullptr, 0);
    benchmark::DoNotOptimize(list.fTextLen);
  }
  State.SetItemsProcessed(State.iterations() * list.fTextLen);
  State.counters["chars"] = double(list.fTextLen);
}
void BM_LoadByteForm(benchmark::State& State) { LoadStore(State, false); }
void BM_LoadUtf8(benchmark::State& State) { LoadStore(State, true); }
BENCHMARK(BM_LoadByteForm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadUtf8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
