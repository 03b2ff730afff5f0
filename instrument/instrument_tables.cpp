/*
 * Decodes the analyser's byte tables and turns a frequency and a level into DAC values, offsets
 * and table indices. LevelWordAt is the main path: it finds the grid index of the frequency, gets
 * a DAC value from one or two level records, through the cache if one is given, and interpolates
 * between them. Table bytes are read through ByteAt, which gives 0 past the end, so short tables
 * need no separate checks.
 */
#include "instrument/instrument_tables.h"

#include <algorithm>
#include <cmath>

#include "instrument/regression.h"


namespace vorn {

namespace {

int ByteAt(std::string_view s, std::size_t i) {
  return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

// Level of entry k (1..36) of a level record, dBm.
float EntryLevel(std::string_view record, int k) {
  const std::size_t o = 5u * static_cast<std::size_t>(k - 1);
  // The level is sign and magnitude in hundredths, high byte first: 0x83 0xE8 is 3 * 256 + 232 =
  // 1000 with the sign bit set, so -10.00 dBm.
  const int b1 = ByteAt(record, o);
  const int magnitude = (b1 & 0x7F) * 256 + ByteAt(record, o + 1);
  const float level = static_cast<float>(magnitude) / 100.0f;
  return (b1 & 0x80) ? -level : level;
}

int EntryDac(std::string_view record, int k) {
  const std::size_t o = 5u * static_cast<std::size_t>(k - 1);
  return ByteAt(record, o + 2) * 256 + ByteAt(record, o + 3);
}

std::string_view LevelRecord(const InstrumentTablesState& tables, int k) {
  // Grid index 0 has no record of its own and is clamped to record 1.
  k = std::clamp(k, 1, kLevelRecords);
  const std::size_t start = static_cast<std::size_t>(kLevelRecordBytes) * static_cast<std::size_t>(k - 1);
  std::string_view all = tables.LevelTableText;
  if (start >= all.size()) return {};
  return all.substr(start, kLevelRecordBytes);
}

// Int(x) limited to lo..hi; a non-number gives lo.
int ClampedInt(double x, int lo, int hi) {
  // The limits are tested before the cast, since converting an out-of-range double to int is
  // undefined.
  x = std::floor(x);
  if (!(x >= lo)) return lo;
  if (x > hi) return hi;
  return static_cast<int>(x);
}

// The explicit length keeps a zero byte in the command.
std::string Chr(int b) { return std::string(1, static_cast<char>(static_cast<unsigned char>(b))); }

}  // namespace

std::string ReadEepromCmd(int n, int address) {
  return 'P' + Chr(n) + Chr((address >> 8) & 0xFF) + Chr(address & 0xFF);
}

std::string ReadFlashCmd(int n, int address) {
  return 'p' + Chr(n) + Chr((address >> 16) & 0xFF) + Chr((address >> 8) & 0xFF) + Chr(address & 0xFF);
}

double LevelIndexToFreq(int index) {
  // Three grids: 200 to 600 kHz in 100 kHz steps, then 1, 2, 4, 8 and 16 MHz, then every 71 MHz
  // from 50 MHz (index 10) to 8499 MHz (index 129).
  if (index <= 4) return 200000.0 + index * 100000.0;
  if (index <= 9) return std::ldexp(1.0, index - 5) * 1e6;
  return (71.0 * index - 660.0) * 1e6;
}

int FreqToLevelIndex(double f) {
  // Below the grid the index stays at 0.
  if (f <= 600000.0) return ClampedInt((f - 200000.0) / 100000.0, 0, 4);
  const float m = static_cast<float>(f / 1e6);
  if (f <= 33e6) return ClampedInt(std::log(static_cast<double>(m)) / 0.693147 + 5.0, 0, 9);
  const float above = std::max(0.0f, m - 50.0f);
  // Rounds to the nearest grid point, where the lower ranges round down: 100 MHz gives 11, which
  // is 121 MHz, so the grid frequency can lie above f.
  return ClampedInt(above / 71.0 + 10.0 + 0.5, 0, 129);
}

int LevelWordInRecord(std::string_view record, float dBm) {
  int d = 19;
  int b = 19;
  float best = 1000.0f;
  int step = 8;
  for (int pass = 0; pass < 8; ++pass) {
    const float l = EntryLevel(record, d);
    if (std::fabs(l - dBm) < best) {
      best = std::fabs(l - dBm);
      b = d;
    }
    if (dBm > l) d -= step;
    else d += step;
    step = std::max(step / 2, 1);
    // Staying within 2..35 leaves a neighbour on both sides for the line fit.
    d = std::clamp(d, 2, 35);
  }
  if (std::fabs(EntryLevel(record, d) - dBm) < best) b = d;

  RegressionObject line;
  line.SetDegree(1);
  for (int k = 1; k <= 3; ++k) line.XYAdd(k, EntryLevel(record, b - 2 + k));
  const double a0 = line.Coeff(0);
  double a1 = line.Coeff(1);
  // A flat line would divide by zero; the huge x this can give is caught by the final clamp.
  if (std::fabs(a1) < 0.0001) a1 = 0.001;
  const double x = (dBm - a0) / a1;
  const double value = EntryDac(record, b - 1) + (x - 1.0) * 15.0;
  return ClampedInt(value + 0.5, 0, 1000);
}

int LevelWordCache::Get(const InstrumentTablesState& tables, int record, float dBm) {
  record = std::clamp(record, 1, kLevelRecords);
  // Only the level is compared, so a cache must not be reused after the tables change.
  if (!valid_ || level_ != dBm) {
    words_.fill(-1);
    level_ = dBm;
    valid_ = true;
  }
  int& w = words_[static_cast<std::size_t>(record)];
  if (w < 0) w = LevelWordInRecord(LevelRecord(tables, record), dBm);
  return w;
}

int LevelWordAt(const InstrumentTablesState& tables, double f, float dBm, LevelWordCache* cache) {
  auto word = [&](int record) {
    return cache ? cache->Get(tables, record, dBm) : LevelWordInRecord(LevelRecord(tables, record), dBm);
  };
  const int c = FreqToLevelIndex(f);
  const double fc = LevelIndexToFreq(c);
  double fn = c == 129 ? 8.5e9 : LevelIndexToFreq(c + 1);
  // No interpolation across 1.5 GHz: index 30 (1470 MHz) uses its own record alone, as index 31 is
  // 1541 MHz.
  if (fc <= 1.5e9 && fn > 1.5e9) fn = fc;
  float g = 0.0f;
  if (fn > fc) {
    const double share = (f - fc) / (fn - fc);
    if (share == share) g = std::min(static_cast<float>(share), 1.0f);
  }
  const int w1 = word(c);
  if (g == 0.0f) return w1;
  const int w2 = word(std::min(c + 1, 129));
  // Extrapolated below a grid frequency the value stays a DAC value.
  return ClampedInt(ClampedInt(g * static_cast<float>(w2 - w1), -1000, 1000) + w1, 0, 1000);
}

int P2OffsetAt(const InstrumentTablesState& tables, double f) {
  const int position = std::max(FreqToLevelIndex(f), 1);
  return ByteAt(tables.P2OffsetTable, static_cast<std::size_t>(position - 1));
}

int FreqToSensIndex(double f) {
  double x;
  // The added half rounds to the nearest entry: 1 MHz gives 28.4, so index 28.
  if (f <= 2.05e6) x = (f - 275000.0) / 26000.0 + 0.5;
  else if (f <= 17e6) x = (f + 4.9e6) / 100000.0 + 0.5;
  else x = (f - 2e7) / 3.86e6 + 200.5;
  return ClampedInt(x, 0, 1749);
}

float RefTemperature(const VnaState& state) {
  if (!state.IsLibrary()) return 25.0f;
  std::string_view s = state.tables.RXSensitivityData;
  const std::size_t n = s.size();
  const int hi = n >= 2 ? ByteAt(s, n - 2) : 0;
  const int lo = n >= 1 ? ByteAt(s, n - 1) : 0;
  // The 16-bit cast restores the sign: 0xFF 0xCE is -50, so -5.0 degrees.
  const int16_t tenths = static_cast<int16_t>(static_cast<uint16_t>(hi * 256 + lo));
  return static_cast<float>(tenths) / 10.0f;
}

}  // namespace vorn
