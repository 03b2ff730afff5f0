/*
 * Loads the calibration blocks over the link and turns a wanted level and frequency into a level
 * word. LoadCalEEPROM fills a staging copy piece by piece, reporting progress as it goes.
 * SynthLevelWordAt then picks table and direction from the output, finds the grid index, has
 * SynthLevelWordInRecord compute a word from one or two records and blends two with
 * InterpolateLevelWords. Missing records pass through as empty views that read as 0 dBm, so the
 * calculation needs no separate check for a loaded table.
 */
#include "siggen/synth_cal.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/byte_string.h"
#include "instrument/regression.h"
#include "siggen/synth_commands.h"

namespace vorn {

namespace {

void ShowProgress(Progress* progress, float value, EventPump* pump) {
  if (progress) progress->SetValue(static_cast<int>(std::lround(value)));
  if (pump) pump->ProcessEvents();
}

// An empty answer when no command can be built looks like a short reply to the callers.
std::string ReadBlock(SynthLink& link, int32_t count, int32_t address) {
  const std::optional<std::string> cmd = SynthMemReadCmd(count, address);
  if (!cmd) return {};
  link.SendSynth(*cmd);
  return link.ReadSynth(count);
}

// One table of 169 records; false when a record did not arrive whole.
bool ReadTable(SynthLink& link, int32_t base, std::string& table, float progressFrom,
               Progress* progress, EventPump* pump) {
  table.reserve(kCalTableSize);
  for (int r = 1; r <= kCalRecords; ++r) {
    const int32_t address = base + kCalRecordSize * (r - 1);
    std::string record;
    // Each attempt requests the whole record again and replaces the partial one. Record finds
    // entries by multiples of 70 bytes, so a short record would shift all later ones.
    for (int attempt = 0; attempt < kCalRecordAttempts && record.size() < kCalRecordSize;
         ++attempt)
      record = ReadBlock(link, kCalRecordSize, address);
    if (record.size() < kCalRecordSize) return false;
    table += record;
    ShowProgress(progress, progressFrom + 38.0f * static_cast<float>(r) / kCalRecords, pump);
  }
  return true;
}

void ReadKeptBlock(SynthLink& link, int32_t base, std::string& block, float progressFrom,
                   Progress* progress, EventPump* pump) {
  // 70 reads of 100 bytes and a last one of 2 make the 7002 bytes of the block. Short replies are
  // appended as they come, without another attempt.
  for (int r = 1; r <= 70; ++r) {
    block += ReadBlock(link, 100, base + 100 * (r - 1));
    ShowProgress(progress, progressFrom + 12.0f * static_cast<float>(r) / 70.0f, pump);
  }
  block += ReadBlock(link, 2, base + 7000);
}

// The view points into table, which must outlive it. Record 170 would start at 11830, the size of
// a full table, and so reads as empty.
std::string_view Record(const std::string& table, int32_t r) {
  const size_t at = static_cast<size_t>(r - 1) * kCalRecordSize;
  if (r < 1 || at >= table.size()) return {};
  return std::string_view(table).substr(at, kCalRecordSize);
}

}  // namespace

bool LoadCalEEPROM(SynthLink& link, SynthCalTables& tables, Progress* progress, EventPump* pump) {
  if (progress) progress->SetValue(0);
  SynthCalTables staged;
  // The progress shares are 38 for each table and 12 for each kept block, together 100.
  if (!ReadTable(link, kCalTableAAddress, staged.CalTableA, 0.0f, progress, pump)) return false;
  if (!ReadTable(link, kCalTableBAddress, staged.CalTableB, 38.0f, progress, pump)) return false;
  ReadKeptBlock(link, kCalBlockCAddress, staged.CalTableC, 76.0f, progress, pump);
  ReadKeptBlock(link, kCalBlockDAddress, staged.CalTableD, 88.0f, progress, pump);
  tables = std::move(staged);
  return true;
}

double SynthLevelIndexToFreq(int32_t k) {
  if (k <= 4) return 200000.0 + k * 100000.0;
  if (k <= 9) return std::ldexp(1.0, k - 5) * 1e6;
  return (k - 9) * 50e6;
}

int32_t SynthFreqToLevelIndex(double f) {
  // NaN and minus infinity give -1, which selects record 1; plus infinity gives 1000, which
  // selects record 169.
  if (!std::isfinite(f)) return f > 0 ? 1000 : -1;
  if (f < 1e6) {
    const double k = std::floor((f - 200000.0) / 100000.0);
    return static_cast<int32_t>(std::max(std::min(k, 4.0), -1.0));
  }
  if (f < 50e6) {
    const float ratio = static_cast<float>(f / 1e6);
    const float l = static_cast<float>(std::log(ratio) / 0.693147);
    // Dividing by ln 2 gives the power of two: 2 MHz yields 6. The cap at 9 is for 32 to 50 MHz,
    // where the formula gives 10 although that grid point is 50 MHz.
    return std::min(static_cast<int32_t>(std::floor(l + 5.0f)), 9);
  }
  const float g = static_cast<float>(f / 1e6 - 50.0);
  // Far above the grid every index reads as record 169 alone.
  const float k = std::floor(g / 50.0f + 10.0f);
  return k > 1000.0f ? 1000 : static_cast<int32_t>(k);
}

// High byte first, with the sign in its top bit: bytes 128 and 105 read as -10.5 dBm.
float CalRecordLevel(std::string_view record, int j) {
  const size_t at = static_cast<size_t>(2 * (j - 1));
  if (j < 1 || at + 1 >= record.size()) return 0.0f;
  const int hi = Asc(record[at]);
  const int lo = Asc(record[at + 1]);
  const int magnitude = (hi & 127) * 256 + lo;
  const float v = static_cast<float>(magnitude) / 10.0f;
  return (hi & 128) ? -v : v;
}

int16_t SynthLevelWordInRecord(std::string_view record, float level, int direction) {
  float p[36];
  for (int j = 1; j <= 35; ++j) p[j] = CalRecordLevel(record, j);

  int best = 17;
  float bestDist = 1000.0f;
  int j = 17;
  // Steps 8, 4, 2 and 1 from 17 keep j within 2..32, so both neighbours of best exist and p[0] is
  // never read. The search expects levels falling with j for direction +1 and rising for -1.
  for (int step = 8; step > 0; step /= 2) {
    const float dist = std::fabs(p[j] - level);
    if (dist < bestDist) {
      best = j;
      bestDist = dist;
    }
    j += (level <= p[j]) ? step * direction : -step * direction;
  }
  if (std::fabs(p[j] - level) < bestDist) best = j;

  RegressionObject fit;
  fit.SetDegree(1);
  fit.XYAdd(1.0, p[best - 1]);
  fit.XYAdd(2.0, p[best]);
  fit.XYAdd(3.0, p[best + 1]);
  const float c0 = static_cast<float>(fit.Coeff(0));
  float c1 = static_cast<float>(fit.Coeff(1));
  // Avoids dividing by zero on a flat record. With all levels 0, a wanted 10 dBm gives x = 10000
  // and the highest word, and -10 dBm gives 0.
  if (std::fabs(c1) < 0.0001f) c1 = 0.001f;

  const float x = (level - c0) / c1;
  // The fit puts best at x = 2, so u is a fractional level number. If level 5 matches exactly on a
  // straight stretch, u = 5 and the word is 3200 for direction +1 or 2320 for -1.
  const float u = static_cast<float>(best) + x - 2.0f;
  float w = direction > 0 ? (u * 20.0f * 16.0f) + 1600.0f : u * 29.0f * 16.0f;
  w = std::floor(w + 0.5f);
  // NaN (a level that is no number) falls to 0 with the negative words.
  if (!(w >= 0.0f)) return 0;
  if (w > kMaxLevelWord) return kMaxLevelWord;
  return static_cast<int16_t>(w);
}

int16_t SynthLevelWordAt(const SynthCalTables& tables, double f, float level, int16_t output) {
  const std::string& table = output == 1 ? tables.CalTableA : tables.CalTableB;
  const int direction = output == 1 ? 1 : -1;
  int32_t k = SynthFreqToLevelIndex(f);
  if (k < 1) return SynthLevelWordInRecord(Record(table, 1), level, direction);

  const double fLo = SynthLevelIndexToFreq(k);
  const double fHi = k < kCalRecords ? SynthLevelIndexToFreq(k + 1) : 8e9;
  float frac = 0.0f;
  // At 75 MHz k is 10, between 50 and 100 MHz, so frac is 0.5 and records 10 and 11 are blended.
  // From k = 169 on fHi is not above fLo, so frac stays 0 and record 170 is never asked for.
  if (fHi > fLo) frac = std::min(static_cast<float>((f - fLo) / (fHi - fLo)), 1.0f);
  k = std::min(k, kCalRecords);

  const int16_t w0 = SynthLevelWordInRecord(Record(table, k), level, direction);
  if (frac == 0.0f) return w0;
  return InterpolateLevelWords(w0, SynthLevelWordInRecord(Record(table, k + 1), level, direction),
                               frac);
}

int16_t InterpolateLevelWords(int16_t w0, int16_t w1, float frac) {
  // floor rounds toward the lower word in both directions: 3200 and 3201 at 0.5 give 3200 in
  // either order.
  const float step = std::floor(static_cast<float>(w1 - w0) * frac);
  const float w = static_cast<float>(w0) + step;
  return static_cast<int16_t>(std::clamp(w, 0.0f, static_cast<float>(kMaxLevelWord)));
}

}  // namespace vorn
