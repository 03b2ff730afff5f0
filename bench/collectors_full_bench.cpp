// The 12-term collector on the real parts over a 10001-point two-direction sweep held in
// memory (the simulated analyser's bytes): the point readers decode every receiver word,
// the four moving averages average over 4 sweeps, the enhanced-isolation update runs,
// reference planes with losses on all four parameters, de-embedding with both networks,
// conversion to 75 ohm, and the trace formatter puts four channels (S11 log magnitude,
// S21 log magnitude, S12 phase, S22 Smith) onto a counting graph.
//
// Variants for the breakdown leave stages out (see the argument list below);
// BM_ReadersOnly reads the sweep alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "instrument/point_stream.h"
#include "sim/receiver_renderer.h"
#include "sweep/collector_adapters.h"
#include "sweep/collectors.h"
#include "sweep/enhancements.h"

namespace vorn {
namespace {

constexpr int kN = 10001;

class CountingGraph final : public GraphPort {
public:
  void MapTracePoint(int, int, int, double x, double y) override {
    ++points;
    sink += x + y;
  }
  void DrawTracesAndMarkers() override {}
  void RedrawGraph(bool) override {}
  long points = 0;
  double sink = 0;
};

std::vector<double> Freqs() {
  std::vector<double> f(kN);
  for (int i = 0; i < kN; ++i) f[i] = 1e6 + i * (6e9 / (kN - 1));
  return f;
}

// The bytes of one two-direction sweep of a lossy line through the typical error model.
const std::string& SweepBytes() {
  static const std::string bytes = [] {
    sim::ReceiverRenderer ren;
    ren.errorModel = sim::TypicalErrorModel();
    ren.connection = sim::ConnectDevice([](double f) { return sim::Line({0.35, 6.0, 60.0, 0.69, 50.0}, f); });
    return ren.RenderSweep(Freqs(), 4, true);
  }();
  return bytes;
}

// Stages a variant leaves out.
enum Stage : int {
  kFormatting = 1,
  kPlanes = 2,
  kDeembedding = 4,
  kZoConversion = 8,
  kAveraging = 16,
  kEnhancements = kPlanes | kDeembedding | kZoConversion,
  kAll = kFormatting | kEnhancements | kAveraging,
};

void Configure(VnaState& s, int without) {
  s.plan.NumPoints = kN;
  s.plan.StartFreq = 1e6;
  s.plan.StepFreq = 6e9 / (kN - 1);
  s.plan.BandwidthIndex = 4;
  s.factory.MiscCorrOff = true;
  const bool averaging = !(without & kAveraging);
  const bool formatting = !(without & kFormatting);
  s.plan.NumAverages = averaging ? 4 : 1;
  s.cal.EnhancedIso = 1;
  ErrorTermSet& e = s.err;
  for (int k = 0; k < kN; ++k) {
    e.ErrRfRe[k] = e.ErrTfRe[k] = e.ErrRrRe[k] = e.ErrTrRe[k] = 0.7;
    e.ErrRfIm[k] = e.ErrTrIm[k] = 0.1;
    e.ErrSfRe[k] = e.ErrSrRe[k] = e.ErrLfRe[k] = e.ErrLrRe[k] = 0.05;
    e.ErrDfIm[k] = e.ErrDrIm[k] = 0.02;
    e.ErrIf0Re[k] = e.ErrIr0Re[k] = 1e-5;
    e.ErrIfP1Re[k] = e.ErrIrP2Re[k] = 1e-3;
  }
  EnhancementState& en = s.enh;
  if (!(without & kPlanes)) {
    en.RefPlaneLengthS11 = en.RefPlaneLengthS21 = en.RefPlaneLengthS12 = en.RefPlaneLengthS22 = 0.01;
    en.RefPlaneDelayS11 = en.RefPlaneDelayS22 = 3e-11;
    en.RefPlaneDelayS21 = en.RefPlaneDelayS12 = 6e-11;
    en.RefPlaneLossS11 = en.RefPlaneLossS22 = 0.05;
    en.RefPlaneLossS21 = en.RefPlaneLossS12 = 0.1;
  }
  if (!(without & kDeembedding)) {
    for (int k = 0; k < kN; ++k) {
      // A short lossy thru on each port.
      en.DeembedP1S21Re[k] = en.DeembedP1S12Re[k] = en.DeembedP2S21Re[k] = en.DeembedP2S12Re[k] = 0.97;
      en.DeembedP1S21Im[k] = en.DeembedP1S12Im[k] = en.DeembedP2S21Im[k] = en.DeembedP2S12Im[k] = -0.2;
      en.DeembedP1S11Re[k] = en.DeembedP1S22Re[k] = en.DeembedP2S11Re[k] = en.DeembedP2S22Re[k] = 0.01;
    }
    en.Port1NetworkLoaded = en.Port2NetworkLoaded = true;
    en.DeembedOn = true;
    PrepareDeembedding(en);  // as the fixture load does
  }
  if (!(without & kZoConversion)) {
    en.ZoConversionOn = true;
    en.SystemZo = 75.0f;
  }
  s.display.ChannelLayout = formatting ? "all" : "";
  const char* params[4] = {"S11", "S21", "S12", "S22"};
  const char* types[4] = {"LogMag", "LogMag", "Phase", "Smith"};
  for (int c = 0; c < 4; ++c) {
    s.display.DisplayChannels[c].Parameter = params[c];
    s.display.DisplayChannels[c].GraphType = types[c];
  }
}

void BM_CollectAll12TermFull(benchmark::State& bs) {
  auto state = std::make_unique<VnaState>();
  VnaState& s = *state;
  Configure(s, static_cast<int>(bs.range(0)));
  TestServices ts;
  NullEventPump pump;
  Services svc = ts.Get();
  svc.pump = &pump;
  MemoryPointStream stream(SweepBytes());
  PointReaders readers(s, stream, svc);
  CountingGraph graph;
  TraceFormatter fmt(s, graph, svc);
  MovingAverages averages;
  averages.Init(kN, s.plan.NumAverages);
  CollectorStack stack(s, svc, readers, MemoryQueue(stream), averages, fmt, graph);
  for (auto _ : bs) {
    stream.Rewind();
    s.run.PointCountAll = 0;
    ts.status.writes.clear();
    CollectorContext ctx = stack.Context();
    bool whole = true;
    while (whole && s.run.PointCountAll < kN) whole = CollectAll12Term(ctx);
    if (!whole) {
      bs.SkipWithError("a point came short");
      break;
    }
    benchmark::DoNotOptimize(graph.sink);
  }
  bs.SetItemsProcessed(bs.iterations() * kN);
  bs.counters["ns_per_point"] = benchmark::Counter(static_cast<double>(bs.iterations()) * kN,
                                                   benchmark::Counter::kIsRate |
                                                       benchmark::Counter::kInvert);
}
// The argument names the stages left out: 0 none (the full figure), then formatting,
// reference planes, de-embedding, impedance conversion, all three enhancements,
// averaging, and everything (reading, isolation update, correction and the frame).
BENCHMARK(BM_CollectAll12TermFull)
    ->ArgName("without")
    ->Arg(0)
    ->Arg(kFormatting)
    ->Arg(kPlanes)
    ->Arg(kDeembedding)
    ->Arg(kZoConversion)
    ->Arg(kEnhancements)
    ->Arg(kAveraging)
    ->Arg(kAll)
    ->Unit(benchmark::kMillisecond);

void BM_ReadersOnly(benchmark::State& bs) {
  auto state = std::make_unique<VnaState>();
  VnaState& s = *state;
  Configure(s, kAll);
  TestServices ts;
  MemoryPointStream stream(SweepBytes());
  PointReaders readers(s, stream, ts.Get());
  double sink = 0;
  for (auto _ : bs) {
    stream.Rewind();
    bool whole = true;
    for (int k = 0; whole && k < kN; ++k) {
      double v[8] = {};
      whole = readers.ReadPointFwd(v[0], v[1], v[2], v[3], 4, 0) &&
              readers.ReadPointRev(v[4], v[5], v[6], v[7], 4, 0);
      sink += v[0] + v[7];
    }
    if (!whole) {
      bs.SkipWithError("a point came short");
      break;
    }
    benchmark::DoNotOptimize(sink);
  }
  bs.counters["ns_per_point"] = benchmark::Counter(static_cast<double>(bs.iterations()) * kN,
                                                   benchmark::Counter::kIsRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadersOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn
