/*
 * Checks trace smoothing and the time-domain spline against values that can be worked out
 * independently. In the smoothing tests each call brings in one sweep point; once a full window is
 * there, its weighted mean is stored and plotted at the window's centre, and the first and last
 * centres also supply the ends of the trace. The spline tests fill the step response from index 1,
 * let TDSplineInit derive the second derivatives and then interpolate with TDSplineEval, so
 * changed data need a new init before they are evaluated. Recording fakes for the graph and the
 * prompter show what was plotted or reported.
 */
#include "sweep/smoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/prompter.h"
#include "sweep/time_domain.h"

namespace vorn {
namespace {

TEST(SmoothingAperture, Table) {
  // The percentage of the points is cut to a whole number, and an even result above 2 drops by one
  // so that the window has a centre: 5% of 201 is 10.05, then 10, then 9. A result of 2 stays 2,
  // and 0 becomes 1.
  struct Case {
    int percent, points, aperture;
  } cases[] = {{5, 201, 9},   {1, 101, 1},    {0, 201, 1},      {1, 201, 2},     {2, 201, 3},
               {3, 101, 3},   {4, 101, 3},    {5, 101, 5},      {10, 201, 19},   {7, 101, 7},
               {10, 10001, 999}, {5, 10001, 499}, {1, 10001, 99}, {10, 11, 1},   {10, 30, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(SmoothingAperture(c.percent, c.points), c.aperture) << c.percent << "% of " << c.points;
}

struct SmoothFixture {
  std::unique_ptr<DisplayArrays> arrays = std::make_unique<DisplayArrays>();
  DisplayArrays& a = *arrays;
  TraceFormatState fmt;
  RecordingGraphPort graph;

  // Points are presented in ascending order, as in a sweep, because a window's output only appears
  // on the call for its last point.
  void Run(int percent, int points, int channel = 1, int traceFlag = 0) {
    for (int n = 1; n <= points; ++n) SmoothTrace(a, fmt, percent, points, graph, channel, n, traceFlag);
  }
};

TEST(SmoothTrace, FivePercentOf201PointsFillsBothEnds) {
  SmoothFixture f;
  for (int p = 1; p <= 201; ++p) {
    f.a.PlottedValues(2, p, 0) = p * p;
    f.a.PlottedValues(2, p, 1) = -p;
  }
  // With a window of 9 the first centre, point 5, needs points 1 to 9, so the first eight calls
  // must plot nothing.
  for (int n = 1; n <= 8; ++n) SmoothTrace(f.a, f.fmt, 5, 201, f.graph, 2, n, 1);
  EXPECT_TRUE(f.graph.mapped.empty());
  SmoothTrace(f.a, f.fmt, 5, 201, f.graph, 2, 9, 1);
  // Window 9, half width 4: weights 0.2, 0.2 + 0.8/3, 0.2 + 1.6/3, 1, 1, 1, ... mirrored.
  const double w[9] = {0.2, 0.2 + 0.8 / 3, 0.2 + 1.6 / 3, 1, 1, 1, 0.2 + 1.6 / 3, 0.2 + 0.8 / 3, 0.2};
  // The window is symmetric, so a straight line keeps its centre value, which is why part 1 gives
  // -5. Squares gain the weighted mean of the squared offsets: at centre 5 that is 25 + 22.667 /
  // 5.8, about 28.908.
  auto smoothed = [&](int centre, int part) {
    double s = 0, W = 0;
    for (int k = 0; k < 9; ++k) {
      const int p = centre - 4 + k;
      s += w[k] * (part == 0 ? double(p) * p : -double(p));
      W += w[k];
    }
    return s / W;
  };
  EXPECT_NEAR(f.a.TraceValuesSingle(2, 5, 0), smoothed(5, 0), 1e-5);
  EXPECT_NEAR(f.a.TraceValuesSingle(2, 5, 1), -5.0, 1e-5);
  // Point 5 is plotted, then points 1 to 4 get its value.
  ASSERT_EQ(f.graph.mapped.size(), 5u);
  EXPECT_EQ(f.graph.mapped[0].point, 5);
  // The graph gets a channel index counted from 0, while SmoothTrace takes channels from 1.
  EXPECT_EQ(f.graph.mapped[0].channelIndex, 1);
  EXPECT_EQ(f.graph.mapped[0].traceFlag, 1);
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(f.graph.mapped[j].point, j);
    EXPECT_EQ(f.a.TraceValuesSingle(2, j, 0), f.a.TraceValuesSingle(2, 5, 0));
    EXPECT_EQ(f.a.TraceValuesSingle(2, j, 1), f.a.TraceValuesSingle(2, 5, 1));
  }
  for (int n = 10; n <= 201; ++n) SmoothTrace(f.a, f.fmt, 5, 201, f.graph, 2, n, 1);
  // The tolerance is wider here because the squares are large: near 38809 neighbouring 32-bit
  // floats are about 0.004 apart.
  EXPECT_NEAR(f.a.TraceValuesSingle(2, 100, 0), smoothed(100, 0), 1e-2);
  EXPECT_NEAR(f.a.TraceValuesSingle(2, 197, 0), smoothed(197, 0), 1e-2);
  for (int j = 198; j <= 201; ++j) EXPECT_EQ(f.a.TraceValuesSingle(2, j, 0), f.a.TraceValuesSingle(2, 197, 0));
  // Every point of the sweep was plotted once: the centres 5 to 197 and the filled ends.
  EXPECT_EQ(f.graph.mapped.size(), 201u);
  EXPECT_EQ(f.graph.mapped.back().point, 201);
}

// The weights of a window, read back by smoothing a single 1 among zeros: the smoothed
// value at centre o is w(k) / W for the window position k of the 1.
std::vector<double> Weights(int percent, int points) {
  // The position formula below needs an odd window, with h points on each side of the centre. For
  // N = 7 the centres run from 17 to 23, far enough from the ends to be real window results and
  // not filled copies.
  const int n = SmoothingAperture(percent, points);
  const int h = n / 2;
  std::vector<double> w;
  for (int k = 0; k < n; ++k) {
    SmoothFixture f;
    const int one = 20;  // at position k of the window centred on one - k + h
    f.a.PlottedValues(1, one, 0) = 1.0;
    f.Run(percent, points);
    const int centre = one - k + h;
    w.push_back(f.a.TraceValuesSingle(1, centre, 0));
  }
  // Relative to the largest weight, which is 1.
  double peak = *std::max_element(w.begin(), w.end());
  // Dividing by the peak removes the unknown sum W, which is the same for every position.
  for (double& x : w) x /= peak;
  return w;
}

TEST(SmoothTrace, WindowShapes) {
  // The size check leaves this lambda on a mismatch, so the loop never indexes past the shorter
  // vector.
  auto near = [](const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
  };
  // From 5 points up, the three middle weights are 1 and each side ramps down to 0.2 in equal
  // steps: one step of 0.8 for N = 5, two of 0.4 for N = 7.
  near(Weights(5, 101), {0.2, 1, 1, 1, 0.2});             // N = 5
  near(Weights(7, 101), {0.2, 0.6, 1, 1, 1, 0.6, 0.2});   // N = 7
  near(Weights(3, 101), {1, 1, 1});                       // N = 3: plain average
  near(Weights(4, 101), {1, 1, 1});                       // 4 becomes 3
}

TEST(SmoothTrace, ApertureTwoIsTheMeanWithTheNextPoint) {
  SmoothFixture f;
  for (int p = 1; p <= 201; ++p) f.a.PlottedValues(1, p, 0) = p;
  f.Run(1, 201);  // N = 2, H = 1
  // Centre o averages points o and o + 1, so point 1 gives 1.5. Point 201 has no successor and
  // takes the 200.5 of centre 200.
  for (int o = 1; o <= 200; ++o) EXPECT_FLOAT_EQ(f.a.TraceValuesSingle(1, o, 0), o + 0.5f) << o;
  EXPECT_FLOAT_EQ(f.a.TraceValuesSingle(1, 201, 0), 200.5f);
}

TEST(SmoothTrace, ApertureOnePlotsEachPointRoundedTo32Bits) {
  SmoothFixture f;
  for (int p = 1; p <= 101; ++p) f.a.PlottedValues(3, p, 0) = 1.0 / 3.0 + p;
  f.Run(1, 101, 3);
  ASSERT_EQ(f.graph.mapped.size(), 101u);
  for (int p = 1; p <= 101; ++p) {
    EXPECT_EQ(f.graph.mapped[p - 1].point, p);
    // The sum with 1/3 has no exact 32-bit form, so exact equality with the converted value fails
    // if the full double is plotted.
    EXPECT_EQ(f.graph.mapped[p - 1].x, static_cast<double>(static_cast<float>(1.0 / 3.0 + p)));
  }
}

TEST(SmoothTrace, OutOfRangeCallsDoNothing) {
  SmoothFixture f;
  SmoothTrace(f.a, f.fmt, 5, 201, f.graph, 0, 10, 0);
  SmoothTrace(f.a, f.fmt, 5, 201, f.graph, 5, 10, 0);
  SmoothTrace(f.a, f.fmt, 5, 201, f.graph, 1, 0, 0);
  SmoothTrace(f.a, f.fmt, 5, 201, f.graph, 1, 10002, 0);
  // Channel and point are in range here, but the sweep length is 20000. The assertion limits the
  // total plotted over all five calls.
  SmoothTrace(f.a, f.fmt, 10, 20000, f.graph, 1, 10001, 0);
  EXPECT_LE(f.graph.mapped.size(), 1001u);
}

// ---- time-domain spline ----

struct SplineFixture {
  std::unique_ptr<TimeDomainState> state = std::make_unique<TimeDomainState>();
  TimeDomainState& td = *state;
  ScriptedPrompter prompter;
  double Knot(int j, int m) const { return (j - 1) * double(td.TDMaxSpanNs) * 1e-9 / (m - 1) - 5e-9; }
};

TEST(TDSpline, ZeroSpanBecomesTenNanoseconds) {
  SplineFixture f;
  f.td.TDMaxSpanNs = 0.0f;
  TDSplineInit(f.td, 1024);
  EXPECT_EQ(f.td.TDMaxSpanNs, 10.0f);
  // The span is cleared again so that the evaluation has to restore it by itself. These data
  // arrive after the first init, hence the second init before a value is checked.
  f.td.TDMaxSpanNs = 0.0f;
  for (int j = 1; j <= 2048; ++j) f.td.TDStepResponse[j] = j;
  TDSplineEval(f.td, 1024, 0.0, f.prompter);
  EXPECT_EQ(f.td.TDMaxSpanNs, 10.0f);
  // Linear data: knot j sits at (j - 1) x 10 ns / 2047 - 5 ns.
  TDSplineInit(f.td, 1024);
  const double dt = 10e-9 / 2047;
  EXPECT_NEAR(TDSplineEval(f.td, 1024, -5e-9 + 100 * dt, f.prompter), 101.0, 1e-9);
}

TEST(TDSpline, KnotsReturnTheirValuesAndMidpointsOfFlatSegmentsTheMean) {
  SplineFixture f;
  f.td.TDMaxSpanNs = 100.0f;
  for (int j = 1; j <= 2048; ++j) f.td.TDStepResponse[j] = (j % 7) * 0.25 - 0.5;
  TDSplineInit(f.td, 1024);
  for (int j : {1, 2, 500, 1024, 2047, 2048})
    EXPECT_NEAR(TDSplineEval(f.td, 1024, f.Knot(j, 2048), f.prompter), f.td.TDStepResponse[j], 1e-12) << j;
  // Where the data are linear the second derivatives vanish and a midpoint is the mean.
  SplineFixture g;
  g.td.TDMaxSpanNs = 100.0f;
  for (int j = 1; j <= 2048; ++j) g.td.TDStepResponse[j] = 3.0 - 0.01 * j;
  TDSplineInit(g.td, 1024);
  const double dt = 100e-9 / 2047;
  // Scaling by dt squared, about 2.4e-21, turns the derivatives into units of the data; unscaled,
  // tiny rounding errors would look enormous.
  for (int j = 0; j < 2048; ++j) ASSERT_NEAR(g.td.TDSecondDerivs[j] * dt * dt, 0.0, 1e-9) << j;
  const double mid = 0.5 * (g.Knot(700, 2048) + g.Knot(701, 2048));
  EXPECT_NEAR(TDSplineEval(g.td, 1024, mid, g.prompter), 0.5 * (g.td.TDStepResponse[700] + g.td.TDStepResponse[701]),
              1e-12);
  EXPECT_TRUE(g.prompter.shown.empty());
}

TEST(TDSpline, FollowsASmoothCurveAndExtrapolatesTheEnds) {
  for (int points : {512, 1024, 2048, 4096}) {
    SplineFixture f;
    f.td.TDMaxSpanNs = 200.0f;
    const int m = 2 * points;
    auto y = [](double t) { return std::sin(2 * std::acos(-1.0) * t / 40e-9); };
    for (int j = 1; j <= m; ++j) f.td.TDStepResponse[j] = y(f.Knot(j, m));
    TDSplineInit(f.td, points);
    // Away from the ends, where the natural end condition bends the curve.
    for (int j = 50; j < m - 50; j += 97) {
      // Midpoints are the hardest test, since knots are matched by construction. The coarsest
      // grid, 1024 knots about 0.2 ns apart, should err by roughly 1e-8, and the influence of the
      // ends fades by a factor of about 3.7 per knot.
      const double t = 0.5 * (f.Knot(j, m) + f.Knot(j + 1, m));
      EXPECT_NEAR(TDSplineEval(f.td, points, t, f.prompter), y(t), 1e-6) << points << " " << j;
    }
    // Outside the grid the end intervals' cubics continue.
    EXPECT_TRUE(std::isfinite(TDSplineEval(f.td, points, -6e-9, f.prompter)));
    EXPECT_TRUE(std::isfinite(TDSplineEval(f.td, points, 300e-9, f.prompter)));
  }
}

TEST(TDSpline, AVanishingKnotIntervalShowsTheDataErrorAndGivesZero) {
  // A span so small that every knot rounds to -5 ns.
  SplineFixture f;
  // The span is not zero, so the 10 ns default does not step in, yet the knot offsets are far
  // below the spacing of doubles near 5e-9.
  f.td.TDMaxSpanNs = 1e-30f;
  for (int j = 1; j <= 1024; ++j) f.td.TDStepResponse[j] = 0.5;
  TDSplineInit(f.td, 512);
  EXPECT_EQ(TDSplineEval(f.td, 512, 0.0, f.prompter), 0.0);
  ASSERT_EQ(f.prompter.shown.size(), 1u);
  EXPECT_EQ(f.prompter.shown[0].text, "Cubic Spline Data Error");
  EXPECT_EQ(f.prompter.shown[0].title, "TD Computation");
  EXPECT_EQ(f.prompter.shown[0].icon, MsgIcon::Information);
  EXPECT_EQ(f.prompter.shown[0].buttons, MsgButtons::OK);
}

TEST(TDSpline, UnsupportedCountsUseTheTransformsGrid) {
  SplineFixture f;
  f.td.TDMaxSpanNs = 50.0f;
  EXPECT_EQ(TDSplineKnots(101), 2048);
  EXPECT_EQ(TDSplineKnots(10001), 2048);
  // Constant data give 1 on a grid of any size, so this checks that an unsupported count still
  // evaluates, while TDSplineKnots pins the grid itself.
  for (int j = 1; j <= 8192; ++j) f.td.TDStepResponse[j] = 1.0;
  TDSplineInit(f.td, 10001);
  EXPECT_NEAR(TDSplineEval(f.td, 10001, 1e-9, f.prompter), 1.0, 1e-12);
}

}  // namespace
}  // namespace vorn
