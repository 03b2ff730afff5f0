/*
 * Drives MovingAver through init, AverData and CounterValue and checks the running complex mean it
 * keeps for each one-based sweep point. init sets the number of points and the window length and
 * must come before AverData, which adds one sample and returns the mean of those still in the
 * window. CounterValue tells how far a point's window has filled: 1 after init, the window length
 * plus 1 once full, and 0 for a point outside the plan.
 */
#include "sweep/moving_average.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <deque>
#include <random>

namespace vorn {
namespace {

TEST(MovingAverTest, WorkedExampleOfAThreeSweepWindow) {
  MovingAver avg;
  ASSERT_EQ(avg.init(10, 3), 3);
  // The samples are 1 to 5. While the window fills, the divisor is the number of samples so far,
  // (1 + 2) / 2 = 1.5; from the fourth on the oldest drops out, (2 + 3 + 4) / 3 = 3.
  const double means[] = {1, 1.5, 2, 3, 4};
  // Read before each sample is added, so one more than the samples held, stopping at 3 + 1.
  const int counters[] = {1, 2, 3, 4, 4};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(avg.CounterValue(4), counters[k]) << k;
    double re = 0, im = 0;
    ASSERT_TRUE(avg.AverData(4, k + 1, -(k + 1), re, im));
    EXPECT_DOUBLE_EQ(re, means[k]) << k;
    EXPECT_DOUBLE_EQ(im, -means[k]) << k;
  }
}

TEST(MovingAverTest, WindowOfOneReturnsTheSampleJustAdded) {
  MovingAver avg;
  ASSERT_EQ(avg.init(3, 1), 1);
  for (double v : {2.5, -7.0, 1e-9, 42.0}) {
    double re, im;
    ASSERT_TRUE(avg.AverData(2, v, v * 2, re, im));
    // The sum is kept incrementally (+ new - old), so exact only up to rounding.
    EXPECT_NEAR(re, v, 1e-12);
    EXPECT_NEAR(im, v * 2, 1e-12);
    EXPECT_EQ(avg.CounterValue(2), 2);
  }
}

TEST(MovingAverTest, WindowLengthIsClampedTo1To255) {
  MovingAver avg;
  const struct {
    int asked, used;
  } cases[] = {{0, 1}, {-4, 1}, {1, 1}, {2, 2}, {255, 255}, {256, 255}, {300, 255}};
  for (const auto& c : cases) EXPECT_EQ(avg.init(5, c.asked), c.used) << c.asked;
}

TEST(MovingAverTest, MatchesTheMeanOfTheLastNSamplesAcrossRingWraps) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  for (int n : {1, 2, 3, 17, 254, 255}) {
    MovingAver avg;
    ASSERT_EQ(avg.init(3, n), n);
    std::deque<std::complex<double>> window;
    // Long enough to pass the window length three times. At n = 255 the counter ends at 256, which
    // no longer fits in eight bits.
    for (int k = 1; k <= 3 * n + 10; ++k) {
      const std::complex<double> s(dist(gen), dist(gen));
      window.push_back(s);
      if (static_cast<int>(window.size()) > n) window.pop_front();
      std::complex<double> sum;
      for (const auto& w : window) sum += w;
      const std::complex<double> want = sum / static_cast<double>(window.size());
      double re, im;
      ASSERT_TRUE(avg.AverData(3, s.real(), s.imag(), re, im));
      ASSERT_NEAR(re, want.real(), 1e-12) << "n " << n << " k " << k;
      ASSERT_NEAR(im, want.imag(), 1e-12) << "n " << n << " k " << k;
      ASSERT_EQ(avg.CounterValue(3), std::min(k, n) + 1);
    }
  }
}

TEST(MovingAverTest, PointsAreIndependent) {
  MovingAver avg;
  avg.init(8, 2);
  double re, im;
  ASSERT_TRUE(avg.AverData(6, 10, 0, re, im));
  // Overruns the window of point 5; point 6 must still give (10 + 20) / 2 = 15.
  for (int k = 0; k < 5; ++k) ASSERT_TRUE(avg.AverData(5, 100 + k, 1, re, im));
  EXPECT_EQ(avg.CounterValue(6), 2);
  ASSERT_TRUE(avg.AverData(6, 20, 2, re, im));
  EXPECT_DOUBLE_EQ(re, 15);
  EXPECT_DOUBLE_EQ(im, 1);
  EXPECT_EQ(avg.CounterValue(7), 1);
}

TEST(MovingAverTest, PointsOutsideThePlanAreRejectedWithoutEffect) {
  MovingAver avg;
  double re = -1, im = -2;
  EXPECT_FALSE(avg.AverData(1, 1, 1, re, im));  // before init
  EXPECT_EQ(avg.CounterValue(1), 0);

  avg.init(4, 3);
  ASSERT_TRUE(avg.AverData(4, 6, 0, re, im));
  for (int bad : {0, -1, 5, 10001, 1 << 30}) {
    re = -1, im = -2;
    EXPECT_FALSE(avg.AverData(bad, 1, 1, re, im)) << bad;
    EXPECT_EQ(re, -1);
    EXPECT_EQ(im, -2);
    EXPECT_EQ(avg.CounterValue(bad), 0) << bad;
  }
  EXPECT_EQ(avg.CounterValue(4), 2);
  // (6 + 2) / 2 = 4 shows that the rejected calls added nothing to point 4.
  ASSERT_TRUE(avg.AverData(4, 2, 0, re, im));
  EXPECT_DOUBLE_EQ(re, 4);

  avg.init(0, 3);  // no points at all
  EXPECT_FALSE(avg.AverData(1, 1, 1, re, im));
  avg.init(-3, 3);
  EXPECT_FALSE(avg.AverData(1, 1, 1, re, im));
}

TEST(MovingAverTest, InitRestartsTheAveraging) {
  MovingAver avg;
  avg.init(2, 4);
  double re, im;
  for (int k = 0; k < 6; ++k) avg.AverData(1, 50, 50, re, im);
  ASSERT_EQ(avg.init(2, 2), 2);
  EXPECT_EQ(avg.CounterValue(1), 1);
  ASSERT_TRUE(avg.AverData(1, 1, 3, re, im));
  EXPECT_EQ(re, 1);
  EXPECT_EQ(im, 3);
}

}  // namespace
}  // namespace vorn
