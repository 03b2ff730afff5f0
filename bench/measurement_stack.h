#pragma once
// The measurement stack of the benchmarks: START, the two-port loop, the USB link on a
// given driver and clock, the point readers, the 12-term collector with its
// enhancements, the trace formatting of four channels (or none), STOP at the yield
// after the last point of the first sweep. The calibration is the identity, so any
// sweep of the plan measures.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "instrument/point_stream.h"
#include "instrument/usb_link.h"
#include "sweep/loop_adapters.h"
#include "sweep/measurement_controller.h"

namespace vorn::bench {

class NoSettings final : public LoopSettings {
public:
  void SetTriggerMode() override {}
  void SetCWTime(bool, float) override {}
  void SetIFBandwidth() override {}
  void SetPort1LevelPlan(int) override {}
  void RestartAveraging() override {}
  void ApplyPendingSettings() override {}
  void SetIdlePoint() override {}
};

class NoCapture final : public SaveOnTrigger {
public:
  void CaptureSweepInit() override {}
  void CaptureSweep() override {}
};

class NullGraph final : public GraphPort {
public:
  void MapTracePoint(int, int, int, double x, double y) override { sum += x + y; }
  void DrawTracesAndMarkers() override {}
  void RedrawGraph(bool) override {}
  double sum = 0.0;
};

class NoTrace final : public TracePort {
public:
  void FormatPoint(double re, double im, int, std::string_view, int) override { sum += re + im; }
  void RedrawDuringSweep() override {}
  double sum = 0.0;
};

struct MeasurementStack {
  ScriptedEventPump pump;
  HeadlessPrompter prompter;
  RecordingStatusBar status;
  FakeTimer t1, t2, t3, t4, t6;
  Services svc;
  std::unique_ptr<VnaState> state = std::make_unique<VnaState>();
  std::unique_ptr<UsbLink> usb;
  std::unique_ptr<UsbLinkStream> stream;
  std::unique_ptr<PointReaders> readers;
  std::unique_ptr<ReaderPortAdapter> readerPort;
  MovingAverages averages;
  MovingAverSlots<MovingAver> slots{averages.A, averages.B, averages.C, averages.D};
  LoopMovingAverages averagers{averages};
  std::unique_ptr<EnhancementAdapter> enhancements;
  NullGraph graph;
  std::unique_ptr<TraceFormatter> formatter;
  std::unique_ptr<TraceAdapter> trace;
  NoTrace noTrace;
  std::unique_ptr<ContextCollectors> collectors;
  std::unique_ptr<UsbLoopLink> link;
  NoSettings settings;
  std::unique_ptr<EngineGraph> loopGraph;
  NoCapture sot;
  MainWindowHooks hooks;
  std::unique_ptr<MeasurementController> controller;
  // Runs at every yield of the loop, before the STOP test (a manual clock advances here).
  std::function<void()> onYield;

  // `setUp` prepares the state (plan, demo routing) before the link is opened.
  MeasurementStack(FtDriver& driver, Clock& clock, int points, bool format,
                   const std::function<void(VnaState&)>& setUp = {}) {
    svc.clock = &clock;
    svc.pump = &pump;
    svc.prompter = &prompter;
    svc.status = &status;
    svc.timers = {&t1, &t2, &t3, &t4, &t6};
    VnaState& s = *state;
    s.plan.NumPoints = points;
    s.plan.StartFreq = 1e6;
    s.plan.StepFreq = 6e9 / (points - 1);
    s.cal.CalOn = s.cal.Cal12Term = true;
    for (int k = 0; k < points; ++k)
      s.err.ErrRfRe[k] = s.err.ErrRrRe[k] = s.err.ErrTfRe[k] = s.err.ErrTrRe[k] = 1.0;
    const char* params[] = {"S11", "S21", "S12", "S22"};
    for (int c = 0; c < 4; ++c) {
      s.display.DisplayChannels[c].Parameter = params[c];
      s.display.DisplayChannels[c].IsActive = true;
    }
    if (setUp) setUp(s);

    usb = std::make_unique<UsbLink>(s, driver, svc);
    usb->OpenUSB("VornVNA Series Analyzer");
    s.run.InstrumentConnected = true;
    stream = std::make_unique<UsbLinkStream>(*usb);
    readers = std::make_unique<PointReaders>(s, *stream, svc);
    readerPort = std::make_unique<ReaderPortAdapter>(*readers, s, LinkQueue(*usb));
    enhancements = std::make_unique<EnhancementAdapter>(s);
    formatter = std::make_unique<TraceFormatter>(s, graph, svc);
    trace = std::make_unique<TraceAdapter>(*formatter, graph);
    TracePort& tp = format ? static_cast<TracePort&>(*trace) : static_cast<TracePort&>(noTrace);
    collectors = std::make_unique<ContextCollectors>(
        CollectorContext{s, svc, *readerPort, slots, *enhancements, tp});
    link = std::make_unique<UsbLoopLink>(*usb);
    loopGraph = std::make_unique<EngineGraph>(s, svc, graph);
    controller = std::make_unique<MeasurementController>(
        s, MeasurementPorts{*link, *collectors, averagers, settings, *loopGraph, sot}, svc, hooks);
    // STOP at the collector's yield after the last point: one sweep per START.
    pump.onYield = [this](long) {
      if (onYield) onYield();
      if (state->run.PointCountAll == state->plan.NumPoints && state->run.Measuring)
        controller->StopMeasurement_Click();
    };
  }

  // One START: true when the whole sweep was measured.
  bool Sweep() {
    status.writes.clear();
    controller->StartMeasurement_Click();
    return state->run.PointCountAll == state->plan.NumPoints;
  }
};

}  // namespace vorn::bench
