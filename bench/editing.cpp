// Editing a text of one million paragraphs: typing, Enter, deleting a long stretch, collapsing
// and expanding a long block. Each figure stands next to a baseline measured in the same run:
// the walk over the later records that an edit cannot avoid (adding to their offsets or start
// lines) and a memmove of the record array.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "core/CollapsibleBlocks.h"
#include "core/InsertBuf.h"
#include "core/VPSupport.h"
#include "editor/Vexapad.h"
#include "support/EditedText.h"

using namespace vp;

namespace {

constexpr Integer ParagraphCount = 1'000'000;
constexpr Integer LongStretch = 100'000;

// One editor holding the text, made once for the whole run.
struct Text : vpbench::TEditedText {
  Text() : TEditedText(ParagraphCount) {}
  Integer ParStart(Integer ParNb) { return Pars().getStartOffset(ParNb); }
};

Text& TheText() {
  static Text text;
  return text;
}

// Seconds per edit, each iteration making Edits of them.
void ReportPerEdit(benchmark::State& State, int Edits) {
  State.counters["per_edit"] = benchmark::Counter(double(State.iterations()) * Edits,
                                                  benchmark::Counter::kIsRate |
                                                      benchmark::Counter::kInvert);
}

// --- Baselines ---------------------------------------------------------------------------------

// The walk a typed character at the top makes: one addition per later record.
void BM_Baseline_ShiftOffsets(benchmark::State& State) {
  TParagraphsList& list = TheText().Pars();
  for (auto _ : State) {
    list.UpdateOffsets(1, 1);
    list.UpdateOffsets(1, -1);
  }
  ReportPerEdit(State, 2);
}

// A flat copy of the paragraph records moved by one place, as an inserted paragraph moves them.
void BM_Baseline_MemmoveRecords(benchmark::State& State) {
  std::vector<ParInfo> records(std::size_t(ParagraphCount) + 1);
  for (auto _ : State) {
    std::memmove(static_cast<void*>(records.data() + 1), records.data(),
                 std::size_t(ParagraphCount) * sizeof(ParInfo));
    std::memmove(static_cast<void*>(records.data()), records.data() + 1,
                 std::size_t(ParagraphCount) * sizeof(ParInfo));
    benchmark::ClobberMemory();
  }
  ReportPerEdit(State, 2);
}

// --- Edits -------------------------------------------------------------------------------------

// A character typed and deleted again in paragraph Arg.
void BM_TypeCharacter(benchmark::State& State) {
  Text& text = TheText();
  const Integer par = std::min<Integer>(Integer(State.range(0)), text.Pars().getCount() - 1);
  for (auto _ : State) {
    const Integer at = text.ParStart(par) + 3;
    text.Replace(at, at, u"x");
    text.Replace(at, at + 1, nullptr);
  }
  ReportPerEdit(State, 2);
}

// Enter at the top, and the two paragraphs joined again.
void BM_EnterAtTop(benchmark::State& State) {
  Text& text = TheText();
  for (auto _ : State) {
    text.Replace(3, 3, u"\r\n");
    text.Replace(3, 5, nullptr);
  }
  ReportPerEdit(State, 2);
}

// Deleting LongStretch paragraphs from the top part of the text; putting them back is not
// timed.
void BM_DeleteParagraphs(benchmark::State& State) {
  Text& text = TheText();
  const Integer first = 1000;
  UnicodeString stretch;
  for (Integer i = 0; i < LongStretch; ++i) stretch += u"a line of text put back\r\n";
  for (auto _ : State) {
    const Integer from = text.ParStart(first);
    const Integer to = text.ParStart(first + LongStretch);
    const auto start = std::chrono::steady_clock::now();
    text.Replace(from, to, nullptr);
    State.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    text.Replace(from, from, stretch.c_str());
  }
}

// Collapsing and expanding a block of LongStretch paragraphs in the middle of the text.
void BM_CollapseExpandBlock(benchmark::State& State) {
  Text& text = TheText();
  TParagraphsList& list = text.Pars();
  const Integer first = ParagraphCount / 2;
  MakeCollapsibleBlock(list, first, first + LongStretch - 1);
  for (auto _ : State) {
    CollapseExpandBlock(list, first, 1, true);
    CollapseExpandBlock(list, first, 1, false);
  }
  ReportPerEdit(State, 2);
  RemoveCollapsibleBlock(list, first);
}

BENCHMARK(BM_Baseline_ShiftOffsets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_MemmoveRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeCharacter)->Arg(0)->Arg(ParagraphCount / 2)->Arg(ParagraphCount)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterAtTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteParagraphs)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollapseExpandBlock)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
