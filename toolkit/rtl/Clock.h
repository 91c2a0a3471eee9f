// The millisecond tick clock. Timing in the library (background slices, progress intervals,
// double clicks, caret blinking) reads it through GetTickCount, so tests can put a manual clock
// in its place and advance time by hand.
#pragma once

#include <atomic>

#include "toolkit/rtl/Types.h"

namespace tk {

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds from an arbitrary origin; never goes back.
  virtual UInt64 NowMs() = 0;
  virtual void Sleep(Cardinal Milliseconds) = 0;
};

// The monotonic system clock.
class TSystemClock : public IClock {
 public:
  UInt64 NowMs() override;
  void Sleep(Cardinal Milliseconds) override;
};

// Time that moves only when told to; Sleep advances it. Safe to read from any thread.
class TManualClock : public IClock {
 public:
  explicit TManualClock(UInt64 StartMs = 0) : fNow(StartMs) {}
  UInt64 NowMs() override { return fNow.load(); }
  void Sleep(Cardinal Milliseconds) override { Advance(Milliseconds); }
  void Advance(UInt64 Milliseconds) { fNow.fetch_add(Milliseconds); }
  // Moves to a later time; an earlier one is ignored, since the clock never goes back.
  void setNow(UInt64 Ms);

 private:
  std::atomic<UInt64> fNow;
};

// The installed backend's clock (toolkit/gui/Backend.h; the system clock by default).
IClock& GetClock();

// Milliseconds as a 32-bit count that wraps about every 49.7 days: compare ticks by difference
// (Cardinal(now - then)), never by order.
inline Cardinal GetTickCount() { return Cardinal(GetClock().NowMs()); }
inline UInt64 GetTickCount64() { return GetClock().NowMs(); }
inline void Sleep(Cardinal Milliseconds) { GetClock().Sleep(Milliseconds); }

// Installs the current backend with another clock for a scope (a test; main thread only, as
// every install) and then puts the previous clock back. nullptr means the system clock.
class TClockOverride {
 public:
  explicit TClockOverride(IClock* Clock);
  ~TClockOverride();
  TClockOverride(const TClockOverride&) = delete;
  TClockOverride& operator=(const TClockOverride&) = delete;

 private:
  IClock* fPrevious;
};

}  // namespace tk
