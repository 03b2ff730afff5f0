/*
 * Drives ThrottledEventPump with a hand-set clock and counts the yields that reach the inner pump.
 */
#include "platform/throttled_event_pump.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ThrottledEventPump, PassesOnAtMostOncePerInterval) {
  ScriptedEventPump inner;
  int64_t now = 1000;
  ThrottledEventPump pump(inner, 4000, [&now] { return now; });
  pump.ProcessEvents();  // the first yield always runs the loop
  EXPECT_EQ(inner.count, 1);
  // The wait restarts at the last passed yield: 15100 passes, 19099 is held back, 19100 passes
  // again.
  struct Step {
    int64_t advanceUs;
    long count;
  } steps[] = {{0, 1}, {3999, 1}, {1, 2}, {100, 2}, {10000, 3}, {3999, 3}, {1, 4}};
  for (const Step& s : steps) {
    now += s.advanceUs;
    pump.ProcessEvents();
    EXPECT_EQ(inner.count, s.count) << now;
  }
  pump.Flush();
  pump.ProcessEvents();
  EXPECT_EQ(inner.count, 5);
}

}  // namespace
}  // namespace vorn
