#pragma once
// The signal generator's module state: one set per client thread.

#include <cstdint>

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
};

}  // namespace vorn
