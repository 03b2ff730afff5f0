#include "instrument/regression.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace vorn {
namespace {

double Poly(const std::vector<double>& c, double x) {
  double sum = 0, p = 1;
  for (double ck : c) {
    sum += ck * p;
    p *= x;
  }
  return sum;
}

TEST(RegressionTest, RecoversPolynomialsOfDegreeZeroToFour) {
  const std::vector<double> full{1.5, -2.0, 0.75, 0.3, -0.05};
  for (int degree = 0; degree <= 4; ++degree) {
    const std::vector<double> c(full.begin(), full.begin() + degree + 1);
    RegressionObject r;
    ASSERT_FALSE(r.SetDegree(degree).has_value());
    for (int i = 0; i < 12; ++i) {
      const double x = -3.0 + 0.55 * i;
      r.XYAdd(x, Poly(c, x));
    }
    EXPECT_EQ(r.XYCount(), 12);
    for (int k = 0; k <= 4; ++k) {
      const double want = k <= degree ? c[k] : 0.0;
      EXPECT_NEAR(r.Coeff(k), want, 1e-9) << "degree " << degree << " k " << k;
      EXPECT_EQ(r.Coeff(-k), r.Coeff(k));
    }
    for (double x : {-4.0, 0.0, 1.25, 7.0}) EXPECT_NEAR(r.RegVal(x), Poly(c, x), 1e-8) << degree;
  }
}

TEST(RegressionTest, BackSubstitutionSubtractsTheSumOfTheKnownTerms) {
  // c(i) = (rhs - sum of the known terms) / pivot: the sum is formed first. Subtracting
  // the terms one by one gives 0x1.d000000000037p+0 here. Expected bits from an
  // independent transcription of the solve in Python's IEEE doubles.
  RegressionObject r;
  ASSERT_FALSE(r.SetDegree(2));
  r.XYAdd(0, 3.5);
  r.XYAdd(1, 0);
  r.XYAdd(2, 6.25);
  r.XYAdd(3, -11.5);
  EXPECT_EQ(r.Coeff(0), 0x1.d00000000002ep+0);
  EXPECT_EQ(r.Coeff(1), 0x1.b3fffffffffe1p+2);
  EXPECT_EQ(r.Coeff(2), -0x1.c7fffffffffecp+1);
}

TEST(RegressionTest, StraightLineThroughThreePoints) {
  RegressionObject r;
  ASSERT_FALSE(r.SetDegree(1));
  r.XYAdd(1, 2);
  r.XYAdd(2, 4);
  r.XYAdd(3, 6);
  EXPECT_NEAR(r.Coeff(0), 0.0, 1e-12);
  EXPECT_NEAR(r.Coeff(1), 2.0, 1e-12);
  EXPECT_EQ(r.Coeff(2), 0.0);
  EXPECT_EQ(r.Coeff(-1), r.Coeff(1));
  EXPECT_NEAR(r.RegVal(10), 20.0, 1e-12);
}

TEST(RegressionTest, LeastSquaresWhenThePointsDoNotFit) {
  // y = x^2 at 0, 1, 2: best line y = 2x - 1/3 (by hand from the normal equations).
  RegressionObject line;
  ASSERT_FALSE(line.SetDegree(1));
  for (double x : {0.0, 1.0, 2.0}) line.XYAdd(x, x * x);
  EXPECT_NEAR(line.Coeff(1), 2.0, 1e-12);
  EXPECT_NEAR(line.Coeff(0), -1.0 / 3.0, 1e-12);

  // Degree 0 is the mean.
  RegressionObject mean;
  ASSERT_FALSE(mean.SetDegree(0));
  for (double y : {3.0, -1.0, 7.5, 2.5}) mean.XYAdd(y * 10, y);
  EXPECT_NEAR(mean.RegVal(123.0), 3.0, 1e-12);
  EXPECT_NEAR(mean.Coeff(0), 3.0, 1e-12);
  EXPECT_EQ(mean.Coeff(1), 0.0);
}

TEST(RegressionTest, FewPointsLowerTheEffectiveDegree) {
  RegressionObject r;  // degree 2 after creation
  EXPECT_EQ(r.Degree(), 2);
  EXPECT_EQ(r.XYCount(), 0);
  for (int k = -4; k <= 4; ++k) EXPECT_EQ(r.Coeff(k), 0.0);
  EXPECT_EQ(r.RegVal(5.0), 0.0);

  r.XYAdd(2, 7);  // one point: a constant
  EXPECT_NEAR(r.RegVal(-100), 7.0, 1e-12);
  EXPECT_EQ(r.Coeff(1), 0.0);

  r.XYAdd(4, 11);  // two points: the line through them
  EXPECT_NEAR(r.Coeff(1), 2.0, 1e-12);
  EXPECT_NEAR(r.Coeff(0), 3.0, 1e-12);
  EXPECT_EQ(r.Coeff(2), 0.0);

  r.XYAdd(0, 5);  // a third point after a query: solved again with all three
  // the parabola through (0, 5), (2, 7), (4, 11): 5 + x / 2 + x^2 / 4
  EXPECT_NEAR(r.Coeff(0), 5.0, 1e-12);
  EXPECT_NEAR(r.Coeff(1), 0.5, 1e-12);
  EXPECT_NEAR(r.Coeff(2), 0.25, 1e-12);
}

TEST(RegressionTest, InvalidDegreeIsError6000AndChangesNothing) {
  RegressionObject r;
  ASSERT_FALSE(r.SetDegree(1));
  r.XYAdd(0, 1);
  r.XYAdd(1, 3);
  for (int bad : {5, -1, 100}) {
    const auto err = r.SetDegree(bad);
    ASSERT_TRUE(err.has_value()) << bad;
    EXPECT_EQ(err->Number, 6000);
    EXPECT_EQ(err->Source, "RegressionObject");
    EXPECT_EQ(err->Description,
              std::to_string(bad) + " is an invalid property value! Use 0<= Degree <= 4");
    EXPECT_EQ(r.Degree(), 1);
    EXPECT_EQ(r.XYCount(), 2);
    EXPECT_NEAR(r.Coeff(1), 2.0, 1e-12);
  }
  EXPECT_EQ(r.SetDegree(5)->Description, "5 is an invalid property value! Use 0<= Degree <= 4");
}

TEST(RegressionTest, SettingTheDegreeAndInitClearThePoints) {
  RegressionObject r;
  r.XYAdd(1, 1);
  r.XYAdd(2, 2);
  ASSERT_FALSE(r.SetDegree(3));
  EXPECT_EQ(r.Degree(), 3);
  EXPECT_EQ(r.XYCount(), 0);
  EXPECT_EQ(r.RegVal(2), 0.0);
  r.XYAdd(5, 5);
  r.init();
  EXPECT_EQ(r.Degree(), 3);
  EXPECT_EQ(r.XYCount(), 0);
  EXPECT_EQ(r.Coeff(0), 0.0);
}

TEST(RegressionTest, EqualXValuesNeverFailTheCaller) {
  RegressionObject r;
  ASSERT_FALSE(r.SetDegree(1));
  r.XYAdd(2, 1);
  r.XYAdd(2, 3);  // singular: no slope can be solved
  EXPECT_EQ(r.Coeff(0), 0.0);
  EXPECT_EQ(r.Coeff(1), 0.0);
  EXPECT_EQ(r.RegVal(2), 0.0);
  r.XYAdd(3, 5);  // now solvable: the next query solves again
  EXPECT_NEAR(r.RegVal(2), 2.0, 1e-12);
  EXPECT_NEAR(r.Coeff(1), 3.0, 1e-12);
  // Back to singular at a higher degree keeps the last solved coefficients.
  ASSERT_FALSE(r.SetDegree(2));
  for (int i = 0; i < 4; ++i) r.XYAdd(1, i);
  EXPECT_EQ(r.Coeff(2), 0.0);
  EXPECT_EQ(r.Coeff(std::numeric_limits<int>::min()), 0.0);
  EXPECT_EQ(r.Coeff(std::numeric_limits<int>::max()), 0.0);
}

}  // namespace
}  // namespace vorn
