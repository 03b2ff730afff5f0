// Plotting four data traces of 10001 points into a 1400 x 800 graph, against bare
// drawPolyline calls of the same points on the same canvas.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "graph/graph_canvas.h"
#include "graph/gui_application.h"
#include "graph/pane_layout.h"
#include "graph/trace_plot.h"
#include "state/graph_state.h"

namespace {

using namespace vorn;

constexpr int kPoints = 10001;

// Holds the same points twice: mapped into g for PlotTrace, and copied to bare for drawPolyline,
// so both benchmarks draw identical coordinates. Both call EnsureGuiApplication before
// constructing it, because the canvas is created as a member.
struct Fixture {
  GraphCanvas canvas{1400, 800};
  GraphState g;
  std::vector<std::vector<QPoint>> bare = std::vector<std::vector<QPoint>>(4);

  Fixture() {
    for (int p = 0; p < 4; ++p) {
      SetPaneFormat(g, p, p == 0, -1, 1e6, 1e6, 0.0, 10.0, 5, kPoints, "dB", 0, 0, 0);
      // Panes count from 0 but channel positions from 1, so pane 0 takes the place of channel 1.
      const GraphRect r = PaneRect(1400, 800, ChannelPosition("all", p + 1), false);
      PaneFormat& f = g.PaneFormats[p];
      f.Left = r.Left, f.Top = r.Top, f.Right = r.Right, f.Bottom = r.Bottom;
      g.TracePens[p][0] = {0, 1, 0, 0x00800000, 0};
      // Trace points count from 1 while the vectors count from 0, so point 1 ends up in
      // bare[p][0].
      for (int i = 1; i <= kPoints; ++i) {
        // A slow wave of about 483 points a cycle carries a ripple of about 7 points a cycle,
        // within -55 to 35. Adding p shifts the slow wave by one radian per pane, so the four
        // traces differ.
        const double v = 40.0 * std::sin(i * 0.013 + p) - 10.0 + 5.0 * std::sin(i * 0.9);
        MapTracePoint(g, i, p, 0, v, 0.0);
        // Read back after MapTracePoint has stored the point; the last index picks x (0) or y (1).
        bare[p].push_back(QPoint(g.TraceScreenXY(p, 0, i, 0), g.TraceScreenXY(p, 0, i, 1)));
      }
    }
  }
};

void BM_PlotTraceFourTraces(benchmark::State& state) {
  EnsureGuiApplication();
  Fixture fx;
  for (auto _ : state) {
    for (int p = 0; p < 4; ++p) PlotTrace(fx.canvas, fx.g, p, 0, kPoints, -1);
    benchmark::DoNotOptimize(fx.canvas.Painter().device());
  }
  state.SetItemsProcessed(state.iterations() * 4 * kPoints);
}
BENCHMARK(BM_PlotTraceFourTraces)->Unit(benchmark::kMillisecond);

void BM_BareDrawPolylineFourTraces(benchmark::State& state) {
  EnsureGuiApplication();
  Fixture fx;
  // The colour matches the value in the fixture's TracePens. The pen is set once, outside the
  // loop, which leaves only the polyline calls to be timed.
  fx.canvas.SetForeColour(0x00800000);
  fx.canvas.SetLineStyle(0);
  fx.canvas.SetLineWidth(1);
  QPainter& painter = fx.canvas.Painter();
  for (auto _ : state) {
    for (int p = 0; p < 4; ++p) painter.drawPolyline(fx.bare[p].data(), kPoints);
    benchmark::DoNotOptimize(painter.device());
  }
  state.SetItemsProcessed(state.iterations() * 4 * kPoints);
}
BENCHMARK(BM_BareDrawPolylineFourTraces)->Unit(benchmark::kMillisecond);

}  // namespace
