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

// Replaces the clock (nullptr: back to the system clock); returns the previous one. The clock
// is not owned and must outlive its use.
IClock* SetClock(IClock* Clock);
IClock& GetClock();

// Milliseconds as a 32-bit count that wraps about every 49.7 days: compare ticks by difference
// (Cardinal(now - then)), never by order.
inline Cardinal GetTickCount() { return Cardinal(GetClock().NowMs()); }
inline UInt64 GetTickCount64() { return GetClock().NowMs(); }
inline void Sleep(Cardinal Milliseconds) { GetClock().Sleep(Milliseconds); }

// Puts a clock in place for a scope (a test) and restores the previous one.
class TClockOverride {
 public:
  explicit TClockOverride(IClock* Clock) : fPrevious(SetClock(Clock)) {}
  ~TClockOverride() { SetClock(fPrevious); }
  TClockOverride(const TClockOverride&) = delete;
  TClockOverride& operator=(const TClockOverride&) = delete;

 private:
  IClock* fPrevious;
};

}  // namespace tk
