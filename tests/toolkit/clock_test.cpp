/*
 * Checks the clock that GetTickCount and Sleep go through. A scope object puts a test's own clock
 * in place, the time functions then read and advance that one, and the end of the scope brings the
 * former clock back, so scopes have to nest.
 */
#include <gtest/gtest.h>

#include "toolkit/Toolkit.h"

using namespace tk;

namespace {

TEST(ClockTest, ManualClockMovesOnlyWhenToldAndSleepAdvancesIt) {
  TManualClock clock(1000);
  TClockOverride use(&clock);
  EXPECT_EQ(GetTickCount(), 1000u);
  EXPECT_EQ(GetTickCount(), 1000u);
  clock.Advance(25);
  EXPECT_EQ(GetTickCount(), 1025u);
  Sleep(300);
  EXPECT_EQ(GetTickCount(), 1325u);
  clock.setNow(5000);
  EXPECT_EQ(GetTickCount(), 5000u);
  clock.setNow(10);  // never back
  EXPECT_EQ(GetTickCount(), 5000u);
}

TEST(ClockTest, TickCountWrapsAt32BitsAndDifferencesStayRight) {
  TManualClock clock(0xFFFFFFF0u);
  TClockOverride use(&clock);
  Cardinal before = GetTickCount();
  clock.Advance(0x20);
  // 0xFFFFFFF0 plus 0x20 is 0x100000010, whose low 32 bits are 0x10. The unsigned difference 0x10
  // - 0xFFFFFFF0 wraps back to 0x20, so elapsed times survive the wrap.
  EXPECT_EQ(GetTickCount(), 0x10u);
  EXPECT_EQ(Cardinal(GetTickCount() - before), 0x20u);
  EXPECT_EQ(GetTickCount64(), 0x100000010u);
}

TEST(ClockTest, OverrideRestoresThePreviousClock) {
  IClock* system = &GetClock();
  TManualClock outer(1), inner(2);
  {
    TClockOverride a(&outer);
    {
      TClockOverride b(&inner);
      EXPECT_EQ(GetTickCount(), 2u);
    }
    EXPECT_EQ(GetTickCount(), 1u);
  }
  EXPECT_EQ(&GetClock(), system);
  {
    TClockOverride a(&outer);
    TClockOverride none(nullptr);  // nullptr means the system clock
    EXPECT_EQ(&GetClock(), system);
  }
  EXPECT_EQ(&GetClock(), system);
}

TEST(ClockTest, SystemClockNeverGoesBack) {
  TSystemClock clock;
  UInt64 last = clock.NowMs();
  for (int i = 0; i < 1000; ++i) {
    UInt64 now = clock.NowMs();
    EXPECT_GE(now, last);
    last = now;
  }
}

}  // namespace
