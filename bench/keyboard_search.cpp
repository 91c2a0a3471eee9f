// Holding an arrow key down through one million wrapped paragraphs (1000 caret moves down,
// then 1000 right, each a full key press: move, caret, scrolling into view, paint), next to
// the navigator's own moves to the same places and to scrolling the view by a line and
// painting it, in the same run; and a case-insensitive FindTxt
// over 100 MB of UTF-16 text that holds no match, next to a plain std::search over the same
// characters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "editor/Vexapad.h"
#include "support/Corpus.h"
#include "support/Timing.h"
#include "toolkit/gui/KeyCodes.h"
#include "toolkit/gui/Messages.h"
#include "toolkit/gui/Window.h"

using namespace vp;

namespace {

using vpbench::Clock;
using vpbench::Seconds;
constexpr int Moves = 1000;


std::unique_ptr<TVexapad> MakeEditor(bool Wrap) {
  auto vpad = std::make_unique<TVexapad>(nullptr);
  vpad->setUpdateMode(umOnNeed);
  vpad->setScrollTime(0);
  vpad->setWordWrap(Wrap);
  vpad->SetBounds(0, 0, 800, 600);
  vpad->HandleNeeded();
  vpad->Perform(WM_SETFOCUS, 0, 0);
  return vpad;
}

void Load(TVexapad& Memo, const std::string& Bytes, bool Wide) {
  TReadOnlyMemoryStream stream(Bytes.data(), Int64(Bytes.size()));
  Memo.LoadFromStream(&stream, !Wide);
}

void Press(TVexapad& Memo, Word Key) {
  Memo.Perform(WM_KEYDOWN, Key, 1);
  Memo.Perform(WM_KEYUP, Key, LPARAM(1) | KF_UP_BIT);
}

void BM_HoldArrowKey(benchmark::State& State) {
  // Lines of 200 characters: two or three display lines each at 800 pixels.
  static const std::string bytes = vpbench::LinesCorpus(1'000'000, 200, false);
  auto memo = MakeEditor(true);
  Load(*memo, bytes, false);
  const Integer startPar = memo->getParagraphCount() / 2;
  memo->FormatUpToPar(startPar + Moves);
  TVexaNavigator nav(memo.get());
  double down = 0, right = 0, navigator = 0, scroll = 0;
  for (auto _ : State) {
    memo->setSelPar(startPar);
    auto t0 = Clock::now();
    for (int i = 0; i < Moves; ++i) Press(*memo, VK_DOWN);
    down += Seconds(Clock::now() - t0);
    t0 = Clock::now();
    for (int i = 0; i < Moves; ++i) Press(*memo, VK_RIGHT);
    right += Seconds(Clock::now() - t0);
    benchmark::DoNotOptimize(memo->getSelStart());
    // The navigator alone to the same places: line by line at a pixel column, then
    // position by position.
    nav.setPos(memo->getPargrphOffset(startPar));
    t0 = Clock::now();
    const Integer x = nav.getDisplayX();
    for (int i = 0; i < Moves; ++i) {
      nav.setVisibleLineNumber(nav.getVisibleLineNumber() + 1);
      nav.setDisplayX(x);
    }
    for (int i = 0; i < Moves; ++i) nav.setPos(nav.getPos() + 1);
    navigator += Seconds(Clock::now() - t0);
    benchmark::DoNotOptimize(nav.getPos());
    // What a key that scrolls by a line paints: the view moved by a line and painted.
    memo->setSelPar(startPar);
    memo->Update();
    t0 = Clock::now();
    for (int i = 0; i < Moves; ++i) {
      memo->SetTopLeft(memo->getTopOrigin() + memo->getLineHeightRT(), 0, 0);
      memo->Update();
    }
    scroll += Seconds(Clock::now() - t0);
  }
  const double n = double(State.iterations()) * Moves;
  State.counters["down_us"] = down / n * 1e6;
  State.counters["right_us"] = right / n * 1e6;
  State.counters["navigator_us"] = navigator / (2 * n) * 1e6;
  State.counters["scroll_paint_us"] = scroll / n * 1e6;
  State.counters["ratio"] = (down + right) / std::max(navigator, 1e-12);
}
BENCHMARK(BM_HoldArrowKey)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FindCaseInsensitive100MB(benchmark::State& State) {
  // 100 MB of UTF-16: 50 million characters in lines of 78 and their breaks.
  static const std::string bytes = vpbench::LinesCorpus(625'000, 78, true);
  auto memo = MakeEditor(false);
  Load(*memo, bytes, true);
  const std::u16string text(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
  const std::u16string needle = u"needle7";
  const bool matchCase = State.range(0) != 0;
  double find = 0, search = 0;
  for (auto _ : State) {
    memo->SelectRange(0, 0);
    auto t0 = Clock::now();
    const bool found = memo->FindTxt(needle, true, matchCase, false, true);
    find += Seconds(Clock::now() - t0);
    benchmark::DoNotOptimize(found);
    t0 = Clock::now();
    auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end());
    search += Seconds(Clock::now() - t0);
    benchmark::DoNotOptimize(it);
  }
  const double n = double(State.iterations());
  State.counters["find_ms"] = find / n * 1e3;
  State.counters["std_search_ms"] = search / n * 1e3;
  State.counters["ratio"] = find / std::max(search, 1e-12);
  State.counters["find_MBps"] = double(bytes.size()) / (find / n) / 1e6;
}
BENCHMARK(BM_FindCaseInsensitive100MB)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
