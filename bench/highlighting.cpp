// Highlighting: colouring a whole C-like text with four section definitions alone, and with
// 100 and 1000 case-insensitive whole-word keywords besides, on 10 and 50 MB of text (MB/s of
// the text as one byte per character), next to a memcpy of the text's UTF-16 bytes in the same
// run; then the cost of re-colouring after a typed character in the middle of a text of a
// million paragraphs, and of typing "/*" at its top, where the work done at once must stay
// within the paragraphs on screen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "core/VPSupport.h"
#include "editor/Vexapad.h"
#include "support/CLikeCorpus.h"
#include "tests/core/support/ReparsePipeline.h"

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
  TStartStopKeyList& sections = *vpad->getStartStopKeys();
  sections.AddStartStopKey(u"/*", u"*/", {}, {vfsItalic}, 1, 0, NoColour, 0x808080, false);
  sections.AddStartStopKey(u"//", u"", {}, {vfsItalic}, 2, 0, NoColour, 0x808080, true);
  sections.AddStartStopKey(u"\"", u"\"", {}, {}, 3, 0, NoColour, 0x0000C0, true);
  sections.AddStartStopKey(u"'", u"'", {}, {}, 4, 0, NoColour, 0x0000C0, true);
  TKeywordList& keywords = *vpad->getKeywords();
  keywords.BeginUpdate();
  for (const std::string& w : vpbench::CLikeKeywords(Keywords))
    keywords.AddKeyWord(Utf8ToString(w), {woWholeWordsOnly}, {vfsBold}, 10, 0, NoColour,
                        0xC00000);
  keywords.EndUpdate();
  return vpad;
}

void LoadText(TVexapad& Vpad, const std::string& Text) {
  TParagraphsList& list = *Vpad.getIParList();
  list.CleanUp();
  TReadOnlyMemoryStream stream(Text.data(), Text.size());
  TvpsLineBreak lineBreak = psbCRLF;
  list.LoadFromStream(&stream, true, 0, false, lineBreak, nullptr, 0);
  for (TVexaNavigator* nav : *Vpad.getINavigators()) {
    nav->Invalidate();
    nav->fPos = 0;
  }
}

void HighlightAll(TVexapad& Vpad) {
  Vpad.DoDynParse(0, Vpad.getIParList()->getCount() - 1, false);
}

using Clock = std::chrono::steady_clock;

double MemcpySeconds(std::size_t Bytes) {
  std::vector<char> from(Bytes, 'x'), to(Bytes);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = Clock::now();
    std::memcpy(to.data(), from.data(), Bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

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
  const double baseline = MemcpySeconds(2 * text.size());
  auto vpad = MakeEditor(Keywords);
  LoadText(*vpad, text);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    vpad->ReApplyKeywords();
    state.ResumeTiming();
    const auto start = Clock::now();
    HighlightAll(*vpad);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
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
    LoadText(*Vpad, Corpus(0));
    HighlightAll(*Vpad);
  }
  TParagraphsList& List() const { return *Vpad->getIParList(); }
  // A position in the middle of the middle paragraph that is not empty.
  Integer Middle() const {
    for (Integer p = List().getCount() / 2;; ++p) {
      const ParInfo& par = *List().getParPointers(p);
      if (GetParLength(par) > 10) return par.StartOffset + GetParLength(par) / 2;
    }
  }
};

TEditedText& EditedText() {
  static TEditedText text;
  return text;
}

// A typed character and its removal, each re-coloured as the pipeline will do it. With
// Recolour false only the store's insertion runs: typing without highlighting.
void TypedCharacter(benchmark::State& state, bool Recolour) {
  TEditedText& t = EditedText();
  const Integer at = t.Middle();
  bool typed = false;
  for (auto _ : state) {
    if (Recolour) {
      vptest::ReplaceAndReparse(*t.Vpad, at, typed ? 1 : 0, typed ? u"" : u"x",
                                ScreenParagraphs);
    } else {
      TVexaNavigator a(t.Vpad.get()), b(t.Vpad.get());
      a.setPos(at);
      b.setPos(at + (typed ? 1 : 0));
      Integer lengthChange, linesChange;
      bool removed;
      InsertBuf(t.List(), typed ? nullptr : u"x", a, b, false, false, lengthChange, linesChange,
                removed);
    }
    typed = !typed;
  }
  if (typed) vptest::ReplaceAndReparse(*t.Vpad, at, 1, u"", ScreenParagraphs);
  state.counters["paragraphs"] = t.List().getCount();
}

// "/*" typed at the top turns the whole text into a comment; only the screen is coloured at
// once, the rest waits for the drivers. Its removal is not timed.
void CommentOpenerAtTop(benchmark::State& state) {
  TEditedText& t = EditedText();
  Integer parsedAhead = 0;
  for (auto _ : state) {
    vptest::ReplaceAndReparse(*t.Vpad, 0, 0, u"/*", ScreenParagraphs);
    state.PauseTiming();
    parsedAhead = std::max(parsedAhead, t.List().fLastStartStopParsed);
    vptest::ReplaceAndReparse(*t.Vpad, 0, 2, u"", ScreenParagraphs);
    state.ResumeTiming();
  }
  state.counters["parsed_ahead"] = parsedAhead;
  state.counters["paragraphs"] = t.List().getCount();
}

}  // namespace

BENCHMARK_CAPTURE(Memcpy, text10MB, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullHighlighting, sections_10MB, 10, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullHighlighting, keywords100_10MB, 10, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullHighlighting, keywords1000_10MB, 10, 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Memcpy, text50MB, 50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullHighlighting, sections_50MB, 50, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullHighlighting, keywords100_50MB, 50, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullHighlighting, keywords1000_50MB, 50, 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypedCharacter, insertion_only, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TypedCharacter, recoloured, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(CommentOpenerAtTop)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
