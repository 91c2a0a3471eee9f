// Opening a 100 MB C++ file (the machine's C++ headers repeated) in an editor on the whole Qt
// backend (real windows, offscreen platform), as the editor application does it: C++
// highlighting, the text loaded in background mode, and word wrap on, which makes the
// background formatting longest. Measured: the load, the time from the load's return to the
// first paint of the window, and the keys typed while the formatting still runs: a character
// and a Backspace, each through its messages alone (what the application's trace times) and
// with the paint it calls for. Baselines in the same run: a memcpy of the file's bytes for the
// load and the first paint, and the same keys in the same editor on a small text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/VPSupport.h"
#include "editor/Vexapad.h"
#include "highlighters/CPPHilit.h"
#include "support/Baseline.h"
#include "support/HeaderCorpus.h"
#include "support/Timing.h"
#include "toolkit/Toolkit.h"
#include "toolkit/qt/QtBackend.h"

using namespace vp;

namespace {

using vpbench::Clock;
using vpbench::Micros;
using vpbench::Millis;
constexpr std::size_t FileMegabytes = 100;
constexpr int KeyPairs = 300;


// The editor counts its paints and notes when the first one after Armed ended.
class TPaintWatch : public TVexapad {
 public:
  using TVexapad::TVexapad;
  void Dispatch(TMessage& Message) override {
    const bool paint = Message.Msg == WM_PAINT;
    TVexapad::Dispatch(Message);
    if (!paint) return;
    ++Paints;
    if (Armed) {
      Armed = false;
      FirstPaint = Clock::now();
    }
  }
  int Paints = 0;
  bool Armed = false;
  Clock::time_point FirstPaint;
};

// A window of the application's size holding the editor, shown and painted once empty.
struct TWindowWithEditor {
  TForm Form;
  TPaintWatch* Memo;
  TCPPHighlighter Cpp;

  TWindowWithEditor() : Memo(new TPaintWatch(&Form)) {
    Form.SetBounds(0, 0, 1000, 720);
    Memo->setParent(&Form);
    Memo->SetBounds(0, 0, 1000, 700);
    Memo->setHighlighter(&Cpp);
    Memo->setWordWrap(true);
    Form.Show();
    Form.HandleNeeded();
    Memo->SetFocus();
    WaitForPaint();
  }
  ~TWindowWithEditor() { Memo->Finalize(); }

  // Runs the application's loop until the editor has painted again (Memo->FirstPaint);
  // false after 10 s.
  bool WaitForPaint() {
    const int before = Memo->Paints;
    Memo->Armed = true;
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Memo->Paints == before && Clock::now() < end) Application->ProcessMessages();
    return Memo->Paints != before;
  }
  bool Formatting() const { return Memo->getFormatCompleted() < Memo->getParagraphCount() - 1; }
};

// Microseconds per key: its messages alone, and its messages with the paint they call for.
struct TKeyTimes {
  std::vector<double> Char, CharPaint, Back, BackPaint;
  int Typed = 0, DuringFormatting = 0;
};

// Pairs of keys, an 'x' and a Backspace taking it away again, typed at the caret. After each
// pair one slice of the background formatting runs, as the loop runs one between two keys
// that come fast; with DuringFormattingOnly, only keys typed while formatting still runs are
// counted (the others are typed, not counted).
TKeyTimes TypeKeys(TWindowWithEditor& W, int Pairs, bool DuringFormattingOnly) {
  TKeyTimes t;
  const HWND window = W.Memo->getHandle();
  auto key = [&](Word Vk, const UnicodeString& Text, bool Count, std::vector<double>& Messages,
                 std::vector<double>& WithPaint) {
    const auto start = Clock::now();
    KeyInput(Vk, true, Text, {});
    KeyInput(Vk, false, UnicodeString(), {});
    const auto handled = Clock::now();
    if (TWindow* w = FindWindowObject(window)) w->Update();
    const auto painted = Clock::now();
    if (!Count) return;
    Messages.push_back(Micros(handled - start));
    WithPaint.push_back(Micros(painted - start));
  };
  for (int i = 0; i < Pairs; ++i) {
    const bool formatting = W.Formatting();
    const bool count = formatting || !DuringFormattingOnly;
    key(Word('X'), u"x", count, t.Char, t.CharPaint);
    key(Word(VK_BACK), UnicodeString(1, Char(8)), count, t.Back, t.BackPaint);
    t.Typed += 2;
    t.DuringFormatting += formatting ? 2 : 0;
    // One slice, when the formatting thread asks for one. Waited for only while it runs: a
    // text formatted whole would sleep 50 ms between keys, and a key after such a sleep finds
    // cold caches and a slowed core, which the large text's keys never do.
    CheckSynchronize(W.Formatting() ? 50 : 0);
  }
  return t;
}

void ReportPercentiles(benchmark::State& State, const std::string& Name, std::vector<double> V) {
  if (V.empty()) return;
  std::sort(V.begin(), V.end());
  State.counters[Name + "_p50_us"] = V[V.size() / 2];
  State.counters[Name + "_p99_us"] = V[std::min(V.size() - 1, V.size() * 99 / 100)];
  State.counters[Name + "_max_us"] = V.back();
}

// Through the UTF-8 loader, as the application loads a file of ASCII text.
void LoadBytes(TVexapad& Memo, const std::string& Bytes) {
  TReadOnlyMemoryStream stream(Bytes.data(), Int64(Bytes.size()));
  Memo.LoadFromUtf8Stream(&stream);
}

// The first paint after loading the file; then keys typed at the top of the text while its
// formatting runs, next to the same keys on a small text in a second editor.
void BM_OpenAndType(benchmark::State& State) {
  qt::InstallQtBackend();
  const std::string& bytes = vpbench::HeaderCorpus(FileMegabytes);
  const std::string small = bytes.substr(0, 20'000);
  double load = 0, firstPaint = 0;
  bool painted = false;
  TKeyTimes large, baseline;
  for (auto _ : State) {
    auto w = std::make_unique<TWindowWithEditor>();
    const auto start = Clock::now();
    LoadBytes(*w->Memo, bytes);
    const auto loaded = Clock::now();
    painted = w->WaitForPaint();
    firstPaint = Millis(w->Memo->FirstPaint - loaded);
    load = Millis(loaded - start);
    large = TypeKeys(*w, KeyPairs, true);
    w.reset();

    auto b = std::make_unique<TWindowWithEditor>();
    LoadBytes(*b->Memo, small);
    b->WaitForPaint();
    b->Memo->FormatNow(0, b->Memo->getParagraphCount() - 1, false, true);
    baseline = TypeKeys(*b, KeyPairs, false);
  }
  if (!painted) State.SkipWithError("the window did not paint after the load");
  State.counters["load_ms"] = load;
  State.counters["first_paint_ms"] = firstPaint;
  State.counters["memcpy_ms"] = vpbench::MemcpySeconds(bytes.size()) * 1000;
  ReportPercentiles(State, "char", large.Char);
  ReportPercentiles(State, "char_paint", large.CharPaint);
  ReportPercentiles(State, "back", large.Back);
  ReportPercentiles(State, "back_paint", large.BackPaint);
  ReportPercentiles(State, "small_char", baseline.Char);
  ReportPercentiles(State, "small_char_paint", baseline.CharPaint);
  ReportPercentiles(State, "small_back", baseline.Back);
  ReportPercentiles(State, "small_back_paint", baseline.BackPaint);
  // How many of the keys typed into the large text were typed while formatting ran: the
  // figures above are about those.
  State.counters["keys_while_formatting"] = large.DuringFormatting;
  qt::UninstallQtBackend();
}
BENCHMARK(BM_OpenAndType)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
