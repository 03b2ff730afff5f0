/*
 * Checks the decoder that turns a block of 32 samples into one complex value through a 17-tap
 * low-pass filter. The fixture builds the filter before each test, Block packs samples into the
 * binary form the decoder reads, and the tests feed it constants, sine tones and the simulator's
 * own tones. Encoder and decoder must use the same bandwidth index, since it sets the scale of the
 * words.
 */
#include "instrument/low_freq_demod.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sim/receiver_renderer.h"

namespace vorn {
namespace {

// A block of samples given in decoded units at the bandwidth index the decoder uses.
std::string Block(const double x[32], int bwIndex) {
  std::string out;
  // Indices 0 and 1 share the scale of index 2, as in the decoder; a different factor here would
  // scale the decoded result.
  const double fac = sim::DecimationFactor(bwIndex < 2 ? 2 : bwIndex);
  for (int n = 0; n < 32; ++n) sim::AppendWord(out, sim::QuantiseWord(x[n], fac));
  return out;
}

class LowFreqDemod : public ::testing::Test {
protected:
  void SetUp() override { InitLowFreqFilter(fir); }
  LowFreqFilter fir{};
};

TEST_F(LowFreqDemod, TapsAreTheWindowedSinc) {
  // Computed independently (Python, double precision) from the filter's definition.
  const double expected[17] = {
      -1.395291518527417e-19, -3.621687496608873e-04, -3.518330774276102e-03,
      -9.005735866938262e-03, -3.445575272960259e-03, 3.812406385597409e-02,
      1.248472716373552e-01,  2.212705140904372e-01,  2.641799210208430e-01,
      2.212705146058342e-01,  1.248472722324330e-01,  3.812406413970656e-02,
      -3.445575309339382e-03, -9.005735997990193e-03, -3.518330847856821e-03,
      -3.621687635615295e-04, -2.790583037054833e-19};
  double sum = 0;
  for (int k = 0; k < 17; ++k) {
    EXPECT_NEAR(fir[k], expected[k], 1e-15) << k;
    sum += fir[k];
  }
  EXPECT_NEAR(sum, 1.0, 1e-15);
  EXPECT_NEAR(fir[8], 0.2642, 1e-4);
  // The two halves agree only to about 1e-9, as the expected values show, so symmetry gets a
  // looser tolerance than the taps themselves.
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(fir[k], fir[16 - k], 1e-8) << k;
  EXPECT_NEAR(fir[0], 0.0, 1e-15);
  EXPECT_NEAR(fir[16], 0.0, 1e-15);
}

TEST_F(LowFreqDemod, ConstantBlockGivesZero) {
  double x[32];
  for (double& v : x) v = 0.37;
  // Starting at 1 shows that the decoder really writes the zeros.
  double re = 1, im = 1;
  ASSERT_TRUE(DecodeLowFreqBlock(Block(x, 4), 4, 1.0, fir, re, im));
  EXPECT_NEAR(re, 0.0, 1e-12);
  EXPECT_NEAR(im, 0.0, 1e-12);
}

TEST_F(LowFreqDemod, SineTonesGiveTheirQuadrants) {
  double xs[32], xc[32];
  for (int n = 0; n < 32; ++n) {
    xs[n] = std::sin(2 * M_PI * (n + 0.5) / 8);
    // The tone has a period of 8 samples, so a shift of 2 samples is a quarter period: it moves
    // the result from the positive real axis to the negative imaginary one with the same
    // magnitude.
    xc[n] = std::sin(2 * M_PI * (n + 2.5) / 8);
  }
  double re1, im1, re2, im2;
  ASSERT_TRUE(DecodeLowFreqBlock(Block(xs, 10), 10, 1.0, fir, re1, im1));
  ASSERT_TRUE(DecodeLowFreqBlock(Block(xc, 10), 10, 1.0, fir, re2, im2));
  EXPECT_GT(re1, 0.5);
  EXPECT_NEAR(im1, 0.0, 1e-6);
  EXPECT_NEAR(re2, 0.0, 1e-6);
  EXPECT_LT(im2, -0.5);
  EXPECT_NEAR(std::hypot(re1, im1), std::hypot(re2, im2), 1e-6);
}

TEST_F(LowFreqDemod, LowBandwidthIndicesDecodeAsTwo) {
  double x[32];
  sim::LowFreqSamples({0.3, -0.7}, x);
  const std::string block = Block(x, 2);
  double re[3], im[3];
  for (int bw = 0; bw < 3; ++bw) ASSERT_TRUE(DecodeLowFreqBlock(block, bw, 5.0, fir, re[bw], im[bw]));
  for (int bw = 1; bw < 3; ++bw) {
    EXPECT_EQ(re[bw], re[0]);
    EXPECT_EQ(im[bw], im[0]);
  }
}

TEST_F(LowFreqDemod, SimulatedToneDemodulatesToItsValue) {
  // The simulator's tone for a value demodulates back to that value: unquantised to
  // rounding, quantised within the counts' half step times the decoder's gain on noise.
  for (const sim::Cplx v : {sim::Cplx(1.0, 0.0), sim::Cplx(-0.2, 0.45), sim::Cplx(0.01, -0.03)}) {
    for (int bw : {0, 5, 10}) {
      double x[32];
      sim::LowFreqSamples(v, x);
      double re, im;
      ASSERT_TRUE(DecodeLowFreqBlock(Block(x, bw), bw, 1.0, fir, re, im));
      const double lsb = 8.192 / 262144.0 / sim::DecimationFactor(bw < 2 ? 2 : bw);
      double gain = 0;
      for (double h : fir) gain += std::fabs(h);
      // The absolute taps sum to about 1.065, slightly more than 1 because some are negative.
      // Before division by the decimation factor the bound is 16 x 1.065 x 3.125e-5 / 2, about
      // 2.7e-4.
      const double bound = 16 * gain * lsb / 2;
      EXPECT_NEAR(re, v.real(), bound) << bw;
      EXPECT_NEAR(im, v.imag(), bound) << bw;
    }
  }
}

TEST_F(LowFreqDemod, ShortBlockIsRefused) {
  double re = 1, im = 1;
  EXPECT_FALSE(DecodeLowFreqBlock(std::string(127, '\0'), 3, 1.0, fir, re, im));
  EXPECT_EQ(re, 0.0);
  EXPECT_EQ(im, 0.0);
  // The length is right here, 32 words of 4 bytes, so the refusal comes from index 11; index 10 is
  // accepted above.
  EXPECT_FALSE(DecodeLowFreqBlock(std::string(128, '\0'), 11, 1.0, fir, re, im));
}

}  // namespace
}  // namespace vorn
