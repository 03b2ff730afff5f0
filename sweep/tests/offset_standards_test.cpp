#include "sweep/offset_standards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace vorn {
namespace {

using C = std::complex<double>;

// The offset standard as a terminated lossy line in impedance form:
// Zin = Zc (Zt + Zc tanh(gamma l)) / (Zc + Zt tanh(gamma l)), Zt the termination's
// impedance in a 50-ohm system, referred back to 50 ohms.
C LineInImpedanceForm(double f, double loss, double delay, C g0) {
  const double pi = std::numbers::pi, s = std::sqrt(f / 1e9);
  const double k = loss * 1e9 / (4 * pi * f) * s;
  const C zc(50 + k, -k);
  const double a = loss * 1e9 * delay / 100 * s;
  const C t = std::tanh(C(a, a + 2 * pi * f * delay));
  const C zin = g0 == 1.0 ? zc / t : [&] {
    const C zt = 50.0 * (1.0 + g0) / (1.0 - g0);
    return zc * (zt + zc * t) / (zc + zt * t);
  }();
  return (zin - 50.0) / (zin + 50.0);
}

TEST(OffsetStandards, TheWholeOffsetIsTheExactLossyLine) {
  // Expected values from scikit-rf (DefinedGammaZ0 with the offset's impedance and
  // gamma l, the termination referred to the line; printed by
  // calibration/tests/oracle/offset_line_values.py), equal to the impedance form above
  // to 3e-16. The 300 kHz short stays passive (|Gamma| < 1).
  struct Case {
    double f, loss, delay;
    C g0, expected;
  } cases[] = {
      {1e9, 0.0, 30e-12, 1.0, {0.9297764858882516, -0.368124552684678}},
      {1e9, 2.0, 30e-12, {0.3, -0.2}, {0.20546814928591461, -0.29589854241761543}},
      {8.5e9, 2.5, 45e-12, -1.0, {-0.09876963409919565, -0.9898936594446621}},
      {300e3, 2.0, 31e-12, -1.0, {-0.9999491395768325, 0.00015981397946867896}},
      {300e3, 1.3, 31e-12, {0.9, -0.1}, {0.8999881673806932, -0.10010502352495146}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.f << " Hz, loss " << c.loss << ", delay " << c.delay);
    double re, im;
    ASSERT_TRUE(OffsetStdGamma(c.f, c.loss, c.delay, c.g0.real(), c.g0.imag(), re, im));
    EXPECT_LT(std::abs(C(re, im) - c.expected), 1e-14);
    EXPECT_LT(std::abs(C(re, im) - LineInImpedanceForm(c.f, c.loss, c.delay, c.g0)), 1e-14);
  }
  // Over the plan's range and a kit's offsets, open and short.
  double worst = 0.0;
  for (double f = 300e3; f <= 8.5e9; f *= 1.37)
    for (double loss : {0.0, 0.7, 2.5})
      for (double delay : {0.0, 17e-12, 45e-12})
        for (C g0 : {C(1.0), C(-1.0), C(0.99, -0.12), C(-0.97, 0.2)}) {
          double re, im;
          ASSERT_TRUE(OffsetStdGamma(f, loss, delay, g0.real(), g0.imag(), re, im));
          worst = std::max(worst, std::abs(C(re, im) - LineInImpedanceForm(f, loss, delay, g0)));
          if (std::abs(g0) <= 1.0) {
            EXPECT_LE(std::abs(C(re, im)), 1.0 + 1e-15) << f;
          }
        }
  EXPECT_LT(worst, 1e-13);
}

TEST(OffsetStandards, TheImpedanceStepIsTheBilinearReferral) {
  struct Case {
    double f, loss;
    C g, expected;
  } cases[] = {
      {1e9, 0.0, {0.3, -0.2}, {0.3, -0.2}},
      {1e9, 2.0, {0.3, -0.2}, {0.3017031146616, -0.20131461863231728}},
      {300e3, 2.0, {0.5, 0.5}, {0.5475628408260268, 0.38725761563942035}},
      {300e3, 2.0, -1.0, -1.0},  // a short is a short whatever the impedance
      {300e3, 2.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    double re, im;
    ASSERT_TRUE(OffsetLineZc(c.f, c.loss, c.g.real(), c.g.imag(), re, im));
    EXPECT_LT(std::abs(C(re, im) - c.expected), 1e-14) << c.f << " " << c.g;
  }
}

TEST(OffsetStandards, ZeroFrequencyIsRefused) {
  double re = 5, im = 5;
  EXPECT_FALSE(OffsetLineZc(0.0, 2.0, 1, 0, re, im));
  EXPECT_FALSE(OffsetStdGamma(0.0, 2.0, 1e-11, 1, 0, re, im));
  EXPECT_FALSE(OffsetStdGamma(-1.0, 2.0, 1e-11, 1, 0, re, im));
  EXPECT_EQ(re, 5);
  EXPECT_EQ(im, 5);
}

}  // namespace
}  // namespace vorn
