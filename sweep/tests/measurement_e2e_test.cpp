// Whole measurements against the simulated analyser: START to the idle point through the
// USB link, the simulator driver and the analyser's sweep timing, with the manual clock
// and a scripted event pump; a pulled cable mid-sweep, and START again after
// reconnecting.

#include <gtest/gtest.h>

#include <algorithm>

#include "instrument/usb_link.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_sim.h"
#include "sim/analyser_sweep_timing.h"
#include "sweep/loop_adapters.h"
#include "sweep/tests/loop_fakes.h"

namespace vorn {
namespace {

using Strings = std::vector<std::string>;

// Sends what the settings commands send for the trigger mode and the idle point, through
// the link, so the analyser sees the whole exchange.
class LinkSettings final : public LoopSettings {
public:
  LinkSettings(VnaState& state, LoopLink& link) : state_(state), link_(link) {}
  void SetTriggerMode() override {
    link_.SendUSB(std::string("YT") + static_cast<char>(state_.plan.TrigMode));
    link_.ReadUSB(1);
    state_.plan.TrigModeApplied = state_.plan.TrigMode;
  }
  void SetCWTime(bool, float) override {}
  void SetIFBandwidth() override {}
  void SetPort1LevelPlan(int) override {}
  void RestartAveraging() override {}
  void ApplyPendingSettings() override {}
  void SetIdlePoint() override {
    const int point = 67;  // 101 points / 1.5
    link_.SendUSB(std::string("YN") + static_cast<char>(point >> 8) + static_cast<char>(point & 0xFF));
  }

private:
  VnaState& state_;
  LoopLink& link_;
};

struct SimMeasurement : ::testing::Test {
  TestServices ts;
  Services svc = ts.Get();
  VnaState state;
  AnalyserSim analyser;
  TimedAnalyserDevice device{analyser, ts.clock};
  SimDriver drv{ts.clock};
  UsbLink usb{state, drv, svc};
  UsbLoopLink link{usb};
  loop_test::SharedStore shared;
  loop_test::EventLog log;
  loop_test::FakeCollectors collectors{state, link, ts.pump};
  ProgramAverages averagers;
  LinkSettings settings{state, link};
  RecordingGraphPort graphPort;
  EngineGraph graph{state, svc, graphPort};
  loop_test::FakeSaveOnTrigger sot{state, log};
  MainWindowHooks hooks;
  MeasurementController controller{state, shared.Bind(),
                                   MeasurementPorts{link, collectors, averagers, settings, graph, sot},
                                   svc, hooks};
  std::function<void()> onYield;

  void SetUp() override {
    drv.Attach(device);
    ASSERT_EQ(usb.OpenUSB("VornVNA Series Analyzer"), "OK");
    state.run.InstrumentConnected = true;
    state.plan.NumPoints = 101;
    device.Timing().points = 101;
    state.cal.CalOn = true;
    state.cal.Cal12Term = true;
    ts.pump.onYield = [this](long count) {
      if (count > 2'000'000) throw std::runtime_error("the loop does not end");
      ts.clock.Advance(1);
      if (onYield) onYield();
    };
  }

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
  EXPECT_EQ(averagers.Slot(3).CounterValue(1), 1) << "sized for the plan at entry";
  EXPECT_EQ(graphPort.redraws, (std::vector<bool>{true}));
  EXPECT_TRUE(ts.prompter.shown.empty());
  EXPECT_EQ(ts.status.Panel(5), "Sweep Off");
}

TEST_F(SimMeasurement, TriggeredMeasurementWaitsForEachTrigger) {
  state.plan.TrigMode = 2;
  settings.SetTriggerMode();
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

}  // namespace
}  // namespace vorn
