/*
 * Serves real time from the monotonic steady clock and moves the manual clock forward without a
 * lock.
 */
#include "toolkit/rtl/Clock.h"

#include <chrono>
#include <thread>

namespace tk {

UInt64 TSystemClock::NowMs() {
  using namespace std::chrono;
  return UInt64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TSystemClock::Sleep(Cardinal Milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

void TManualClock::setNow(UInt64 Ms) {
  UInt64 now = fNow.load();
  // A failed exchange reloads now, so a later time set meanwhile is kept.
  while (Ms > now && !fNow.compare_exchange_weak(now, Ms)) {
  }
}

}  // namespace tk
