#include "instrument/plan_words.h"

#include <gtest/gtest.h>

#include <random>

namespace vorn {
namespace {

// A falling table whose entry at `at` is exactly `centre`, so the search ends there.
VCOTable TableCentredAt(double centre, int at = 70, double stepHz = 20e6) {
  VCOTable t{};
  for (int p = 0; p < 128; ++p) t[static_cast<std::size_t>(p)] = centre + (at - p) * stepHz;
  return t;
}

struct WorkedExample : ::testing::Test {
  void SetUp() override {
    tables[kVcoRfDiv5] = TableCentredAt(2000000000.0);
    tables[kVcoLoDiv5] = TableCentredAt(2002675000.0);
    tables[kVcoRfDiv8] = TableCentredAt(3e9);
    tables[kVcoLoDiv8] = TableCentredAt(3e9);
    ResetPlanState(state);
  }
  VCOTableSet tables{};
  SynthPlanState state;
};

TEST_F(WorkedExample, BothPointsGiveTheirWordsToTheBit) {
  PlanWords w;
  ComputeSynthWords(state, tables, 1000000000.0, 1001337500.0, false, w);
  const double first[17] = {0,          1296,    7448,       1231374920, 563240, 4263976,
                            8781864,    3445948448.0, 1296, 7448,       1231374920,
                            563240,     4263976, 8781864,    3617148448.0, 20288, 0};
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(w[i], first[i]) << "first point, word " << i;
  EXPECT_EQ(w[7], static_cast<double>(0xCD650020u));
  EXPECT_EQ(w[14], static_cast<double>(0xD7994E20u));
  EXPECT_EQ(w[15], 0x4F40);

  ComputeSynthWords(state, tables, 1350000.0, 2687500.0, true, w);
  const double second[17] = {0,    1296,  10008, 1201552456, 563240, 266280, -1, 3603767328.0,
                             1296, 10008, 1201552456, 563240, 2363432, -1, 2922807328.0,
                             39824, 1};
  for (int i = 1; i <= 16; ++i)
    if (second[i] >= 0) {
      EXPECT_EQ(w[i], second[i]) << "second point, word " << i;
    }
  EXPECT_EQ(w[15], 0x9B90);
}

TEST_F(WorkedExample, SamePointAgainClearsEveryFlagAndBandTwoRuleFiresOnEntryOnly) {
  PlanWords w;
  ComputeSynthWords(state, tables, 1e9, 1e9 + kPlanIfOffset, false, w);
  EXPECT_EQ(static_cast<int>(w[15]) & 0x0F00, 0x0F00);
  ComputeSynthWords(state, tables, 1e9, 1e9 + kPlanIfOffset, true, w);
  EXPECT_EQ(static_cast<int>(w[15]) & 0x0F00, 0);

  // Band 3 -> band 2 -> band 2 -> band 1 -> band 2.
  const double seq[] = {2e9, 3.5e9, 3.6e9, 5e9, 3.5e9};
  const int bit2[] = {0, 4, 0, 0, 4};
  for (int i = 0; i < 5; ++i) {
    ComputeSynthWords(state, tables, seq[i], seq[i] + kPlanIfOffset, true, w);
    EXPECT_EQ(static_cast<int>(w[16]) & 4, bit2[i]) << seq[i];
  }
  // A first point in band 2 after a reset: the previous band is unknown.
  ResetPlanState(state);
  ComputeSynthWords(state, tables, 3.5e9, 3.5e9 + kPlanIfOffset, false, w);
  EXPECT_EQ(w[16], 4);
}

TEST(SynthBand, EdgesOfBothHalves) {
  struct Case {
    double f;
    bool lo;
    int band;
  } cases[] = {
      {6000000001.0, false, 0}, {6000000000.0, false, 1}, {4240000000.0, false, 1},
      {4239999999.0, false, 2}, {3000000000.0, false, 3}, {3000000000.0, true, 3},
      {3000000001.0, false, 2}, {3001337500.0, true, 3},  {3001337510.0, true, 2},
      {1500000000.0, false, 4}, {750000000.0, false, 5},  {375000000.0, false, 6},
      {187500000.0, false, 7},  {93750000.0, false, 8},   {3000000.0, false, 9},
      {1000000.0, false, 10},   {300000.0, false, 10},    {1500337500.0, true, 3},
      {1499000000.0, false, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(SynthBand(c.f, c.lo), c.band) << c.f << (c.lo ? " LO" : " RF");
}

TEST(SpurMoves, LowFrequencyAndHarmonicTable) {
  struct Case {
    double fRF, fLO, expected;
  } cases[] = {
      {1350000.0, 2687500.0, 2680000.0},            // 12.5 kHz above 1.3375 MHz: down 7.5 kHz
      {1337500.0 + 20000.0, 2677500.0, 2677500.0},  // exactly 20 kHz: no move
      {1337500.0 - 19990.0, 2655010.0, 2655020.0},  // 19.99 kHz below: up 10 Hz
      {1337500.0, 2675000.0, 2655000.0},            // on the spur: down the full 20 kHz
      {2700000.0, 4037500.0, 4037500.0},            // 2.7 MHz and above: nothing of the RF rule
      {2675000.0 - 5000.0, 4007500.0, 4022500.0},   // below the 2.675 MHz spur: up 15 kHz
      // LO 15 kHz beyond 9 x SynthRefFreq + 1.3375 MHz moves up 20 kHz.
      {3e9, 3019898880.0 + 1337500.0 + 15000.0, 3019898880.0 + 1337500.0 + 35000.0},
      // LO below 7 x SynthRefFreq - 1.3375 MHz by 10 kHz moves down.
      {2e9, 2348810240.0 - 1337500.0 - 10000.0, 2348810240.0 - 1337500.0 - 30000.0},
      {2e9, 2348810240.0 - 1337500.0 - 20000.0, 2348810240.0 - 1337500.0 - 20000.0},
  };
  for (const Case& c : cases) EXPECT_EQ(MoveLOFromSpurs(c.fRF, c.fLO), c.expected) << c.fRF << " " << c.fLO;
}

TEST(LowRfBits, Word16AroundTheLowFrequencyLimits) {
  VCOTableSet tables{};
  SynthPlanState s;
  ResetPlanState(s);
  PlanWords w;
  struct Case {
    double f;
    int bits;
  } cases[] = {{2700000.0, 0}, {2699999.0, 1}, {900000.0, 3}, {900001.0, 1}, {300000.0, 3}};
  for (const Case& c : cases) {
    ComputeSynthWords(s, tables, c.f, c.f + kPlanIfOffset, true, w);
    EXPECT_EQ(static_cast<int>(w[16]) & 3, c.bits) << c.f;
  }
}

// The division against exact rational arithmetic: total = VCO x R x 2^24 / 335544320
// = VCO x R / 20, rounded half to even; VCO x 4 is a whole number for whole-hertz f.
TEST(Division, FractionRoundedHalfToEvenAgainstExactArithmetic) {
  VCOTableSet tables{};
  SynthPlanState s;
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int64_t> freq(300000, 8500000000LL);
  for (int n = 0; n < 20000; ++n) {
    int64_t f = freq(rng);
    if (n % 3 == 0) f -= f % 10;
    const int band = SynthBand(static_cast<double>(f), false);
    static const int kM4[11] = {1, 2, 2, 4, 8, 16, 32, 64, 32, 32, 32};  // 4 x M
    const int r = band <= 3 ? 8 : 5;
    const __int128 vco4 = band >= 8 ? static_cast<__int128>(kM4[band]) * (335544320 - f)
                                    : static_cast<__int128>(kM4[band]) * f;
    const __int128 num = vco4 * r;  // total = num / 80
    __int128 q = num / 80, rem = num % 80;
    if (rem * 2 > 80 || (rem * 2 == 80 && (q & 1))) ++q;
    const int64_t expectN = static_cast<int64_t>(q >> 24);
    const int64_t expectFrac = static_cast<int64_t>(q & 0xFFFFFF);

    ResetPlanState(s);
    PlanWords w;
    ComputeSynthWords(s, tables, static_cast<double>(f), static_cast<double>(f) + 1337500.0, false, w);
    ASSERT_EQ(w[2], expectN * 256.0 + 24) << f;
    ASSERT_EQ(w[7], expectFrac * 256.0 + 32) << f;
    if (f % 10 == 0) {
      ASSERT_EQ(static_cast<uint32_t>(w[14]) & 0xFF, 32u) << f;
    }
  }
}

TEST(Division, OddHertzRoundsFractionHalfToEven) {
  VCOTableSet tables{};
  SynthPlanState s;
  ResetPlanState(s);
  PlanWords w;
  ComputeSynthWords(s, tables, 1000000003.0, 1001337503.0, false, w);
  EXPECT_EQ(w[7], 13460738.0 * 256 + 32);
  EXPECT_EQ(static_cast<uint32_t>(w[7]) & 0xFF, 32u);
}

TEST(DriveLevel, FloorCeilingAndTheLowBands) {
  EXPECT_FLOAT_EQ(SynthDriveLevel(1e9), 1.2f);
  EXPECT_FLOAT_EQ(SynthDriveLevel(2e9), 1.48575f);
  EXPECT_FLOAT_EQ(SynthDriveLevel(2.9e9), 2.0f);
  EXPECT_FLOAT_EQ(SynthDriveLevel(8e9), 2.0f);
  // At 93.75 MHz and below the drive word is that of D = 1.2 and R is 5.
  VCOTableSet tables{};
  SynthPlanState s;
  ResetPlanState(s);
  PlanWords w;
  ComputeSynthWords(s, tables, 93750000.0, 93750000.0 + kPlanIfOffset, false, w);
  EXPECT_EQ(w[3], 1201552456.0);
  EXPECT_EQ(w[1], 5 * 256 + 16);
}

TEST(VcoSearch, OnlyEvenInnerPositionsOverRandomFallingTables) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int n = 0; n < 2000; ++n) {
    VCOTableSet tables{};
    double f = 4.5e9;
    for (auto& table : tables) {
      f = 4.5e9;
      for (auto& e : table) e = (f -= 5e6 + 20e6 * u(rng));
    }
    const double fVCO = 1e9 + 4e9 * u(rng);
    const int code = static_cast<int>(VCOCode(tables, fVCO, n % 2 == 0, n % 3 ? "RF" : "LO"));
    const int p = ((code >> 8) & 31) + 32 * (code >> 14);
    EXPECT_EQ(code & 0xFF, 0);
    EXPECT_EQ(p % 2, 0);
    EXPECT_GE(p, 2);
    EXPECT_LE(p, 126);
  }
}

TEST(VcoSearch, PicksTheTableOfHalfAndDivider) {
  VCOTableSet tables{};
  tables[kVcoRfDiv8] = TableCentredAt(3e9, 70);
  tables[kVcoLoDiv8] = TableCentredAt(3e9, 40);
  tables[kVcoRfDiv5] = TableCentredAt(3e9, 100);
  tables[kVcoLoDiv5] = TableCentredAt(3e9, 10);
  auto pos = [](double code) { int c = static_cast<int>(code); return ((c >> 8) & 31) + 32 * (c >> 14); };
  EXPECT_EQ(pos(VCOCode(tables, 3e9, false, "RF")), 70);
  EXPECT_EQ(pos(VCOCode(tables, 3e9, false, "LO")), 40);
  EXPECT_EQ(pos(VCOCode(tables, 3e9, true, "RF")), 100);
  EXPECT_EQ(pos(VCOCode(tables, 3e9, true, "LO")), 10);
  EXPECT_EQ(VCOCode(tables, 3e9, false, "RF"), 34304.0);
}

TEST(VcoEntry, SignMagnitudeAndIgnoredHighNibble) {
  const double scale = 41943040.0;
  EXPECT_DOUBLE_EQ(DecodeVCOEntry(std::string("\x08\x00\x05", 3), scale), 12795 * scale / 256);
  EXPECT_DOUBLE_EQ(DecodeVCOEntry(std::string("\x00\x00\x05", 3), scale), 12805 * scale / 256);
  EXPECT_DOUBLE_EQ(DecodeVCOEntry(std::string("\xF8\x00\x05", 3), scale), 12795 * scale / 256);
  EXPECT_DOUBLE_EQ(DecodeVCOEntry(std::string("\x07\x12\x34", 3), scale),
                   (12800 + 0x71234) * scale / 256);
  // A short entry reads its missing bytes as 0.
  EXPECT_DOUBLE_EQ(DecodeVCOEntry(std::string("\x00\x01", 2), scale), (12800 + 256) * scale / 256);
  EXPECT_DOUBLE_EQ(DecodeVCOEntry("", scale), 12800 * scale / 256);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// Frequencies far outside the analyser's range give words without overflow: a band of
// the table, its fixed words, an integer division the state holds as an int, and
// finite words for any frequency up to 1e30 Hz (beyond, the division itself overflows).
TEST(OutOfRange, WildFrequenciesStayDefined) {
  VCOTableSet tables{};
  for (double f : {-1e12, -1.0, 0.0, 1e15, 1e30, std::nan(""), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::max()}) {
    SCOPED_TRACE(f);
    SynthPlanState s;
    ResetPlanState(s);
    PlanWords w;
    ComputeSynthWords(s, tables, f, f + kPlanIfOffset, true, w);
    for (const SynthHalfState* h : {&s.RF, &s.LO}) {
      EXPECT_GE(h->Band, 0);
      EXPECT_LE(h->Band, 10);
      EXPECT_TRUE(h->RefDiv == 5 || h->RefDiv == 8);
      EXPECT_GE(h->IntN, 0);
    }
    const int w15 = static_cast<int>(w[15]);
    EXPECT_EQ(w15 >> 12, s.RF.Band);
    EXPECT_EQ((w15 >> 4) & 15, s.LO.Band);
    EXPECT_EQ(w[1], s.RF.RefDiv * 256.0 + 16.0);
    EXPECT_EQ(w[8], s.LO.RefDiv * 256.0 + 16.0);
    for (int i : {1, 4, 5, 8, 11, 12, 15, 16}) EXPECT_TRUE(std::isfinite(w[i])) << i;
    if (std::fabs(f) <= 1e30) {
      for (int i = 1; i <= 16; ++i) EXPECT_TRUE(std::isfinite(w[i])) << i;
      // The 24-bit fraction stays out of the word's control byte.
      for (int i : {7, 14}) {
        EXPECT_GE(w[i], 32.0);
        EXPECT_LT(w[i], 16777216.0 * 256.0);
        EXPECT_EQ(std::fmod(w[i] - 32.0, 256.0), 0.0);
      }
    }
  }
}

}  // namespace
}  // namespace vorn
