/*
 * Checks the numeric helpers: splitting numbers into bytes and joining them again, phase, complex
 * arithmetic, decibel and power conversions, and polar to rectangular form. Most tests run a table
 * of inputs with expected outputs, and several add seeded random or exhaustive loops that check an
 * identity such as a round trip. Much of the weight lies on edge behaviour: which failures leave
 * outputs untouched, which write zero or a fallback, and where small values are raised to a floor.
 * Callers may depend on those exact results, so changing an expected value here changes a
 * contract.
 */
#include "instrument/numeric.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

namespace vorn {
namespace {

// No byte can be -99, so an untouched output cannot be mistaken for a result.
constexpr int kUnset = -99;  // marks an output the routine did not write
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Split4Case {
  double value;
  bool ok;
  std::array<int, 4> bytes;  // expected outputs, kUnset where none is written
};

TEST(NumericTest, Split4BytesGivesBigEndianBytesOrFailsBeforeWriting) {
  // The accepted range is 0 to 4294967295, and -0.5 is refused rather than rounded to 0. For
  // 65535.5 the low bytes come from the rounded 65536 and are 0, while the second byte is 65535.5
  // / 65536 truncated, also 0, so the carry is lost.
  const Split4Case cases[] = {
      {4736848, true, {0, 72, 71, 80}},
      {0, true, {0, 0, 0, 0}},
      {4294967295.0, true, {255, 255, 255, 255}},
      {16777216, true, {1, 0, 0, 0}},
      {0x12345678, true, {0x12, 0x34, 0x56, 0x78}},
      // High bytes truncated, low bytes rounded: a half gives inconsistent bytes.
      {65535.5, true, {0, 0, 0, 0}},
      {2.5, true, {0, 0, 0, 2}},
      {3.5, true, {0, 0, 0, 4}},
      {4294967296.0, false, {kUnset, kUnset, kUnset, kUnset}},
      {-1, false, {kUnset, kUnset, kUnset, kUnset}},
      {-0.5, false, {kUnset, kUnset, kUnset, kUnset}},
      {kNaN, false, {kUnset, kUnset, kUnset, kUnset}},
  };
  for (const auto& c : cases) {
    std::array<int, 4> b{kUnset, kUnset, kUnset, kUnset};
    EXPECT_EQ(Split4Bytes(c.value, b[0], b[1], b[2], b[3]), c.ok) << c.value;
    EXPECT_EQ(b, c.bytes) << c.value;
  }
}

TEST(NumericTest, Split4BytesReassemblesEveryIntegralValue) {
  // The fixed seed makes a failure repeatable. Every 32-bit integer fits a double exactly, so the
  // comparison can be exact.
  std::mt19937 gen(7);
  std::uniform_int_distribution<uint32_t> dist;
  for (int n = 0; n < 20000; ++n) {
    const uint32_t v = dist(gen);
    int b1, b2, b3, b4;
    ASSERT_TRUE(Split4Bytes(v, b1, b2, b3, b4));
    // The casts come before the shifts because a first byte of 128 or more would not fit a signed
    // int once shifted by 24.
    EXPECT_EQ((uint32_t(b1) << 24) | (uint32_t(b2) << 16) | (uint32_t(b3) << 8) | uint32_t(b4), v);
  }
}

struct Split3Case {
  int32_t value;
  bool ok;
  std::array<int, 3> bytes;
};

TEST(NumericTest, Split3BytesGivesAddressBytesOrFails) {
  // The range ends at 2^24 - 1. For example, 523968 = 7 x 65536 + 254 x 256 + 192.
  const Split3Case cases[] = {
      {65536, true, {1, 0, 0}},
      {523968, true, {7, 254, 192}},
      {130064, true, {1, 252, 16}},
      {0, true, {0, 0, 0}},
      {16777215, true, {255, 255, 255}},
      {16777216, false, {kUnset, kUnset, kUnset}},
      {-1, false, {kUnset, kUnset, kUnset}},
      {std::numeric_limits<int32_t>::min(), false, {kUnset, kUnset, kUnset}},
      {std::numeric_limits<int32_t>::max(), false, {kUnset, kUnset, kUnset}},
  };
  for (const auto& c : cases) {
    std::array<int, 3> b{kUnset, kUnset, kUnset};
    EXPECT_EQ(Split3Bytes(c.value, b[0], b[1], b[2]), c.ok) << c.value;
    EXPECT_EQ(b, c.bytes) << c.value;
  }
}

// The value is a double so that both tables below can share the type; the integer cases are cast
// back before the call.
struct Split2Case {
  double value;
  bool ok;
  std::array<int, 2> bytes;
};

TEST(NumericTest, Split2BytesAndSplitDbl2Bytes) {
  const Split2Case ints[] = {
      {10917, true, {42, 165}}, {0, true, {0, 0}},   {255, true, {0, 255}},
      {256, true, {1, 0}},      {65535, true, {255, 255}},
      {65536, false, {kUnset, kUnset}}, {-1, false, {kUnset, kUnset}},
  };
  for (const auto& c : ints) {
    std::array<int, 2> b{kUnset, kUnset};
    EXPECT_EQ(Split2Bytes(static_cast<int32_t>(c.value), b[0], b[1]), c.ok) << c.value;
    EXPECT_EQ(b, c.bytes) << c.value;
  }
  // For 511.5 the high byte is 511.5 / 256 truncated to 1, but the low byte comes from the rounded
  // 512 and is 0, so the pair reads as 256. The range check has to come before any integer
  // conversion, which is undefined for 1e300 and NaN.
  const Split2Case dbls[] = {
      {256, true, {1, 0}},
      {10917, true, {42, 165}},
      {65535, true, {255, 255}},
      // high byte truncated, low byte from the rounded value (ties to even)
      {511.5, true, {1, 0}},
      {2.5, true, {0, 2}},
      {3.5, true, {0, 4}},
      {65536, false, {kUnset, kUnset}},
      {-0.25, false, {kUnset, kUnset}},
      {1e300, false, {kUnset, kUnset}},
      {kNaN, false, {kUnset, kUnset}},
  };
  for (const auto& c : dbls) {
    std::array<int, 2> b{kUnset, kUnset};
    EXPECT_EQ(SplitDbl2Bytes(c.value, b[0], b[1]), c.ok) << c.value;
    EXPECT_EQ(b, c.bytes) << c.value;
  }
}

TEST(NumericTest, IntToBytesAndBytesToIntRoundTripEverySixteenBitValue) {
  int first, second;
  // The low byte comes first, unlike in the Split functions: -2 is 0xFFFE and gives 254, 255.
  IntToBytes(-2, first, second);
  EXPECT_EQ(first, 254);
  EXPECT_EQ(second, 255);
  IntToBytes(-32768, first, second);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 128);
  // The counter is an int because a 16-bit one could not pass 32767 to end the loop.
  for (int v = -32768; v <= 32767; ++v) {
    IntToBytes(static_cast<int16_t>(v), first, second);
    ASSERT_TRUE(first >= 0 && first <= 255 && second >= 0 && second <= 255) << v;
    const uint8_t bytes[2] = {static_cast<uint8_t>(first), static_cast<uint8_t>(second)};
    int16_t back = 0;
    ASSERT_TRUE(BytesToInt(bytes, back));
    ASSERT_EQ(back, v);
  }
}

TEST(NumericTest, UnpackersReadTheFirstElementsLittleEndian) {
  struct LongCase {
    std::vector<uint8_t> bytes;
    bool ok;
    int32_t value;
  };
  const LongCase longs[] = {
      {{0, 0, 1, 0}, true, 65536},
      {{255, 255, 255, 255}, true, -1},
      {{0, 0, 0, 128}, true, std::numeric_limits<int32_t>::min()},
      {{0x78, 0x56, 0x34, 0x12, 0xFF}, true, 0x12345678},  // only the first four count
      {{1, 2, 3}, false, 0},
      {{}, false, 0},
  };
  for (const auto& c : longs) {
    // A starting value that is not 0 shows that a short input overwrites the output with 0,
    // whereas the Split functions leave theirs alone on failure.
    int32_t v = 12345;
    EXPECT_EQ(BytesToLong(c.bytes, v), c.ok);
    EXPECT_EQ(v, c.value);
  }

  const uint8_t minusTwo[] = {254, 255, 7};
  int16_t i = 0;
  EXPECT_TRUE(BytesToInt(minusTwo, i));
  EXPECT_EQ(i, -2);
  const uint8_t one[] = {5};
  i = 9;
  EXPECT_FALSE(BytesToInt(one, i));
  EXPECT_EQ(i, 0);

  // The arguments run from the lowest byte up: 0, 0, 128, 63 is 0x3F800000, the 32-bit pattern of
  // 1.0.
  EXPECT_EQ(Bytes4ToSingle(0, 0, 128, 63), 1.0f);
  EXPECT_EQ(Bytes4ToSingle(0, 0, 128, 191), -1.0f);
  EXPECT_EQ(Bytes4ToSingle(0xDB, 0x0F, 0x49, 0x40), 3.14159274f);
  const uint8_t single[] = {0, 0, 32, 65, 99};  // 10.0
  float f = 0;
  EXPECT_TRUE(BytesToSingle(single, f));
  EXPECT_EQ(f, 10.0f);
  f = 3;
  // The span hides the last two bytes of the array, so the length check sees 3 although more
  // memory follows.
  EXPECT_FALSE(BytesToSingle(std::span<const uint8_t>(single, 3), f));
  EXPECT_EQ(f, 0.0f);
}

TEST(NumericTest, PhaseDegIsAThirtyTwoBitPhaseInMinus180To180) {
  struct Case {
    double re, im;
    float deg;
  };
  // The sign of a zero or tiny imaginary part picks the end of the range, so -1 gives 180 with 0
  // but -180 with -1e-300. In the last case the real part -5e-10 becomes +1e-9, which gives 45
  // degrees where plain atan2 would give about 117.
  const Case cases[] = {
      {-1, 0, 180.0f},      {-1, -1e-300, -180.0f}, {0, 1, 90.0f},     {1, 1, 45.0f},
      {0, 0, 0.0f},         {0, -1, -90.0f},        {-1, 1, 135.0f},   {-1, -1, -135.0f},
      {1, 0, 0.0f},         {1, -1, -45.0f},
      // A tiny real part of either sign counts as +1e-9: close to +-90 by the sign of im.
      {-1e-10, 1, 90.0f},   {-1e-10, -1, -90.0f},   {-5e-10, 1e-9, 45.0f},
  };
  for (const auto& c : cases) {
    const float got = PhaseDeg(c.re, c.im);
    EXPECT_FLOAT_EQ(got, c.deg) << c.re << " " << c.im;
    EXPECT_GE(got, -180.0f);
    EXPECT_LE(got, 180.0f);
  }
  // The ends of the range come out exactly, through the 32-bit pi of the formula.
  EXPECT_EQ(PhaseDeg(-1, 0), 180.0f);
  EXPECT_EQ(PhaseDeg(-1, -1e-300), -180.0f);
  EXPECT_EQ(PhaseDeg(0, 1), 90.0f);
  EXPECT_EQ(PhaseDeg(1, 1), 45.0f);
}

TEST(NumericTest, PhaseDegFollowsAtan2AwayFromTheAxis) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> dist(-10.0, 10.0);
  for (int n = 0; n < 2000; ++n) {
    const double re = dist(gen), im = dist(gen);
    // Close to the imaginary axis the replaced real part makes the result differ from atan2 on
    // purpose, so those draws are skipped.
    if (std::fabs(re) < 1e-6) continue;
    EXPECT_NEAR(PhaseDeg(re, im), std::atan2(im, re) * 180.0 / M_PI, 2e-4) << re << " " << im;
  }
}

TEST(NumericTest, CplxMulAndDiv) {
  double re, im;
  CplxMul(1, 2, 3, 4, re, im);
  EXPECT_DOUBLE_EQ(re, -5);
  EXPECT_DOUBLE_EQ(im, 10);

  struct Case {
    double aRe, aIm, bRe, bIm, re, im;
  };
  // The squared magnitude of the divisor is held at 1e-13 or more: 1 / 1e-7 becomes 1e-7 / 1e-13 =
  // 1e6, not 1e7. Failures give the fixed pair 1e-6, 1e-9. With 1e200 the infinite square would
  // yield a plausible 0, yet the fallback is still expected.
  const Case cases[] = {
      {1, 0, 2, 0, 0.5, 0},
      {1, 2, 3, 4, 0.44, 0.08},
      {7, -3, 0, 0, 0, 0},              // divisor 0: floored, quotient 0
      {0, 0, 0, 0, 0, 0},
      {1, 0, 1e-7, 0, 1e6, 0},          // |b|^2 = 1e-14 raised to 1e-13
      {0, 1, 0, 1e-7, 1e6, 0},
      {1e308, 0, 0.1, 0, 1e-6, 1e-9},   // overflow
      {kNaN, 0, 1, 0, 1e-6, 1e-9},      // non-number
      {1, 1, 1e200, 0, 1e-6, 1e-9},     // divisor's square overflows
  };
  for (const auto& c : cases) {
    CplxDiv(c.aRe, c.aIm, c.bRe, c.bIm, re, im);
    EXPECT_DOUBLE_EQ(re, c.re) << c.aRe << "," << c.aIm << " / " << c.bRe << "," << c.bIm;
    EXPECT_DOUBLE_EQ(im, c.im) << c.aRe << "," << c.aIm << " / " << c.bRe << "," << c.bIm;
  }

  // The library's quotient: same formula and floor, the failure reported instead.
  EXPECT_TRUE(CplxDivNoFallback(1, 2, 3, 4, re, im));
  EXPECT_DOUBLE_EQ(re, 0.44);
  // A zero divisor counts as success here too, because the floor turns it into 0 / 1e-13.
  EXPECT_TRUE(CplxDivNoFallback(5, 5, 0, 0, re, im));
  EXPECT_EQ(re, 0.0);
  EXPECT_FALSE(CplxDivNoFallback(1e308, 0, 0.1, 0, re, im));
  // The failed quotient stays in the output, so a caller must look at the return value before
  // using it.
  EXPECT_TRUE(std::isinf(re));
  EXPECT_FALSE(CplxDivNoFallback(kNaN, 0, 1, 0, re, im));
}

TEST(NumericTest, CplxSqrtGivesBothRootsWithTheFloorOnTheImaginaryPart) {
  struct Case {
    double re, im, r1Re, r1Im;
  };
  // The first root has a real part of 0 or more, and its imaginary part is kept at least 1e-12
  // from zero. For 3 + 4i the magnitude is 5, so the parts are sqrt((5 + 3) / 2) = 2 and sqrt((5 -
  // 3) / 2) = 1.
  const Case cases[] = {
      {-4, 1e-30, 0, 2},
      {4, 1e-30, 2, 1e-12},
      // sqrt(0) x -1 is -0, which the floor does not count as negative.
      {4, -1e-30, 2, 1e-12},
      {3, 4, 2, 1},
      {3, -4, 2, -1},
      {-3, 4, 1, 2},
      {-3, -4, 1, -2},
      {0, -2, 1, -1},
      // imaginary part exactly 0: taken as +0
      {4, 0, 2, 1e-12},
      {-4, 0, 0, 2},
      {0, 0, 0, 1e-12},
      {4, -0.0, 2, 1e-12},
  };
  for (const auto& c : cases) {
    double r1Re, r1Im, r2Re, r2Im;
    CplxSqrt(c.re, c.im, r1Re, r1Im, r2Re, r2Im);
    EXPECT_NEAR(r1Re, c.r1Re, 1e-12) << c.re << " " << c.im;
    // The tolerance is relative because an absolute 1e-12 could not tell the floor of 1e-12 from
    // 0.
    EXPECT_NEAR(r1Im, c.r1Im, 1e-9 * std::fabs(c.r1Im)) << c.re << " " << c.im;
    EXPECT_EQ(r2Re, -r1Re);
    EXPECT_EQ(r2Im, -r1Im);
    EXPECT_GE(r1Re, 0.0);
    EXPECT_GE(std::fabs(r1Im), 1e-12);
  }
  // Away from the floor the root squares back to the input.
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> dist(-100.0, 100.0);
  for (int n = 0; n < 1000; ++n) {
    const std::complex<double> z(dist(gen), dist(gen));
    double r1Re, r1Im, r2Re, r2Im;
    CplxSqrt(z.real(), z.imag(), r1Re, r1Im, r2Re, r2Im);
    const std::complex<double> r(r1Re, r1Im);
    EXPECT_NEAR(std::abs(r * r - z), 0.0, 1e-10 * std::abs(z));
    // The first root takes the sign of the input's imaginary part; a flipped sign would still
    // satisfy the squaring check only if both parts flipped.
    EXPECT_EQ(std::signbit(r1Im), std::signbit(z.imag()));
  }
}

TEST(NumericTest, MagnitudeDbAndSwrFloors) {
  struct Case {
    double re, im, mag, db, swr;
  };
  // The logarithm's argument is held at 1e-11, hence 20 x -11 = -220 dB for zero. The reflection
  // magnitude is clipped at 0.99 for the SWR, so full reflection gives 1.99 / 0.01 = 199 instead
  // of a division by zero.
  const Case cases[] = {
      {0, 0, 0, -220, 1},
      {1, 0, 1, 0, 199},
      {0, -1, 1, 0, 199},
      {0.6, 0.8, 1, 0, 199},
      {0, 2, 2, 20 * std::log10(2.0), 199},  // clipped at 0.99
      {0.5, 0, 0.5, 20 * std::log10(0.5), 3},
      {3, 4, 5, 20 * std::log10(5.0), 199},
      {1e-12, 0, 1e-12, -220, 1 + 2e-12},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(CplxMag(c.re, c.im), c.mag);
    EXPECT_NEAR(MagTodB(c.re, c.im), c.db, 1e-12) << c.re << " " << c.im;
    EXPECT_NEAR(ReflToSWR(c.re, c.im), c.swr, 1e-9) << c.re << " " << c.im;
  }
  EXPECT_EQ(MagTodB(0, 0), -220.0);
  EXPECT_EQ(Log10Floor(0), -11.0);
  EXPECT_EQ(Log10Floor(-5), -11.0);
  EXPECT_EQ(Log10Floor(1e-12), -11.0);
  EXPECT_DOUBLE_EQ(Log10Floor(100), 2.0);
  // Just above the floor the value must pass through unchanged.
  EXPECT_DOUBLE_EQ(Log10Floor(2e-11), std::log10(2e-11));
}

TEST(NumericTest, PowerConversions) {
  struct Case {
    float r;
    double volts, dbm;
  };
  // Power is V squared over R, relative to 1 mW: 1 V in 50 ohms is 20 mW. A negative voltage is
  // treated like zero, so -3 V gives -110 dBm and not the level of 3 V.
  const Case toDbm[] = {
      {50, 0, -110},                        // 1e-10 V floor, then the 1e-11 floor
      {50, -3, -110},
      {50, 1, 10 * std::log10(20.0)},
      {50, std::sqrt(0.05), 0},
      {0.5f, 1, 30},                        // R raised to 1 ohm
      {0, 1, 30},
      {75, 10, 10 * std::log10(100.0 / 75 / 0.001)},
  };
  for (const auto& c : toDbm) EXPECT_NEAR(VoltsToDBm(c.r, c.volts), c.dbm, 1e-9) << c.r << " " << c.volts;
  EXPECT_EQ(VoltsToDBm(50, 0), -110.0);

  EXPECT_NEAR(DBmToVolts(50, 0), std::sqrt(0.05), 1e-15);
  EXPECT_NEAR(DBmToVolts(50, 10 * std::log10(20.0)), 1.0, 1e-12);
  // The sweep stays above -110 dBm, where the floor would make the conversion impossible to
  // reverse.
  for (double level = -100; level <= 20; level += 7.5) {
    EXPECT_NEAR(VoltsToDBm(50, DBmToVolts(50, level)), level, 1e-9) << level;
  }
}

TEST(NumericTest, OffsetLossFactorAndPolarToRect) {
  // 2 Gohm/s over 25 ps: 0.001 per sqrt(GHz); at 4 GHz exp(-0.002).
  EXPECT_NEAR(OffsetLossFactor(4e9, 2, 25e-12), std::exp(-0.002), 1e-15);
  // With no loss, or at zero frequency, the exponent is 0 and the factor must be exactly 1.
  EXPECT_EQ(OffsetLossFactor(1e9, 0, 25e-12), 1.0);
  EXPECT_EQ(OffsetLossFactor(0, 5, 25e-12), 1.0);

  // The outputs are 32-bit, so the sine and cosine of a rounded pi leave small residues: the parts
  // that should be zero get a tolerance, while the large ones must be exact.
  float re, im;
  PolarToRect(2, kPi / 2, re, im);
  EXPECT_NEAR(re, 0.0f, 1e-7f);
  EXPECT_EQ(im, 2.0f);
  PolarToRect(1, kPi, re, im);
  EXPECT_EQ(re, -1.0f);
  EXPECT_NEAR(im, 0.0f, 1e-7f);
  // Beyond the 32-bit range: IEEE overflow to infinity.
  PolarToRect(1e300, 0, re, im);
  EXPECT_TRUE(std::isinf(re) && re > 0);
  EXPECT_EQ(im, 0.0f);
}

}  // namespace
}  // namespace vorn
