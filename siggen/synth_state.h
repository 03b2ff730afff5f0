#pragma once
// The signal generator's module state: one set per client thread.

#include <cstdint>
#include <utility>
#include <vector>

#include "siggen/synth_cal.h"
#include "siggen/synth_record.h"

namespace vorn {

struct SynthState {
  bool Connected = false;
  int16_t SynthSerial = 0;
  double CWFrequencyHz = 0.0;
  bool FreqPlanLoaded = false;
  bool ComplexPlanLoaded = false;
  int16_t StepTrigger = 0;
  int16_t RequestedTriggerMode = 0;
  int16_t TriggerMode = 0;
  SynthBandClasses classes;
  SynthCalTables cal;

  // The frequency plan (at most 9001 points, Hz).
  std::vector<double> PlanFreqs;
  int32_t PlanCount = 0;
  float PlanLevel = 0.0f;
  int32_t PlanDwell = 0;
  bool FreqPlanFromFile = false;
  // The level plan and the complex plan (phase in degrees, level in dBm).
  std::vector<float> LevelPlanLevels;
  double LevelPlanFreq = 0.0;
  int32_t LevelPlanDwell = 0;
  bool LevelPlanFromFile = false;
  std::vector<std::pair<float, float>> ComplexPlanPoints;
  double ComplexPlanFreq = 0.0;
  int32_t ComplexPlanDwell = 0;
  // Something else (a modulation table) has been written over the plan's records
  // since the plan was last written.
  bool PlanAreaOverwritten = false;
};

}  // namespace vorn
