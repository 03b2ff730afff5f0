#pragma once
// Frame 3 of the conversion-loss dialog, "Calibrate power level": port 1's level at
// every point's RF and IF read with the power meter (or the analyser's own port-2
// receiver), stored as amplitudes, with the level path's reflection when the reflection
// calibration is in use.

#include <array>

#include "mixer/conversion_loss_measurement.h"

namespace vorn {

class MixerLevelCalibration {
public:
  MixerLevelCalibration(VnaState& state, ExtInstrumentState& ext, ConversionLossController& dialog,
                        MixerCalibration& cal, MixLevelCal& level, ConversionLossMeasurement& meas,
                        SelectInstrumentController& instruments, MixReadings& readings, MixGraph& graph1,
                        MixGraph& graph2, const Services& services);

  void Command11_Click();

private:
  // One reading at the RF or IF of point k (1-based); the level in dBm.
  float RfReading(int k, bool ignore);
  float IfReading(int k, bool ignore);
  void Message(const std::string& text);
  // The graphs cleared, with the calibration's captions and ranges.
  void ClearGraphs(bool ifVaries);
  // The graphs redrawn with the levels in force (none without a finished calibration).
  void ShowLevelsInForce();

  // What a calibration writes: each point's levels and reference, and the meter's
  // reflections.
  struct PointLevels {
    double rfVolts = 0.0, ifVolts = 0.0, refRe = 0.0, refIm = 0.0;
  };
  struct SavedLevels {
    std::array<PointLevels, kMixMaxPoints + 1> points{};
    MixLevelCal level;
  };
  SavedLevels Save() const;
  void Restore(const SavedLevels& saved);

  VnaState& state_;
  ExtInstrumentState& ext_;
  ConversionLossController& dlg_;
  MixerCalibration& cal_;
  MixLevelCal& level_;
  ConversionLossMeasurement& meas_;
  SelectInstrumentController& instruments_;
  MixReadings& rd_;
  MixGraph& g1_;
  MixGraph& g2_;
  Services svc_;
};

}  // namespace vorn
