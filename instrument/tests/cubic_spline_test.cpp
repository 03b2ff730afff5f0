/*
 * Checks the natural cubic spline object against hand-worked and reference values, and pins down
 * how it refuses bad input. The usual sequence is init, XYAdd for each point, DoCoeffs, then GetY;
 * adding a point makes the coefficients invalid until DoCoeffs runs again. Points are held in
 * single precision, so several expectations compare with rounded values. A scripted prompter
 * records messages, which shows which failures are reported to the user and which only through the
 * status.
 */
#include "instrument/cubic_spline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace vorn {
namespace {

class CubicSplineTest : public ::testing::Test {
protected:
  // Starts with init, so a test may call it again for a new set of points. A failed ASSERT here
  // leaves only this helper, not the test that called it.
  void Fill(const std::vector<double>& xs, const std::vector<double>& ys) {
    spline.init();
    for (size_t i = 0; i < xs.size(); ++i) ASSERT_EQ(spline.XYAdd(xs[i], ys[i]), SplineStatus::Ok);
  }
  double Value(double x) {
    const SplineValue v = spline.GetY(x);
    EXPECT_EQ(v.status, SplineStatus::Ok) << x;
    return v.value;
  }
  // The second derivative at a knot, from the interval to its right: a central second
  // difference is exact for a cubic, and the second derivative is linear in an interval.
  double SecondDerivative(double knot) {
    const double h = 1e-3;
    auto central = [&](double t) { return (Value(t + h) - 2 * Value(t) + Value(t - h)) / (h * h); };
    // Extends the line back to the knot: with a second derivative a + b(t - knot), 2(a + bh) - (a
    // + 2bh) = a. The samples reach from the knot to knot + 3h, so the interval must be longer
    // than 0.003.
    return 2 * central(knot + h) - central(knot + 2 * h);
  }

  // Must stay above the spline, which is constructed with a reference to it.
  ScriptedPrompter prompter;
  CSplineObject spline{prompter};
};

TEST_F(CubicSplineTest, NaturalSplineThroughACubicsPoints) {
  Fill({0, 1, 2, 3}, {0, 1, 8, 27});
  ASSERT_EQ(spline.DoCoeffs(), SplineStatus::Ok);
  EXPECT_NEAR(Value(1.5), 3.15, 1e-12);
  EXPECT_NEAR(Value(0.5), 0.2, 1e-12);
  EXPECT_EQ(Value(0), 0.0);
  EXPECT_EQ(Value(3), 27.0);
  EXPECT_EQ(Value(1), 1.0);
  EXPECT_EQ(Value(2), 8.0);
  // Second derivatives 0, 4.8, 16.8, 0.
  EXPECT_NEAR(SecondDerivative(0), 0.0, 1e-5);
  EXPECT_NEAR(SecondDerivative(1), 4.8, 1e-5);
  EXPECT_NEAR(SecondDerivative(2), 16.8, 1e-5);
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(CubicSplineTest, MatchesAnIndependentNaturalSpline) {
  // Reference values: scipy.interpolate.CubicSpline(bc_type="natural", extrapolate=True).
  Fill({0, 0.5, 1.75, 2, 3.25, 4.125, 5, 7.5}, {1, 0.25, -0.5, 2, 1.5, -1, 0.75, 3});
  ASSERT_EQ(spline.DoCoeffs(), SplineStatus::Ok);
  const struct {
    double x, y;
  } cases[] = {
      {-1, 4.4782470054425074},   {0.25, 0.74864043784015655}, {1.0, -1.5753832631566533},
      {1.9, 1.0023385470771435},  {2.5, 4.0186760965782398},   {4.0, -0.91842399762499716},
      {4.5, -0.57006533052125907}, {6.0, 2.4764598765323158},  {7.5, 3},
      {9.0, 3.5235401234676829},
  };
  for (const auto& c : cases) EXPECT_NEAR(Value(c.x), c.y, 1e-12) << c.x;
  EXPECT_NEAR(SecondDerivative(1.75), 26.4763665, 1e-5);
  EXPECT_NEAR(SecondDerivative(5), -2.06614969, 1e-5);
}

TEST_F(CubicSplineTest, TwoPointsGiveTheStraightLine) {
  Fill({1, 3}, {10, 30});
  ASSERT_EQ(spline.DoCoeffs(), SplineStatus::Ok);
  EXPECT_NEAR(Value(2), 20.0, 1e-12);
  // Beyond the last knot the line goes on with its slope of 10.
  EXPECT_NEAR(Value(4), 40.0, 1e-12);
  EXPECT_NEAR(Value(0), 0.0, 1e-12);
}

TEST_F(CubicSplineTest, NoValueUntilTheCoefficientsAreValid) {
  EXPECT_EQ(spline.GetY(1).status, SplineStatus::NoValue);  // nothing added
  Fill({1, 2, 4}, {1, 2, 3});
  SplineValue v = spline.GetY(1.5);
  EXPECT_EQ(v.status, SplineStatus::NoValue);
  EXPECT_EQ(v.value, 0.0);
  ASSERT_EQ(spline.DoCoeffs(), SplineStatus::Ok);
  EXPECT_EQ(spline.GetY(1.5).status, SplineStatus::Ok);
  ASSERT_EQ(spline.XYAdd(5, 0), SplineStatus::Ok);  // invalidates
  EXPECT_EQ(spline.GetY(1.5).status, SplineStatus::NoValue);
  ASSERT_EQ(spline.DoCoeffs(), SplineStatus::Ok);
  EXPECT_EQ(Value(5), 0.0);

  Fill({7}, {3});  // one point: DoCoeffs does nothing
  EXPECT_EQ(spline.DoCoeffs(), SplineStatus::Ok);
  // Ok from DoCoeffs does not promise a value: with one point there are still no coefficients, so
  // callers must look at the status of GetY.
  EXPECT_EQ(spline.GetY(7).status, SplineStatus::NoValue);
  EXPECT_TRUE(prompter.shown.empty());
}

// Near 1e8 single-precision values are 8 apart, so both x values become the same number. With two
// points DoCoeffs still succeeds; the zero-width interval is met in GetY, which returns 0 with an
// error and shows one message.
TEST_F(CubicSplineTest, PointsAreRoundedToThirtyTwoBits) {
  // 100000001 Hz is stored as 100000000: the interval vanishes.
  Fill({100000000, 100000001}, {1, 2});
  ASSERT_EQ(spline.DoCoeffs(), SplineStatus::Ok);
  const SplineValue v = spline.GetY(100000000);
  EXPECT_EQ(v.status, SplineStatus::ArithmeticError);
  EXPECT_EQ(v.value, 0.0);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "Cubic Spline Data Error");
  EXPECT_EQ(prompter.shown[0].title, "CS Computation");
  EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Information);
  EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::OK);

  Fill({0, 1}, {0.1, 0.2});  // y rounded too
  ASSERT_EQ(spline.DoCoeffs(), SplineStatus::Ok);
  // The stored value is 0.1f widened to double, which is not the double 0.1.
  EXPECT_EQ(Value(0), static_cast<double>(0.1f));
}

// With three or more points a zero divisor already stops DoCoeffs, and no message is shown, unlike
// the two-point case above.
TEST_F(CubicSplineTest, EqualInteriorXValuesFailTheCoefficients) {
  Fill({0, 1, 1, 2}, {0, 1, 2, 3});
  EXPECT_EQ(spline.DoCoeffs(), SplineStatus::ArithmeticError);
  EXPECT_EQ(spline.GetY(0.5).status, SplineStatus::NoValue);
  Fill({0, 1, 2, 2}, {0, 1, 2, 3});  // equal at the end
  EXPECT_EQ(spline.DoCoeffs(), SplineStatus::ArithmeticError);
  // The neighbouring intervals are 2 and -2, neither of them zero, but the span from first to last
  // point is 0.
  Fill({0, 2, 0}, {0, 1, 2});  // out of order so far that the span vanishes
  EXPECT_EQ(spline.DoCoeffs(), SplineStatus::ArithmeticError);
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(CubicSplineTest, HoldsAtMost10001PointsAndRejectsValuesBeyondSinglePrecision) {
  for (int i = 1; i <= CSplineObject::kMaxPoints; ++i) ASSERT_EQ(spline.XYAdd(i, 2.0 * i), SplineStatus::Ok);
  EXPECT_EQ(spline.XYAdd(20000, 1), SplineStatus::RangeError);
  // A full object answers RangeError even for a value that would not fit, so the count is tested
  // before the conversion. After init below, the same 1e39 gives ArithmeticError, being above the
  // single-precision limit of about 3.4e38.
  EXPECT_EQ(spline.XYAdd(1e39, 1), SplineStatus::RangeError);
  ASSERT_EQ(spline.DoCoeffs(), SplineStatus::Ok);
  // The rejected point changed nothing: still the line y = 2x, every knot exact.
  for (int i = 1; i <= CSplineObject::kMaxPoints; i += 97) EXPECT_EQ(Value(i), 2.0 * i);
  EXPECT_NEAR(Value(10001.5), 20003.0, 1e-9);
  EXPECT_NEAR(Value(5000.25), 10000.5, 1e-9);

  spline.init();
  EXPECT_EQ(spline.XYAdd(1e39, 1), SplineStatus::ArithmeticError);
  EXPECT_EQ(spline.XYAdd(1, -1e39), SplineStatus::ArithmeticError);
  EXPECT_EQ(spline.XYAdd(std::nan(""), 1), SplineStatus::ArithmeticError);
  ASSERT_EQ(spline.XYAdd(1, 1), SplineStatus::Ok);
  ASSERT_EQ(spline.XYAdd(2, 3), SplineStatus::Ok);
  ASSERT_EQ(spline.DoCoeffs(), SplineStatus::Ok);
  // Halfway between (1, 1) and (2, 3) on a straight line; a stored leftover would have changed the
  // result.
  EXPECT_NEAR(Value(1.5), 2.0, 1e-12);  // the rejected values were not stored
}

TEST_F(CubicSplineTest, KnotsReturnTheirStoredValuesExactly) {
  std::vector<double> xs, ys;
  for (int i = 0; i < 200; ++i) {
    xs.push_back(1e6 + 37.5e3 * i);
    ys.push_back(std::sin(i * 0.1) * 3);
  }
  Fill(xs, ys);
  ASSERT_EQ(spline.DoCoeffs(), SplineStatus::Ok);
  for (size_t i = 0; i < xs.size(); ++i) {
    // The query uses the rounded x, as the knot is stored, and the answer must equal the rounded y
    // without tolerance.
    EXPECT_EQ(Value(static_cast<float>(xs[i])), static_cast<double>(static_cast<float>(ys[i]))) << i;
  }
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

TEST(CubicSplineAscending, GivesExactlyWhatGetYGivesAndRefusesWhatItCannot) {
  ScriptedPrompter p;
  CSplineObject s(p);
  s.init();
  for (int i = 0; i < 200; ++i) s.XYAdd(1e6 + i * 3.7e6, std::sin(i * 0.11) + 0.01 * i);
  ASSERT_EQ(s.DoCoeffs(), SplineStatus::Ok);
  // Below the first knot, on knots, between them and beyond the last.
  std::vector<double> x;
  // Steps of 1.3e6 against knots 3.7e6 apart put at least two queries in each interval, and the
  // range runs past the last knot at 737.3e6.
  for (double f = 0.0; f < 1e6 + 205 * 3.7e6; f += 1.3e6) x.push_back(f);
  x.push_back(1e6 + 57 * 3.7e6);
  // The knot pushed last is out of order, and GetYAscending needs its x values ascending.
  std::sort(x.begin(), x.end());
  std::vector<double> got(x.size());
  ASSERT_TRUE(s.GetYAscending(x.data(), static_cast<int>(x.size()), got.data()));
  // Compared for equality: the batch routine must give the same bits as single calls, not merely
  // close values.
  for (size_t j = 0; j < x.size(); ++j) ASSERT_EQ(got[j], s.GetY(x[j]).value) << x[j];

  std::vector<double> down = {5e6, 4e6};
  std::vector<double> out(2, -1.0);
  EXPECT_FALSE(s.GetYAscending(down.data(), 2, out.data()));
  // A refusal leaves the output array untouched, so the -1 survives.
  EXPECT_EQ(out[0], -1.0);
  CSplineObject empty(p);
  empty.init();
  EXPECT_FALSE(empty.GetYAscending(x.data(), 1, out.data()));
}

}  // namespace
}  // namespace vorn
