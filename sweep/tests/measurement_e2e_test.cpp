// Whole measurements against the simulated analyser: START to the idle point through the
// USB link, the simulator driver and the analyser's sweep timing, with the manual clock
// and a scripted event pump; a pulled cable mid-sweep, and START again after
// reconnecting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "instrument/plan_upload.h"
#include "instrument/settings_commands.h"
#include "instrument/table_reader.h"
#include "instrument/usb_link.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_sim.h"
#include "sim/analyser_sweep.h"
#include "sim/analyser_sweep_timing.h"
#include "sweep/loop_adapters.h"
#include "sweep/tests/full_stack_measurement.h"
#include "sweep/tests/loop_fakes.h"
#include "sweep/tests/sim_measurement_rig.h"

namespace vorn {
namespace {

using Strings = std::vector<std::string>;

struct SimMeasurement : ::testing::Test, testing::SimMeasurementRig {
  void SetUp() override { ASSERT_TRUE(Connect()); }

  // The analyser's commands by name, without the alive tests.
  Strings Commands() const {
    Strings out;
    for (const auto& c : analyser.Commands())
      if (c.command != "Q") out.push_back(c.command);
    return out;
  }
};

TEST_F(SimMeasurement, FreeRunningTwelveTermMeasurementOfThreeSweeps) {
  state.plan.NumAverages = 2;
  onYield = [this] {
    if (collectors.pointsTaken >= 3 * 101 && state.run.Measuring) controller.StopMeasurement_Click();
  };
  controller.StartMeasurement_Click();

  EXPECT_TRUE(state.run.MeasIdle);
  EXPECT_FALSE(state.run.Measuring);
  EXPECT_EQ(Commands(), (Strings{"YE", "A", "A", "A", "YN"}));
  EXPECT_EQ(analyser.Commands().back().args, std::string("\0\x43", 2));
  EXPECT_EQ(collectors.pointsTaken, 303);
  EXPECT_EQ(usb.USBQueueCount(), 0);
  EXPECT_EQ(averages.D.CounterValue(1), 1) << "sized for the plan at entry";
  EXPECT_EQ(graphPort.redraws, (std::vector<bool>{true}));
  EXPECT_TRUE(ts.prompter.shown.empty());
  EXPECT_EQ(ts.status.Panel(5), "Sweep Off");
}

TEST_F(SimMeasurement, TriggeredMeasurementWaitsForEachTrigger) {
  state.plan.TrigMode = 2;
  commands.SetTriggerMode();
  ASSERT_TRUE(device.Timing().Triggered());
  int fired = 0;
  onYield = [&] {
    if (!device.Timing().WaitingForTrigger() || ts.pump.count % 5000 != 0) return;
    EXPECT_EQ(ts.status.Panel(5), "Trig?");
    if (fired++ < 3) {
      device.Timing().FireTrigger();
    } else {
      controller.StopMeasurement_Click();
    }
  };
  controller.StartMeasurement_Click();

  EXPECT_TRUE(state.run.MeasIdle);
  EXPECT_EQ(collectors.pointsTaken, 303);
  EXPECT_EQ(Commands(), (Strings{"YT", "YE", "A", "A", "A", "A", "O", "YN"}));
  EXPECT_TRUE(ts.prompter.shown.empty()) << "minutes without a trigger are no time-out";
  EXPECT_GT(ts.clock.NowMs(), 4u * 5000u);
}

TEST_F(SimMeasurement, HeldSettingsReachTheAnalyserBetweenSweepsInOrder) {
  state.plan.CWMode = true;
  onYield = [this] {
    if (collectors.pointsTaken == 50) {
      // What the trigger buttons, the enhancement dialog and its CW box hold meanwhile.
      state.plan.CWTimeNew = 4.0;
      state.settings.BandwidthChangePending = true;
      state.plan.BandwidthIndexNew = 2;
      state.settings.LevelChangePending = true;
      state.plan.TrigMode = 1;
    }
    if (collectors.pointsTaken == 101 + 50 && state.run.Measuring) {
      EXPECT_TRUE(device.Timing().Triggered()) << "the second sweep waits for a trigger";
      controller.StopMeasurement_Click();
    }
    if (device.Timing().WaitingForTrigger()) device.Timing().FireTrigger();
  };
  controller.StartMeasurement_Click();

  EXPECT_TRUE(state.run.MeasIdle);
  // Between the sweeps: trigger mode, CW time, bandwidth (with the segment table and the
  // settling time), level plan (after reading the level tables once); then the second
  // sweep, stopped, and the idle point.
  Strings cmds = Commands();
  cmds.erase(std::remove_if(cmds.begin(), cmds.end(),
                            [](const std::string& c) { return c == "P" || c == "p"; }),
             cmds.end());
  EXPECT_EQ(cmds, (Strings{"YE", "A", "YT", "Y6", "YW", "W", "V", "Yd", "N", "A", "O", "YN"}));
  EXPECT_EQ(state.plan.BandwidthIndex, 2);
  EXPECT_FALSE(state.settings.BandwidthChangePending);
  EXPECT_FALSE(state.settings.LevelChangePending);
  EXPECT_FLOAT_EQ(static_cast<float>(state.plan.CWTime), 4.0f);
}

TEST_F(SimMeasurement, StopWhileBytesArriveAbortsTheSweep) {
  device.Timing().msPerPoint = 0.5;
  onYield = [this] {
    if (state.run.PointCountAll == 10 && state.run.Measuring) controller.StopMeasurement_Click();
  };
  controller.StartMeasurement_Click();
  EXPECT_TRUE(state.run.MeasIdle);
  EXPECT_EQ(Commands(), (Strings{"YE", "A", "O", "YN"}));
  EXPECT_EQ(device.Timing().sweepsAborted, 1);
  EXPECT_EQ(usb.USBQueueCount(), 0);
}

TEST_F(SimMeasurement, PulledCableEndsTheMeasurementAndStartWorksAfterReconnecting) {
  const struct {
    const char* name;
    int unplugAfterBytes;  // < 0: silent first, unplugged 300 ms later
    Strings messages;
  } cases[] = {
      {"silent, then unplugged", -1, {"No Response"}},
      // The read of the point comes short: no recovery, the time-out path.
      {"unplugged inside a point", 10, {"No Response"}},
      // The read gets nothing: the link's recovery fails to reopen and says so.
      {"unplugged as a point starts", 0,
       {"USB error. Unplug and replug the USB connector to continue", "No Response"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ts.prompter.shown.clear();
    analyser.ClearCommands();
    const long before = collectors.pointsTaken;
    uint32_t pulledAt = 0;
    onYield = [&] {
      if (pulledAt != 0) {
        if (c.unplugAfterBytes < 0 && ts.clock.NowMs() - pulledAt == 300) drv.Unplug(device);
        return;
      }
      if (collectors.pointsTaken - before == 50) {
        pulledAt = ts.clock.NowMs();
        if (c.unplugAfterBytes >= 0) {
          drv.UnplugAfterReading(device, static_cast<size_t>(c.unplugAfterBytes));
        } else {
          drv.SetSilent(device, true);
        }
      }
    };
    controller.StartMeasurement_Click();

    EXPECT_TRUE(state.run.MeasIdle);
    EXPECT_FALSE(state.run.Measuring);
    EXPECT_TRUE(state.run.NoResponse);
    EXPECT_EQ(ts.prompter.MessageTexts(), c.messages);
    ASSERT_FALSE(ts.prompter.shown.empty());
    EXPECT_EQ(ts.prompter.shown.back().title, "Measure All");
    EXPECT_EQ(ts.prompter.shown.back().icon, MsgIcon::Critical);
    EXPECT_TRUE(controller.TrigButtonsEnabled);
    EXPECT_LT(ts.clock.NowMs() - pulledAt, 20000u) << "no hang";

    // Reconnected: START finds the analyser again and measures.
    drv.SetSilent(device, false);
    drv.Plug(device);
    ts.prompter.shown.clear();
    analyser.ClearCommands();
    const long again = collectors.pointsTaken;
    onYield = [&] {
      if (collectors.pointsTaken - again >= 2 * 101 && state.run.Measuring)
        controller.StopMeasurement_Click();
    };
    controller.StartMeasurement_Click();
    EXPECT_TRUE(state.run.MeasIdle);
    EXPECT_FALSE(state.run.NoResponse);
    EXPECT_TRUE(ts.prompter.shown.empty());
    EXPECT_EQ(Commands(), (Strings{"YE", "A", "A", "YN"}));
  }
}

// The whole stack on the simulated analyser (sweep/tests/full_stack_measurement.h).
struct FullStackMeasurement : ::testing::Test, testing::FullStackRig {
  void SetUp() override { ASSERT_TRUE(Connect()); }
};

TEST_F(FullStackMeasurement, FreeRunningTwelveTermSweepsCorrectTheDevice) {
  state.plan.NumAverages = 3;
  onYield = [this] {
    // STOP at the collector's yield after the last point: nothing queued, the sweep ends.
    if (device.Timing().sweepsBegun == 3 && state.run.PointCountAll == kPoints && state.run.Measuring)
      controller.StopMeasurement_Click();
  };
  controller.StartMeasurement_Click();

  EXPECT_TRUE(state.run.MeasIdle);
  EXPECT_TRUE(ts.prompter.shown.empty());
  EXPECT_EQ(sweep.sweeps, 3);
  EXPECT_EQ(state.run.PointCountAll, kPoints);
  // Within the receiver words' quantisation: one count is 1 / 32000 of a unit reading,
  // against a reference of magnitude 1.
  const double s21 = std::pow(10.0, -6.0 / 20.0);
  const double tol = 1e-4;
  for (int k = 0; k < kPoints; ++k) {
    ASSERT_NEAR(state.data.CorrS21Re[k], s21, tol) << k;
    ASSERT_NEAR(state.data.CorrS21Im[k], 0.0, tol) << k;
    ASSERT_NEAR(state.data.CorrS12Re[k], s21, tol) << k;
    ASSERT_NEAR(std::hypot(state.data.CorrS11Re[k], state.data.CorrS11Im[k]), 0.0, tol) << k;
  }
  EXPECT_EQ(ts.status.Panel(9), "Averages: 3") << "three sweeps averaged at the first point";
  EXPECT_EQ(analyser.CommandNames(), (Strings{"Q", "YE", "A", "A", "A", "YN"}));
  EXPECT_GE(graphPort.mapped.size(), 3u * 4u * kPoints);
  EXPECT_GE(graphPort.draws, 3) << "the last point of every sweep redraws";
  EXPECT_EQ(graphPort.redraws, (std::vector<bool>{true}));
}

TEST_F(FullStackMeasurement, AnalyserStoppingInsideAPointEndsOnTheAllowance) {
  // Fewer bytes than the collector starts a point at stay queued: the measurement ends
  // on the time-out path one allowance after the last data, and START measures again.
  const double allowance = SweepAllowanceMs(state.plan.BandwidthIndex, kPoints);
  const struct {
    const char* name;
    std::function<void(FullStackMeasurement&)> fault;
    int lowFreqPoint;  // a plan point flagged low-frequency (512 bytes start it); 0: none
    bool linkReadWaits = false;
  } cases[] = {
      {"1 byte of point 41", [](FullStackMeasurement& f) { f.device.Timing().StallNextSweep(40, 1); }, 0},
      {"16 bytes of point 41", [](FullStackMeasurement& f) { f.device.Timing().StallNextSweep(40, 16); }, 0},
      {"31 bytes of point 41", [](FullStackMeasurement& f) { f.device.Timing().StallNextSweep(40, 31); }, 0},
      {"300 bytes of a low-frequency point 1",
       [](FullStackMeasurement& f) { f.device.Timing().StallNextSweep(0, 300); }, 1},
      {"reply cut inside point 31, the rest shifted",
       [](FullStackMeasurement& f) {
         f.onYield = [&f, cut = false]() mutable {
           if (!cut && f.state.run.PointCountAll == 10 && f.state.run.Measuring) {
             f.drv.CutNextReply(f.device, 20 * 64 + 40);
             cut = true;
           }
         };
       },
       0, true},
      {"garbage for a sweep",
       [](FullStackMeasurement& f) {
         f.analyser.AddCommand({"A", 0, {}, [](AnalyserSim& a, std::string_view) {
                                  a.Reply(std::string("\x13\x37\xff\x00garbage!!", 13));
                                }});
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ts.prompter.shown.clear();
    onYield = nullptr;
    if (c.lowFreqPoint > 0) state.planUpload.LowFreqPoint[c.lowFreqPoint] = 1;
    c.fault(*this);
    int lastCount = 0;
    uint32_t lastData = ts.clock.NowMs();
    int32_t lastQueued = 0;
    auto fault = onYield;
    onYield = [&, fault]() mutable {
      if (fault) fault();
      const int32_t q = usb.USBQueueCount();
      if (state.run.PointCountAll != lastCount || q > lastQueued) lastData = ts.clock.NowMs();
      lastCount = state.run.PointCountAll;
      lastQueued = q;
    };
    const uint32_t began = ts.clock.NowMs();
    controller.StartMeasurement_Click();
    EXPECT_TRUE(state.run.MeasIdle);
    EXPECT_FALSE(state.run.Measuring);
    EXPECT_TRUE(state.run.NoResponse);
    EXPECT_EQ(ts.prompter.MessageTexts(), (Strings{"No Response"}));
    EXPECT_LT(state.run.PointCountAll, kPoints);
    if (c.linkReadWaits) {
      // The shifted records end in a point read that waits out the link's read time-out
      // for its missing bytes: short, so the time-out path; the loop itself never hangs.
      EXPECT_LT(ts.clock.NowMs() - began, 5 * kUsbReadTimeoutMs) << "no hang";
    } else {
      EXPECT_LE(ts.clock.NowMs() - lastData, static_cast<uint32_t>(allowance) + 2);
      EXPECT_LT(ts.clock.NowMs() - began, static_cast<uint32_t>(allowance) + 500u) << "no hang";
    }
    EXPECT_TRUE(controller.TrigButtonsEnabled);

    // Mended, START measures again.
    state.planUpload.LowFreqPoint[1] = 0;
    sim::AttachSweep(analyser, sweep);
    ts.prompter.shown.clear();
    analyser.ClearCommands();
    onYield = [this] {
      if (state.run.PointCountAll == kPoints - 1 && state.run.Measuring) controller.StopMeasurement_Click();
    };
    controller.StartMeasurement_Click();
    EXPECT_TRUE(ts.prompter.shown.empty());
    EXPECT_FALSE(state.run.NoResponse);
    EXPECT_EQ(state.run.PointCountAll, kPoints);
    EXPECT_EQ(analyser.Commands().back().command, "YN");
  }
}

TEST_F(FullStackMeasurement, PointThatStopsShortEndsTheMeasurement) {
  // Half-way through the reverse record of point 41 the analyser stops sending.
  device.Timing().StallNextSweep(40, 32 + 8);
  controller.StartMeasurement_Click();
  EXPECT_TRUE(state.run.MeasIdle);
  EXPECT_FALSE(state.run.Measuring);
  EXPECT_EQ(ts.prompter.MessageTexts(), (Strings{"No Response"}));
  EXPECT_EQ(ts.prompter.shown.back().title, "Measure All");
  EXPECT_EQ(state.run.PointCountAll, 40) << "the short point is not taken";
  EXPECT_TRUE(controller.TrigButtonsEnabled);

  ts.prompter.shown.clear();
  onYield = [this] {
    if (state.run.PointCountAll == kPoints - 1 && state.run.Measuring) controller.StopMeasurement_Click();
  };
  controller.StartMeasurement_Click();
  EXPECT_TRUE(ts.prompter.shown.empty());
  EXPECT_EQ(state.run.PointCountAll, kPoints);
  EXPECT_EQ(analyser.Commands().back().command, "YN");
}

}  // namespace
}  // namespace vorn
