// The "TD" graph type through the formatter: collection, the transform schedule, the
// display on the time axis, and the plans the transform has no size for.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>

#include "sweep/tests/format_fixture.h"
#include "sweep/enhancements.h"
#include "sweep/trace_format.h"

namespace vorn {
namespace {

using testing::FormatFixture;
using cd = std::complex<double>;

// A harmonic plan of numPoints at df, with the time-domain settings of such a plan.
void HarmonicPlan(VnaState& s, int numPoints, double df) {
  s.plan.NumPoints = numPoints;
  s.plan.StartFreq = df;
  s.plan.StepFreq = df;
  s.plan.StopFreq = df * numPoints;
  s.td.TDStartNs = -5.0;
  s.td.TDStopNs = 50.0;
  s.td.TDStepNs = 55.0 / (numPoints - 1);
  s.td.TDMaxSpanNs = static_cast<float>((numPoints - 1) / (s.plan.StopFreq - s.plan.StartFreq) / 1e-9);
}

// One pass over the sweep with the response g(f).
void Sweep(FormatFixture& f, const char* param, const std::function<cd(double)>& g) {
  for (int n = 1; n <= f.s.plan.NumPoints; ++n) {
    const cd v = g(f.s.plan.FreqOfPoint(n));
    double im = v.imag();
    f.fmt.FormatPoint(v.real(), im, n, param, 0);
  }
}

cd Delay(double f, double tau) { return std::polar(1.0, -2.0 * std::acos(-1.0) * f * tau); }

int CountStatus(const FormatFixture& f, const std::string& text) {
  int n = 0;
  for (const auto& w : f.ts.status.writes)
    if (w.panel == 5 && w.text == text) ++n;
  return n;
}

// Display time (ns) of point k.
double TimeNs(const VnaState& s, int k) { return (k - 1) * s.td.TDStepNs + s.td.TDStartNs; }

// The time (ns) at which the channel's step first reaches level.
double Crossing(const FormatFixture& f, int c, double level) {
  for (int k = 1; k <= f.s.plan.NumPoints; ++k)
    if (f.s.arrays.PlottedValues(c, k, 0) >= level) return TimeNs(f.s, k);
  return 1e9;
}

double ValueAtNs(const FormatFixture& f, int c, double tNs) {
  const int k = static_cast<int>(std::lround((tNs - f.s.td.TDStartNs) / f.s.td.TDStepNs)) + 1;
  return f.s.arrays.PlottedValues(c, k, 0);
}

struct TdFixture : FormatFixture {
  TdFixture(const char* param, const char* units = "U") {
    s.display.ChannelLayout = "one";
    Show(1, param, "TD", units);
    HarmonicPlan(s, 1024, 10e6);
    s.td.TDTermination = "Open";
    s.td.TDWindow = "KaiserB";
    s.td.KaiserOrder = 6;
    s.td.TDRecompute = true;
    s.run.SweepStatusText = "Sweeping";
  }
};

TEST(FormatTimeDomain, PlotsEveryDisplayPointAtTheLastPointOnly) {
  TdFixture f("S21");
  for (int n = 1; n < 1024; ++n) {
    double im = 0.0;
    f.fmt.FormatPoint(1.0, im, n, "S21", 0);
  }
  EXPECT_TRUE(f.graph.mapped.empty());
  EXPECT_EQ(CountStatus(f, "Computing TD"), 0);
  double im = 0.0;
  f.fmt.FormatPoint(1.0, im, 1024, "S21", 0);
  ASSERT_EQ(f.graph.mapped.size(), 1024u);
  for (int k = 1; k <= 1024; ++k) {
    EXPECT_EQ(f.graph.mapped[k - 1].point, k);
    EXPECT_EQ(f.graph.mapped[k - 1].y, 0.0);
  }
  EXPECT_EQ(CountStatus(f, "Computing TD"), 1);
  EXPECT_EQ(f.ts.status.Panel(5), "Sweeping");
}

TEST(FormatTimeDomain, MilliUnitsAreAThousandTimesUnits) {
  TdFixture u("S11", "U"), mu("S11", "mU");
  auto line = [](double fr) { return 0.5 * Delay(fr, 2e-9); };
  Sweep(u, "S11", line);
  Sweep(mu, "S11", line);
  for (int k = 1; k <= 1024; k += 37)
    EXPECT_NEAR(mu.s.arrays.PlottedValues(1, k, 0), 1000.0 * u.s.arrays.PlottedValues(1, k, 0), 1e-9);
}

TEST(FormatTimeDomain, PureDelayStepsAtItsDelay) {
  for (double tau : {0.0, 1e-9, 3e-9, 12.5e-9}) {
    TdFixture f("S21");
    Sweep(f, "S21", [tau](double fr) { return Delay(fr, tau); });
    EXPECT_NEAR(Crossing(f, 1, 0.5), tau * 1e9, 0.1) << tau;
    EXPECT_NEAR(ValueAtNs(f, 1, tau * 1e9 - 1.0), 0.0, 0.02) << tau;
    EXPECT_NEAR(ValueAtNs(f, 1, tau * 1e9 + 1.0), 1.0, 0.02) << tau;
  }
}

TEST(FormatTimeDomain, OpenEndedLineStepsAtTwiceItsDelay) {
  // A 75 ohm line of 2.03 ns, open at its far end, seen from 50 ohm: the input step
  // goes to (75 - 50) / (75 + 50) = 0.2 at once, and at 2 tau the reflection of the open
  // arrives, 0.2 + (1 - 0.2^2) = 1.16; then the bounces settle towards 1.
  const double tau = 2.03e-9, z = 75.0, z0 = 50.0;
  auto s11 = [&](double fr) {
    const double beta = 2.0 * std::acos(-1.0) * fr * tau;
    const cd zin = cd(0.0, -z / std::tan(beta));
    return (zin - z0) / (zin + z0);
  };
  TdFixture f("S11");
  Sweep(f, "S11", s11);
  EXPECT_NEAR(ValueAtNs(f, 1, -1.0), 0.0, 0.03);
  EXPECT_NEAR(ValueAtNs(f, 1, tau * 1e9), 0.2, 0.03);
  EXPECT_NEAR(Crossing(f, 1, 0.68), 2 * tau * 1e9, 0.1);
  EXPECT_NEAR(ValueAtNs(f, 1, 3 * tau * 1e9), 1.16, 0.03);
  EXPECT_NEAR(ValueAtNs(f, 1, 5 * tau * 1e9), 1.16 - 0.96 * 0.2, 0.03);
}

TEST(FormatTimeDomain, ReflectionRenewsEverySecondSweepAtFastBandwidths) {
  struct Case {
    bool measuring;
    int bandwidth;
    int transforms;  // of 4 sweeps
  } cases[] = {{true, 7, 2}, {true, 0, 2}, {true, 8, 4}, {true, 10, 4}, {false, 0, 4}};
  for (const Case& c : cases) {
    TdFixture f("S11");
    f.s.run.Measuring = c.measuring;
    f.s.plan.BandwidthIndexNew = c.bandwidth;
    for (int i = 0; i < 4; ++i) Sweep(f, "S11", [](double fr) { return Delay(fr, 1e-9); });
    EXPECT_EQ(CountStatus(f, "Computing TD"), c.transforms) << c.bandwidth;
    EXPECT_EQ(f.graph.mapped.size(), static_cast<std::size_t>(1024 * c.transforms)) << c.bandwidth;
  }
}

TEST(FormatTimeDomain, TransmissionRecomputesWhenDueAndStartsTimer6) {
  TdFixture f("S21");
  f.s.run.Measuring = true;
  f.s.plan.BandwidthIndexNew = 9;
  Sweep(f, "S21", [](double fr) { return Delay(fr, 1e-9); });
  EXPECT_EQ(CountStatus(f, "Computing TD"), 1);
  EXPECT_FALSE(f.s.td.TDRecompute);
  EXPECT_TRUE(f.ts.timer6.Enabled());
  EXPECT_EQ(f.ts.timer6.Interval(), kTimer6IntervalMs);
  EXPECT_EQ(kTimer6IntervalMs, 1000u);
  const double before = Crossing(f, 1, 0.5);

  // Not due: the stored step response is shown again, even though the device changed.
  Sweep(f, "S21", [](double fr) { return Delay(fr, 4e-9); });
  EXPECT_EQ(CountStatus(f, "Computing TD"), 1);
  EXPECT_EQ(f.graph.mapped.size(), 2048u);
  EXPECT_EQ(Crossing(f, 1, 0.5), before);
  EXPECT_EQ(f.ts.status.Panel(5), "Sweeping");

  // The tick of Timer6 makes it due again.
  Timer6Tick(f.s.td);
  Sweep(f, "S21", [](double fr) { return Delay(fr, 4e-9); });
  EXPECT_EQ(CountStatus(f, "Computing TD"), 2);
  EXPECT_NEAR(Crossing(f, 1, 0.5), 4.0, 0.1);
}

TEST(FormatTimeDomain, TransmissionSkipsOnceAfterAReflectionTransform) {
  TdFixture f("S21");
  f.s.run.Measuring = true;
  f.s.plan.BandwidthIndexNew = 3;
  f.s.td.TDComputedLastSweep = true;
  Sweep(f, "S21", [](double fr) { return Delay(fr, 1e-9); });
  EXPECT_TRUE(f.graph.mapped.empty());
  EXPECT_FALSE(f.s.td.TDComputedLastSweep);
  EXPECT_TRUE(f.s.td.TDRecompute);
  Sweep(f, "S21", [](double fr) { return Delay(fr, 1e-9); });
  EXPECT_EQ(f.graph.mapped.size(), 1024u);
}

TEST(FormatTimeDomain, PlansWithoutATransformSizeKeepTheTrace) {
  for (int points : {101, 4000, 10001}) {
    TdFixture f("S11");
    HarmonicPlan(f.s, points, 1e6);
    f.s.arrays.PlottedValues(1, 1, 0) = 0.25;
    f.s.arrays.PlottedValues(1, points, 0) = 0.75;
    Sweep(f, "S11", [](double fr) { return Delay(fr, 1e-9); });
    EXPECT_TRUE(f.graph.mapped.empty()) << points;
    EXPECT_TRUE(f.ts.status.writes.empty()) << points;
    EXPECT_EQ(f.s.arrays.PlottedValues(1, 1, 0), 0.25);
    EXPECT_EQ(f.s.arrays.PlottedValues(1, points, 0), 0.75);
    EXPECT_FALSE(f.s.td.TDComputedLastSweep);
  }
}

TEST(FormatTimeDomain, TheDelayRotationTurnsThePhaseAtThePointFrequency) {
  SweepPlan plan;
  plan.StartFreq = 100e6;
  plan.StepFreq = 50e6;
  double re = 0.0, im = 0.0;
  // 5 ns at 100 MHz: 180 degrees.
  RotateRefPlane(plan, 0.5, 0.0, 5e-9, 1, re, im);
  EXPECT_NEAR(re, -0.5, 1e-6);
  EXPECT_NEAR(im, 0.0, 1e-6);
  // At 150 MHz: 270 degrees down, so +90.
  RotateRefPlane(plan, 0.5, 0.0, 5e-9, 2, re, im);
  EXPECT_NEAR(re, 0.0, 1e-6);
  EXPECT_NEAR(im, 0.5, 1e-6);
  // CW: every point at the start frequency.
  plan.CWMode = true;
  RotateRefPlane(plan, 0.0, 0.5, 5e-9, 7, re, im);
  EXPECT_NEAR(re, 0.0, 1e-6);
  EXPECT_NEAR(im, -0.5, 1e-6);
}

}  // namespace
}  // namespace vorn
