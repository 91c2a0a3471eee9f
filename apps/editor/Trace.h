// The event log --trace writes for the end-to-end tests: one line per event, flushed at once,
// and the probe that times the control's key messages and notes its paints.
#pragma once

#include <QString>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/EngineEvents.h"

namespace vp {
class TVexapad;
}

namespace vexedit {

class TraceLog {
 public:
  TraceLog() = default;
  ~TraceLog();
  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;

  // Appends to Path; false (with the reason) when it cannot be opened.
  bool open(const QString& Path, QString& Error);
  bool active() const { return fFile != nullptr; }
  // Nothing while no log is open.
  void write(const QString& Line);

 private:
  std::FILE* fFile = nullptr;
};

// Monotonic time for every figure of the log.
using TraceClock = std::chrono::steady_clock;

// Listens to the control's messages: the time each WM_KEYDOWN and WM_CHAR took, and each
// WM_PAINT once handled.
class MessageProbe : public vp::IvpsNotify {
 public:
  explicit MessageProbe(vp::TVexapad& Memo);
  ~MessageProbe();
  MessageProbe(const MessageProbe&) = delete;
  MessageProbe& operator=(const MessageProbe&) = delete;

  void Notify(vp::TComponent* Sender, vp::TvpEvents Events) override;

  std::function<void(long long Microseconds)> onKey;
  std::function<void()> onPaint;

 private:
  vp::TVexapad& fMemo;
  // Start times of the key messages being handled (one may nest in another).
  std::vector<TraceClock::time_point> fStarts;
};

}  // namespace vexedit
