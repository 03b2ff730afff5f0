#pragma once
// The synthesizer's calibration tables and the level words made from them.
//
// Tables A (output 1) and B (output 2) hold one 70-byte record per grid frequency
// (169 records): 35 levels in 0.1 dB, sign and magnitude, at the level-word steps of
// the output. A wanted level becomes a word by a line fit around the nearest step in
// the record at the grid frequency below and in the one above, and a linear
// interpolation in frequency between the two words.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/event_pump.h"
#include "platform/progress.h"
#include "siggen/synth_link.h"

namespace vorn {

inline constexpr int kCalRecords = 169;
inline constexpr int kCalRecordSize = 70;
inline constexpr int kCalTableSize = kCalRecords * kCalRecordSize;
inline constexpr int32_t kCalTableAAddress = 8152;
inline constexpr int32_t kCalTableBAddress = 20224;
inline constexpr int32_t kCalBlockCAddress = 1150;
inline constexpr int32_t kCalBlockDAddress = 32256;
inline constexpr int kCalBlockSize = 7002;
// Requests of one 70-byte record before the load gives up.
inline constexpr int kCalRecordAttempts = 4;
inline constexpr int kMaxLevelWord = 16383;

struct SynthCalTables {
  std::string CalTableA;
  std::string CalTableB;
  std::string CalTableC;
  std::string CalTableD;
  bool Loaded() const {
    return CalTableA.size() == kCalTableSize && CalTableB.size() == kCalTableSize;
  }
};

// Reads the four blocks into a staging copy, with the progress (0..100) and one yield
// after every block; on success the copy replaces tables. A 70-byte record that has
// not arrived whole after kCalRecordAttempts requests fails the load and leaves tables
// as they were. Blocks C and D are kept with whatever length their replies had.
bool LoadCalEEPROM(SynthLink& link, SynthCalTables& tables, Progress* progress, EventPump* pump);

// Grid point k: 200 kHz + k x 100 kHz up to k = 4, 2^(k-5) MHz for k = 5..9, then
// (k - 9) x 50 MHz.
double SynthLevelIndexToFreq(int32_t k);
int32_t SynthFreqToLevelIndex(double f);

// The level word (0..16383) for a level in dBm at f Hz on output 1 (table A) or any
// other output (table B). Below the first grid point record 1 is used alone. A table
// that is not loaded reads as levels of 0 dBm.
int16_t SynthLevelWordAt(const SynthCalTables& tables, double f, float level, int16_t output);
// One record's word: direction +1 for table A, -1 for table B.
int16_t SynthLevelWordInRecord(std::string_view record, float level, int direction);

// w0 + floor((w1 - w0) x frac) in 32-bit floating point, within 0..16383.
int16_t InterpolateLevelWords(int16_t w0, int16_t w1, float frac);

// Level j (1..35) of a 70-byte record in dBm; 0 where the record is short.
float CalRecordLevel(std::string_view record, int j);

}  // namespace vorn
