#pragma once
// The tables the analyser carries in its memory (level records of the port-1 source,
// receiver sensitivity, factory correction tables, port-2 level offsets, VCO tables):
// the start-up reads and the look-ups the sweep plan and the meters make in them.
//
// Every look-up stays inside its table: a table shorter than its full size reads as 0
// beyond its end, and an index computed for a frequency below the first grid entry is
// clamped to the table.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "state/vna_state.h"

namespace vorn {

// Memory map of the tables.
inline constexpr int kSensitivityAddress = 1150;
inline constexpr int kLevelRecordsAddress = 8152;
inline constexpr int kFactoryTablesAddress = 31372;
inline constexpr int kVcoTablesAddress = 63999;  // then 64383, 64767, 65151
inline constexpr int kEepromSumAddress = 65535;
inline constexpr int kP2OffsetsFlashAddress = 36196;

// Memory-read commands: "P", count, 16-bit address; "p", count, 24-bit address.
std::string ReadEepromCmd(int n, int address);
std::string ReadFlashCmd(int n, int address);

// Level grid, indices 0..129.
double LevelIndexToFreq(int index);
int FreqToLevelIndex(double f);

// Level-DAC value 0..1000 for a level from one 180-byte level record.
int LevelWordInRecord(std::string_view record, float dBm);

// Remembers LevelWordInRecord of each record for one level, over a run of look-ups in
// tables that do not change meanwhile (one plan upload).
class LevelWordCache {
public:
  int Get(const InstrumentTablesState& tables, int record, float dBm);

private:
  bool valid_ = false;
  float level_ = 0.0f;
  std::array<int, kLevelRecords + 1> words_{};  // -1: not computed yet
};

// Interpolated between the records of the two grid frequencies around f. The caller
// makes sure the level records were read (InstrumentTableReader::EnsureLevelTables).
int LevelWordAt(const InstrumentTablesState& tables, double f, float dBm, LevelWordCache* cache = nullptr);
int P2OffsetAt(const InstrumentTablesState& tables, double f);
int FreqToSensIndex(double f);
// 25 degrees C; the remote library's build takes the last sensitivity entry's tenths.
float RefTemperature(const VnaState& state);

}  // namespace vorn
