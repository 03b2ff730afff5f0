// The marker work that runs on every mouse move (the nearest point of a Smith trace)
// and on a "Find" click (peak with the -3 dB band walk), at 10001 points.

#include <benchmark/benchmark.h>

#include <cmath>

#include "markers/graph_mouse.h"
#include "markers/marker_tools.h"

namespace vorn {
namespace {

struct NullText final : EntryTextPort {
  void PrintAt(int32_t, int32_t, std::string_view, int32_t) override {}
};

void BM_NearestTracePointSmith10001(benchmark::State& st) {
  VnaState s;
  s.plan.NumPoints = 10001;
  s.graph.PaneFormats[0].IsSmith = -1;
  for (int p = 1; p <= 10001; ++p) {
    const double a = p * 0.01;
    s.graph.TraceScreenXY(0, 0, p, 0) = static_cast<int32_t>(300 + 200 * std::cos(a) * (1 - p / 20000.0));
    s.graph.TraceScreenXY(0, 0, p, 1) = static_cast<int32_t>(300 + 200 * std::sin(a) * (1 - p / 20000.0));
  }
  s.markers.MarkerTable[0][0].Point = 5000;
  int x = 100;
  for (auto _ : st) {
    benchmark::DoNotOptimize(NearestTracePoint(s, x, 300, 0, 0));
    x = x == 500 ? 100 : x + 1;
  }
}
BENCHMARK(BM_NearestTracePointSmith10001);

void BM_PeakBandSearch10001(benchmark::State& st) {
  VnaState s;
  s.plan.NumPoints = 10001;
  s.display.DisplayChannels[0].IsActive = true;
  for (int i = 1; i <= 10001; ++i) {
    const double u = (i - 5000.0) / 300.0;
    s.arrays.PlottedValues(1, i, 0) = -10.0 * std::log10(1.0 + u * u);
  }
  RecordingGraphPort graph;
  NullText text;
  MarkerTools tools(s, graph, text, nullptr);
  tools.markersSet.Form_Load();
  tools.markersSet.SetBandCheck(tools.markersSet.Check9, true);
  for (auto _ : st) {
    tools.markersSet.Command3_Click();
    benchmark::DoNotOptimize(s.markers.MarkerSetup[2].Point);
  }
}
BENCHMARK(BM_PeakBandSearch10001);

}  // namespace
}  // namespace vorn
