// Save on trigger against the simulated analyser in +Ext trigger mode, through the real
// link, readers, collectors and measurement controller: sweep s of the run measures an
// attenuator of 6 + s dB, so each captured sweep shows where it came from.

#include <gtest/gtest.h>

#include <cmath>

#include "sweep/tests/full_stack_measurement.h"
#include "trigger_capture/save_on_trigger_controller.h"

namespace vorn {
namespace {

struct SimCapture : ::testing::Test, testing::FullStackRig {
  RecordingCaptureGraph auxGraph;
  SaveOnTriggerController capture{state, svc, auxGraph, [this] { controller.StopMeasurement_Click(); }};
  int fired = 0;

  void SetUp() override {
    ASSERT_TRUE(Connect());
    sotPort.target = &capture;
    state.sot.SaveOnTrigArmed = 1;
    state.plan.TrigMode = 1;  // +Ext, as the analyser was told
    state.plan.TrigModeApplied = 1;
    device.Timing().SetTriggered(true);
  }
  // Runs an armed START; an external trigger comes whenever a sweep waits for one, and
  // STOP is pressed after `stopAfter` triggers.
  void Run(int stopAfter) {
    fired = 0;
    Attenuate(1);
    onYield = [this, stopAfter] {
      if (!device.Timing().WaitingForTrigger()) return;
      if (fired == stopAfter) {
        if (state.run.Measuring) controller.StopMeasurement_Click();
        return;
      }
      ++fired;
      device.Timing().FireTrigger();
      Attenuate(fired + 1);  // the device of the next sweep, rendered at its "A"
    };
    controller.StartMeasurement_Click();
  }
  void Attenuate(int sweep) {
    this->sweep.renderer.connection = sim::ConnectDevice([sweep](double) { return sim::Attenuator(6.0 + sweep); });
  }
  double S21Db(int point, int s) const {
    return 20 * std::log10(std::hypot(capture.Set().At(CaptPart::S21Re, point, s),
                                      capture.Set().At(CaptPart::S21Im, point, s)));
  }
};

TEST_F(SimCapture, FiveTriggeredSweepsThenTheRunStopsByItself) {
  state.sot.SaveonTrigTarget = 5;
  Run(1000);
  EXPECT_TRUE(state.run.MeasIdle);
  EXPECT_FALSE(state.run.Measuring);
  EXPECT_EQ(state.sot.SaveonTrigCount, 5);
  EXPECT_EQ(fired, 5);
  EXPECT_TRUE(ts.prompter.shown.empty());
  EXPECT_EQ(ts.status.Panel(11), "Sweeps captured: 5 ");
  EXPECT_TRUE(capture.Set().CalAllSet);
  for (int s = 1; s <= 5; ++s)
    for (int p : {1, 50, 101}) EXPECT_NEAR(S21Db(p, s), -(6.0 + s), 1e-3) << "sweep " << s << " point " << p;
  EXPECT_EQ(capture.Set().CaptNumPoints, kPoints);
  EXPECT_EQ(capture.Set().CaptStartFreq, 10e6);
}

TEST_F(SimCapture, StopAfterThreeKeepsThree) {
  state.sot.SaveonTrigTarget = 16;
  Run(3);
  EXPECT_TRUE(state.run.MeasIdle);
  EXPECT_EQ(state.sot.SaveonTrigCount, 3);
  for (int s = 1; s <= 3; ++s) EXPECT_NEAR(S21Db(20, s), -(6.0 + s), 1e-3) << s;
  EXPECT_EQ(capture.Set().At(CaptPart::S21Re, 20, 4), 0.0);
}

}  // namespace
}  // namespace vorn
