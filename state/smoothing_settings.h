#pragma once
// The smoothing switch and aperture that the trace formatting and the limit test read.

namespace vorn {

struct SmoothingSettings {
  bool SmoothOn = false;     // the main window's "Smooth" button
  bool SmoothOff = true;     // its twin, kept opposite to SmoothOn
  int SmoothingPercent = 0;  // "Smoothing (0-10%)"
};

}  // namespace vorn
