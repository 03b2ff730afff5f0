#pragma once
// The few controls of dialogs of other subsystems that the instrument layer writes:
// the calibration dialog's progress bar, CW time box and level box, the enhancement
// dialog's CW time and settling boxes, the start-up window's progress bar, the main
// window's trigger buttons, Average button and mouse pointer. The subsystem that owns
// each dialog fills in its entry; an empty entry is skipped.

#include <functional>
#include <string>

#include "platform/progress.h"

namespace vorn {

struct DialogFields {
  Progress* CalibrationProgress = nullptr;  // Calibration: progress bar, 0..100
  Progress* StartupProgress = nullptr;      // "Initialising": "Loading factory data"
  std::function<void(const std::string&)> CalibrationText7;  // Calibration: CW time box
  std::function<void(const std::string&)> CalibrationLevelText;  // remote library's level box
  std::function<void(const std::string&)> EnhanceText3;  // "CW mode time (0.5 - 60 ms/pt)"
  std::function<void(const std::string&)> EnhanceText5;  // "Extra synth settling time (ms)"
  std::function<void()> UpdateTrigButtons;               // Form1.UpdateTrigButtons
  std::function<void()> AverButtonPlainColour;           // AverButton := ButtonColour
  std::function<void(bool)> BusyPointer;                 // hourglass on / restored
};

}  // namespace vorn
