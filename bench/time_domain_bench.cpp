// The time-domain transform at its transform sizes 2048 (1024-point plan) and 8192
// (4096-point plan), and the whole display of a 4096-point "TD" channel at the last
// point of a sweep (transform, spline, 4096 evaluations).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/services.h"
#include "sweep/time_domain.h"
#include "state/vna_state.h"
#include "sweep/graph_port.h"
#include "sweep/trace_format.h"

namespace {

using namespace vorn;

void Fill(TimeDomainState& td, int points) {
  for (int i = 1; i <= points; ++i) {
    td.TDInputRe[i] = 0.5 * std::cos(-0.01 * i);
    td.TDInputIm[i] = 0.5 * std::sin(-0.01 * i);
  }
}

void BM_ComputeTimeDomain(benchmark::State& bs) {
  const int points = static_cast<int>(bs.range(0));
  auto td = std::make_unique<TimeDomainState>();
  Fill(*td, 4096);
  for (auto _ : bs) {
    ComputeTimeDomain(*td, points, "KaiserB", "Auto", 6, 50.0);
    benchmark::DoNotOptimize(td->TDStepResponse.data());
  }
  bs.counters["N"] = TimeDomainSize(points);
}
// 1024 and 4096 points give N = 2048 and 8192; 8192 points has no transform size of its
// own and runs at N = 2048.
BENCHMARK(BM_ComputeTimeDomain)->Arg(1024)->Arg(4096)->Arg(8192)->Unit(benchmark::kMicrosecond);

class NullGraph final : public GraphPort {
public:
  void MapTracePoint(int, int, int, double x, double) override { sink += x; }
  void DrawTracesAndMarkers() override {}
  void RedrawGraph(bool) override {}
  double sink = 0;
};

void BM_TimeDomainDisplay(benchmark::State& bs) {
  const int points = static_cast<int>(bs.range(0));
  auto state = std::make_unique<VnaState>();
  VnaState& s = *state;
  s.plan.NumPoints = points;
  s.plan.StartFreq = s.plan.StepFreq = 1e6;
  // Move-assigned texts: GCC 12 warns falsely (-Wrestrict) on assigning short literals.
  s.display.ChannelLayout = std::string("one");
  s.display.DisplayChannels[0].Parameter = std::string("S11");
  s.display.DisplayChannels[0].GraphType = std::string("TD");
  s.display.DisplayChannels[0].Units = std::string("U");
  s.td.TDMaxSpanNs = 1000.0f;
  s.td.TDStepNs = 55.0 / (points - 1);
  NullGraph graph;
  TestServices ts;
  Services svc = ts.Get();
  TraceFormatter fmt(s, graph, svc);
  for (int n = 1; n < points; ++n) {
    double im = 0.1;
    fmt.FormatPoint(0.5, im, n, "S11", 0);
  }
  for (auto _ : bs) {
    double im = 0.1;
    fmt.FormatPoint(0.5, im, points, "S11", 0);  // the last point runs the transform
    benchmark::DoNotOptimize(graph.sink);
  }
}
BENCHMARK(BM_TimeDomainDisplay)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace
