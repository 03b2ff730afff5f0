/*
 * Sends raw command bytes to a simulated analyser with the plan commands installed, then checks
 * the queued replies and the plan and settings objects that the installation hands back. Each test
 * gets its own simulator, while segments, records and level bytes build up from write to write
 * within a test. Order matters there: the segment table sent first fixes how many level bytes are
 * taken later.
 */
#include "sim/analyser_plan_commands.h"

#include <gtest/gtest.h>

#include "sim/analyser_sim.h"

namespace vorn {
namespace {

std::string B(std::initializer_list<int> b) {
  std::string s;
  for (int x : b) s.push_back(static_cast<char>(x));
  return s;
}

// The simulator is declared before the side object because members are initialised in that order
// and the installation needs a constructed simulator.
struct Fixture : ::testing::Test {
  AnalyserSim sim;
  AnalyserPlanSide side = InstallPlanCommands(sim);
  void Write(const std::string& s) { sim.HostWrite(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }
  std::string ReadAll() {
    std::string out(sim.Available(), '\0');
    sim.HostRead(reinterpret_cast<uint8_t*>(out.data()), out.size());
    return out;
  }
};

TEST_F(Fixture, PlanCommandsInPiecesAndTheirAcknowledgements) {
  // The count 15 is 1 + 2 x 7: the number of segments, then seven bytes for each. The segments
  // have 2 and 1 points, hence 3 in total.
  Write('W' + B({15, 0, 0, 0, 2, 0, 1, 0, 0, 2, 0, 3, 0, 1, 60, 0, 1, 0, 3}));
  EXPECT_EQ(sim.PlanPoints(), 3u);
  std::string rec = 'B' + B({60, 0, 1, 0}) + std::string(60, '\x11');
  Write(rec.substr(0, 20));
  Write(rec.substr(20));
  Write('b' + std::string(14, '\x22'));
  Write("YA" + B({0}) + "Y9" + B({1}));
  EXPECT_EQ(ReadAll(), "***");
  EXPECT_EQ(side.plan->Segments().size(), 2u);
  // Addresses advance by 30 for a 60-byte record: 256, then 286, and segment 2 starts at 316. "b"
  // carries just 14 bytes, so byte 8 still has the 0x11 of the record before, while byte 9 is new.
  ASSERT_NE(side.plan->RecordAt(286), nullptr);
  EXPECT_EQ((*side.plan->RecordAt(286))[9], 0x22);
  EXPECT_EQ((*side.plan->RecordAt(286))[8], 0x11);

  // Level plan: "N", byte, then three bytes for each of the 3 points, in separate writes.
  Write('N' + B({1}));
  for (int p = 1; p <= 3; ++p) Write(B({15, p, 2 * p}));
  EXPECT_EQ(side.plan->levelPlanByte, 1);
  EXPECT_EQ(side.plan->levelBytes.at(3)[2], 6);
  Write("YK" + B({1, 0, 2, 15, 9, 9}) + "YN" + B({0, 67}));
  // "YK" names point 2 and replaces its three bytes; the middle one was 2 after "N".
  EXPECT_EQ(side.plan->levelBytes.at(2)[1], 9);
  EXPECT_EQ(side.plan->idlePoint, 67);
  EXPECT_EQ(ReadAll(), "");
}

TEST_F(Fixture, SettingsAcknowledgedTemperatureAnswered) {
  Write("YT" + B({4}) + "YW" + B({6}) + "Yd" + B({5}) + "Y6" + B({0, 42, 165}) + "t");
  const std::string r = ReadAll();
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r.substr(0, 4), "****");
  EXPECT_EQ(side.settings->trigMode, 4);
  // The word is sent high byte first: 42 x 256 + 165 = 10917.
  EXPECT_EQ(side.settings->cwWord, 10917);
  Write("YR" + B({0, 72, 71, 80, 0, 72, 71, 80}) + "YM");
  EXPECT_EQ(side.settings->yrBytes, B({0, 72, 71, 80, 0, 72, 71, 80}));
  EXPECT_EQ(side.settings->path, "YM");
}

TEST_F(Fixture, MemoryReadsAnswerFromTheGeneratedTables) {
  const AnalyserTablesTruth truth = LoadAnalyserTables(sim, 9);
  Write('P' + B({3, 0xF9, 0xFF}));  // first VCO entry at 63999
  const std::string e = ReadAll();
  ASSERT_EQ(e.size(), 3u);
  // The entry is sign and magnitude, not two's complement: bit 3 of the first byte is the sign,
  // and its low three bits head a 19-bit magnitude. The magnitude is an offset from 12800 in steps
  // of 41943040 / 256 = 163840.
  int b1 = static_cast<unsigned char>(e[0]) & 0x0F;
  const bool neg = b1 >= 8;
  b1 &= 7;
  const double mag = static_cast<unsigned char>(e[2]) + 256.0 * static_cast<unsigned char>(e[1]) + 65536.0 * b1;
  EXPECT_DOUBLE_EQ((neg ? 12800 - mag : 12800 + mag) * 41943040.0 / 256, truth.vco[0][0]);
  Write('p' + B({129, 0, 0x8D, 0x64}));
  const std::string off = ReadAll();
  ASSERT_EQ(off.size(), 129u);
  for (int i = 0; i < 129; ++i) EXPECT_EQ(static_cast<uint8_t>(off[i]), truth.p2Offsets[i]);
  EXPECT_EQ(sim.Eeprom()[65535], EepromSum(sim.Eeprom()));
}

}  // namespace
}  // namespace vorn
