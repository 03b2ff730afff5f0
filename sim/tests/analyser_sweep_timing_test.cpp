// The simulated analyser's sweeps in time, on the manual clock.

#include "sim/analyser_sweep_timing.h"

#include <gtest/gtest.h>

#include "platform/usb/ft_driver.h"
#include "sim/analyser_sim.h"

namespace vorn {
namespace {

struct TimingFixture : ::testing::Test {
  // The clock is declared before the timing because members are built in order and the timing is
  // constructed from it. Each test gets a fresh pair, so time and counters start over.
  ManualClock clock;
  SweepTiming t{clock};
  void SetUp() override {
    t.points = 10;
    t.msPerPoint = 2.0;
  }
};

TEST_F(TimingFixture, FreeRunningSweepArrivesPointByPoint) {
  t.OnCommand("F", "", "");
  EXPECT_EQ(t.Available(), 0u);
  clock.Advance(1);
  EXPECT_EQ(t.Available(), 0u) << "a point comes whole";
  clock.Advance(1);
  EXPECT_EQ(t.Available(), 32u);
  clock.Advance(7);
  // Nine milliseconds have passed at 2 ms a point: four whole points are ready and the
  // half-finished fifth is not counted.
  EXPECT_EQ(t.Available(), 4u * 32u);
  clock.Advance(100);
  EXPECT_EQ(t.Available(), 10u * 32u);
  EXPECT_FALSE(t.SweepRunning());
  std::string all(320, '\0');
  ASSERT_EQ(t.Read(all.data(), all.size()), 320u);
  EXPECT_EQ(all, SweepTiming::FixedRecords(10, false));

  t.OnCommand("A", "", "");
  clock.Advance(2);
  EXPECT_EQ(t.Available(), 64u) << "a two-port point is both directions";
  EXPECT_EQ(t.sweepsBegun, 2);
}

TEST_F(TimingFixture, TriggeredSweepWaitsForItsTrigger) {
  // Were this trigger remembered, the sweep asked for below would start at once and the zero
  // counts after the long wait would fail.
  t.FireTrigger();  // nothing waiting: lost
  t.OnCommand("YT", std::string(1, '\x01'), "*");
  EXPECT_TRUE(t.Triggered());
  char ack = 0;
  ASSERT_EQ(t.Read(&ack, 1), 1u);
  EXPECT_EQ(ack, '*');
  t.OnCommand("F", "", "");
  clock.Advance(1000000);
  EXPECT_EQ(t.Available(), 0u);
  EXPECT_TRUE(t.WaitingForTrigger());
  EXPECT_EQ(t.sweepsBegun, 0);
  t.FireTrigger();
  EXPECT_EQ(t.sweepsBegun, 1);
  // Points are timed from the trigger, not from the command: 4 ms after it there are two, despite
  // the long wait before.
  clock.Advance(4);
  EXPECT_EQ(t.Available(), 64u);
}

TEST_F(TimingFixture, AbortEndsTheSweepAndAnswersXX) {
  t.OnCommand("F", "", "");
  clock.Advance(6);
  t.OnCommand("O", "", "XX");
  clock.Advance(100);
  // The sweep had sent three points in 6 ms; the later 100 ms add none, and the two-byte answer
  // queues behind the records.
  EXPECT_EQ(t.Available(), 3u * 32u + 2u);
  EXPECT_EQ(t.sweepsAborted, 1);
  std::string got(t.Available(), '\0');
  t.Read(got.data(), got.size());
  EXPECT_EQ(got.substr(got.size() - 2), "XX");

  // With the answer switched off the abort still ends the sweep, so neither records nor "XX"
  // appear.
  t.answersAbort = false;
  t.OnCommand("F", "", "");
  t.OnCommand("O", "", "XX");
  clock.Advance(100);
  EXPECT_EQ(t.Available(), 0u);
}

TEST_F(TimingFixture, PurgeDropsWhatIsReadyButTheSweepGoesOn) {
  t.OnCommand("F", "", "");
  clock.Advance(4);
  t.Purge();
  EXPECT_EQ(t.Available(), 0u);
  // The purge does not restart the point clock: the third point falls due at 6 ms and arrives
  // alone.
  clock.Advance(2);
  EXPECT_EQ(t.Available(), 32u);
}

TEST_F(TimingFixture, StalledSweepStopsAfterItsPoints) {
  t.StallNextSweep(3, 20);
  t.OnCommand("F", "", "");
  clock.Advance(1000);
  // Three whole points and 20 bytes of the fourth get through. The sweep then counts as running
  // however long the clock goes on.
  EXPECT_EQ(t.Available(), 3u * 32u + 20u);
  EXPECT_TRUE(t.SweepRunning());
  t.OnCommand("F", "", "");  // the stall was for one sweep only
  clock.Advance(1000);
  EXPECT_EQ(t.Available(), 3u * 32u + 20u + 320u);
}

TEST(TimedAnalyserDeviceTest, PassesCommandsAndTimesTheCoresSweep) {
  ManualClock clock;
  AnalyserSim sim;
  // The core answers "F" with a rendered sweep of its own.
  const std::string rendered(5 * 32, '\x5A');
  // The handler captures the rendered sweep by reference, so that string has to outlive every
  // command sent to the core.
  sim.AddCommand({"F", 0, {}, [&](AnalyserSim& s, std::string_view) { s.Reply(rendered); }});
  TimedAnalyserDevice dev(sim, clock);
  dev.Timing().points = 5;
  EXPECT_EQ(dev.Description(), sim.Description());

  // The argument byte is joined on as a separate character: written as one literal, "\x04F" would
  // be read as the single byte 0x4F.
  const std::string cmds = std::string("Q") + "YT" + '\x04' + "F";
  dev.HostWrite(reinterpret_cast<const uint8_t*>(cmds.data()), cmds.size());
  EXPECT_EQ(sim.CommandNames(), (std::vector<std::string>{"Q", "YT", "F"}));
  EXPECT_TRUE(dev.Timing().Triggered());
  EXPECT_EQ(dev.Available(), 2u) << "the alive reply and the acknowledgement";
  uint8_t buf[512];
  ASSERT_EQ(dev.HostRead(buf, sizeof buf), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 2), "R*");
  dev.Timing().FireTrigger();
  clock.Advance(3);
  EXPECT_EQ(dev.Available(), 3u * 32u);
  // This drops the three points already due; the last two of the five still come, which is why the
  // next read returns 64 bytes.
  dev.Purge(FT_PURGE_RX);
  EXPECT_EQ(dev.Available(), 0u);
  clock.Advance(10);
  ASSERT_EQ(dev.HostRead(buf, sizeof buf), 2u * 32u);
  EXPECT_EQ(buf[0], 0x5A);

  dev.Reset();
  EXPECT_FALSE(dev.Timing().SweepRunning());
  EXPECT_TRUE(dev.Timing().Triggered()) << "a USB reset keeps the trigger mode";
}

}  // namespace
}  // namespace vorn
