#include "siggen/synth_writer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "siggen/tests/synth_fixture.h"

namespace vorn::test {
namespace {

TEST(SecondSynthFreq, OffsetAndSpurRules) {
  struct Case {
    double f, f2;
  };
  const Case cases[] = {
      {4.1e6, 8.25e6},       // on the offset: moved up 50 kHz
      {4.13e6, 8.18e6},      // above it: moved down
      {4.05e6, 8.2e6},       // 50 kHz below, the end included
      {8.2e6, 12.33e6},      // 8.2 MHz: +30 kHz
      {8.25e6, 12.32e6},     // above it within 50 kHz: -30 kHz
      {8.26e6, 12.36e6},     // outside the window
      {2.0e6, 6.13e6},       // 2.05 MHz window, lower end included
      {2.1e6, 6.17e6},
      {1.0252e6, 5.1322e6},  // on a spur: +7 kHz
      {1.0272e6, 5.1202e6},  // 2 kHz above it: -7 kHz
      {1.0273e6, 5.1273e6},  // outside the spur's window
      {62.304e6, 66.411e6},  // the last spur
      {70e6, 74.1e6},        // from 70 MHz on the spurs are not looked at
      {1000e6, 1004.1e6},
  };
  for (const Case& c : cases) EXPECT_NEAR(SecondSynthFreq(c.f, 4.1e6), c.f2, 1e-6) << c.f;
  // The 8.2 and 2.05 MHz rules are fixed, whatever the offset.
  EXPECT_NEAR(SecondSynthFreq(8.2e6, 1e6), 9.23e6, 1e-6);
}

using SynthWriter = SynthFixture;

TEST_F(SynthWriter, PlanPointsGoToConsecutiveRecords) {
  Find();
  WritePlanPoints(s.link, s.state, 1024, 0, 100e6, 1e6, kSynthOffsetHz, -10.0f, 3.0f);
  EXPECT_TRUE(sim.Commands().empty());
  WritePlanPoints(s.link, s.state, 1024, 3, 100e6, 1e6, kSynthOffsetHz, -10.0f, 3.0f);
  ASSERT_EQ(Received().size(), 3u);
  EXPECT_EQ(Received()[1].substr(0, 14), "57 0E 00 04 0E");
  for (int i = 0; i < 3; ++i) {
    const SynthSimPoint p = sim.PointAt(1024 + 14 * i);
    EXPECT_NEAR(p.f1Hz, 100e6 + i * 1e6, 1.0);
    EXPECT_NEAR(p.f2Hz, 104.1e6 + i * 1e6, 1.0);
    EXPECT_NEAR(p.level1Dbm, -10.0, 0.05);
    EXPECT_NEAR(p.level2Dbm, 3.0, 0.05);
    EXPECT_TRUE(p.bandOk);
  }
}

TEST_F(SynthWriter, FmTableKeepsTheCentreBandAndCapsTheLevel) {
  Find();
  MakeFMTable(s.link, s.state, 1024, 4, 50e6, 1e6, kSynthOffsetHz, 0.0f, 3.0f);
  EXPECT_NEAR(sim.PointAt(1024).f1Hz, 50e6, 0.1);  // point 0 is the centre
  // 6.2832 is a little more than 2 pi: the third point lies below the centre.
  const double third = sim.PointAt(1024 + 28).f1Hz;
  EXPECT_NEAR(third, 50e6 + std::sin(2 * 6.2832 / 4) * 1e6, 0.1);
  EXPECT_LT(third, 50e6 - 5.0);

  // Centred on exactly 3 GHz at 8 dBm: the first point above 3 GHz and every later one
  // (those below 3 GHz too) carry 6 dBm.
  MakeFMTable(s.link, s.state, 1024, 8, 3e9, 1e6, kSynthOffsetHz, 8.0f, 3.0f);
  const double expected[] = {8, 6, 6, 6, 6, 6, 6, 6};
  for (int i = 0; i < 8; ++i) {
    const SynthSimPoint p = sim.PointAt(1024 + 14 * i);
    EXPECT_NEAR(p.level1Dbm, expected[i], 0.05) << i;
    EXPECT_EQ(p.code1, 0x20) << i;  // the centre's band, also above 3 GHz
  }
}

TEST_F(SynthWriter, ParkRecordDiffersOnlyInItsChangeBits) {
  Find();
  WritePlanPoints(s.link, s.state, kSynthCwPoint, 1, 1000e6, 0, kSynthOffsetHz, 0.0f, 3.0f);
  WriteParkPoint(s.link, s.state);
  const std::string afterDivider = sim.PointBytes(kSynthCwPoint, 14);
  WritePlanPoints(s.link, s.state, kSynthCwPoint, 1, 0.5e6, 0, kSynthOffsetHz, 0.0f, 3.0f);
  WriteParkPoint(s.link, s.state);
  const std::string afterDirect = sim.PointBytes(kSynthCwPoint, 14);
  EXPECT_EQ(static_cast<uint8_t>(afterDivider[4]), 0x81);
  EXPECT_EQ(static_cast<uint8_t>(afterDirect[4]), 0x8D);  // synthesizer 2 back in a divider band
  EXPECT_EQ(afterDivider.substr(5), afterDirect.substr(5));
  EXPECT_EQ(afterDivider.substr(0, 4), afterDirect.substr(0, 4));
  const SynthSimPoint p = sim.PointAt(kSynthCwPoint);
  EXPECT_NEAR(p.f1Hz, 193e6, 1.0);
  EXPECT_NEAR(p.level1Dbm, -25.0, 0.05);
  EXPECT_NEAR(p.f2Hz, 197.1e6, 1.0);
  EXPECT_NEAR(p.level2Dbm, 0.0, 0.05);
  EXPECT_TRUE(p.bandOk);
}

}  // namespace
}  // namespace vorn::test
