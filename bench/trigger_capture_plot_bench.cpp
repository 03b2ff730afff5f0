// The save-on-trigger plot at its largest, offscreen: 16 sweeps of all four parameters
// (64 traces) of 10001 points plotted by frequency on the Qt Charts graph and drawn
// into a picture.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>

#include "trigger_capture/capture_plots.h"
#include "trigger_capture/gui/chart_aux_graph.h"

namespace vorn {
namespace {

void BM_Plot64Traces_10001(benchmark::State& st) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "trigger_capture_plot_bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  CaptureSet set;
  set.CaptStartFreq = 1e6;
  set.CaptStepFreq = 1e6;
  set.CaptNumPoints = 10001;
  set.CaptStopFreq = 10001e6;
  for (int q = 0; q < kCaptParts; ++q)
    for (int s = 1; s <= 16; ++s)
      for (int p = 1; p <= 10001; ++p)
        set.Put(static_cast<CaptPart>(q), p, s, 0.5 * std::cos(0.001 * p * (q + 1) + s), 10001, 16);
  ChartAuxGraph graph;
  graph.View()->resize(1000, 600);
  PlotRequest r;
  r.params = {true, true, true, true};
  r.list = ParseSweepList("1-16", 16);
  for (auto _ : st) {
    PlotSweeps(graph, set, r);
    QPixmap picture = graph.View()->grab();
    benchmark::DoNotOptimize(picture.cacheKey());
  }
}

BENCHMARK(BM_Plot64Traces_10001)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vorn
