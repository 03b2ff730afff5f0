// A 10001-point 12-term measurement through the whole stack: START, the two-port loop,
// the USB link, the point readers, the 12-term collector with its enhancements, the
// trace formatting of four channels, STOP after one sweep. The analyser is replaced by a
// driver that serves a pre-rendered sweep from memory, so the figure is the program's
// own CPU cost per point.
//
//   BM_Measurement_10001        the whole stack
//   BM_MeasurementNoFormat      the same with the formatting left out
//   BM_LinkOnly_10001           what the stack asks of the link for a sweep: per point
//                               one queue query per pass, one for the collector and
//                               two reads of a direction's eight words
//
// Shares: link = LinkOnly; formatting = Measurement - MeasurementNoFormat; collector
// (with the readers and the loop) = the rest.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "instrument/point_stream.h"
#include "instrument/usb_link.h"
#include "sim/receiver_renderer.h"
#include "sim/rf_models.h"
#include "sweep/loop_adapters.h"
#include "sweep/measurement_controller.h"

namespace vorn {
namespace {

constexpr int kPoints = 10001;

// The analyser's side of the wire, from memory: "Q" answers "R", "A" queues the sweep,
// "O" answers "XX"; other bytes are taken and dropped.
class MemoryDriver final : public FtDriver {
public:
  std::string sweep;
  FtStatus OpenEx(const std::string&, uint32_t, FtHandle* h) override {
    *h = 1;
    return FT_OK;
  }
  FtStatus Close(FtHandle) override { return FT_OK; }
  FtStatus Read(FtHandle, uint8_t* buf, uint32_t n, uint32_t* got) override {
    const size_t k = std::min<size_t>(n, out_.size() - pos_);
    std::memcpy(buf, out_.data() + pos_, k);
    pos_ += k;
    *got = static_cast<uint32_t>(k);
    return FT_OK;
  }
  FtStatus Write(FtHandle, const uint8_t* buf, uint32_t n, uint32_t* written) override {
    for (uint32_t i = 0; i < n; ++i) {
      if (buf[i] == 'Q') Queue("R");
      if (buf[i] == 'A') Queue(sweep);
      if (buf[i] == 'O') Queue("XX");
    }
    *written = n;
    return FT_OK;
  }
  FtStatus GetQueueStatus(FtHandle, uint32_t* rx) override {
    *rx = static_cast<uint32_t>(out_.size() - pos_);
    return FT_OK;
  }
  FtStatus Purge(FtHandle, uint32_t mask) override {
    if (mask & FT_PURGE_RX) Clear();
    return FT_OK;
  }
  FtStatus SetTimeouts(FtHandle, uint32_t, uint32_t) override { return FT_OK; }
  FtStatus SetUSBParameters(FtHandle, uint32_t, uint32_t) override { return FT_OK; }
  FtStatus SetLatencyTimer(FtHandle, uint8_t) override { return FT_OK; }
  FtStatus SetFlowControl(FtHandle, uint16_t, uint8_t, uint8_t) override { return FT_OK; }
  FtStatus SetBaudRate(FtHandle, uint32_t) override { return FT_OK; }
  FtStatus CyclePort(FtHandle) override { return FT_OK; }

  void Queue(const std::string& bytes) {
    if (pos_ == out_.size()) Clear();
    out_ += bytes;
  }

private:
  void Clear() {
    out_.clear();
    pos_ = 0;
  }
  std::string out_;
  size_t pos_ = 0;
};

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

struct Stack {
  ManualClock clock;
  ScriptedEventPump pump;
  HeadlessPrompter prompter;
  RecordingStatusBar status;
  FakeTimer t1, t2, t3, t4, t6;
  Services svc;
  std::unique_ptr<VnaState> state = std::make_unique<VnaState>();
  MemoryDriver driver;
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

  explicit Stack(bool format) {
    svc.clock = &clock;
    svc.pump = &pump;
    svc.prompter = &prompter;
    svc.status = &status;
    svc.timers = {&t1, &t2, &t3, &t4, &t6};
    VnaState& s = *state;
    s.plan.NumPoints = kPoints;
    s.plan.StartFreq = 1e6;
    s.plan.StepFreq = 6e9 / (kPoints - 1);
    s.cal.CalOn = s.cal.Cal12Term = true;
    for (int k = 0; k < kPoints; ++k)
      s.err.ErrRfRe[k] = s.err.ErrRrRe[k] = s.err.ErrTfRe[k] = s.err.ErrTrRe[k] = 1.0;
    const char* params[] = {"S11", "S21", "S12", "S22"};
    for (int c = 0; c < 4; ++c) {
      s.display.DisplayChannels[c].Parameter = params[c];
      s.display.DisplayChannels[c].IsActive = true;
    }
    sim::ReceiverRenderer renderer;
    renderer.connection = sim::ConnectDevice([](double) { return sim::Attenuator(6.0); });
    std::vector<double> freqs;
    for (int i = 1; i <= kPoints; ++i) freqs.push_back(s.plan.FreqOfPoint(i));
    driver.sweep = renderer.RenderSweep(freqs, 0, true);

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
      clock.Advance(1);
      if (state->run.PointCountAll == kPoints && state->run.Measuring)
        controller->StopMeasurement_Click();
    };
  }
};

void Report(benchmark::State& st) {
  st.SetItemsProcessed(st.iterations() * kPoints);
  st.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(st.iterations()) * kPoints,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RunMeasurement(benchmark::State& st, bool format) {
  Stack stack(format);
  for (auto _ : st) {
    stack.status.writes.clear();
    stack.controller->StartMeasurement_Click();
    if (stack.state->run.PointCountAll != kPoints) st.SkipWithError("the sweep did not finish");
    benchmark::DoNotOptimize(stack.graph.sum);
  }
  Report(st);
}

void BM_Measurement_10001(benchmark::State& st) { RunMeasurement(st, true); }
void BM_MeasurementNoFormat_10001(benchmark::State& st) { RunMeasurement(st, false); }

void BM_LinkOnly_10001(benchmark::State& st) {
  Stack stack(false);
  UsbLink& usb = *stack.usb;
  for (auto _ : st) {
    usb.SendUSB("A");
    long bytes = 0;
    for (int p = 0; p < kPoints; ++p) {
      bytes += usb.USBQueueCount();  // the loop's pass
      bytes += usb.USBQueueCount();  // the collector's threshold test
      for (int d = 0; d < 2; ++d) bytes += static_cast<long>(usb.ReadUSB(32).size());
    }
    benchmark::DoNotOptimize(bytes);
  }
  Report(st);
}

BENCHMARK(BM_Measurement_10001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasurementNoFormat_10001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkOnly_10001)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn
