/*
 * Checks the pure conversions from settings to command bytes, without a link or a simulator. Each
 * test fills a fresh state with a few plan values, calls one conversion and compares the result
 * with bytes worked out by hand. Several tables run the same input for both builds, because limits
 * and scale factors differ between them.
 */
#include "instrument/settings_bytes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "instrument/plan_records.h"

namespace vorn {
namespace {

// Builds a byte string from numbers, zeros included, which a plain literal would end at. Values
// above 127 are stored as the char with the same bits.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

TEST(SettingsBytes, IdlePoint) {
  // The word, high byte first, fits two thirds of the points, rounded: 101 gives 67, 4 gives 2.67
  // and so 3, and 10001 gives 6667 = 0x1A0B. In CW mode it is 1 whatever the number of points.
  struct Case {
    int points;
    bool cw;
    std::string bytes;
  } cases[] = {{101, false, B({0, 67})}, {2, false, B({0, 1})}, {1, false, B({0, 1})},
               {101, true, B({0, 1})},   {10001, false, B({0x1A, 0x0B})}, {4, false, B({0, 3})}};
  for (const Case& c : cases) {
    VnaState s;
    s.plan.NumPoints = c.points;
    s.plan.CWMode = c.cw;
    EXPECT_EQ(IdlePointCommand(s), "YN" + c.bytes) << c.points;
  }
}

TEST(SettingsBytes, CWTimeWords) {
  // The first byte is the on flag, then a word of time x factor. The program limits the time to
  // 0.5 to 60 ms: 0.5 x 1091.7 = 545.9, so 546 = 2 x 256 + 34, while 60 ms gives 65502, just below
  // the 16-bit limit. With CW off the requested time is ignored and 10 ms is used.
  struct Case {
    BuildVariant v;
    bool on;
    float ms;
    std::string bytes;
    float inForce;
  } cases[] = {
      {BuildVariant::Program, true, 0.2f, B({1, 2, 34}), 0.5f},
      {BuildVariant::Program, true, 100.0f, B({1, 255, 222}), 60.0f},
      {BuildVariant::Program, false, 33.0f, B({0, 42, 165}), 10.0f},
      {BuildVariant::Program, true, 0.7f, B({1, 2, 252}), 0.7f},  // 764
      {BuildVariant::Library, true, 300.0f, B({1, 234, 255}), 220.0f},  // 60158.6 -> 60159
      {BuildVariant::Library, false, 1.0f, B({0, 10, 175}), 10.0f},  // 2735
  };
  for (const Case& c : cases) {
    VnaState s;
    s.Variant = c.v;
    const CWTimeCommand cmd = MakeCWTimeCommand(s, c.on, c.ms);
    EXPECT_EQ(cmd.bytes, "Y6" + c.bytes) << c.ms;
    EXPECT_EQ(cmd.ms, c.inForce);
  }
}

TEST(SettingsBytes, TemperatureCodes) {
  VnaState s;
  // The program figures fit the formula below with 3.2 in place of 3.24: 256 x 3.2 / 1023 =
  // 0.8008, less 0.5 and divided by 0.01 is 30.08, shown as 30.1.
  EXPECT_FLOAT_EQ(TemperatureFromCode(s, 271), 34.8f);
  EXPECT_FLOAT_EQ(TemperatureFromCode(s, 256), 30.1f);
  s.Variant = BuildVariant::Library;
  // ((271 x 3.24 / 1023) - 0.5) / 0.01 = 35.83 -> 35.8
  EXPECT_FLOAT_EQ(TemperatureFromCode(s, 271), 35.8f);
}

TEST(SettingsBytes, LevelCapsAsATable) {
  // Both limits start strictly above their frequency: 8 dBm stays at exactly 6 GHz in the plan and
  // 5 dBm at exactly 4 GHz for a point. The program's point limit is +3 dBm above 4 GHz, whereas
  // the library's point follows the plan limit. A cap only lowers a level, so -100 dBm is left
  // alone.
  struct Case {
    BuildVariant v;
    float dBm;
    double f;
    float plan, point;
  } cases[] = {
      {BuildVariant::Program, 8.0f, 7e9, 6.0f, 3.0f},   {BuildVariant::Program, 8.0f, 6e9, 8.0f, 3.0f},
      {BuildVariant::Program, 8.0f, 1e9, 8.0f, 8.0f},   {BuildVariant::Program, 5.0f, 4.5e9, 5.0f, 3.0f},
      {BuildVariant::Program, 5.0f, 3.9e9, 5.0f, 5.0f}, {BuildVariant::Program, 5.0f, 4e9, 5.0f, 5.0f},
      {BuildVariant::Program, 3.0f, 8e9, 3.0f, 3.0f},   {BuildVariant::Program, -100.0f, 8e9, -100.0f, -100.0f},
      {BuildVariant::Library, 5.0f, 4.5e9, 5.0f, 5.0f}, {BuildVariant::Library, 8.0f, 7e9, 6.0f, 6.0f},
  };
  for (const Case& c : cases) {
    VnaState s;
    s.Variant = c.v;
    EXPECT_EQ(PlanLevelCap(c.dBm, c.f), c.plan) << c.dBm << " at " << c.f;
    EXPECT_EQ(PointLevelCap(s, c.dBm, c.f), c.point) << c.dBm << " at " << c.f;
  }
}

TEST(SettingsBytes, LevelBytesAndFixedCommands) {
  InstrumentTablesState t;
  // Every record: 36 entries from 10 dBm down in 0.5 dB steps, DAC 100 + 15 (k - 1).
  std::string rec(180, '\0');
  // Each entry is five bytes: the level in hundredths of a dB as sign and magnitude, the DAC value
  // high byte first, and a zero. Entry 21 is 1000 - 1000 = 0, with DAC 100 + 300 = 400; entry 22
  // is -50, stored as 0x80 0x32.
  for (int k = 1; k <= 36; ++k) {
    const int l = 1000 - 50 * (k - 1);
    const int mag = l < 0 ? -l : l;
    rec[5 * (k - 1)] = static_cast<char>(((mag >> 8) & 0x7F) | (l < 0 ? 0x80 : 0));
    rec[5 * (k - 1) + 1] = static_cast<char>(mag & 0xFF);
    rec[5 * (k - 1) + 2] = static_cast<char>((100 + 15 * (k - 1)) >> 8);
    rec[5 * (k - 1) + 3] = static_cast<char>((100 + 15 * (k - 1)) & 0xFF);
  }
  // The 129 records are identical, so the expected bytes do not depend on which record the
  // frequency selects.
  for (int k = 0; k < 129; ++k) t.LevelTableText += rec;
  // 0 dBm: DAC 400 -> word 16 = 6400 = 0x1900; word 15 = 15.
  EXPECT_EQ(LevelBytes(t, 1e9, 0.0f), B({15, 0x19, 0x00}));
  EXPECT_EQ(YRSettingCommand(), "YR" + B({0, 72, 71, 80, 0, 72, 71, 80}));
  EXPECT_STREQ(BandwidthText(0), "BW: 140kHz");
  EXPECT_STREQ(BandwidthText(10), "BW: 10Hz");
  EXPECT_STREQ(BandwidthText(11), "");
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// Comparisons with a NaN are false, so a plain range check could let it through, and converting it
// to an integer is undefined. It must end as 0.5 ms, word 546 = 0x0222.
TEST(SettingsBytes, CWTimeOfANonNumberTakesTheFloor) {
  VnaState s;
  EXPECT_EQ(MakeCWTimeCommand(s, true, std::nanf("")).bytes, "Y6" + std::string("\x01\x02\x22", 3));
}

}  // namespace
}  // namespace vorn
