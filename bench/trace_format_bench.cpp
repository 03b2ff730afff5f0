// Formatting one sweep of 10001 points onto four channels (S11 log magnitude and phase,
// S21 log magnitude and group delay), with smoothing off, at 5 % and at 10 %.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/services.h"
#include "state/vna_state.h"
#include "sweep/graph_port.h"
#include "sweep/trace_format.h"

namespace {

using namespace vorn;

// Graph port that draws nothing, so the timing covers the formatting alone. Summing x gives the
// mapped values a use that the benchmark can keep alive.
class CountingGraph final : public GraphPort {
public:
  void MapTracePoint(int, int, int, double x, double) override {
    ++points;
    sink += x;
  }
  void DrawTracesAndMarkers() override {}
  void RedrawGraph(bool) override {}
  long points = 0;
  double sink = 0;
};

void BM_FormatSweep(benchmark::State& bs) {
  const int percent = static_cast<int>(bs.range(0));
  auto state = std::make_unique<VnaState>();
  VnaState& s = *state;
  s.plan.NumPoints = 10001;
  s.plan.StartFreq = 1e6;
  s.plan.StepFreq = 1e6;
  s.display.ChannelLayout = "all";
  const char* params[4] = {"S11", "S11", "S21", "S21"};
  const char* types[4] = {"LogMag", "Phase", "LogMag", "Group Delay"};
  for (int c = 0; c < 4; ++c) {
    s.display.DisplayChannels[c].Parameter = params[c];
    s.display.DisplayChannels[c].GraphType = types[c];
    s.display.DisplayChannels[c].Units = c == 3 ? "ns" : "dB";
  }
  // An argument of 0 switches smoothing off; 5 and 10 switch it on at that percentage.
  s.smoothing.SmoothOn = percent > 0;
  s.smoothing.SmoothingPercent = percent;
  for (int i = 0; i < 10001; ++i) {
    // FreqOfPoint counts points from 1 while the data arrays start at 0, hence i + 1.
    const double f = s.plan.FreqOfPoint(i + 1);
    s.data.CorrS11Re[i] = 0.3 * std::cos(f * 2e-8);
    s.data.CorrS11Im[i] = 0.3 * std::sin(f * 2e-8);
    // Constant magnitude with a phase linear in f, so the group delay channel sees a constant
    // delay: 6e-9 / (2 pi), about 0.95 ns with f in Hz.
    s.data.CorrS21Re[i] = 0.9 * std::cos(-f * 6e-9);
    s.data.CorrS21Im[i] = 0.9 * std::sin(-f * 6e-9);
  }
  CountingGraph graph;
  TestServices ts;
  Services svc = ts.Get();
  TraceFormatter fmt(s, graph, svc);
  for (auto _ : bs) {
    for (int n = 1; n <= 10001; ++n) {
      fmt.FormatPoint(s.data.CorrS11Re[n - 1], s.data.CorrS11Im[n - 1], n, "S11", 0);
      fmt.FormatPoint(s.data.CorrS21Re[n - 1], s.data.CorrS21Im[n - 1], n, "S21", 0);
    }
    benchmark::DoNotOptimize(graph.sink);
  }
  // The count is not reset between sweeps, so dividing by the iterations gives the points mapped
  // in one sweep over all channels.
  bs.counters["points/sweep"] = static_cast<double>(graph.points) / bs.iterations();
}
BENCHMARK(BM_FormatSweep)->Arg(0)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
