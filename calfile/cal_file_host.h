#pragma once
// What the calibration-file commands use of the rest of the program: the instrument
// settings, the dialogs of other subsystems and the main window. The program fills in
// the entries as the subsystems land; an empty entry is skipped, except LoadEcal, whose
// default answer is "module not found".

#include <functional>
#include <string>

#include "calfile/loaded_controls.h"

namespace vorn {

struct CalFileHost {
  // Instrument settings sent after a read.
  std::function<void()> SetIFBandwidth;
  std::function<void()> RestartAveraging;
  std::function<void(bool on, float ms)> SetCWTime;
  std::function<void(double start, double step, int points)> InterpolateFactoryTerms;
  // The electronic calibration module: "OK" when its standards were loaded.
  std::function<std::string(int mode)> LoadEcal;
  std::function<void()> CalKitApply;  // the kit dialog's values into the kit

  // Dialogs brought into line with the state read.
  std::function<void(const LoadedControls&)> ShowLoadedControls;
  std::function<void()> LimitsReLoad;
  std::function<void()> UpdateDisplayButtons;
  std::function<void()> UpdateActiveChannelLabels;

  // After the read (both entry points).
  std::function<void(bool keepMarkers)> RedrawGraph;  // false = mode 0, true = mode -1
  std::function<void()> LoadFreqSweep;
  std::function<void()> SetIdlePoint;
  std::function<void(int option)> SelectCalTypeOption;  // 3, 4, 5, 6, 9 or 10
  std::function<void()> SetCalButtons;
  std::function<void()> RefreshCalibrationDialog;
  std::function<void()> SetDefaultScheme;
  std::function<void()> MarkersFormLoad;
  std::function<void()> TemperatureTick;
  std::function<void(bool busy)> BusyPointer;

  // Start-up failure paths and demo mode.
  std::function<void()> SetDefaultVariables;
  std::function<void()> Demo_CloseFiles;
  std::function<void()> EndProgram;
};

}  // namespace vorn
