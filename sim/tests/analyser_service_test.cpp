// The service commands of the simulated analyser, spoken to directly.

#include <gtest/gtest.h>

#include <cmath>

#include "sim/analyser_plan_commands.h"
#include "sim/analyser_service.h"
#include "sim/analyser_sim.h"

namespace vorn::sim {
namespace {

// High byte first, the order the plan records use; the braced list keeps zero bytes, which a plain
// C string would end at.
std::string Be32(uint32_t w) {
  return {static_cast<char>(w >> 24), static_cast<char>(w >> 16), static_cast<char>(w >> 8),
          static_cast<char>(w)};
}
std::string Be16(uint32_t w) { return {static_cast<char>(w >> 8), static_cast<char>(w)}; }

// A record from words 1..16 (words 3..6 and 8..14 do not matter for the decode).
std::string Record(uint32_t w1, uint32_t w2, uint32_t w7, uint32_t w15, uint32_t w16) {
  // Fourteen 32-bit words and two 16-bit words give 14 x 4 + 2 x 2 = 60 bytes, the length of a
  // plan record.
  std::string r;
  for (int k = 1; k <= 14; ++k) r += Be32(k == 1 ? w1 : k == 2 ? w2 : k == 7 ? w7 : 0);
  return r + Be16(w15) + Be16(w16);
}

// Drains the whole reply queue, so a result holds just the answer to these bytes provided the
// earlier replies were taken too.
std::string Send(AnalyserSim& sim, const std::string& bytes) {
  sim.HostWrite(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::string out(sim.Available(), '\0');
  sim.HostRead(reinterpret_cast<uint8_t*>(out.data()), out.size());
  return out;
}

// The fields sit above low bits that the decode has to drop: 1296 = 5 x 256 + 16 gives R, 7448 =
// 29 x 256 + 24 gives N, and word 7 is FRAC x 256 + 32. The band is the top four bits of word 15:
// 20288 is 0x4F40, so band 4.
TEST(AnalyserServiceRecords, FrequencyOfTheWorkedPlanPoints) {
  // 1 GHz: band 4, R 5, N 29, FRAC 13 460 736.
  EXPECT_NEAR(*PlanRecordRfHz(Record(1296, 7448, 3445948448u, 20288, 0)), 1e9, 1e-3);
  // 1.35 MHz: band 9, N 39, FRAC 14 077 216; the VCO runs below the reference.
  EXPECT_NEAR(*PlanRecordRfHz(Record(1296, 10008, 3603767328u, 39824, 1)), 1.35e6, 1e-3);
  // One byte short of a record yields an empty result, not a frequency.
  EXPECT_FALSE(PlanRecordRfHz(std::string(59, '\0')));
  // The DAC value starts at bit 4 of word 16; the 8 in the low bits must not leak into it.
  EXPECT_EQ(PlanRecordLevelDac(Record(1296, 7448, 0, 20288, (625 << 4) | 8)), 625);
}

// A record of 180 bytes is 36 entries of 5. Levels are in hundredths of a dB with a separate sign
// bit: 0x05DC is 1500, so +15.00, and 0x87D0 is the sign bit plus 2000, so -20.00. Entry 36 starts
// at 35 x 5 = 175.
TEST(AnalyserServiceRecords, UniformLevelRecords) {
  const std::string all = UniformLevelRecords();
  ASSERT_EQ(all.size(), 129u * 180u);
  // Entry 1: +15 dBm at DAC 100; entry 36: -20 dBm at DAC 625.
  EXPECT_EQ(static_cast<uint8_t>(all[0]), 0x05);
  EXPECT_EQ(static_cast<uint8_t>(all[1]), 0xDC);
  EXPECT_EQ(static_cast<uint8_t>(all[175]), 0x87);
  EXPECT_EQ(static_cast<uint8_t>(all[176]), 0xD0);
  EXPECT_EQ(static_cast<uint8_t>(all[177]) * 256 + static_cast<uint8_t>(all[178]), 625);
  // From DAC 100 to 625 the level falls 35 dB, which is 15 counts per dB; 325 is 225 counts past
  // +15 dBm, so 0 dBm.
  EXPECT_DOUBLE_EQ(UniformLevelOfDac(325), 0.0);
  EXPECT_DOUBLE_EQ(UniformLevelOfDac(625), -20.0);
}

TEST(AnalyserServiceCommands, TuneLockAndReading) {
  AnalyserSim sim;
  const AnalyserPlanSide side = InstallPlanCommands(sim);
  // The service works on the plan that the installed commands fill, so the installation comes
  // first and the side object has to outlive the service.
  AnalyserService service(sim, *side.plan);
  const std::string addr("\x07\xFE\xC0", 3);
  // 1 GHz at 0 dBm (DAC 325).
  EXPECT_EQ(Send(sim, 'B' + std::string(1, 60) + addr + Record(1296, 7448, 3445948448u, 20288, 325 << 4)), "*");
  // The two possible answers show that the tuned frequency reaches this function: 1 GHz gives 2,
  // whereas an untuned or wrong value below 900 MHz would give 7.
  service.lockStatus = [](double f) { return f > 9e8 ? 2 : 7; };
  EXPECT_EQ(Send(sim, "YI" + addr), "");
  EXPECT_NEAR(service.Tuned().rfHz, 1e9, 1e-3);
  EXPECT_DOUBLE_EQ(service.Tuned().levelDbm, 0.0);
  EXPECT_EQ(Send(sim, "I"), "\x02");
  EXPECT_EQ(Send(sim, "T"), std::string("\x01\xAB\x01\xAB\x01\xAB\x01\xAB", 8));

  service.portsJoined = true;
  const std::string r = Send(sim, "YU");
  ASSERT_EQ(r.size(), 32u);
  const auto word = [&](int k) {
    uint32_t u = 0;
    // The reading is low byte first, unlike the command arguments, so the bytes are gathered from
    // the last to the first and then taken as signed.
    for (int b = 3; b >= 0; --b) u = (u << 8) | static_cast<uint8_t>(r[4 * k + b]);
    return static_cast<int32_t>(u);
  };
  // a0 first, b3 last: at 1 GHz the reference reads -2.4 dB and port 2 +0.7 dB.
  EXPECT_NEAR(word(0), std::pow(10.0, -2.4 / 20) * 32000, 0.5);
  // The tolerance of 0.5 leaves room for rounding to a whole number: the expected value is about
  // 34685.7.
  EXPECT_NEAR(word(6), std::pow(10.0, 0.7 / 20) * 32000, 0.5);
  EXPECT_EQ(word(1), 0);
  EXPECT_EQ(word(7), 0);
}

TEST(AnalyserServiceCommands, EepromWritesAndFlashSilence) {
  AnalyserSim sim;
  const AnalyserPlanSide side = InstallPlanCommands(sim);
  AnalyserService service(sim, *side.plan);
  const std::string block(64, '\x5A');
  // The explicit length keeps the zero address byte in the string. The bytes mean 64 data bytes at
  // 0x0100 = 256.
  EXPECT_EQ(Send(sim, std::string("EE\x40\x01\x00", 5) + block), "*");
  EXPECT_EQ(sim.ReadEeprom(256, 64), block);
  service.dropAckAt.insert(320);
  EXPECT_EQ(Send(sim, std::string("EE\x40\x01\x40", 5) + block), "");
  EXPECT_EQ(sim.ReadEeprom(320, 64), block);  // written, not acknowledged
  // The write whose acknowledgement was dropped counts too, so a caller that repeats it would
  // raise this number again.
  EXPECT_EQ(service.EepromWrites(), 2);

  service.SetFactoryCal("abcdef");
  // The calibration starts at 0x010000 with its length in three bytes, high byte first, and the
  // text follows at 65536 + 3 = 65539.
  EXPECT_EQ(Send(sim, std::string("p\x03\x01\x00\x00", 5)), std::string("\x00\x00\x06", 3));
  EXPECT_EQ(Send(sim, std::string("p\x06\x01\x00\x03", 5)), "abcdef");
  service.flashSilentFrom = 65539;
  // A silent read gives no bytes at all, so the host sees a missing reply and not zeros.
  EXPECT_EQ(Send(sim, std::string("p\x06\x01\x00\x03", 5)), "");
}

}  // namespace
}  // namespace vorn::sim
