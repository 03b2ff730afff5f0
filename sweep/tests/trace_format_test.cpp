/*
 * Drives the trace formatter through FormatFixture and checks what it leaves behind: the plotted
 * and complex arrays, the calls recorded by the graph, and the group-delay and time-domain state.
 * Table tests pin single points by graph type, unit and parameter. Later tests send whole passes,
 * because group delay, smoothing and channel matching depend on the points before. Point numbers
 * start at 1, and point 1 opens a pass, so the order of calls is part of what is tested. The last
 * test runs the batch call and the single-point calls on two equal fixtures and compares
 * everything they wrote.
 */
#include "sweep/trace_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "instrument/numeric.h"
#include "sweep/tests/format_fixture.h"

namespace vorn {
namespace {

using testing::FormatFixture;

constexpr double kKeep = 42.0;  // what part 1 held before the call
// NaN never equals itself, so code that looks for this marker has to use std::isnan. It also
// serves as a bad input value in the run test.
const double kNone = std::numeric_limits<double>::quiet_NaN();

struct FormatCase {
  const char* param;
  const char* graphType;
  const char* units;
  double re, im;
  double pv0;       // NaN: nothing stored
  double pv1;       // the part 1 after the call
  bool plotted;
  double y;         // y passed to the mapper
  // EXPECT_NEAR accepts a difference equal to the tolerance, so 0 demands the exact value, as for
  // Smith parts that are stored without arithmetic.
  double tol;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name the failing row;
// without it the struct would be printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.param << " " << c.graphType << " " << c.units << " (" << c.re << ", " << c.im << ")";
}

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

// Each row formats point 7 on channel 2 alone. Both parts are filled with marker values first, so
// a part that should not be written can be told from one that was written.
TEST_P(FormatTable, FormatsKnownPoints) {
  const FormatCase& fc = GetParam();
  FormatFixture f;
  f.s.display.ChannelLayout = "all";
  f.Show(2, fc.param, fc.graphType, fc.units);
  // DisplayChannels counts from 0 while Show and the arrays count channels from 1, so indices 0, 2
  // and 3 are channels 1, 3 and 4. With them out of the way, exactly one mapper call can be
  // expected.
  f.s.display.DisplayChannels[0].Parameter = "none";
  f.s.display.DisplayChannels[2].Parameter = "none";
  f.s.display.DisplayChannels[3].Parameter = "none";
  f.s.arrays.PlottedValues(2, 7, 0) = -77.0;
  f.s.arrays.PlottedValues(2, 7, 1) = kKeep;
  // The row is const, so a local copy is passed, and the check after the call shows that the
  // formatter gave it back unchanged.
  double im = fc.im;
  f.fmt.FormatPoint(fc.re, im, 7, fc.param, 0);
  EXPECT_EQ(im, fc.im);
  // This branch has to come first: EXPECT_NEAR against NaN fails whatever the array holds.
  if (std::isnan(fc.pv0)) {
    EXPECT_EQ(f.s.arrays.PlottedValues(2, 7, 0), -77.0);
  } else {
    EXPECT_NEAR(f.s.arrays.PlottedValues(2, 7, 0), fc.pv0, fc.tol);
  }
  EXPECT_NEAR(f.s.arrays.PlottedValues(2, 7, 1), fc.pv1, fc.tol);
  if (!fc.plotted) {
    EXPECT_TRUE(f.graph.mapped.empty());
    return;
  }
  // A fatal check, because the next line indexes the first element.
  ASSERT_EQ(f.graph.mapped.size(), 1u);
  const auto& m = f.graph.mapped[0];
  EXPECT_EQ(m.point, 7);
  EXPECT_EQ(m.channelIndex, 1);
  EXPECT_EQ(m.traceFlag, 0);
  // The mapper must get the stored value itself, with the unit factor already in it, hence
  // equality and no tolerance.
  EXPECT_EQ(m.x, f.s.arrays.PlottedValues(2, 7, 0));
  EXPECT_NEAR(m.y, fc.y, fc.tol);
}

// Columns follow FormatCase: input, part 0, part 1, plotted, y, tolerance. Worked values: |0.1|
// gives 20 log10(0.1) = -20 dB, and |0.3 + 0.4j| = 0.5 gives an SWR of 1.5 / 0.5 = 3, or 3000 in
// mU. The clamped SWR rows in U expect 199.0002, and their tolerance of 1e-4 tells that from a
// plain 1.99 / 0.01 = 199. The "logmag" row shows that type names are matched by case.
INSTANTIATE_TEST_SUITE_P(
    GraphTypeUnitParameter, FormatTable,
    ::testing::Values(
        // dB and its floor
        FormatCase{"S11", "LogMag", "dB", 0.1, 0.0, -20.0, kKeep, true, 0, 1e-12},
        FormatCase{"S21", "LogMag", "dB", 0.0, 10.0, 20.0, kKeep, true, 0, 1e-12},
        FormatCase{"S22", "LogMag", "dB", 0.0, 0.0, -220.0, kKeep, true, 0, 1e-12},
        // phase, wrapped to +-180
        FormatCase{"S11", "Phase", "deg", -1.0, 0.0, 180.0, kKeep, true, 0, 1e-4},
        FormatCase{"S12", "Phase", "deg", -1.0, -1e-300, -180.0, kKeep, true, 0, 1e-4},
        FormatCase{"S21", "Phase", "deg", 1.0, 1.0, 45.0, kKeep, true, 0, 1e-5},
        FormatCase{"S22", "Phase", "deg", 0.0, 1.0, 90.0, kKeep, true, 0, 1e-4},
        FormatCase{"S21", "Phase", "deg", -0.5, -0.5 * std::sqrt(3.0), -120.0, kKeep, true, 0, 1e-4},
        // SWR, clamped at |g| = 0.99, reflection only
        FormatCase{"S11", "SWR", "U", 1.0, 0.0, 199.0002, kKeep, true, 0, 1e-4},
        FormatCase{"S22", "SWR", "U", 0.0, -3.0, 199.0002, kKeep, true, 0, 1e-4},
        FormatCase{"S11", "SWR", "U", 0.0, 0.0, 1.0, kKeep, true, 0, 0},
        FormatCase{"S11", "SWR", "U", 0.3, 0.4, 3.0, kKeep, true, 0, 1e-6},
        FormatCase{"S11", "SWR", "mU", 1.0, 0.0, 199000.2, kKeep, true, 0, 0.1},
        FormatCase{"S11", "SWR", "mU", 0.0, 0.0, 1000.0, kKeep, true, 0, 0},
        FormatCase{"S21", "SWR", "U", 0.5, 0.0, kNone, kKeep, false, 0, 0},
        // Smith: reflection only, both parts
        FormatCase{"S11", "Smith", "U", 0.3, -0.4, 0.3, -0.4, true, -0.4, 0},
        FormatCase{"S21", "Smith", "U", 0.3, -0.4, kNone, kKeep, false, 0, 0},
        // polar: the unit factor on transmission only
        FormatCase{"S22", "Polar linear", "mU", 0.3, 0.4, 0.3, 0.4, true, 0.4, 0},
        FormatCase{"S21", "Polar linear", "mU", 0.3, 0.4, 300.0, 400.0, true, 400.0, 1e-9},
        FormatCase{"S12", "Polar linear", "U", 0.3, 0.4, 0.3, 0.4, true, 0.4, 0},
        // linear, real, imaginary
        FormatCase{"S11", "LinMag", "U", 0.3, 0.4, 0.5, kKeep, true, 0, 1e-15},
        FormatCase{"S21", "LinMag", "mU", 3.0, -4.0, 5000.0, kKeep, true, 0, 1e-9},
        FormatCase{"S22", "Real", "mU", 0.3, -0.4, 300.0, kKeep, true, 0, 1e-12},
        FormatCase{"S12", "Real", "U", 0.3, -0.4, 0.3, kKeep, true, 0, 0},
        FormatCase{"S11", "Imag", "U", 0.3, -0.4, -0.4, kKeep, true, 0, 0},
        FormatCase{"S21", "Imag", "mU", 0.3, -0.4, -400.0, kKeep, true, 0, 1e-12},
        // types the formatting does not know
        FormatCase{"S11", "Bogus", "U", 0.3, 0.4, kNone, kKeep, false, 0, 0},
        FormatCase{"S21", "logmag", "dB", 0.3, 0.4, kNone, kKeep, false, 0, 0}));

// The unit is mU, yet the expected values are the raw 0.3 and -0.4, not 300 and -400: the complex
// trace is kept without the unit factor that the plotted value gets.
TEST(FormatTraceComplex, WrittenByReflectionLinearTypesOnly) {
  struct Case {
    const char* param;
    const char* type;
    bool written;
  } cases[] = {{"S11", "LinMag", true}, {"S22", "Real", true}, {"S11", "Imag", true},
               {"S11", "LogMag", false}, {"S11", "Smith", false}, {"S21", "LinMag", false},
               {"S12", "Real", false}};
  for (const Case& c : cases) {
    FormatFixture f;
    f.Show(1, c.param, c.type, "mU");
    double im = -0.4;
    f.fmt.FormatPoint(0.3, im, 3, c.param, 0);
    if (c.written) {
      EXPECT_EQ(f.s.arrays.TraceComplex(1, 3, 0), 0.3) << c.param << c.type;
      EXPECT_EQ(f.s.arrays.TraceComplex(1, 3, 1), -0.4) << c.param << c.type;
    } else {
      // 1 + 0j is what an untouched cell is expected to hold, and it differs from the input in
      // both parts, so a stray write to either part shows.
      EXPECT_EQ(f.s.arrays.TraceComplex(1, 3, 0), 1.0) << c.param << c.type;
      EXPECT_EQ(f.s.arrays.TraceComplex(1, 3, 1), 0.0) << c.param << c.type;
    }
  }
}

// Channel 1 shows the real part and channel 2 the imaginary part of the same parameter, so one
// call reveals both halves of the combined value. Of the modes tried only "Memory+" combines, and
// then only with a stored memory and a known operation.
TEST(FormatMemoryMath, CombinesWithTheMemoryPointAndRestoresTheCaller) {
  struct Case {
    const char* mode;
    const char* op;
    bool stored;
    double mRe, mIm;
    double wantRe, wantIm;
  } cases[] = {
      {"Memory+", "Plus", true, 0.1, 0.2, 0.4, 0.6},
      {"Memory+", "Subtract", true, 0.1, 0.2, 0.2, 0.2},
      {"Memory+", "Divide", true, 0.0, 2.0, 0.2, -0.15},  // (0.3 + 0.4j) / 2j
      {"Memory+", "Divide", true, 0.0, 0.0, 0.0, 0.0},    // the divisor floor: no failure
      {"Memory+", "Other", true, 0.1, 0.2, 0.3, 0.4},
      {"Memory+", "Plus", false, 0.1, 0.2, 0.3, 0.4},
      {"Data+", "Plus", true, 0.1, 0.2, 0.3, 0.4},
      {"Data", "Plus", true, 0.1, 0.2, 0.3, 0.4},
  };
  for (const Case& c : cases) {
    FormatFixture f;
    f.Show(1, "S11", "Real");
    f.Show(2, "S11", "Imag");
    f.s.display.TraceDisplayMode = c.mode;
    f.s.display.MemoryMathOp = c.op;
    for (int ch : {1, 2}) {
      // The channel number indexes the arrays as it is but the channel list less one.
      f.s.display.DisplayChannels[ch - 1].MemoryStored = c.stored;
      f.s.arrays.MemoryTrace(ch, 5, 0) = c.mRe;
      f.s.arrays.MemoryTrace(ch, 5, 1) = c.mIm;
    }
    double im = 0.4;
    f.fmt.FormatPoint(0.3, im, 5, "S11", 0);
    const std::string what = std::string(c.mode) + " " + c.op;
    EXPECT_EQ(im, 0.4) << what;  // the caller's array keeps its value
    EXPECT_NEAR(f.s.arrays.PlottedValues(1, 5, 0), c.wantRe, 1e-12) << what;
    // Channel 2 also guards against combining twice. With "Plus" the imaginary part must be 0.4 +
    // 0.2 = 0.6; if channel 1's result were carried into channel 2 it would be 0.8.
    EXPECT_NEAR(f.s.arrays.PlottedValues(2, 5, 0), c.wantIm, 1e-12) << what;
    // The complex trace holds the value after the memory math, not the measured one.
    EXPECT_NEAR(f.s.arrays.TraceComplex(1, 5, 1), c.wantIm, 1e-12) << what;
  }
}

// FormatPointChannel names its channel outright. The input 3 + 4j has magnitude 5, and the trace
// flag 1 must reach the mapper unchanged.
TEST(FormatMemoryMath, MemoryTracePassUsesTheSameArrays) {
  FormatFixture f;
  f.Show(3, "S21", "LinMag");
  f.s.display.ChannelLayout = "one";  // the channel form ignores the layout
  double im = 4.0;
  f.fmt.FormatPointChannel(3.0, im, 2, "S21", 1, 3);
  ASSERT_EQ(f.graph.mapped.size(), 1u);
  EXPECT_EQ(f.graph.mapped[0].traceFlag, 1);
  EXPECT_EQ(f.graph.mapped[0].channelIndex, 2);
  EXPECT_DOUBLE_EQ(f.s.arrays.PlottedValues(3, 2, 0), 5.0);
  f.fmt.FormatPointChannel(3.0, im, 2, "S11", 1, 3);  // another parameter: nothing
  f.fmt.FormatPointChannel(3.0, im, 2, "S21", 1, 5);  // no such channel: nothing
  // The count is still 1, so neither of the two calls above reached the mapper.
  EXPECT_EQ(f.graph.mapped.size(), 1u);
}

// Channels 1 and 3 show S11, so a layout yields those of its channels that also show the formatted
// parameter: "one-two" includes channel 2, but that shows S21 and drops out.
TEST(FormatLayout, ChannelsFormattedByLayout) {
  struct Case {
    const char* layout;
    std::vector<int> channels;
  } cases[] = {{"one-two", {1}}, {"three-four", {3}}, {"", {}}, {"one", {1}}, {"all", {1, 3}}};
  for (const Case& c : cases) {
    FormatFixture f;
    f.s.display.ChannelLayout = c.layout;
    f.Show(1, "S11", "LinMag");
    f.Show(2, "S21", "LinMag");
    f.Show(3, "S11", "LinMag");
    f.Show(4, "S22", "LinMag");
    double im = 0.0;
    f.fmt.FormatPoint(0.5, im, 1, "S11", 0);
    std::vector<int> got;
    // Call order is kept and the vectors are compared element by element, so channels must also be
    // formatted in ascending order.
    for (const auto& m : f.graph.mapped) got.push_back(m.channelIndex + 1);
    EXPECT_EQ(got, c.channels) << c.layout;
  }
}

// Phases of a sweep: point n at phase(n) degrees, magnitude 0.5.
void FormatPhases(FormatFixture& f, const char* param, int points, double (*phase)(int)) {
  // Points go in ascending order from 1, since group delay is the difference to the point before
  // and point 1 starts it afresh.
  for (int n = 1; n <= points; ++n) {
    const double a = phase(n) * std::acos(-1.0) / 180.0;
    double im = 0.5 * std::sin(a);
    f.fmt.FormatPoint(0.5 * std::cos(a), im, n, param, 0);
  }
}

// Delay is the fall in phase over 360 times the frequency step: 1 / (360 * 1e6) s = 2.7778 ns.
TEST(FormatGroupDelay, OneDegreePerMegahertzIs2Point7778Ns) {
  FormatFixture f;
  f.Show(1, "S21", "Group Delay", "ns");
  f.s.plan.StepFreq = 1e6;
  FormatPhases(f, "S21", 20, [](int n) { return 100.0 - n; });
  // Point 1 has no point before it, yet it is expected to show the same delay as the others.
  for (int n = 1; n <= 20; ++n) EXPECT_NEAR(f.s.arrays.PlottedValues(1, n, 0), 2.7778, 1e-4) << n;
}

TEST(FormatGroupDelay, PureDelayThroughManyWrapsInEveryUnit) {
  // A 1.5 ns delay sampled every 10 MHz: -5.4 degrees per step, wrapping 15 times.
  struct Case {
    const char* units;
    double want;
  } cases[] = {{"ps", 1500.0}, {"ns", 1.5}, {"us", 1.5e-3}, {"s", 1.5e-9}};
  for (const Case& c : cases) {
    FormatFixture f;
    f.Show(1, "S11", "Group Delay", c.units);
    f.s.plan.StartFreq = 10e6;
    // Point n then lies at StartFreq + (n - 1) * StepFreq = n * 10 MHz, the frequency the phase
    // function below uses.
    f.s.plan.StepFreq = 10e6;
    f.s.plan.NumPoints = 201;
    FormatPhases(f, "S11", 201, [](int n) {
      const double deg = -360.0 * (n * 10e6) * 1.5e-9;
      // Folds the phase into -180 to 180, so a step across the edge reads as -5.4 + 360 = 354.6
      // degrees and the formatter has to undo the jump.
      return std::remainder(deg, 360.0);
    });
    // The tolerance scales with the expected value, because the four units spread it from 1.5e-9
    // to 1500.
    for (int n = 1; n <= 201; ++n)
      ASSERT_NEAR(f.s.arrays.PlottedValues(1, n, 0), c.want, 1e-4 * c.want) << c.units << " " << n;
  }
}

TEST(FormatGroupDelay, WrapAcrossPlusMinus180) {
  FormatFixture f;
  f.Show(1, "S22", "Group Delay", "ns");
  f.s.plan.StepFreq = 1e6;
  // The delay in ns for one degree over a 1 MHz step, about 2.7778, so the two-degree steps below
  // give 5.5556 ns.
  const double perDegreeNs = 1.0 / 57.295775 / (1e6 * 6.2831853) / 1e-9;
  // The raw difference of -358 degrees means a rise of 2 degrees, hence a negative delay. The
  // second pass goes the other way, +358 meaning a fall of 2, and gives a positive one.
  FormatPhases(f, "S22", 2, [](int n) { return n == 1 ? 179.0 : -179.0; });
  EXPECT_NEAR(f.s.arrays.PlottedValues(1, 2, 0), -2.0 * perDegreeNs, 1e-4);
  FormatPhases(f, "S22", 2, [](int n) { return n == 1 ? -179.0 : 179.0; });
  EXPECT_NEAR(f.s.arrays.PlottedValues(1, 2, 0), 2.0 * perDegreeNs, 1e-4);
  // Point 1 takes the delay found at point 2, replacing the negative value of the first pass.
  EXPECT_NEAR(f.s.arrays.PlottedValues(1, 1, 0), 2.0 * perDegreeNs, 1e-4);
}

// Both S21 channels must measure against the same previous phase. If the first channel's update
// were seen by the second, that one would compare the point with itself and show 0.
TEST(FormatGroupDelay, TwoChannelsOfOneParameterBothShowTheDelay) {
  FormatFixture f;
  f.Show(1, "S21", "Group Delay", "ns");
  f.Show(2, "S21", "Group Delay", "ps");
  f.Show(3, "S12", "Group Delay", "ns");
  f.s.plan.StepFreq = 1e6;
  FormatPhases(f, "S21", 10, [](int n) { return -2.0 * n; });
  FormatPhases(f, "S12", 10, [](int n) { return -1.0 * n; });
  // Read only after both passes, so this also shows that formatting S12 left the S21 channels
  // alone. Two degrees per MHz give 5.5556 ns, or 5555.6 ps; one degree gives 2.7778 ns.
  for (int n = 1; n <= 10; ++n) {
    EXPECT_NEAR(f.s.arrays.PlottedValues(1, n, 0), 5.5556, 1e-4);
    EXPECT_NEAR(f.s.arrays.PlottedValues(2, n, 0), 5555.6, 0.1);
    EXPECT_NEAR(f.s.arrays.PlottedValues(3, n, 0), 2.7778, 1e-4);
  }
}

TEST(FormatGroupDelay, CwPlanShowsZeroAndPointOneIsReseeded) {
  FormatFixture f;
  f.Show(1, "S21", "Group Delay", "ns");
  // With no frequency step the delay would divide by zero; the expected result is exactly 0 at
  // every point, point 1 included.
  f.s.plan.StepFreq = 0.0;
  FormatPhases(f, "S21", 5, [](int n) { return -10.0 * n; });
  for (int n = 1; n <= 5; ++n) {
    EXPECT_TRUE(std::isfinite(f.s.arrays.PlottedValues(1, n, 0)));
    EXPECT_EQ(f.s.arrays.PlottedValues(1, n, 0), 0.0);
  }
  // A later pass starts from its own point 1, whatever the last pass left.
  f.s.plan.StepFreq = 1e6;
  FormatPhases(f, "S21", 3, [](int n) { return 150.0 - n; });
  // The CW pass ended at -50 degrees and this one starts at 149. Only the step from 149 to 148 may
  // count, which is one degree per MHz again.
  EXPECT_NEAR(f.s.arrays.PlottedValues(1, 2, 0), 2.7778, 1e-4);
}

TEST(FormatSmoothing, SwitchedOnWithZeroPercentPlotsDirectly) {
  FormatFixture f;
  f.s.display.ChannelLayout = "one";
  f.Show(1, "S11", "LinMag");
  f.s.smoothing.SmoothOn = true;
  // Smoothing is on but has no width, so the very first point must reach the mapper, and with its
  // exact value.
  f.s.smoothing.SmoothingPercent = 0;
  double im = 0.0;
  f.fmt.FormatPoint(0.25, im, 1, "S11", 0);
  ASSERT_EQ(f.graph.mapped.size(), 1u);
  EXPECT_EQ(f.graph.mapped[0].x, 0.25);
}

TEST(FormatSmoothing, SmoothedTypesGoThroughTheWindowOthersDoNot) {
  FormatFixture f;
  f.s.plan.NumPoints = 201;
  f.s.smoothing.SmoothOn = true;
  f.s.smoothing.SmoothingPercent = 5;  // window 9
  f.Show(1, "S11", "LinMag");
  f.Show(2, "S11", "Smith");
  // Stops one point short of the window of 9, so the smoothed channel has nothing to plot yet,
  // while the Smith channel has already plotted all eight.
  for (int n = 1; n <= 8; ++n) {
    double im = 0.0;
    f.fmt.FormatPoint(0.1 * n, im, n, "S11", 0);
  }
  EXPECT_TRUE(f.PlotsOf(1).empty());
  EXPECT_EQ(f.PlotsOf(2).size(), 8u);
}

TEST(FormatPass, ChannelsAreMatchedAtTheFirstPointOfEachPass) {
  // A pass of five points of S21; the layout and parameters change half-way. The pass
  // keeps its channels; the next pass (point 1 again) and any call out of sequence
  // match them afresh.
  FormatFixture f;
  f.s.display.ChannelLayout = "all";
  for (int c = 1; c <= 4; ++c) f.Show(c, c == 2 ? "S21" : "S11", "LogMag");
  auto channelsOf = [&](int point) {
    std::vector<int> out;
    // Collects the channels mapped for one point, counted from 1 and in call order.
    for (const auto& m : f.graph.mapped)
      if (m.point == point) out.push_back(m.channelIndex + 1);
    return out;
  };
  auto pass = [&](int from, int to) {
    for (int n = from; n <= to; ++n) {
      double im = 0.0;
      f.fmt.FormatPoint(0.5, im, n, "S21", 0);
    }
  };
  pass(1, 2);
  f.Show(4, "S21", "LogMag");  // changed while the sweep runs
  // Point 3 follows point 2, so the pass goes on with channel 2 alone although channel 4 now shows
  // S21 as well.
  pass(3, 5);
  EXPECT_EQ(channelsOf(3), (std::vector<int>{2}));
  EXPECT_EQ(channelsOf(5), (std::vector<int>{2}));

  f.graph.mapped.clear();
  pass(1, 3);  // the next sweep
  EXPECT_EQ(channelsOf(1), (std::vector<int>{2, 4}));
  EXPECT_EQ(channelsOf(3), (std::vector<int>{2, 4}));

  f.graph.mapped.clear();
  f.s.display.ChannelLayout = "one";  // channel 1 shown
  f.Show(1, "S21", "LogMag");
  // The last point was 3, so 7 does not continue the pass. Channels 2 and 4 still show S21 but are
  // outside the new layout.
  pass(7, 7);  // out of sequence: matched again
  EXPECT_EQ(channelsOf(7), (std::vector<int>{1}));

  f.graph.mapped.clear();
  double im = 0.0;
  // Nothing has changed since point 7, so channel 1 is right whether the match is kept or made
  // again; the point is that the trace flag does not disturb it.
  f.fmt.FormatPoint(0.5, im, 8, "S21", 1);  // the memory trace of the next point
  EXPECT_EQ(channelsOf(8), (std::vector<int>{1}));
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// The same doubles, NaN matching NaN of any payload.
bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

template <class A>
bool SameArray(const A& a, const A& b) {
  // Must come before the loop, which indexes both arrays by the size of the first.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!Same(a[i], b[i])) return false;
  return true;
}

TEST(FormatPass, ARunFormatsAsItsPointsOneByOne) {
  // FormatPoints against FormatPoint / FormatPointChannel called for each point in
  // turn: the mapped sequence, the display arrays and the group-delay state agree,
  // and the pass's channels stay matched for the point after the run. The values mix
  // ordinary points with zero, NaN and infinities.
  struct Case {
    const char* what;
    const char* layout;
    const char* types[4];
    const char* params[4];
    const char* mode;
    const char* op;
    bool smoothing;
    const char* param;
    int traceFlag;
    // 0 formats by layout, as FormatPoint does; any other value names the one channel for
    // FormatPointChannel.
    int channel;
  };
  const Case cases[] = {
      {"every direct type, two of them on the parameter", "all", {"LogMag", "Smith", "Phase", "Polar linear"},
       {"S11", "S11", "S21", "S11"}, "Data", "Plus", false, "S11", 0, 0},
      {"transmission in mU, memory divided", "all", {"LinMag", "Real", "SWR", "Imag"},
       {"S21", "S21", "S21", "S21"}, "Memory+", "Divide", false, "S21", 0, 0},
      {"transmission Smith and polar", "all", {"Smith", "Polar linear", "bogus", "LogMag"},
       {"S12", "S12", "S12", "S12"}, "Memory+", "Subtract", false, "S12", 0, 0},
      {"smoothed types with a chart", "all", {"LogMag", "Smith", "SWR", "Phase"},
       {"S22", "S22", "S22", "S22"}, "Data", "Plus", true, "S22", 0, 0},
      {"group delay beside a direct type", "all", {"Group Delay", "LogMag", "Group Delay", "Phase"},
       {"S21", "S21", "S21", "S11"}, "Data", "Plus", false, "S21", 0, 0},
      {"time domain collects its input", "all", {"TD", "LogMag", "Phase", "Phase"},
       {"S11", "S11", "S22", "S22"}, "Data", "Plus", false, "S11", 0, 0},
      {"layout of two channels", "two", {"LogMag", "LinMag", "LogMag", "LogMag"},
       {"S11", "S11", "S11", "S11"}, "Data", "Plus", false, "S11", 0, 0},
      {"one channel's memory trace, memory added", "all", {"Real", "LogMag", "Imag", "Smith"},
       {"S11", "S11", "S11", "S11"}, "Memory+", "Plus", false, "S11", 1, 3},
      {"one channel of another parameter", "all", {"LogMag", "LogMag", "LogMag", "LogMag"},
       {"S11", "S11", "S21", "S11"}, "Data", "Plus", false, "S11", 1, 3},
      {"a parameter no channel shows", "all", {"LogMag", "LogMag", "LogMag", "LogMag"},
       {"S11", "S11", "S11", "S11"}, "Data", "Plus", false, "S21", 0, 0},
      {"not a parameter", "all", {"LogMag", "LogMag", "LogMag", "LogMag"},
       {"S11", "S11", "S11", "S11"}, "Data", "Plus", false, "S33", 0, 0},
  };
  // Fewer than the 201 points of the plan, so the run stops inside a pass and point 61 can
  // continue it.
  constexpr int kCount = 60;
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> re(kCount), im(kCount);
  for (int i = 0; i < kCount; ++i) {
    re[i] = 0.3 * std::cos(0.2 * i) + 0.01 * i;
    im[i] = 0.4 * std::sin(0.3 * i);
  }
  // Index i holds point i + 1, so these values fall at points 8, 12, 20, 24 and 32, each with
  // ordinary points around it. The square of 1e300 overflows to infinity, which tests magnitudes
  // taken from large finite input.
  re[7] = im[7] = 0.0;
  re[11] = kNone;
  im[19] = inf;
  re[23] = -inf;
  re[31] = 1e300;

  for (const Case& c : cases) {
    // One function prepares both fixtures, so a difference in the results can only come from the
    // way the points are handed over.
    auto setUp = [&](FormatFixture& f) {
      f.s.plan.NumPoints = 201;
      f.s.plan.StepFreq = 1e6;
      f.s.display.ChannelLayout = c.layout;
      f.s.display.TraceDisplayMode = c.mode;
      f.s.display.MemoryMathOp = c.op;
      f.s.smoothing.SmoothOn = c.smoothing;
      f.s.smoothing.SmoothingPercent = 5;
      for (int ch = 1; ch <= 4; ++ch) {
        // Only channel 1 uses mU, so a unit factor applied to the wrong channel would change the
        // numbers.
        f.Show(ch, c.params[ch - 1], c.types[ch - 1], ch == 1 ? "mU" : "U");
        f.s.display.DisplayChannels[ch - 1].MemoryStored = true;
        for (int n = 1; n <= kCount; ++n) {
          f.s.arrays.MemoryTrace(ch, n, 0) = 0.1 + 0.001 * n;
          f.s.arrays.MemoryTrace(ch, n, 1) = -0.2;
        }
      }
    };
    FormatFixture run, each;
    setUp(run);
    setUp(each);
    run.fmt.FormatPoints(re.data(), im.data(), 1, kCount, c.param, c.traceFlag, c.channel);
    for (int n = 1; n <= kCount; ++n) {
      double pointIm = im[n - 1];
      if (c.channel == 0)
        each.fmt.FormatPoint(re[n - 1], pointIm, n, c.param, c.traceFlag);
      else
        each.fmt.FormatPointChannel(re[n - 1], pointIm, n, c.param, c.traceFlag, c.channel);
    }
    // The layout changes after the run: the next point keeps the pass's channels.
    for (FormatFixture* f : {&run, &each}) {
      f->s.display.ChannelLayout = "one";
      double pointIm = 0.1;
      // Point 61 follows point 60. In the first case S11 is on channels 1, 2 and 4; a fresh match
      // under "one" would leave only channel 1, so a run that failed to keep the pass's channels
      // would differ from the single calls here.
      f->fmt.FormatPoint(0.2, pointIm, kCount + 1, c.param, c.traceFlag);
    }

    // Fatal, because the loop indexes both sequences with one counter.
    ASSERT_EQ(run.graph.mapped.size(), each.graph.mapped.size()) << c.what;
    for (std::size_t i = 0; i < run.graph.mapped.size(); ++i) {
      const auto& a = run.graph.mapped[i];
      const auto& b = each.graph.mapped[i];
      EXPECT_TRUE(a.point == b.point && a.channelIndex == b.channelIndex && a.traceFlag == b.traceFlag &&
                  Same(a.x, b.x) && Same(a.y, b.y))
          << c.what << ", call " << i << ": point " << a.point << " / " << b.point << ", channel "
          << a.channelIndex << " / " << b.channelIndex << ", " << a.x << " / " << b.x;
    }
    EXPECT_TRUE(SameArray(run.s.arrays.PlottedValues, each.s.arrays.PlottedValues)) << c.what;
    EXPECT_TRUE(SameArray(run.s.arrays.TraceComplex, each.s.arrays.TraceComplex)) << c.what;
    EXPECT_TRUE(SameArray(run.s.arrays.TraceValuesSingle, each.s.arrays.TraceValuesSingle)) << c.what;
    // Plain equality would count NaN as a difference; the special inputs lie well before the end,
    // and the last points are ordinary.
    EXPECT_EQ(run.s.fmt.GroupDelayPrevPhase, each.s.fmt.GroupDelayPrevPhase) << c.what;
    EXPECT_TRUE(SameArray(run.s.td.TDInputRe, each.s.td.TDInputRe)) << c.what;
    EXPECT_TRUE(SameArray(run.s.td.TDInputIm, each.s.td.TDInputIm)) << c.what;
  }
}

}  // namespace
}  // namespace vorn
