// Paragraph and line lookups by position on a text of one million paragraphs of skewed
// lengths, next to std::upper_bound over a plain array of the same start offsets. The random
// lookups run over 4096 targets, whose records stay in the caches, and over 1M, whose do not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "editor/Vexapad.h"

namespace {

using namespace vp;

constexpr Integer ParagraphCount = 1000000;
constexpr Integer TargetCount = 1 << 20;  // a power of two: the benchmarks mask their index

// One million paragraphs: most short, a heavy tail of long ones, and the second half four
// times as long as the first, so that an even spread is a poor guess. A few collapsed ranges
// make the visible line numbers uneven too.
struct TCorpus {
  std::unique_ptr<TVexapad> Memo;
  std::vector<Integer> Starts;  // the baseline's array
  std::vector<Integer> StartLines;
  std::vector<Integer> Positions;      // random positions, TargetCount of them
  std::vector<Integer> LineNumbers;    // random visible lines
  Integer TextLen = 0;

  TCorpus() {
    std::mt19937 rng(7);
    std::vector<Integer> lengths(ParagraphCount);
    for (Integer i = 0; i < ParagraphCount; ++i) {
      const std::uint32_t r = rng() % 1000;
      Integer len = r < 800 ? Integer(rng() % 9) : r < 990 ? 10 + Integer(rng() % 50)
                                                             : 200 + Integer(rng() % 800);
      if (i >= ParagraphCount / 2) len *= 4;
      lengths[std::size_t(i)] = len;
    }
    UnicodeString text;
    for (Integer i = 0; i < ParagraphCount; ++i) {
      if (i > 0) text += u"\r\n";
      text.append(std::size_t(lengths[std::size_t(i)]), u'x');
    }
    Memo = std::make_unique<TVexapad>(nullptr);
    TParagraphsList& list = *Memo->getIParList();
    TMemoryStream stream;
    stream.Write(text.data(), Int64(text.size()) * 2);
    stream.setPosition(0);
    list.CleanUp();
    TvpsLineBreak lineBreak = psbCRLF;
    list.LoadFromStream(&stream, false, 0, false, lineBreak, nullptr, 0);
    // Collapse every 50th stretch of 20 paragraphs.
    Integer visible = 0;
    for (Integer i = 0; i < ParagraphCount; ++i) {
      ParInfo& par = *list.getParPointers(i);
      if (i % 1000 >= 500 && i % 1000 < 520) par.ParState.include(vppHidden);
      list.setStartLine(i, visible);
      if (!par.ParState.contains(vppHidden)) ++visible;
      Starts.push_back(list.getStartOffset(i));
      StartLines.push_back(list.getStartLine(i));
    }
    list.fVisibleLineCount = visible;
    TextLen = list.fTextLen;
    for (Integer k = 0; k < TargetCount; ++k) {
      Positions.push_back(Integer(rng() % std::uint32_t(TextLen + 1)));
      LineNumbers.push_back(Integer(rng() % std::uint32_t(visible)));
    }
  }
};

TCorpus& Corpus() {
  static TCorpus corpus;
  return corpus;
}

void BM_ParagraphOfRandomPosition(benchmark::State& state) {
  TCorpus& c = Corpus();
  TVexaNavigator nav(c.Memo.get());
  const std::size_t mask = std::size_t(state.range(0)) - 1;
  std::size_t k = 0;
  for (auto _ : state) {
    nav.setPos(c.Positions[k++ & mask]);
    benchmark::DoNotOptimize(nav.getParNumber());
  }
}
BENCHMARK(BM_ParagraphOfRandomPosition)->Arg(4096)->Arg(TargetCount);

void BM_Baseline_UpperBoundOfRandomPosition(benchmark::State& state) {
  TCorpus& c = Corpus();
  const std::size_t mask = std::size_t(state.range(0)) - 1;
  std::size_t k = 0;
  for (auto _ : state) {
    const Integer p = c.Positions[k++ & mask];
    benchmark::DoNotOptimize(std::upper_bound(c.Starts.begin(), c.Starts.end(), p) - c.Starts.begin() - 1);
  }
}
BENCHMARK(BM_Baseline_UpperBoundOfRandomPosition)->Arg(4096)->Arg(TargetCount);

// Positions in increasing order, a few paragraphs apart: each one leaves the cached
// paragraph, so each is a lookup of its own.
constexpr Integer SequentialStep = 97;

void BM_ParagraphOfSequentialPosition(benchmark::State& state) {
  TCorpus& c = Corpus();
  TVexaNavigator nav(c.Memo.get());
  Integer p = 0;
  for (auto _ : state) {
    p += SequentialStep;
    if (p > c.TextLen) p = 0;
    nav.setPos(p);
    benchmark::DoNotOptimize(nav.getParNumber());
  }
}
BENCHMARK(BM_ParagraphOfSequentialPosition);

void BM_Baseline_UpperBoundOfSequentialPosition(benchmark::State& state) {
  TCorpus& c = Corpus();
  Integer p = 0;
  for (auto _ : state) {
    p += SequentialStep;
    if (p > c.TextLen) p = 0;
    benchmark::DoNotOptimize(std::upper_bound(c.Starts.begin(), c.Starts.end(), p) - c.Starts.begin() - 1);
  }
}
BENCHMARK(BM_Baseline_UpperBoundOfSequentialPosition);

void BM_ParagraphOfRandomVisibleLine(benchmark::State& state) {
  TCorpus& c = Corpus();
  TVexaNavigator nav(c.Memo.get());
  const std::size_t mask = std::size_t(state.range(0)) - 1;
  std::size_t k = 0;
  for (auto _ : state) {
    nav.setVisibleLineNumber(c.LineNumbers[k++ & mask]);
    benchmark::DoNotOptimize(nav.getCache().ParNb);
  }
}
BENCHMARK(BM_ParagraphOfRandomVisibleLine)->Arg(4096)->Arg(TargetCount);

void BM_Baseline_UpperBoundOfRandomVisibleLine(benchmark::State& state) {
  TCorpus& c = Corpus();
  const std::size_t mask = std::size_t(state.range(0)) - 1;
  std::size_t k = 0;
  for (auto _ : state) {
    const Integer n = c.LineNumbers[k++ & mask];
    benchmark::DoNotOptimize(std::upper_bound(c.StartLines.begin(), c.StartLines.end(), n) -
                             c.StartLines.begin() - 1);
  }
}
BENCHMARK(BM_Baseline_UpperBoundOfRandomVisibleLine)->Arg(4096)->Arg(TargetCount);

// Forward moves inside one paragraph: no lookup at all.
void BM_ForwardInsideAParagraph(benchmark::State& state) {
  TCorpus& c = Corpus();
  TVexaNavigator nav(c.Memo.get());
  Integer parNb = ParagraphCount - 10;
  const ParInfo* par = c.Memo->getIParList()->getParPointers(parNb);
  Integer len = GetParLength(*par);
  while (len < 2) {
    par = c.Memo->getIParList()->getParPointers(++parNb);
    len = GetParLength(*par);
  }
  const Integer start = c.Memo->getIParList()->getStartOffset(parNb);
  Integer off = 0;
  for (auto _ : state) {
    if (++off > len) off = 0;
    nav.setPos(start + off);
    benchmark::DoNotOptimize(nav.getDynNb());
  }
}
BENCHMARK(BM_ForwardInsideAParagraph);

}  // namespace

BENCHMARK_MAIN();
