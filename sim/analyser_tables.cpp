#include "sim/analyser_tables.h"

#include <bit>
#include <cmath>
#include <random>

namespace vorn {

namespace {

// Uniform in [0, 1) from the 32-bit engine, the same on every platform.
struct Rand {
  explicit Rand(uint32_t seed) : rng(seed) {}
  double U() { return rng() / 4294967296.0; }
  double In(double a, double b) { return a + (b - a) * U(); }
  std::mt19937 rng;
};

void Put16(std::span<uint8_t> m, std::size_t at, int v) {
  m[at] = static_cast<uint8_t>((v >> 8) & 0xFF);
  m[at + 1] = static_cast<uint8_t>(v & 0xFF);
}

double GridFreq(int i) {
  if (i <= 4) return 200000.0 + i * 100000.0;
  if (i <= 9) return std::ldexp(1.0, i - 5) * 1e6;
  return (71.0 * i - 660.0) * 1e6;
}

}  // namespace

uint8_t EepromSum(std::span<const uint8_t> eeprom) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < eeprom.size(); ++i) sum += eeprom[i];
  return static_cast<uint8_t>(sum & 0xFF);
}

AnalyserTablesTruth GenerateAnalyserTables(uint32_t seed, std::span<uint8_t> eeprom, std::span<uint8_t> flash) {
  Rand r(seed);
  AnalyserTablesTruth t;

  // VCO tables: 128 entries falling from about 3.1 GHz to 1.45 GHz, unevenly.
  for (int tab = 0; tab < 4; ++tab) {
    const double unit = AnalyserTableMap::kVcoScales[tab] / 256.0;
    double f = r.In(3.08e9, 3.14e9);
    for (int p = 0; p < 128; ++p) {
      long v = std::lround(f / unit);
      long magnitude = v >= 12800 ? v - 12800 : 12800 - v;
      const bool negative = v < 12800;
      const std::size_t at = AnalyserTableMap::kVcoTables[tab] + 3u * static_cast<std::size_t>(p);
      // The high nibble of the first byte means nothing to the reader.
      const int junk = static_cast<int>(r.U() * 16) << 4;
      eeprom[at] = static_cast<uint8_t>(junk | (negative ? 8 : 0) | ((magnitude >> 16) & 7));
      eeprom[at + 1] = static_cast<uint8_t>((magnitude >> 8) & 0xFF);
      eeprom[at + 2] = static_cast<uint8_t>(magnitude & 0xFF);
      t.vco[static_cast<std::size_t>(tab)][static_cast<std::size_t>(p)] =
          (negative ? 12800.0 - magnitude : 12800.0 + magnitude) * unit;
      f -= r.In(9e6, 17e6);
    }
  }

  // Level records: the source gives less at high frequencies, so the top level falls
  // with frequency; 36 entries about 0.6 dB apart, DAC rising by 15 per entry.
  for (int k = 1; k <= 129; ++k) {
    const double f = GridFreq(k);
    const double top = 14.0 - 6.0 * f / 8.5e9 + r.In(-0.3, 0.3);
    const int dac0 = static_cast<int>(r.In(60, 120));
    double level = top;
    for (int e = 0; e < 36; ++e) {
      const int centi = static_cast<int>(std::lround(level * 100));
      const int dac = dac0 + 15 * e;
      t.levelCentiDbm[k - 1][e] = centi;
      t.levelDac[k - 1][e] = dac;
      const std::size_t at = AnalyserTableMap::kLevelRecords + 180u * (k - 1) + 5u * e;
      const int mag = centi < 0 ? -centi : centi;
      eeprom[at] = static_cast<uint8_t>(((mag >> 8) & 0x7F) | (centi < 0 ? 0x80 : 0));
      eeprom[at + 1] = static_cast<uint8_t>(mag & 0xFF);
      Put16(eeprom, at + 2, dac);
      eeprom[at + 4] = static_cast<uint8_t>(r.U() * 256);
      level -= r.In(0.5, 0.7);
    }
  }

  // Receiver sensitivity: the level offset in thousandths of a dB and the sensitivity in
  // tenths, as an analyser carries them: offsets of a dB or two, sensitivities near 1000
  // (positive everywhere, so that every row converts a reading to dBm). The last entry's
  // tenths are the reference temperature.
  for (int j = 0; j < 1750; ++j) {
    t.sensThousandths[j] = static_cast<int16_t>(std::lround(1000 * std::sin(j / 300.0) + r.In(-500, 500)));
    t.sensTenths[j] = static_cast<int16_t>(std::lround(r.In(9000, 11000)));
    if (j == 1749) t.sensTenths[j] = static_cast<int16_t>(std::lround(r.In(240, 260)));
    const std::size_t at = AnalyserTableMap::kSensitivity + 4u * j;
    Put16(eeprom, at, static_cast<uint16_t>(t.sensThousandths[j]));
    Put16(eeprom, at + 2, static_cast<uint16_t>(t.sensTenths[j]));
  }

  // Factory tables: term 1 a factor near 1, terms 3 and 4 small leakages, smooth in
  // frequency. Stored per record in the order of tables 3, 4, 5, 6, 1, 2.
  const double ph[6] = {r.In(0, 6), r.In(0, 6), r.In(0, 6), r.In(0, 6), r.In(0, 6), r.In(0, 6)};
  for (int k = 0; k < 201; ++k) {
    const double x = k / 200.0;
    t.factory[0][k] = static_cast<float>(1.0 + 0.04 * x + 0.01 * std::sin(9 * x + ph[0]));
    t.factory[1][k] = static_cast<float>(-0.03 * x + 0.008 * std::cos(7 * x + ph[1]));
    t.factory[2][k] = static_cast<float>(0.005 + 0.01 * std::sin(5 * x + ph[2]));
    t.factory[3][k] = static_cast<float>(0.01 * std::cos(6 * x + ph[3]));
    t.factory[4][k] = static_cast<float>(-0.004 + 0.008 * std::sin(4 * x + ph[4]));
    t.factory[5][k] = static_cast<float>(0.006 * std::cos(8 * x + ph[5]));
    static constexpr int kStoredOrder[6] = {2, 3, 4, 5, 0, 1};
    for (int v = 0; v < 6; ++v) {
      const uint32_t bits = std::bit_cast<uint32_t>(t.factory[kStoredOrder[v]][k]);
      const std::size_t at = AnalyserTableMap::kFactoryTables + 24u * k + 4u * v;
      for (int b = 0; b < 4; ++b) eeprom[at + b] = static_cast<uint8_t>((bits >> (8 * b)) & 0xFF);
    }
  }

  // Port-2 offsets, 0..15 in flash.
  for (int i = 0; i < 129; ++i) {
    t.p2Offsets[i] = static_cast<uint8_t>(r.U() * 16);
    flash[AnalyserTableMap::kFlashP2Offsets + i] = t.p2Offsets[i];
  }

  eeprom[AnalyserTableMap::kEepromSum] = EepromSum(eeprom);
  return t;
}

}  // namespace vorn
