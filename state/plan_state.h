#pragma once
// What the analyser's sweep plan and its stored tables leave in the program: the
// synthesizer state carried from point to point, the decoded VCO tables, the segment
// table, the per-point low-frequency flags and the level / sensitivity / factory /
// port-2 tables read at start-up.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/point_array.h"

namespace vorn {

// The analyser's synthesizers run from 5 x 2^26 Hz.
inline constexpr double kSynthRefFreq = 335544320.0;
// The LO runs this far above the RF in every sweep plan.
inline constexpr double kPlanIfOffset = 1337500.0;

// The sixteen numbers of one plan point, indexed 1 to 16 (element 0 is unused).
struct PlanWords {
  std::array<double, 17> w{};
  double& operator[](int i) { return w[static_cast<std::size_t>(i)]; }
  double operator[](int i) const { return w[static_cast<std::size_t>(i)]; }
};

// One synthesizer's memory from one plan point to the next; -1 = unknown.
struct SynthHalfState {
  int Band = 0, PrevBand = -1;
  int RefDiv = 0, PrevRefDiv = -1;
  int IntN = 0, PrevIntN = -1;
  double LastDriveWord = -1.0;
};

struct SynthPlanState {
  SynthHalfState RF, LO;
};

// Four tables of 128 VCO frequencies (Hz), falling with the position.
enum VcoTableIndex { kVcoRfDiv8 = 0, kVcoLoDiv8 = 1, kVcoRfDiv5 = 2, kVcoLoDiv5 = 3 };
using VCOTable = std::array<double, 128>;
using VCOTableSet = std::array<VCOTable, 4>;

struct SweepSegmentEntry {
  int Points = 0;
  int CWByte = 0;
  int BandwidthIndex = 0;
};

inline constexpr int kPlanRecordBytes = 60;
using PlanRecord = std::array<uint8_t, kPlanRecordBytes>;

struct PlanUploadState {
  SynthPlanState synth;
  VCOTableSet VCOTables{};
  std::array<SweepSegmentEntry, 129> SweepSegmentTable{};  // entries 1..128
  int SweepSegmentCount = 0;
  // Point i (from 1) at index i: 1 at or below 900 kHz, else 0.
  std::vector<int> LowFreqPoint = std::vector<int>(10002, 0);
  int PrevPlanWord15Low = 99;
  int PlanModeFlag = 0;
  int ReturnToStart = 0;  // 1 or 0
};

// Tables read from the analyser's memory at start-up.
inline constexpr int kLevelRecords = 129;
inline constexpr int kLevelRecordBytes = 180;
inline constexpr int kSensitivityBytes = 7000;
inline constexpr int kFactoryRecords = 201;

struct InstrumentTablesState {
  std::string LevelTableText;  // 129 records of 180 bytes
  bool LevelTablesRead = false;
  std::string RXSensitivityData;  // 1750 entries of 4 bytes
  // MiscCorrTable1..6 at [0]..[5], elements 1..201 (element 0 unused).
  std::array<std::array<float, kFactoryRecords + 1>, 6> MiscCorrTable{};
  std::string P2OffsetTable;  // 129 bytes, grid indices 1..129
};

}  // namespace vorn
