// A thread that keeps the main thread busy, as background formatting does: it queues Count
// calls one after another, each queued while the one before still runs on the main thread, so
// that the next is waiting whenever a call returns. Hand-shakes through events, never sleeps.
#pragma once

#include <functional>

#include "toolkit/rtl/Thread.h"

namespace tk::testing {

class TBusyThread : public TThread {
 public:
  // OnCall(i) runs on the main thread for call i.
  TBusyThread(int Count, std::function<void(int)> OnCall)
      : fCount(Count), fOnCall(std::move(OnCall)) {}
  // Calls run so far (main thread).
  int Ran() const { return fRan; }
  int Count() const { return fCount; }

 protected:
  void Execute() override {
    for (int i = 0; i < fCount; ++i) {
      if (i > 0) fGo.WaitFor();
      Queue([this, i] {
        ++fRan;
        fOnCall(i);
        if (i + 1 < fCount) {
          fGo.SetEvent();
          fQueued.WaitFor();
        }
      });
      if (i > 0) fQueued.SetEvent();
    }
  }

 private:
  int fCount;
  std::function<void(int)> fOnCall;
  int fRan = 0;
  TEvent fGo, fQueued;
};

}  // namespace tk::testing
