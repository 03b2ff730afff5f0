#pragma once
// A measurement against the simulated analyser through every real part of the road:
// the simulator driver and its sweep timing, the USB link, the point readers, the
// collectors with their enhancements and formatting, the settings commands and the
// measurement controller.

#include <functional>
#include <stdexcept>

#include "instrument/plan_upload.h"
#include "instrument/point_stream.h"
#include "instrument/settings_commands.h"
#include "instrument/table_reader.h"
#include "instrument/usb_link.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_sim.h"
#include "sim/analyser_sweep.h"
#include "sim/analyser_sweep_timing.h"
#include "sweep/collector_adapters.h"
#include "sweep/graph_port.h"
#include "sweep/loop_adapters.h"
#include "sweep/point_readers.h"
#include "sweep/sweep_frames.h"
#include "sweep/tests/loop_fakes.h"
#include "sweep/trace_format.h"

namespace vorn::testing {

// The whole stack: the real collectors, point readers, enhancements and formatting on
// the link, the analyser rendering a 6 dB attenuator through an ideal error model; the
// manual clock advances 1 ms a yield. With pacedRedraws the sweep's redraws go through
// `frames`, as in the program.
struct FullStackRig {
  static constexpr int kPoints = 101;
  explicit FullStackRig(bool pacedRedraws = false) : paced(pacedRedraws) { sotPort.target = &sot; }
  const bool paced;
  int points = kPoints;  // the plan Connect() sets
  TestServices ts;
  Services svc = ts.Get();
  VnaState state;
  AnalyserSim analyser;
  sim::AnalyserSweep sweep;
  TimedAnalyserDevice device{analyser, ts.clock};
  SimDriver drv{ts.clock};
  UsbLink usb{state, drv, svc};
  UsbLoopLink link{usb};
  UsbLinkStream stream{usb};
  PointReaders readers{state, stream, svc};
  MovingAverages averages;
  LoopMovingAverages averagers{averages};
  RecordingGraphPort graphPort;
  SweepFrames frames{graphPort, ts.clock};
  TraceFormatter formatter{state, graphPort, svc};
  CollectorStack stack{state,     svc,       readers, LinkQueue(usb), averages,
                       formatter, graphPort, paced ? &frames : nullptr};
  ContextCollectors collectors{stack.Context()};
  loop_test::EventLog log;
  DialogFields fields;
  InstrumentTableReader tables{state, usb, svc, fields};
  PlanUploader planUpload{state, usb, tables, svc, fields};
  SettingsCommands commands{state, usb, tables, planUpload, svc, fields};
  CommandSettings settings{commands};
  EngineGraph graph{state, svc, graphPort, paced ? &frames : nullptr};
  loop_test::FakeSaveOnTrigger sot{state, log};
  // Save on trigger as the loops reach it: the recording fake unless a test points it
  // at the real one.
  ForwardingSaveOnTrigger sotPort;
  MainWindowHooks hooks;
  MeasurementController controller{state,
                                   MeasurementPorts{link, collectors, averagers, settings, graph, sotPort},
                                   svc, hooks};
  std::function<void()> onYield;
  int sweepsSeen = 0;

  // Plan, calibration and display as the tests start from; false when the analyser does
  // not open.
  bool Connect() {
    state.run.SweepSet = true;
    sim::AttachSweep(analyser, sweep);
    sweep.renderer.connection = sim::ConnectDevice([](double) { return sim::Attenuator(6.0); });
    state.plan.NumPoints = points;
    state.plan.StartFreq = 10e6;
    state.plan.StepFreq = 10e6;
    for (int i = 1; i <= points; ++i) sweep.fixedPlan.freqs.push_back(state.plan.FreqOfPoint(i));
    device.Timing().points = points;
    drv.Attach(device);
    if (usb.OpenUSB("VornVNA Series Analyzer") != kUsbOk) return false;
    state.run.InstrumentConnected = true;
    state.cal.CalOn = true;
    state.cal.Cal12Term = true;
    for (int k = 0; k < points; ++k)
      state.err.ErrRfRe[k] = state.err.ErrRrRe[k] = state.err.ErrTfRe[k] = state.err.ErrTrRe[k] = 1.0;
    const char* params[] = {"S11", "S21", "S12", "S22"};
    for (int c = 0; c < 4; ++c) {
      state.display.DisplayChannels[c].Parameter = params[c];
      state.display.DisplayChannels[c].IsActive = true;
    }
    ts.pump.onYield = [this](long count) {
      if (count > 2'000'000) throw std::runtime_error("the loop does not end");
      ts.clock.Advance(1);
      if (onYield) onYield();
    };
    return true;
  }
};

}  // namespace vorn::testing
