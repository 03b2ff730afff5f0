// A simulated sweep drawn as the user sees it: the simulated analyser measures a
// mismatched lossy line, the readers bring the points back over the USB link, and the
// graph draws four channels (LogMag, Phase, Smith, Polar) with two markers and a
// limit line. The picture goes to the test output folder.

#include <gtest/gtest.h>

#include <QRegion>
#include <cmath>
#include <memory>
#include <utility>

#include "base/format_mask.h"
#include "base/text_number.h"
#include "graph/graph_display.h"
#include "graph_test_support.h"
#include "instrument/low_freq_demod.h"
#include "instrument/numeric.h"
#include "instrument/point_stream.h"
#include "instrument/usb_link.h"
#include "platform/usb/sim_driver.h"
#include "sweep/display_channels.h"
#include "sim/analyser_sim.h"
#include "sim/analyser_sweep.h"
#include "sim/rf_models.h"
#include "sweep/point_readers.h"
#include "sweep/sweep_frames.h"

namespace vorn {
namespace {

sim::SMatrix Device(double f) {
  sim::LineSpec line;
  line.lengthM = 0.25;
  line.lossDbPerMAt1GHz = 4.0;
  line.impedance = 68.0;
  line.velocityFactor = 0.7;
  return sim::Cascade(sim::Attenuator(2.0), sim::Line(line, f));
}

class GraphPicture : public ::testing::Test {
protected:
  GraphPicture() : driver(svc.clock), link(state, driver, svc.Get()), stream(link), readers(state, stream, svc.Get()) {
    driver.Attach(analyser);
    sim::AttachSweep(analyser, sweep);
    sweep.renderer.errorModel = [](double) { return sim::SwitchTermsOnly(0.0, 0.0); };
    sweep.renderer.connection = sim::ConnectDevice(Device);
    state.factory.MiscCorrOff = true;
    InitLowFreqFilter(state.rd.LowFreqFIR);
  }

  void Measure(int points, double start, double stop) {
    ASSERT_EQ(link.OpenUSB(analyser.Description()), "OK");
    state.plan.NumPoints = points;
    state.plan.StartFreq = start;
    state.plan.StopFreq = stop;
    state.plan.StepFreq = (stop - start) / (points - 1);
    const int bw = 6;
    std::vector<double> freqs;
    for (int i = 0; i < points; ++i) freqs.push_back(i * state.plan.StepFreq + start);
    sweep.fixedPlan = {freqs, bw};
    ASSERT_EQ(link.SendUSB("A"), "OK");
    PointData& d = state.data;
    for (int i = 0; i < points; ++i) {
      const int low = freqs[i] <= 900e3 ? 1 : 0;
      ASSERT_TRUE(readers.ReadPointBoth(d.CorrS11Re[i], d.CorrS11Im[i], d.CorrS21Re[i], d.CorrS21Im[i],
                                        d.CorrS12Re[i], d.CorrS12Im[i], d.CorrS22Re[i], d.CorrS22Im[i], bw, low, i + 1));
    }
  }

  TestServices svc;
  SimDriver driver;
  AnalyserSim analyser;
  sim::AnalyserSweep sweep;
  VnaState state;
  UsbLink link;
  UsbLinkStream stream;
  PointReaders readers;
};

int CountInPane(const QImage& img, const PaneFormat& f, int32_t colour) {
  int n = 0;
  for (int y = f.Top; y <= f.Bottom; ++y)
    for (int x = f.Left; x <= f.Right; ++x) n += test::PixelIs(img, x, y, colour);
  return n;
}

// Four channels (LogMag with a limit line, Phase, Smith, Polar) and two markers.
void FourChannels(VnaState& state) {
  SetDisplayChannelDefaults(state.display);
  const struct {
    const char* parameter;
    const char* type;
    const char* units;
    double scale, ref;
    int refPos;
  } channels[4] = {{"S21", "LogMag", "dB", 1, 0, 1},
                   {"S21", "Phase", "deg", 45, 0, 5},
                   {"S11", "Smith", "U", 1, 0, 5},
                   {"S21", "Polar linear", "U", 0.2, 0, 5}};
  for (int c = 0; c < 4; ++c) {
    DisplayChannel& ch = state.display.DisplayChannels[c];
    ch.Parameter = channels[c].parameter;
    ch.GraphType = channels[c].type;
    ch.Units = channels[c].units;
    ch.ScalePerDiv = channels[c].scale;
    ch.RefValue = channels[c].ref;
    ch.RefPosition = static_cast<int16_t>(channels[c].refPos);
  }
  state.display.DisplayChannels[0].IsActive = true;
  state.display.DisplayChannels[0].LimitsShown = true;
  state.limits.LimitsActive = true;
  for (int p = 1; p <= 201; ++p) {
    state.arrays.LimitValues(1, p, 0) = -2.5f;
    state.arrays.LimitValues(1, p, 1) = p <= 100 ? -4.0f : -6.0f;
  }
  state.markers.MarkersOn = true;
  state.markers.MarkerSetup[0] = {true, false, true, 61};
  state.markers.MarkerSetup[1] = {true, false, false, 161};
}

TEST_F(GraphPicture, FourChannelsWithMarkersAndALimitLine) {
  test::EnsureGuiApp();
  Measure(201, 300e3, 3e9);
  FourChannels(state);

  GraphDisplay display(state, svc.Get(), 1200, 700);
  std::vector<PrintedText> log;
  display.Canvas().SetPrintLog(&log);
  display.RedrawGraph(false);
  const QImage& img = display.Picture();
  ASSERT_TRUE(img.save(QString::fromStdString(test::OutputPath("graph_four_channels.png"))));

  // Every pane holds its data trace; the limit lines are on the LogMag pane only.
  for (int p = 0; p < 4; ++p) EXPECT_GT(CountInPane(img, state.graph.PaneFormats[p], state.colours.DataTraceColour), 150) << p;
  EXPECT_GT(CountInPane(img, state.graph.PaneFormats[0], state.colours.LimitLineColour), 500);
  for (int p = 1; p < 4; ++p) EXPECT_EQ(CountInPane(img, state.graph.PaneFormats[p], state.colours.LimitLineColour), 0) << p;

  // The readout of marker 1 against the device itself: its stimulus and its dB value.
  const double f = 300e3 + 60 * state.plan.StepFreq;
  const sim::SMatrix truth = Device(f);
  const double dB = 20 * std::log10(std::abs(truth.s21));
  // The overlay after the formatting pass is the last to print it.
  const std::string stimulus = FormatMask(f / 1e6, "###0.0000") + " MHz";
  const PrintedText* value = nullptr;
  for (size_t i = 0; i + 1 < log.size(); ++i)
    if (log[i].text == stimulus) value = &log[i + 1];
  ASSERT_NE(value, nullptr);
  ASSERT_GT(value->text.size(), 3u);
  EXPECT_EQ(value->text.substr(value->text.size() - 3), " dB");
  EXPECT_NEAR(Val(value->text), dB, 0.002) << value->text;
  EXPECT_EQ(value->colour, state.colours.DataTraceColour);
  // Marker 1 sits on the data trace point of the LogMag pane.
  const MarkerRecord& m = state.markers.MarkerTable[0][0];
  EXPECT_EQ(m.Point, 61);
  EXPECT_EQ(m.ScreenX, state.graph.TraceScreenXY(0, 0, 61, 0));
  EXPECT_NEAR(m.ValueX, dB, 0.002);
}

// The sweep's redraw clears only what the previous one drew over. Through sweeps whose
// traces, markers, readouts, sweep mark and limit-fail ring move, its picture stays,
// pixel for pixel, the one a clear of the whole picture gives; each refresh names every
// pixel that changed and far from all of them. After STOP, the whole graph drawn anew
// is the same on both.
TEST_F(GraphPicture, SweepRedrawsShowWhatAFullClearShows) {
  test::EnsureGuiApp();
  Measure(201, 300e3, 3e9);
  FourChannels(state);
  state.cal.Cal12Term = true;  // the sweep mark follows PointCountAll
  state.limits.LimitAlarmOn = true;
  const PointData measured = state.data;
  const auto fullState = std::make_unique<VnaState>(state);
  GraphDisplay tracked(state, svc.Get(), 1200, 700), full(*fullState, svc.Get(), 1200, 700);
  QRegion shown;
  tracked.onRefresh = [&] { shown = tracked.Canvas().TakeChanged(); };
  tracked.RedrawGraph(false);
  full.RedrawGraph(false);
  ASSERT_TRUE(tracked.Picture() == full.Picture());
  QImage before = tracked.Picture().copy();
  const QRect all = before.rect();

  for (int sweep = 1; sweep <= 8; ++sweep) {
    SCOPED_TRACE(sweep);
    for (auto [s, d] : {std::pair{&state, &tracked}, std::pair{fullState.get(), &full}}) {
      // The device drifts in level and phase, and one point jumps; the limit test fails
      // at a point that moves, every other sweep.
      const double g = 1.0 - 0.02 * sweep, turn = 0.3 * sweep;
      PointData& data = s->data;
      for (int k = 0; k < 201; ++k) {
        const double jump = k == 40 + 17 * sweep ? 0.5 : 1.0;
        const auto scaled = [&](const PointArray& re, const PointArray& im, PointArray& outRe, PointArray& outIm) {
          const double c = std::cos(turn), sn = std::sin(turn);
          outRe[k] = g * jump * (re[k] * c - im[k] * sn);
          outIm[k] = g * jump * (re[k] * sn + im[k] * c);
        };
        scaled(measured.CorrS21Re, measured.CorrS21Im, data.CorrS21Re, data.CorrS21Im);
        scaled(measured.CorrS12Re, measured.CorrS12Im, data.CorrS12Re, data.CorrS12Im);
        scaled(measured.CorrS11Re, measured.CorrS11Im, data.CorrS11Re, data.CorrS11Im);
        scaled(measured.CorrS22Re, measured.CorrS22Im, data.CorrS22Re, data.CorrS22Im);
      }
      s->limits.LimitFailed = sweep % 2 == 0;
      s->limits.ChannelLimitFail[0] = true;
      s->limits.ChannelFailPoint[0] = 25 * sweep;
      s->run.PointCountAll = 23 * sweep;
      // Each point formatted as the collectors do, then the sweep's redraw.
      for (int k = 0; k < 201; ++k) {
        const std::pair<const PointArray*, const PointArray*> arrays[] = {
            {&data.CorrS21Re, &data.CorrS21Im}, {&data.CorrS12Re, &data.CorrS12Im},
            {&data.CorrS11Re, &data.CorrS11Im}, {&data.CorrS22Re, &data.CorrS22Im}};
        const char* params[] = {"S21", "S12", "S11", "S22"};
        for (int p = 0; p < 4; ++p) {
          double im = (*arrays[p].second)[k];
          d->Formatter().FormatPoint((*arrays[p].first)[k], im, k + 1, params[p], 0);
        }
      }
    }
    full.Canvas().Painter();  // nothing is known of what was drawn: the whole picture is cleared
    DrawSweepPicture(tracked);
    DrawSweepPicture(full);
    const QImage& now = tracked.Picture();
    ASSERT_TRUE(now == full.Picture());
    long changed = 0, unshown = 0;
    for (int y = 0; y < now.height(); ++y)
      for (int x = 0; x < now.width(); ++x)
        if (now.pixel(x, y) != before.pixel(x, y)) {
          ++changed;
          unshown += !shown.contains(QPoint(x, y));
        }
    EXPECT_GT(changed, 1000);
    EXPECT_EQ(unshown, 0);
    long area = 0;
    for (const QRect& r : shown) area += static_cast<long>(r.width()) * r.height();
    EXPECT_LT(area, all.width() * all.height() * 3 / 4);
    before = now.copy();
  }
  ASSERT_TRUE(tracked.Picture().save(QString::fromStdString(test::OutputPath("graph_sweep_redraw.png"))));

  tracked.RedrawGraph(true);
  full.RedrawGraph(true);
  EXPECT_TRUE(tracked.Picture() == full.Picture());
}

}  // namespace
}  // namespace vorn
