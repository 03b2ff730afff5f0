#pragma once
// Believable contents of the tables an analyser carries in its memory, made from a
// seed: four falling VCO tables, 129 level records, the receiver-sensitivity table, the
// six factory correction tables (32-bit floats, least significant byte first), the
// port-2 level offsets and the EEPROM sum byte. The generator writes them into an
// EEPROM and a flash image at the analyser's addresses and keeps what it meant, so
// tests can compare what a reader decoded with the truth.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vorn {

struct AnalyserTablesTruth {
  // VCO frequencies (Hz) as their entries decode: tables RF/8, LO/8, RF/5, LO/5, each
  // falling with the position.
  std::array<std::array<double, 128>, 4> vco{};
  // Level records 1..129 at [0..128]: level (hundredths of a dBm) and DAC value of the
  // 36 entries.
  std::array<std::array<int, 36>, 129> levelCentiDbm{};
  std::array<std::array<int, 36>, 129> levelDac{};
  // Sensitivity entries: thousandths and tenths.
  std::array<int16_t, 1750> sensThousandths{}, sensTenths{};
  // Factory tables 1..6 at [0..5], elements 1..201 at [0..200].
  std::array<std::array<float, 201>, 6> factory{};
  std::array<uint8_t, 129> p2Offsets{};
};

// Addresses of the tables (EEPROM unless named flash).
struct AnalyserTableMap {
  static constexpr uint32_t kSensitivity = 1150;
  static constexpr uint32_t kLevelRecords = 8152;
  static constexpr uint32_t kFactoryTables = 31372;
  static constexpr uint32_t kVcoTables[4] = {63999, 64767, 64383, 65151};  // RF/8, LO/8, RF/5, LO/5
  static constexpr double kVcoScales[4] = {41943040.0, 41943040.0, 67108864.0, 66708864.0};
  static constexpr uint32_t kEepromSum = 65535;
  static constexpr uint32_t kFlashP2Offsets = 36196;
  static constexpr std::size_t kEepromSize = 65536;
  static constexpr std::size_t kFlashMin = 36196 + 129;
};

// Writes the tables into eeprom (65536 bytes) and flash (at least kFlashMin bytes)
// and returns what they hold. The EEPROM sum byte is set last, over every other byte.
AnalyserTablesTruth GenerateAnalyserTables(uint32_t seed, std::span<uint8_t> eeprom, std::span<uint8_t> flash);

// The low 8 bits of the sum of all EEPROM bytes but the last.
uint8_t EepromSum(std::span<const uint8_t> eeprom);

}  // namespace vorn
