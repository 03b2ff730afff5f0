#include <gtest/gtest.h>

#include <time.h>

#include <chrono>

#include "platform/clock.h"

namespace vorn {
namespace {

TEST(ClockTest, ElapsedIsWrapSafe) {
  EXPECT_EQ(ElapsedMs(0xFFFFFFF0u, 0x00000010u), 0x20u);
  EXPECT_EQ(ElapsedMs(100u, 100u), 0u);
}

TEST(ClockTest, ManualClockMovesOnlyWhenTold) {
  ManualClock c(0xFFFFFFFEu);
  EXPECT_EQ(c.NowMs(), 0xFFFFFFFEu);
  c.Spin();
  c.SleepMs(3);
  EXPECT_EQ(c.NowMs(), 2u);
  EXPECT_EQ(c.TotalSleptMs(), 3u);
  c.Idle();
  c.Idle();
  EXPECT_EQ(c.NowMs(), 2u) << "a rest between looks moves no time";
  EXPECT_EQ(c.Idles(), 2u);
  c.SpinFor(40);
  EXPECT_EQ(c.NowMs(), 3u) << "a turn of a longer wait is one Spin";
  EXPECT_EQ(c.TotalSleptMs(), 3u);
}

double ThreadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) * 1e-3;
}

// A wait loop on the real clock gives the processor up at each turn: its thread's
// processor time stays well below the time that passes (an empty turn spends the two
// alike). Each turn is a fraction of a millisecond, or the millisecond left.
TEST(ClockTest, SystemClockWaitTurnsGiveTheProcessorUp) {
  struct Case {
    const char* name;
    void (*turn)(SystemClock&);
  };
  const Case cases[] = {{"Spin", [](SystemClock& c) { c.Spin(); }},
                        {"Idle", [](SystemClock& c) { c.Idle(); }},
                        {"SpinFor", [](SystemClock& c) { c.SpinFor(1); }}};
  for (const Case& k : cases) {
    SystemClock clock;
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = ThreadCpuUs();
    for (int i = 0; i < 20; ++i) k.turn(clock);
    const double cpuUs = ThreadCpuUs() - c0;
    const double wallUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - w0).count();
    EXPECT_GE(wallUs, 20.0 * SystemClock::kIdleSleepUs) << k.name;
    EXPECT_LT(cpuUs, wallUs / 2) << k.name;
    EXPECT_LT(SystemClock::kIdleSleepUs, 1000u) << "a turn stays inside the link's millisecond";
  }
}

}  // namespace
}  // namespace vorn
