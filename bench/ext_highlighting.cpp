// The C++ highlighter on real C++: the machine's libstdc++ headers concatenated (and repeated)
// to about 14 MB and 100 MB, coloured whole; then re-colouring after a typed character and
// after "/*" near the top of the 14 MB text. Next to each whole-text figure in the same run: a
// memcpy of the text's UTF-16 bytes and the engine's own sections and 100 keywords on the same
// text ("x_engine" is the highlighter's time over the engine's). First, what the editor holds:
// resident bytes per input byte after loading each text and after colouring it whole once.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "core/VPSupport.h"
#include "editor/Vexapad.h"
#include "highlighters/CPPHilit.h"
#include "support/Baseline.h"
#include "support/CLikeCorpus.h"
#include "support/HeaderCorpus.h"
#include "support/LoadText.h"
#include "support/Timing.h"

using namespace vp;
using vpbench::HeaderCorpus;

namespace {

constexpr TColor NoColour = 0x1FFFFFFF;
constexpr Integer ScreenParagraphs = 50;
using vpbench::Clock;
using vpbench::Seconds;

struct TSetup {
  std::unique_ptr<TVexapad> Vpad = std::make_unique<TVexapad>(nullptr);
  std::unique_ptr<TCPPHighlighter> Cpp;
};

// The engine alone: four sections and 100 keywords of the editor's own, as the engine's
// benchmark sets them up.
std::unique_ptr<TSetup> EngineSetup() {
  auto s = std::make_unique<TSetup>();
  TStartStopKeyList& sections = *s->Vpad->getStartStopKeys();
  sections.AddStartStopKey(u"/*", u"*/", {}, {vfsItalic}, 1, 0, NoColour, 0x808080, false);
  sections.AddStartStopKey(u"//", u"", {}, {vfsItalic}, 2, 0, NoColour, 0x808080, true);
  sections.AddStartStopKey(u"\"", u"\"", {}, {}, 3, 0, NoColour, 0x0000C0, true);
  sections.AddStartStopKey(u"'", u"'", {}, {}, 4, 0, NoColour, 0x0000C0, true);
  TKeywordList& keywords = *s->Vpad->getKeywords();
  keywords.BeginUpdate();
  for (const std::string& w : vpbench::CLikeKeywords(100))
    keywords.AddKeyWord(Utf8ToString(w), {woWholeWordsOnly}, {vfsBold}, 10, 0, NoColour,
                        0xC00000);
  keywords.EndUpdate();
  return s;
}

std::unique_ptr<TSetup> CppSetup() {
  auto s = std::make_unique<TSetup>();
  s->Cpp = std::make_unique<TCPPHighlighter>();
  s->Vpad->setHighlighter(s->Cpp.get());
  return s;
}

void HighlightAll(TVexapad& Vpad) {
  Vpad.DoDynParse(0, Vpad.getIParList()->getCount() - 1, false);
}

// Seconds per whole colouring of the engine alone, by corpus size, for the ratio.
std::map<std::size_t, double>& EngineSeconds() {
  static std::map<std::size_t, double> m;
  return m;
}

void Memcpy(benchmark::State& state, std::size_t Megabytes) {
  const std::size_t bytes = 2 * HeaderCorpus(Megabytes).size();
  std::vector<char> from(bytes, 'x'), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(bytes));
}

void WholeText(benchmark::State& state, std::size_t Megabytes, bool Cpp) {
  const std::string& text = HeaderCorpus(Megabytes);
  const double baseline = vpbench::MemcpySeconds(2 * text.size());
  auto setup = Cpp ? CppSetup() : EngineSetup();
  vpbench::LoadCorpus(*setup->Vpad, text, true);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    setup->Vpad->ReApplyKeywords();
    state.ResumeTiming();
    const auto start = Clock::now();
    HighlightAll(*setup->Vpad);
    seconds += Seconds(Clock::now() - start);
  }
  const double each = seconds / double(state.iterations());
  TParagraphsList& list = *setup->Vpad->getIParList();
  Int64 codes = 0;
  for (Integer p = 0; p < list.getCount(); ++p) codes += GetDynCount(*list.getParPointers(p));
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(text.size()));
  state.counters["x_memcpy"] = each / baseline;
  state.counters["codes_per_par"] = double(codes) / list.getCount();
  if (!Cpp) {
    double& best = EngineSeconds()[Megabytes];
    best = best == 0 ? each : std::min(best, each);
  } else if (EngineSeconds().count(Megabytes)) {
    state.counters["x_engine"] = each / EngineSeconds()[Megabytes];
  }
}

// The 14 MB text coloured whole once, then edited near its top.
struct TEditedText {
  std::unique_ptr<TSetup> Setup = CppSetup();
  TEditedText() {
    vpbench::LoadCorpus(*Setup->Vpad, HeaderCorpus(14), true);
    HighlightAll(*Setup->Vpad);
  }
  TVexapad& Vpad() { return *Setup->Vpad; }
  // The start of the first line of code that begins with a keyword, past the licence
  // comment: "/*" there opens a comment that runs on through the text.
  Integer NearTop() {
    TParagraphsList& list = *Vpad().getIParList();
    for (Integer p = 40; p < list.getCount(); ++p) {
      const ParInfo& par = *list.getParPointers(p);
      if (GetDynCount(par) > 0 && CodeAt(par, 0).DynOffset == 0 &&
          DynToContext(CodeAt(par, 0)) == 1)
        return list.getStartOffset(p);
    }
    return 0;
  }
};

TEditedText& EditedText() {
  static TEditedText text;
  return text;
}

void TypedCharacter(benchmark::State& state) {
  TEditedText& t = EditedText();
  const Integer at = t.NearTop();
  bool typed = false;
  for (auto _ : state) {
    TPendingReparse r = ReplaceText(t.Vpad(), at, typed ? 1 : 0, typed ? u"" : u"x");
    const auto start = Clock::now();
    ReparseReplaced(t.Vpad(), r, ScreenParagraphs);
    state.SetIterationTime(Seconds(Clock::now() - start));
    typed = !typed;
  }
  if (typed) ReplaceAndReparse(t.Vpad(), at, 1, u"", ScreenParagraphs);
}

void CommentOpenerNearTop(benchmark::State& state) {
  TEditedText& t = EditedText();
  const Integer at = t.NearTop();
  Integer parsedAhead = 0;
  for (auto _ : state) {
    TPendingReparse r = ReplaceText(t.Vpad(), at, 0, u"/*");
    const auto start = Clock::now();
    ReparseReplaced(t.Vpad(), r, ScreenParagraphs);
    state.SetIterationTime(Seconds(Clock::now() - start));
    // The last paragraph parsed in order: the screen after the edit, not the whole text.
    parsedAhead = std::max(parsedAhead, t.Vpad().getIParList()->fLastStartStopParsed);
    ReplaceAndReparse(t.Vpad(), at, 2, u"", ScreenParagraphs);
  }
  state.counters["parsed_ahead"] = parsedAhead;
}

// The process's resident bytes (/proc/self/statm).
double ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// Resident bytes the editor adds per input byte: after loading (the text is read as one byte a
// character and held as UTF-16) and after the C++ highlighter has coloured it whole the first
// time; what freed memory earlier benchmarks left is given back first. "MB/s" is that first
// colouring.
void Memory(benchmark::State& state, std::size_t Megabytes) {
  const std::string& text = HeaderCorpus(Megabytes);
  for (auto _ : state) {
    malloc_trim(0);
    const double base = ResidentBytes();
    auto setup = CppSetup();
    vpbench::LoadCorpus(*setup->Vpad, text, true);
    const double loaded = ResidentBytes();
    const auto start = Clock::now();
    HighlightAll(*setup->Vpad);
    const double seconds = Seconds(Clock::now() - start);
    const double coloured = ResidentBytes();
    TParagraphsList& list = *setup->Vpad->getIParList();
    Int64 codes = 0, colouredPars = 0;
    for (Integer p = 0; p < list.getCount(); ++p) {
      const Integer n = GetDynCount(*list.getParPointers(p));
      codes += n;
      colouredPars += n > 0 ? 1 : 0;
    }
    const double bytes = double(text.size());
    state.counters["load_B_per_B"] = (loaded - base) / bytes;
    state.counters["coloured_B_per_B"] = (coloured - base) / bytes;
    state.counters["colour_B_per_code"] = (coloured - loaded) / double(std::max<Int64>(codes, 1));
    state.counters["pars"] = list.getCount();
    state.counters["coloured_pars"] = double(colouredPars);
    state.counters["codes"] = double(codes);
    state.counters["first_colouring_MB/s"] = bytes / 1e6 / seconds;
    const TDynAttrPoolStats pool = DynAttrPoolStats();
    state.counters["values"] = double(pool.Values);
    state.counters["code_blocks_MB"] = double(pool.BlockBytes) / 1e6;
    state.counters["code_slots"] = double(codeslots::SlotsInUse());
    state.SetIterationTime(seconds);
    setup.reset();
  }
}

// The smallest value of every column: the best time and ratios (but the lowest rate).
double Min(const std::vector<double>& V) { return *std::min_element(V.begin(), V.end()); }

}  // namespace

#define WHOLE(label, megabytes, cpp)                       \
  BENCHMARK_CAPTURE(WholeText, label, megabytes, cpp)      \
      ->Unit(benchmark::kMillisecond)                      \
      ->Repetitions(3)                                     \
      ->ComputeStatistics("min", Min)

BENCHMARK_CAPTURE(Memory, text14MB, 14)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(Memory, text100MB, 100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(Memcpy, text14MB, 14)->Unit(benchmark::kMillisecond);
WHOLE(engine_14MB, 14, false);
WHOLE(cpp_14MB, 14, true);
BENCHMARK_CAPTURE(Memcpy, text100MB, 100)->Unit(benchmark::kMillisecond);
WHOLE(engine_100MB, 100, false)->Iterations(1);
WHOLE(cpp_100MB, 100, true)->Iterations(1);
BENCHMARK(TypedCharacter)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1000);
BENCHMARK(CommentOpenerNearTop)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

BENCHMARK_MAIN();
