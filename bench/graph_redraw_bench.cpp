// The master redraw of four channels of 10001 points with every layer on (memory
// traces under the hold, limit lines, eight markers with readouts, grid values, the
// impedance note), beside bare drawPolyline calls of the polylines the finished
// picture shows (4 data, 4 memory, 8 limit traces) on the same canvas size.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "graph/graph_display.h"
#include "graph/gui_application.h"
#include "sweep/display_channels.h"

namespace {

using namespace vorn;

constexpr int kPoints = 10001;

struct Fixture {
  TestServices svc;
  VnaState s;
  std::unique_ptr<GraphDisplay> display;

  Fixture() {
    SetDisplayChannelDefaults(s.display);
    s.plan.NumPoints = kPoints;
    s.plan.StartFreq = 300e3;
    s.plan.StopFreq = 8.5e9;
    s.plan.StepFreq = (8.5e9 - 300e3) / (kPoints - 1);
    const char* params[4] = {"S11", "S21", "S12", "S22"};
    for (int c = 0; c < 4; ++c) {
      DisplayChannel& ch = s.display.DisplayChannels[c];
      ch.Parameter = params[c];
      ch.MemoryParameter = params[c];
      ch.MemoryStored = true;
      ch.LimitsShown = true;
      ch.IsActive = c == 0;
    }
    for (int i = 0; i < kPoints; ++i) {
      const double a = i * 0.0021, m = 0.3 + 0.2 * std::sin(i * 0.013);
      s.data.CorrS11Re[i] = m * std::cos(a), s.data.CorrS11Im[i] = m * std::sin(a);
      s.data.CorrS21Re[i] = 0.8 * std::cos(-a), s.data.CorrS21Im[i] = 0.8 * std::sin(-a);
      s.data.CorrS12Re[i] = 0.7 * std::cos(-a), s.data.CorrS12Im[i] = 0.7 * std::sin(-a);
      s.data.CorrS22Re[i] = m * std::sin(a), s.data.CorrS22Im[i] = m * std::cos(a);
      for (int c = 1; c <= 4; ++c) {
        s.arrays.MemoryTrace(c, i + 1, 0) = 0.5;
        s.arrays.MemoryTrace(c, i + 1, 1) = 0.1;
        s.arrays.LimitValues(c, i + 1, 0) = -2.0f + static_cast<float>(i % 1000) * 0.001f;
        s.arrays.LimitValues(c, i + 1, 1) = -30.0f;
      }
    }
    s.display.TraceDisplayMode = "Data+";
    s.display.MemoryHold = 1;
    s.display.ShowGraphValues = true;
    s.limits.LimitsActive = true;
    s.enh.ZoConversionOn = true;
    s.markers.MarkersOn = true;
    for (int k = 0; k < 8; ++k) s.markers.MarkerSetup[k] = {true, k == 0, k == 1, static_cast<int16_t>(1000 + k * 1100)};
    display = std::make_unique<GraphDisplay>(s, svc.Get(), 1400, 800);
    display->Redraw(0);
  }
};

void BM_RedrawGraphFourChannels(benchmark::State& state) {
  EnsureGuiApplication();
  Fixture fx;
  for (auto _ : state) {
    fx.display->Redraw(-1);
    benchmark::DoNotOptimize(fx.display->Picture().constBits());
  }
}
BENCHMARK(BM_RedrawGraphFourChannels)->Unit(benchmark::kMillisecond);

// The redraw during a sweep on the same picture: the picture cleared back to its
// background (the channels' frames, memory and limit traces), then the data traces and
// the markers drawn over it.
void BM_SweepRedrawFourChannels(benchmark::State& state) {
  EnsureGuiApplication();
  Fixture fx;
  for (auto _ : state) {
    fx.display->ClearPicture();
    fx.display->DrawTracesAndMarkers();
    benchmark::DoNotOptimize(fx.display->Picture().constBits());
  }
}
BENCHMARK(BM_SweepRedrawFourChannels)->Unit(benchmark::kMillisecond);

// The formatting pass alone (every channel's data formatted and mapped anew, as the
// redraw ends with), for telling the drawing apart from the formatting.
void BM_FormattingPassOnly(benchmark::State& state) {
  EnsureGuiApplication();
  Fixture fx;
  TraceFormatter& f = fx.display->Formatter();
  PointData& d = fx.s.data;
  for (auto _ : state) {
    for (int c = 1; c <= 4; ++c) {
      const bool s11 = fx.s.display.DisplayChannels[c - 1].Parameter == "S11";
      f.FormatPoints(s11 ? d.CorrS11Re.data() : d.CorrS21Re.data(), s11 ? d.CorrS11Im.data() : d.CorrS21Im.data(), 1,
                     kPoints, s11 ? "S11" : "S21", 0);
    }
    for (int c = 1; c <= 4; ++c) {
      const bool s22 = fx.s.display.DisplayChannels[c - 1].Parameter == "S22";
      f.FormatPoints(s22 ? d.CorrS22Re.data() : d.CorrS12Re.data(), s22 ? d.CorrS22Im.data() : d.CorrS12Im.data(), 1,
                     kPoints, s22 ? "S22" : "S12", 0);
    }
  }
}
BENCHMARK(BM_FormattingPassOnly)->Unit(benchmark::kMillisecond);

void BM_BarePolylinesOfTheSamePicture(benchmark::State& state) {
  EnsureGuiApplication();
  Fixture fx;
  std::vector<std::vector<QPoint>> lines;
  for (int p = 0; p < 4; ++p)
    for (int t = 0; t < 4; ++t) {
      std::vector<QPoint> pts;
      for (int i = 1; i <= kPoints; ++i)
        pts.push_back(QPoint(fx.s.graph.TraceScreenXY(p, t, i, 0), fx.s.graph.TraceScreenXY(p, t, i, 1)));
      lines.push_back(std::move(pts));
    }
  GraphCanvas& canvas = fx.display->Canvas();
  canvas.SetForeColour(0x00800000);
  canvas.SetLineStyle(0);
  canvas.SetLineWidth(1);
  QPainter& painter = canvas.Painter();
  for (auto _ : state) {
    for (const auto& l : lines) painter.drawPolyline(l.data(), kPoints);
    benchmark::DoNotOptimize(painter.device());
  }
}
BENCHMARK(BM_BarePolylinesOfTheSamePicture)->Unit(benchmark::kMillisecond);

}  // namespace
