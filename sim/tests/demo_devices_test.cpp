/*
 * Checks the demonstration devices and the sweep data made from them against tabulated values,
 * physical limits and format limits. The devices are probed first as S-parameter functions of
 * frequency, then through the numbered sets, which pair a device with a frequency grid. The last
 * tests cover the noise, the item text and the dependence on the seed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/demo_data.h"
#include "sim/demo_devices.h"

namespace vorn::sim {
namespace {

// Decibels of a wave ratio, hence 20 and not 10; zero transmission gives minus infinity, which
// passes an upper limit.
double Db(Cplx v) { return 20 * std::log10(std::abs(v)); }

TEST(DemoDevices, ChebyshevPrototypeMatchesTheTabulatedElementValues) {
  // Published 0.1 dB ripple element values.
  const std::vector<double> g5 = ChebyshevPrototype(5, 0.1);
  const double want5[] = {1.1468, 1.3712, 1.9750, 1.3712, 1.1468};
  // The table has four decimals, so the tolerance leaves room for its rounding.
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(g5[k], want5[k], 2e-4) << k;
  const std::vector<double> g3 = ChebyshevPrototype(3, 0.1);
  const double want3[] = {1.0316, 1.1474, 1.0316};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(g3[k], want3[k], 2e-4) << k;
}

TEST(DemoDevices, EachDeviceShowsWhatItsDemonstrationIsAbout) {
  // Attenuator: 10 dB, flat, well matched.
  for (double f : {1e6, 1e9, 4e9, 8.5e9}) {
    const SMatrix s = DemoAttenuator(f);
    EXPECT_NEAR(Db(s.s21), -10.0, 0.4) << f;
    EXPECT_LT(Db(s.s11), -20.0) << f;
  }
  // Band-pass: passband at 1 GHz, rejection half a bandwidth outside.
  EXPECT_GT(Db(DemoBandPass(1e9).s21), -2.0);  // 1.7 dB of resonator loss at Q 180
  EXPECT_GT(Db(DemoBandPass(0.97e9).s21), -2.5);
  EXPECT_LT(Db(DemoBandPass(0.85e9).s21), -40.0);
  EXPECT_LT(Db(DemoBandPass(1.15e9).s21), -35.0);
  // Low-pass: flat below the cut-off, steep above.
  EXPECT_GT(Db(DemoLowPass(100e6).s21), -0.3);
  EXPECT_GT(Db(DemoLowPass(900e6).s21), -1.0);
  EXPECT_LT(Db(DemoLowPass(1.5e9).s21), -25.0);
  EXPECT_LT(Db(DemoLowPass(2.5e9).s21), -55.0);
}

TEST(DemoDevices, DevicesArePassiveAndReciprocal) {
  for (int set = 1; set <= kDemoSets; ++set) {
    const DemoSet& d = DemoSetInfo(set);
    // Points count from 1. The stride of 37 keeps the check short: a 512-point set is sampled at
    // 14 points, from 1 to 482.
    for (int i = 1; i <= d.points; i += 37) {
      const SMatrix s = d.device(DemoPointFrequency(d, i));
      EXPECT_NEAR(std::abs(s.s21 - s.s12), 0.0, 1e-9) << set << " " << i;
      // Power out of both ports may not exceed the power in; the slack is for rounding where a
      // device is nearly lossless.
      EXPECT_LE(std::norm(s.s11) + std::norm(s.s21), 1.0 + 1e-12) << set << " " << i;
      EXPECT_LE(std::norm(s.s22) + std::norm(s.s12), 1.0 + 1e-12) << set << " " << i;
    }
  }
}

TEST(DemoDevices, SetsFitTheEmulatorAndTheTimeDomainSetHasAHarmonicGrid) {
  for (int set = 1; set <= kDemoSets; ++set) {
    const DemoSet& d = DemoSetInfo(set);
    EXPECT_EQ(d.number, set);
    // A point takes 64 bytes, 32 for each direction, so a sweep of at most 65536 bytes has at most
    // 1024 points.
    EXPECT_LE(d.points * 64, 65536) << set;
    EXPECT_EQ(RenderDemoSweeps(d, 3, 2, 1).size(), size_t(2 * d.points * 64)) << set;
  }
  const DemoSet& td = DemoSetInfo(4);
  EXPECT_EQ(td.points, 512);
  // A step equal to the start frequency puts the points at whole multiples of it.
  EXPECT_DOUBLE_EQ(DemoPointFrequency(td, 2) - DemoPointFrequency(td, 1), td.startHz);
  // Numbers outside the range, below or above, fall back to set 2.
  EXPECT_EQ(DemoSetInfo(0).number, 2);
  EXPECT_EQ(DemoSetInfo(5).number, 2);
}

TEST(DemoData, NoiseFallsWithTheBandwidthAndItemTextIsByteForByte) {
  EXPECT_NEAR(20 * std::log10(DemoNoiseSigma(0)), -52.3, 0.5);
  EXPECT_NEAR(20 * std::log10(DemoNoiseSigma(10)), -93.7, 0.5);
  // A higher bandwidth index means less noise, strictly at every step.
  for (int bw = 1; bw <= 10; ++bw) EXPECT_LT(DemoNoiseSigma(bw), DemoNoiseSigma(bw - 1));

  const std::string bytes{'\0', '\x01', '\x7f', '\x80', '\xff'};
  // Bytes are written as unsigned numbers, so '\xff' gives 255 and not -1; an incomplete last line
  // still gets its line end.
  EXPECT_EQ(DemoItemText(bytes, 2), "0,1\r\n127,128\r\n255\r\n");
  // Two sweeps with one seed are the same; another seed gives other noise.
  const DemoSet& d = DemoSetInfo(1);
  EXPECT_EQ(RenderDemoSweeps(d, 0, 1, 7), RenderDemoSweeps(d, 0, 1, 7));
  EXPECT_NE(RenderDemoSweeps(d, 0, 1, 7), RenderDemoSweeps(d, 0, 1, 8));
}

}  // namespace
}  // namespace vorn::sim
