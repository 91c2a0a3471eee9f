// Opening a 100 MB C++ file in an editor on the whole Qt backend (real windows, offscreen
// platform), as the editor application does: C++ highlighting, word wrap, the text loaded in
// background mode. Measured: the load itself, the time from the load's return to the first
// paint of the window, and the time each typed key takes (its messages, and its messages with
// the paint they cause) while the background formatting of the text still runs. Baselines in
// the same run: a memcpy of the file's bytes for the load and the first paint, and the same
// keys in the same editor on a small text.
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
#include "toolkit/Toolkit.h"
#include "toolkit/qt/QtBackend.h"

using namespace vp;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t FileMegabytes = 100;
constexpr int KeySamples = 400;

double Millis(Clock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }
double Micros(Clock::duration D) { return std::chrono::duration<double, std::micro>(D).count(); }

// The editor notes when it paints.
class TPaintWatch : public TVexapad {
 public:
  using TVexapad::TVexapad;
  void Dispatch(TMessage& Message) override {
    const bool paint = Message.Msg == WM_PAINT;
    TVexapad::Dispatch(Message);
    if (paint) {
      ++Paints;
      LastPaint = Clock::now();
    }
  }
  int Paints = 0;
  Clock::time_point LastPaint;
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

  // Runs the application's loop until the editor has painted again; false after 10 s.
  bool WaitForPaint() {
    const int before = Memo->Paints;
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Memo->Paints == before && Clock::now() < end) Application->ProcessMessages();
    return Memo->Paints != before;
  }
  bool Formatting() const { return Memo->getFormatCompleted() < Memo->getParagraphCount() - 1; }
};

struct TKeyTimes {
  std::vector<double> Messages, WithPaint;
  int DuringFormatting = 0;
};

// Keys typed one after another, each followed by one turn of the application's loop (which
// runs a slice of formatting while any waits): an 'x', then a Backspace taking it away again.
// Each is timed through its messages, and through the paint of what it changed.
TKeyTimes TypeKeys(TWindowWithEditor& W, int Count) {
  TKeyTimes t;
  const HWND window = W.Memo->getHandle();
  for (int i = 0; i < Count; ++i) {
    const bool back = i % 2 == 1;
    const Word vk = back ? Word(VK_BACK) : Word('X');
    const UnicodeString text = back ? UnicodeString(1, Char(8)) : UnicodeString(u"x");
    const bool formatting = W.Formatting();
    const auto start = Clock::now();
    KeyInput(vk, true, text, {});
    KeyInput(vk, false, UnicodeString(), {});
    const auto handled = Clock::now();
    if (TWindow* w = FindWindowObject(window)) w->Update();
    const auto painted = Clock::now();
    t.Messages.push_back(Micros(handled - start));
    t.WithPaint.push_back(Micros(painted - start));
    t.DuringFormatting += formatting;
    Application->ProcessMessages();
  }
  return t;
}

void ReportPercentiles(benchmark::State& State, const std::string& Name, std::vector<double> V) {
  std::sort(V.begin(), V.end());
  State.counters[Name + "_p50_us"] = V[V.size() / 2];
  State.counters[Name + "_p99_us"] = V[std::min(V.size() - 1, V.size() * 99 / 100)];
  State.counters[Name + "_max_us"] = V.back();
}

void LoadBytes(TVexapad& Memo, const std::string& Bytes) {
  TReadOnlyMemoryStream stream(Bytes.data(), Int64(Bytes.size()));
  Memo.LoadFromStream(&stream, true);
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
    firstPaint = Millis(w->Memo->LastPaint - loaded);
    load = Millis(loaded - start);
    large = TypeKeys(*w, KeySamples);
    w.reset();

    auto b = std::make_unique<TWindowWithEditor>();
    LoadBytes(*b->Memo, small);
    b->WaitForPaint();
    b->Memo->FormatNow(0, b->Memo->getParagraphCount() - 1, false, true);
    baseline = TypeKeys(*b, KeySamples);
  }
  if (!painted) State.SkipWithError("the window did not paint after the load");
  State.counters["load_ms"] = load;
  State.counters["first_paint_ms"] = firstPaint;
  State.counters["memcpy_ms"] = vpbench::MemcpySeconds(bytes.size()) * 1000;
  ReportPercentiles(State, "key", large.Messages);
  ReportPercentiles(State, "key_paint", large.WithPaint);
  ReportPercentiles(State, "small_key", baseline.Messages);
  ReportPercentiles(State, "small_key_paint", baseline.WithPaint);
  // The share of the keys typed while formatting ran: the figures above are about them.
  State.counters["keys_while_formatting"] = double(large.DuringFormatting) / KeySamples;
  qt::UninstallQtBackend();
}
BENCHMARK(BM_OpenAndType)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
