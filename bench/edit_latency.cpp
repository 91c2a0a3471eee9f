// The cost of single edits anywhere in texts of one and three million paragraphs, each edit
// timed alone: p50, p99 and the worst case, in microseconds. Beside them stand the floors an
// edit that moves or shifts every later record could not go below (one addition per record, a
// memmove of the records), and the lookups that find positions and lines in the same texts.
// The program reads the store only through what every version of it offers, so that the same
// source measures a tree before and after a change of the store.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/CollapsibleBlocks.h"
#include "core/VPSupport.h"
#include "editor/Vexapad.h"
#include "support/EditedText.h"
#include "support/Timing.h"

using namespace vp;

namespace {

constexpr Integer Million = 1'000'000;
constexpr Integer PasteParagraphs = 10'000;
constexpr Integer SmallBlock = 1'000;
constexpr Integer LargeBlock = 100'000;
constexpr Integer SmallBlockStart = 100;
constexpr Integer LargeBlockStart = 5'000;

using vpbench::Clock;
using vpbench::Micros;
using vpbench::Seconds;


// One editor holding a text of Count paragraphs, with two static blocks near the top; only
// the last one asked for is kept.
struct Text : vpbench::TEditedText {
  Integer Count = 0;

  explicit Text(Integer ParagraphCount) : TEditedText(ParagraphCount), Count(ParagraphCount) {
    MakeCollapsibleBlock(Pars(), SmallBlockStart, SmallBlockStart + SmallBlock - 1);
    MakeCollapsibleBlock(Pars(), LargeBlockStart, LargeBlockStart + LargeBlock - 1);
  }
  Integer Length() { return Pars().fTextLen; }
};

// Emptied before the program ends: an editor outlives no part of the library.
std::unique_ptr<Text>& TextSlot() {
  static std::unique_ptr<Text> text;
  return text;
}

Text& TheText(Integer Count) {
  std::unique_ptr<Text>& text = TextSlot();
  if (!text || text->Count != Count) {
    text.reset();
    text = std::make_unique<Text>(Count);
  }
  return *text;
}

// Latency samples reported as counters Name_p50, Name_p99, Name_max (microseconds).
struct Samples {
  std::vector<double> Values;
  void Report(benchmark::State& State, const std::string& Name) {
    if (Values.empty()) return;
    std::sort(Values.begin(), Values.end());
    auto at = [&](double q) {
      return Values[std::min(Values.size() - 1, std::size_t(q * double(Values.size())))];
    };
    State.counters[Name + "_p50"] = at(0.50);
    State.counters[Name + "_p99"] = at(0.99);
    State.counters[Name + "_max"] = Values.back();
  }
};

Integer Paragraphs(const benchmark::State& State) { return Integer(State.range(0)); }

// --- Floors ------------------------------------------------------------------------------------

// One addition per record: what shifting every later paragraph costs at the least.
void BM_Floor_AddPerRecord(benchmark::State& State) {
  std::vector<Integer> offsets(std::size_t(Paragraphs(State)), 1);
  Samples s;
  for (auto _ : State) {
    const Clock::time_point start = Clock::now();
    for (Integer& o : offsets) o += 1;
    benchmark::ClobberMemory();
    s.Values.push_back(Micros(Clock::now() - start));
  }
  s.Report(State, "add");
}

// A memmove of the records by one place: what inserting a paragraph costs when every later
// record moves.
void BM_Floor_MemmoveRecords(benchmark::State& State) {
  std::vector<ParInfo> records(std::size_t(Paragraphs(State)) + 1);
  Samples s;
  for (auto _ : State) {
    const Clock::time_point start = Clock::now();
    std::memmove(static_cast<void*>(records.data() + 1), records.data(),
                 std::size_t(Paragraphs(State)) * sizeof(ParInfo));
    benchmark::ClobberMemory();
    s.Values.push_back(Micros(Clock::now() - start));
  }
  s.Report(State, "memmove");
}

// What chunks kept as rings of a fixed number of records (so that an index finds its chunk by
// division) would move at the least: each chunk after the edit passes as many records to the
// next as were inserted, modulo a chunk; range(1) records, in chunks of 1024.
void BM_Floor_RingPasses(benchmark::State& State) {
  constexpr Integer PerRing = 1024;
  const Integer passed = Integer(State.range(1));
  std::vector<ParInfo> records(std::size_t(Paragraphs(State)) + PerRing);
  Samples s;
  for (auto _ : State) {
    const Clock::time_point start = Clock::now();
    for (Integer c = 0; c + PerRing < Paragraphs(State); c += PerRing)
      std::memcpy(static_cast<void*>(records.data() + c + PerRing), records.data() + c,
                  std::size_t(passed) * sizeof(ParInfo));
    benchmark::ClobberMemory();
    s.Values.push_back(Micros(Clock::now() - start));
  }
  s.Report(State, "ring");
}

// --- Single edits ------------------------------------------------------------------------------

enum TWhere { AtTop, InTheMiddle, AtTheEnd, TopAndBottom };

// A character typed, and deleted again, at the place range(1) names.
void BM_TypeCharacter(benchmark::State& State) {
  Text& text = TheText(Paragraphs(State));
  const auto where = TWhere(State.range(1));
  Samples typed, deleted;
  Integer n = 0;
  for (auto _ : State) {
    const Integer len = text.Length();
    TWhere w = where == TopAndBottom ? (n++ % 2 == 0 ? AtTop : AtTheEnd) : where;
    const Integer at = w == AtTop ? 3 : w == InTheMiddle ? len / 2 : len - 3;
    typed.Values.push_back(text.Replace(at, at, u"x"));
    deleted.Values.push_back(text.Replace(at, at + 1, nullptr));
  }
  typed.Report(State, "type");
  deleted.Report(State, "delete");
}

// Enter near the top, and Backspace joining the two paragraphs again.
void BM_EnterAndJoinAtTop(benchmark::State& State) {
  Text& text = TheText(Paragraphs(State));
  Samples enter, join;
  for (auto _ : State) {
    enter.Values.push_back(text.Replace(3, 3, u"\r\n"));
    join.Values.push_back(text.Replace(3, 5, nullptr));
  }
  enter.Report(State, "enter");
  join.Report(State, "join");
}

// A paste of PasteParagraphs paragraphs near the top, and its deletion.
void BM_PasteAndDeleteNearTop(benchmark::State& State) {
  Text& text = TheText(Paragraphs(State));
  UnicodeString stretch;
  for (Integer i = 0; i < PasteParagraphs; ++i) stretch += u"a line of text pasted here\r\n";
  Samples paste, remove;
  for (auto _ : State) {
    paste.Values.push_back(text.Replace(50, 50, stretch.c_str()));
    remove.Values.push_back(text.Replace(50, 50 + Integer(stretch.size()), nullptr));
  }
  paste.Report(State, "paste");
  remove.Report(State, "delete");
}

// Collapsing and expanding the block of range(1) paragraphs near the top.
void BM_CollapseExpandBlock(benchmark::State& State) {
  TParagraphsList& list = TheText(Paragraphs(State)).Pars();
  const Integer first = State.range(1) == SmallBlock ? SmallBlockStart : LargeBlockStart;
  Samples collapse, expand;
  for (auto _ : State) {
    Clock::time_point start = Clock::now();
    CollapseExpandBlock(list, first, 1, true);
    collapse.Values.push_back(Micros(Clock::now() - start));
    start = Clock::now();
    CollapseExpandBlock(list, first, 1, false);
    expand.Values.push_back(Micros(Clock::now() - start));
  }
  collapse.Report(State, "collapse");
  expand.Report(State, "expand");
}

// --- Lookups -----------------------------------------------------------------------------------

constexpr int LookupBatch = 256;

enum TLookup { RandomPositions, SequentialPositions, RandomLines, SequentialLines, AfterAnEdit };

// Nanoseconds per lookup of a batch of positions or lines; after an edit: a character typed
// and deleted at the top (not timed) before each batch of random positions.
void BM_Lookup(benchmark::State& State) {
  Text& text = TheText(Paragraphs(State));
  TParagraphsList& list = text.Pars();
  const auto kind = TLookup(State.range(1));
  TVexaNavigator nav(text.Memo.get());
  std::mt19937 rng(7);
  Integer sequential = 0;
  Integer sink = 0;
  // Line lookups search only where lines and paragraphs differ: a large block is collapsed.
  const bool byLine = kind == RandomLines || kind == SequentialLines;
  if (byLine) CollapseExpandBlock(list, LargeBlockStart, 1, true);
  for (auto _ : State) {
    if (kind == AfterAnEdit) {
      text.Replace(3, 3, u"x");
      text.Replace(3, 4, nullptr);
    }
    const Integer len = list.fTextLen;
    const Integer lines = list.fVisibleLineCount;
    Integer targets[LookupBatch];
    for (Integer& t : targets) {
      switch (kind) {
        case SequentialPositions:
          t = sequential = (sequential + 97) % (len + 1);
          break;
        case SequentialLines:
          t = sequential = (sequential + 3) % lines;
          break;
        case RandomLines:
          t = Integer(rng() % std::uint32_t(lines));
          break;
        default:
          t = Integer(rng() % std::uint32_t(len + 1));
      }
    }
    const Clock::time_point start = Clock::now();
    for (const Integer t : targets) {
      if (byLine)
        nav.setVisibleLineNumber(t);
      else
        nav.setPos(t);
      sink += nav.getParNumber();
    }
    State.SetIterationTime(Seconds(Clock::now() - start));
  }
  if (byLine) CollapseExpandBlock(list, LargeBlockStart, 1, false);
  benchmark::DoNotOptimize(sink);
  State.counters["ns_per_lookup"] = benchmark::Counter(
      double(State.iterations()) * LookupBatch,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Register() {
  for (const Integer count : {1 * Million, 3 * Million}) {
    benchmark::RegisterBenchmark("Floor_AddPerRecord", BM_Floor_AddPerRecord)
        ->Arg(count)->Iterations(200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Floor_MemmoveRecords", BM_Floor_MemmoveRecords)
        ->Arg(count)->Iterations(50)->Unit(benchmark::kMicrosecond);
    for (const Integer passed : {1, PasteParagraphs % 1024})
      benchmark::RegisterBenchmark("Floor_RingPasses", BM_Floor_RingPasses)
          ->Args({count, passed})->Iterations(50)->Unit(benchmark::kMicrosecond);
    for (const TWhere w : {AtTop, InTheMiddle, AtTheEnd, TopAndBottom})
      benchmark::RegisterBenchmark("TypeCharacter", BM_TypeCharacter)
          ->Args({count, w})->Iterations(2000)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("EnterAndJoinAtTop", BM_EnterAndJoinAtTop)
        ->Arg(count)->Iterations(500)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PasteAndDeleteNearTop", BM_PasteAndDeleteNearTop)
        ->Arg(count)->Iterations(20)->Unit(benchmark::kMicrosecond);
    for (const Integer block : {SmallBlock, LargeBlock})
      benchmark::RegisterBenchmark("CollapseExpandBlock", BM_CollapseExpandBlock)
          ->Args({count, block})->Iterations(block == SmallBlock ? 500 : 50)
          ->Unit(benchmark::kMicrosecond);
    for (const TLookup k :
         {RandomPositions, SequentialPositions, RandomLines, SequentialLines, AfterAnEdit})
      benchmark::RegisterBenchmark("Lookup", BM_Lookup)
          ->Args({count, k})->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  TextSlot().reset();
  benchmark::Shutdown();
  return 0;
}
