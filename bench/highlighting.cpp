// Highlighting: colouring a whole C-like text with four section definitions alone, and with
// 100 and 1000 case-insensitive whole-word keywords besides, on 10 and 50 MB of text (MB/s of
// the text as one byte per character), next to a memcpy of the text's UTF-16 bytes in the same
// run; then the cost of re-colouring after a typed character in the middle of a text of a
// million paragraphs, and of typing "/*" at its top, where the work done at once must stay
// within the paragraphs on screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "core/VPSupport.h"
#include "editor/Vexapad.h"
#include "support/Baseline.h"
#include "support/CLikeCorpus.h"
#include "support/CLikeHighlighting.h"
#include "support/LoadText.h"
#include "support/Timing.h"

using namespace vp;

namespace {

constexpr TColor NoColour = 0x1FFFFFFF;
constexpr std::size_t MB = 1'000'000;
constexpr std::size_t MillionLines = 1'000'000;
// Paragraphs a screen shows after the edited one.
constexpr Integer ScreenParagraphs = 50;

const std::string& Corpus(std::size_t Megabytes) {
  static std::map<std::size_t, std::string> cache;
  std::string& text = cache[Megabytes];
  if (text.empty()) text = Megabytes == 0 ? vpbench::CLikeLines(MillionLines)
                                          : vpbench::CLikeCorpus(Megabytes * MB);
  return text;
}

std::unique_ptr<TVexapad> MakeEditor(std::size_t Keywords) {
  auto vpad = std::make_unique<TVexapad>(nullptr);
  vpbench::AddCLikeHighlighting(*vpad, Keywords);
  return vpad;
}

void HighlightAll(TVexapad& Vpad) {
  Vpad.DoDynParse(0, Vpad.getIParList()->getCount() - 1, false);
}

using vpbench::Clock;
using vpbench::Seconds;

void Memcpy(benchmark::State& state, std::size_t Megabytes) {
  const std::size_t bytes = 2 * Corpus(Megabytes).size();  // the text as the store holds it
  std::vector<char> from(bytes, 'x'), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(bytes));
}

// The whole text coloured anew: sections in paragraph order, then keywords paragraph by
// paragraph, as the drivers do after the highlighting was rebuilt.
void FullHighlighting(benchmark::State& state, std::size_t Megabytes, std::size_t Keywords) {
  const std::string& text = Corpus(Megabytes);
  const double baseline = vpbench::MemcpySeconds(2 * text.size());
  auto vpad = MakeEditor(Keywords);
  vpbench::LoadCorpus(*vpad, text, true);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    vpad->ReApplyKeywords();
    state.ResumeTiming();
    const auto start = Clock::now();
    HighlightAll(*vpad);
    seconds += Seconds(Clock::now() - start);
  }
  TParagraphsList& list = *vpad->getIParList();
  Int64 codes = 0;
  for (Integer p = 0; p < list.getCount(); ++p) codes += GetDynCount(*list.getParPointers(p));
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(text.size()));
  state.counters["x_memcpy"] = seconds / double(state.iterations()) / baseline;
  state.counters["codes_per_par"] = double(codes) / list.getCount();
}

// A million paragraphs, fully coloured, edited in the middle or at the top.
struct TEditedText {
  std::unique_ptr<TVexapad> Vpad = MakeEditor(100);
  TEditedText() {
    vpbench::LoadCorpus(*Vpad, Corpus(0), true);
    HighlightAll(*Vpad);
  }
  TParagraphsList& List() const { return *Vpad->getIParList(); }
  // A position in the middle of the middle paragraph that is not empty.
  Integer Middle() const {
    for (Integer p = List().getCount() / 2;; ++p) {
      const ParInfo& par = *List().getParPointers(p);
      if (GetParLength(par) > 10) return List().getStartOffset(p) + GetParLength(par) / 2;
    }
  }
};

TEditedText& EditedText() {
  static TEditedText text;
  return text;
}

// A typed character and its removal, each re-coloured as the pipeline will do it; the time is
// that of the re-colouring (the store's insertion, which shifts the offsets of every later
// paragraph, is timed apart as the baseline).
void TypedCharacter(benchmark::State& state, bool Recolour) {
  TEditedText& t = EditedText();
  const Integer at = t.Middle();
  bool typed = false;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    TPendingReparse r =
        ReplaceText(*t.Vpad, at, typed ? 1 : 0, typed ? u"" : u"x");
    const auto t1 = Clock::now();
    ReparseReplaced(*t.Vpad, r, ScreenParagraphs);
    const auto t2 = Clock::now();
    state.SetIterationTime(Seconds(Recolour ? t2 - t1 : t1 - t0));
    typed = !typed;
  }
  if (typed) ReplaceAndReparse(*t.Vpad, at, 1, u"", ScreenParagraphs);
  state.counters["paragraphs"] = t.List().getCount();
}

// "/*" typed at the top turns the whole text into a comment; only the screen is coloured at
// once, the rest waits for the drivers. Timed: the re-colouring; its removal is not timed.
void CommentOpenerAtTop(benchmark::State& state) {
  TEditedText& t = EditedText();
  Integer parsedAhead = 0;
  for (auto _ : state) {
    TPendingReparse r = ReplaceText(*t.Vpad, 0, 0, u"/*");
    const auto start = Clock::now();
    ReparseReplaced(*t.Vpad, r, ScreenParagraphs);
    state.SetIterationTime(Seconds(Clock::now() - start));
    parsedAhead = std::max(parsedAhead, t.List().fLastStartStopParsed);
    ReplaceAndReparse(*t.Vpad, 0, 2, u"", ScreenParagraphs);
  }
  state.counters["parsed_ahead"] = parsedAhead;
  state.counters["paragraphs"] = t.List().getCount();
}

// One long key, Length - 1 "a" and a "b", in a paragraph of 200 000 "a": a keyword, a section's
// start key, or the stop key of a section opened at the paragraph's start ("<"). Naive matching
// compares most of the key at every position. Timed: colouring the paragraph from scratch, or
// the re-colouring after a character typed in its middle (and after its removal).
enum TLongKeyKind { lkKeyword, lkStartKey, lkStopKey };
constexpr Integer LongKeyText = 200000;

void LongKey(benchmark::State& state, TLongKeyKind Kind, bool Typing) {
  const Integer length = Integer(state.range(0));
  UnicodeString key(std::size_t(length - 1), u'a');
  key += u'b';
  UnicodeString text(std::size_t(LongKeyText), u'a');
  if (Kind == lkStopKey) text.insert(0, u"<");
  auto vpad = std::make_unique<TVexapad>(nullptr);
  if (Kind == lkKeyword)
    vpad->getKeywords()->AddKeyWord(key, {}, {vfsBold}, 10, 0, NoColour, 0xC00000);
  else if (Kind == lkStartKey)
    vpad->getStartStopKeys()->AddStartStopKey(key, u"c", {}, {vfsItalic}, 1, 0, NoColour,
                                              0x808080, false);
  else
    vpad->getStartStopKeys()->AddStartStopKey(u"<", key, {}, {vfsItalic}, 1, 0, NoColour,
                                              0x808080, false);
  const std::string utf8 = StringToUtf8(text);
  vpbench::LoadCorpus(*vpad, utf8, true);
  HighlightAll(*vpad);
  const double baseline = vpbench::MemcpySeconds(2 * text.size());
  const Integer at = Integer(text.size()) / 2;
  bool typed = false;
  double seconds = 0;
  for (auto _ : state) {
    Clock::time_point start;
    if (Typing) {
      TPendingReparse r = ReplaceText(*vpad, at, typed ? 1 : 0, typed ? u"" : u"a");
      start = Clock::now();
      ReparseReplaced(*vpad, r, ScreenParagraphs);
      typed = !typed;
    } else {
      vpad->ReApplyKeywords();
      start = Clock::now();
      HighlightAll(*vpad);
    }
    const double s = Seconds(Clock::now() - start);
    state.SetIterationTime(s);
    seconds += s;
  }
  if (typed) ReplaceAndReparse(*vpad, at, 1, u"", ScreenParagraphs);
  state.counters["x_memcpy"] = seconds / double(state.iterations()) / baseline;
}

// The best of the repetitions, next to their mean and median: on a busy machine the figure
// least disturbed by others.
double Best(const std::vector<double>& V) { return *std::min_element(V.begin(), V.end()); }

}  // namespace

#define FULL(label, megabytes, keywords)                                          \
  BENCHMARK_CAPTURE(FullHighlighting, label, megabytes, keywords)                 \
      ->Unit(benchmark::kMillisecond)                                             \
      ->Repetitions(5)                                                            \
      ->ComputeStatistics("best", Best)

BENCHMARK_CAPTURE(Memcpy, text10MB, 10)->Unit(benchmark::kMillisecond);
FULL(sections_10MB, 10, 0);
FULL(keywords100_10MB, 10, 100);
FULL(keywords1000_10MB, 10, 1000);
BENCHMARK_CAPTURE(Memcpy, text50MB, 50)->Unit(benchmark::kMillisecond);
FULL(sections_50MB, 50, 0);
FULL(keywords100_50MB, 50, 100);
FULL(keywords1000_50MB, 50, 1000);
// The store's insertion around each timed re-colouring costs a millisecond: a fixed count of
// edits keeps the run short.
BENCHMARK_CAPTURE(TypedCharacter, insertion_only, false)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(1000);
BENCHMARK_CAPTURE(TypedCharacter, recolouring, true)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(1000);
BENCHMARK(CommentOpenerAtTop)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

#define LONG_KEY(label, kind, typing)                                             \
  BENCHMARK_CAPTURE(LongKey, label, kind, typing)                                 \
      ->Unit(benchmark::kMillisecond)                                             \
      ->UseManualTime()                                                           \
      ->Arg(16)                                                                   \
      ->Arg(4000)                                                                 \
      ->Arg(16000)                                                                \
      ->Arg(32000)

LONG_KEY(keyword_parse, lkKeyword, false);
LONG_KEY(keyword_typed, lkKeyword, true);
LONG_KEY(start_key_parse, lkStartKey, false);
LONG_KEY(start_key_typed, lkStartKey, true);
LONG_KEY(stop_key_parse, lkStopKey, false);
LONG_KEY(stop_key_typed, lkStopKey, true);

BENCHMARK_MAIN();
