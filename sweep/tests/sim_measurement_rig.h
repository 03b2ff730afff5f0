#pragma once
// A measurement controller on the simulated analyser's timed sweeps: the USB link on
// the simulator driver and the manual clock, the real settings commands, recording
// collectors, graph and save-on-trigger fakes. Connect() opens the analyser with a
// 101-point 12-term plan and makes every yield of the loops advance the clock by 1 ms.

#include <functional>
#include <stdexcept>

#include "instrument/plan_upload.h"
#include "instrument/settings_commands.h"
#include "instrument/table_reader.h"
#include "instrument/usb_link.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_sim.h"
#include "sim/analyser_sweep_timing.h"
#include "sweep/loop_adapters.h"
#include "sweep/measurement_controller.h"
#include "sweep/tests/loop_fakes.h"

namespace vorn::testing {

struct SimMeasurementRig {
  TestServices ts;
  Services svc = ts.Get();
  VnaState state;
  AnalyserSim analyser;
  TimedAnalyserDevice device{analyser, ts.clock};
  SimDriver drv{ts.clock};
  UsbLink usb{state, drv, svc};
  UsbLoopLink link{usb};
  loop_test::EventLog log;
  loop_test::FakeCollectors collectors{state, link, ts.pump};
  MovingAverages averages;
  LoopMovingAverages averagers{averages};
  DialogFields fields;
  InstrumentTableReader tables{state, usb, svc, fields};
  PlanUploader planUpload{state, usb, tables, svc, fields};
  SettingsCommands commands{state, usb, tables, planUpload, svc, fields};
  CommandSettings settings{commands};
  RecordingGraphPort graphPort;
  EngineGraph graph{state, svc, graphPort};
  loop_test::FakeSaveOnTrigger sot{state, log};
  MainWindowHooks hooks;
  MeasurementController controller{state, MeasurementPorts{link, collectors, averagers, settings, graph, sot},
                                   svc, hooks};
  // Called at every yield of the loops, after the clock has advanced.
  std::function<void()> onYield;

  // True when the analyser opened.
  bool Connect() {
    state.run.SweepSet = true;
    drv.Attach(device);
    if (usb.OpenUSB("VornVNA Series Analyzer") != "OK") return false;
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
    return true;
  }
};

}  // namespace vorn::testing
