#pragma once
// The mixer plan: at most 201 points, each with an RF, an LO and an IF frequency
// (LO = RF + IF on the high side, RF - IF on the low side), made in one of three sweep
// modes. Shared by the conversion-loss and the compression measurements and stored by
// the mixer files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

inline constexpr int kMixMaxPoints = 201;
inline constexpr double kRxOffsetHz = 1337500.0;
inline constexpr double kLowFreqLimitHz = 900000.0;

struct MixPlanPoint {
  double RFFreq = 0.0;
  double LOFreq = 0.0;
  double RxIFFreq = 0.0;
  double MeasRFFreq = 0.0;
  double IFFreq = 0.0;
  double MeasLOFreq = 0.0;
  int16_t RFLowFreq = 0;
  int16_t IFLowFreq = 0;
  int16_t Reserved1 = 0;
  int16_t Reserved2 = 0;
  double RFVolts = 0.0;
  double IFVolts = 0.0;
  double ThruIFMag = 0.0;
  double LevelRefRe = 0.0;
  double LevelRefIm = 0.0;
};

enum class MixSweepMode { Sweep = 1, VarRF = 2, VarLO = 3 };

struct MixPlanState {
  // Index 0 unused: plan point i is MixPlan[i], i = 1..MixNumPoints.
  std::array<MixPlanPoint, kMixMaxPoints + 1> MixPlan{};
  int16_t MixNumPoints = 0;
  bool MixPlanSet = false;
  double MixRFStart = 0.0, MixRFStop = 0.0;
  double MixLOStart = 0.0, MixLOStop = 0.0;
  double MixIFStart = 0.0, MixIFStop = 0.0;
  double MixStep = 0.0;
  float MixLOLevel = 0.0f;
  bool MixModeSweep = false;
  bool MixModeVarLO = false;
  bool MixFixedLO = false;
};

// What the plan boxes hold, as read (numbers in MHz, dBm and points).
struct MixPlanEntry {
  MixSweepMode mode = MixSweepMode::Sweep;
  bool highSide = true;
  std::string rfStart, rfStop, loStart, ifStart, ifStop, loLevel, points;
};

struct MixPlanLimits {
  std::array<double, 2> loFreq{0.0, 0.0};    // lowest, highest (Hz)
  std::array<float, 2> loLevel{0.0f, 0.0f};  // highest, lowest (dBm)
  double rfMaxMHz = 8500.0;                  // 6010 in the remote library
};

// The checks and the frequencies of a plan. On success `message` is empty and the plan
// fields (points 1..N, counts, starts, stops, step, level, mode flags) are filled into
// `plan`; on failure `plan` is untouched.
struct MixPlanOutcome {
  std::string message;
};
MixPlanOutcome BuildMixPlan(const MixPlanEntry& entry, const MixPlanLimits& limits, MixPlanState& plan);

inline constexpr const char* kMsgLoLevel = "LO Level outside capability of source selected.";
inline constexpr const char* kMsgPoints = "Invalid number of measurement points.";
inline constexpr const char* kMsgRf = "Invalid RF frequency value. Please try again.";
inline constexpr const char* kMsgLoRange =
    "Measurement plan results in an LO frequency outside the capability of the selected LO source.";

}  // namespace vorn
