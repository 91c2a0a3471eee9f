// Text store: load and save throughput next to a memcpy of the same bytes, and the memory a
// loaded paragraph costs. x_memcpy divides by a memcpy into memory already in use;
// x_fresh_memcpy by one into newly allocated memory, whose page faults a load pays as well
// (GLIBC_TUNABLES=glibc.malloc.hugetlb=1 shows the load with far fewer of them).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "core/VPSupport.h"
#include "support/Baseline.h"
#include "support/Timing.h"
#include "support/Corpus.h"

using namespace vp;
using vpbench::MemcpySeconds;

namespace {

enum CorpusKind { Lines80, EmptyLines, HugeParagraph };

constexpr std::size_t Lines80Count = 500'000;
constexpr std::size_t EmptyLinesCount = 10'000'000;
constexpr std::size_t HugeLength = 50'000'000;

const std::string& Corpus(CorpusKind Kind, bool Wide) {
  static std::map<std::pair<int, bool>, std::string> cache;
  std::string& bytes = cache[{Kind, Wide}];
  if (bytes.empty()) {
    switch (Kind) {
      case Lines80: bytes = vpbench::LinesCorpus(Lines80Count, 80, Wide); break;
      case EmptyLines: bytes = vpbench::EmptyLinesCorpus(EmptyLinesCount, Wide); break;
      case HugeParagraph: bytes = vpbench::SingleParagraphCorpus(HugeLength, Wide); break;
    }
  }
  return bytes;
}

using vpbench::Clock;
using vpbench::Seconds;

// The same into memory freshly taken from the system, as a load must fill: the page faults of
// new memory are part of both.
double FreshMemcpySeconds(std::size_t Bytes) {
  std::vector<char> from(Bytes, 'x');
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = Clock::now();
    char* to = static_cast<char*>(std::malloc(Bytes));
    std::memcpy(to, from.data(), Bytes);
    benchmark::DoNotOptimize(to);
    benchmark::ClobberMemory();
    std::free(to);
    best = std::min(best, Seconds(Clock::now() - start));
  }
  return best;
}

std::size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

void LoadInto(TParagraphsList& List, const std::string& Bytes, bool Wide) {
  TReadOnlyMemoryStream stream(Bytes.data(), Bytes.size());
  TvpsLineBreak lineBreak = psbCRLF;
  List.LoadFromStream(&stream, !Wide, 0, false, lineBreak, nullptr, 0);
}

void Memcpy(benchmark::State& state, CorpusKind Kind, bool Wide) {
  const std::string& bytes = Corpus(Kind, Wide);
  std::vector<char> to(bytes.size());
  for (auto _ : state) {
    std::memcpy(to.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(bytes.size()));
}

void Load(benchmark::State& state, CorpusKind Kind, bool Wide) {
  const std::string& bytes = Corpus(Kind, Wide);
  const double baseline = MemcpySeconds(bytes.size());
  // A load produces UTF-16 whatever the stream form: twice the bytes of the byte form.
  const double fresh = FreshMemcpySeconds(bytes.size() * (Wide ? 1 : 2));
  auto list = std::make_unique<TParagraphsList>();
  double loading = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    LoadInto(*list, bytes, Wide);
    loading += Seconds(Clock::now() - start);
    state.PauseTiming();
    list->CleanUp();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(bytes.size()));
  state.counters["x_memcpy"] = loading / double(state.iterations()) / baseline;
  state.counters["x_fresh_memcpy"] = loading / double(state.iterations()) / fresh;

  // Memory of one load, measured on a fresh list.
  list.reset();
  const std::size_t before = HeapInUse();
  list = std::make_unique<TParagraphsList>();
  LoadInto(*list, bytes, Wide);
  const double count = list->getCount();
  const double chars = double(list->fTextLen) - 2 * (count - 1);
  state.counters["bytes_per_par"] = double(HeapInUse() - before) / count;
  // 2 x (length + 1) + 40 for the average paragraph.
  state.counters["budget_per_par"] = 2 * (chars / count + 1) + 40;
}

void Save(benchmark::State& state, CorpusKind Kind, bool Wide) {
  const std::string& bytes = Corpus(Kind, Wide);
  const double baseline = MemcpySeconds(bytes.size());
  TParagraphsList list;
  LoadInto(list, bytes, Wide);
  TMemoryStream out;
  out.setSize(Int64(bytes.size()));
  double saving = 0;
  for (auto _ : state) {
    out.setPosition(0);
    const auto start = Clock::now();
    list.SaveToStream(&out, !Wide, false, false, psbCRLF, nullptr, 0);
    saving += Seconds(Clock::now() - start);
  }
  if (out.getSize() != Int64(bytes.size())) state.SkipWithError("saved text differs in size");
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(bytes.size()));
  state.counters["x_memcpy"] = saving / double(state.iterations()) / baseline;
}

}  // namespace

#define STORE_BENCH(kind, wide, label)                                                  \
  BENCHMARK_CAPTURE(Memcpy, label, kind, wide)->Unit(benchmark::kMillisecond);          \
  BENCHMARK_CAPTURE(Load, label, kind, wide)->Unit(benchmark::kMillisecond);            \
  BENCHMARK_CAPTURE(Save, label, kind, wide)->Unit(benchmark::kMillisecond)

STORE_BENCH(Lines80, true, lines80_wide);
STORE_BENCH(Lines80, false, lines80_bytes);
STORE_BENCH(EmptyLines, true, empty10M_wide);
STORE_BENCH(EmptyLines, false, empty10M_bytes);
STORE_BENCH(HugeParagraph, true, huge50M_wide);
STORE_BENCH(HugeParagraph, false, huge50M_bytes);

BENCHMARK_MAIN();
