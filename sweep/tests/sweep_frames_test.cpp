// The sweep's redraws paced to the screen's frames: the pacing on its own, and whole
// measurements against the simulated analyser sweeping at the link's rate.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instrument/sweep_timing.h"
#include "sweep/graph_port.h"
#include "sweep/sweep_frames.h"
#include "sweep/tests/full_stack_measurement.h"

namespace vorn {
namespace {

TEST(SweepFrames, ARedrawSoonerThanAFrameWaitsForItsFrame) {
  enum Op { Redraw, Poll, Flush, GraphRedrawn };
  struct Step {
    uint32_t at;  // ms
    Op op;
    long drawn;   // redraws drawn after the step
    bool held;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"the first is drawn at once, one sooner than 17 ms waits for its frame",
       {{1000, Redraw, 1, false}, {1005, Redraw, 1, true}, {1016, Poll, 1, true}, {1017, Poll, 2, false},
        {1030, Poll, 2, false}}},
      {"redraws asked for within one frame are drawn once",
       {{0, Redraw, 1, false}, {3, Redraw, 1, true}, {9, Redraw, 1, true}, {17, Poll, 2, false}}},
      {"a redraw a frame or more after the last is drawn at once",
       {{0, Redraw, 1, false}, {17, Redraw, 2, false}, {40, Redraw, 3, false}}},
      {"a flush draws a held redraw at once, and nothing when none waits",
       {{0, Redraw, 1, false}, {2, Redraw, 1, true}, {3, Flush, 2, false}, {4, Flush, 2, false}}},
      {"a redraw of the whole graph shows what was held and counts as the frame",
       {{0, Redraw, 1, false}, {5, Redraw, 1, true}, {6, GraphRedrawn, 1, false}, {20, Poll, 1, false},
        {22, Redraw, 1, true}, {23, Poll, 2, false}}},
      {"the clock's wrap-around does not hold a redraw back",
       {{0xFFFFFFF8u, Redraw, 1, false}, {2, Redraw, 1, true}, {8, Poll, 1, true}, {9, Poll, 2, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClock clock;
    RecordingGraphPort graph;
    SweepFrames frames(graph, clock);
    for (const Step& s : c.steps) {
      clock.Set(s.at);
      switch (s.op) {
        case Redraw: frames.Redraw(); break;
        case Poll: frames.Poll(); break;
        case Flush: frames.Flush(); break;
        case GraphRedrawn: frames.GraphRedrawn(); break;
      }
      EXPECT_EQ(frames.Drawn(), s.drawn) << "at " << s.at;
      EXPECT_EQ(frames.Held(), s.held) << "at " << s.at;
    }
    // Each redraw clears the picture, draws the traces and markers, and shows them.
    std::string calls;
    for (long k = 0; k < frames.Drawn(); ++k) calls += "cdr";
    EXPECT_EQ(graph.calls, calls);
  }
}

struct PacedRig : testing::FullStackRig {
  PacedRig() : FullStackRig(true) {}

  // Clock readings at which a sweep redraw was found drawn (a yield after it).
  std::vector<uint32_t> drawnAt;
  long seenDrawn = 0;
  void NoteDraws() {
    if (frames.Drawn() != seenDrawn) drawnAt.push_back(ts.clock.NowMs());
    seenDrawn = frames.Drawn();
  }
};

struct PacedMeasurement : ::testing::Test, PacedRig {};

// A 201-point sweep at the link's rate takes 12.9 ms: about 78 sweeps a second, more
// than a screen shows. Every sweep is measured; the picture is drawn at every frame, a
// frame (17 ms) apart, never sooner, and the last sweep is on it after STOP.
TEST_F(PacedMeasurement, SweepsAtTheLinksRateAreDrawnAtEveryFrame) {
  points = 201;
  ASSERT_TRUE(Connect());
  device.Timing().msPerPoint = PlanPointMs(state, 2);
  ASSERT_DOUBLE_EQ(device.Timing().msPerPoint, 0.064);
  // The loop takes a point at each yield and a millisecond passes every 32 of them:
  // faster than the points come.
  // A second from the first sweep on (after the set-up's wait).
  bool started = false;
  uint32_t startedAt = 0;
  ts.pump.onYield = [&](long count) {
    if (count > 2'000'000) throw std::runtime_error("the loop does not end");
    if (count % 32 == 0) ts.clock.Advance(1);
    NoteDraws();
    if (!started && device.Timing().sweepsBegun > 0) started = true, startedAt = ts.clock.NowMs();
    if (started && ElapsedMs(startedAt, ts.clock.NowMs()) >= 1000 && state.run.Measuring)
      controller.StopMeasurement_Click();
  };
  controller.StartMeasurement_Click();

  const int sweeps = device.Timing().sweepsBegun;
  EXPECT_GE(sweeps, 70) << "sweeps at the link's rate";
  EXPECT_LE(sweeps, 79);
  ASSERT_GE(drawnAt.size(), 2u);
  // About 1000 / 17 frames, every one drawn.
  EXPECT_GE(static_cast<long>(drawnAt.size()), 55);
  EXPECT_LT(static_cast<long>(drawnAt.size()), sweeps);
  for (size_t k = 1; k < drawnAt.size(); ++k) {
    EXPECT_GE(drawnAt[k] - drawnAt[k - 1], kSweepFrameMs) << k;
    EXPECT_LE(drawnAt[k] - drawnAt[k - 1], kSweepFrameMs + 1) << k;
  }
  EXPECT_EQ(graphPort.redraws, (std::vector<bool>{true})) << "the whole graph after STOP";
  EXPECT_FALSE(frames.Held());
  EXPECT_TRUE(state.run.MeasIdle);
}

// A sweep whose redraw waits for its frame is drawn while the loop waits for the next
// trigger, and when the loop ends without STOP.
TEST(PacedMeasurements, AHeldRedrawIsDrawnDuringATriggerWaitAndWhenTheLoopEnds) {
  struct Case {
    const char* name;
    bool trigger;  // Manual trigger: one sweep, then the loop waits
  };
  for (const Case c : {Case{"trigger wait", true}, Case{"the plan emptied", false}}) {
    SCOPED_TRACE(c.name);
    PacedRig rig;
    ASSERT_TRUE(rig.Connect());
    if (c.trigger) {
      rig.state.plan.TrigMode = rig.state.plan.TrigModeApplied = 4;
      rig.device.Timing().SetTriggered(true);
    }
    bool fired = false, held = false;
    long drawnWhenHeld = -1;
    uint32_t heldAt = 0;
    rig.ts.pump.onYield = [&](long count) {
      if (count > 200'000) throw std::runtime_error("the loop does not end");
      rig.ts.clock.Advance(1);
      if (c.trigger && !fired && rig.device.Timing().WaitingForTrigger()) {
        rig.device.Timing().FireTrigger();
        fired = true;
      }
      // The redraw tick just before the last point: the last point's redraw comes
      // sooner than a frame after it.
      if (rig.state.run.PointCountAll == rig.points - 2 && drawnWhenHeld < 0) rig.state.run.RedrawTick = true;
      if (!held && rig.frames.Held()) {
        held = true;
        heldAt = rig.ts.clock.NowMs();
        drawnWhenHeld = rig.frames.Drawn();
        if (!c.trigger) rig.state.plan.NumPoints = 0;  // the loop ends with "Set Sweep First"
      }
      if (c.trigger && held && ElapsedMs(heldAt, rig.ts.clock.NowMs()) > 100 && rig.state.run.Measuring) {
        EXPECT_FALSE(rig.frames.Held()) << "still held while the loop waits for its trigger";
        EXPECT_EQ(rig.frames.Drawn(), drawnWhenHeld + 1);
        rig.controller.StopMeasurement_Click();
      }
    };
    rig.controller.StartMeasurement_Click();
    ASSERT_TRUE(held);
    EXPECT_FALSE(rig.frames.Held());
    EXPECT_EQ(rig.frames.Drawn(), drawnWhenHeld + 1);
    EXPECT_TRUE(rig.state.run.MeasIdle);
  }
}

}  // namespace
}  // namespace vorn
