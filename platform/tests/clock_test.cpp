#include <gtest/gtest.h>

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
}

}  // namespace
}  // namespace vorn
