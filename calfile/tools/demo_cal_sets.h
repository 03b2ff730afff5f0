#pragma once
// The four demonstration calibrations "DefCal1.cal" to "DefCal4.cal" that demo mode
// loads: 1 an attenuator, 2 a band-pass filter, 3 a low-pass filter, 4 a stepped-
// impedance line for the time domain. Each is a full 12-term calibration with ideal
// error terms (the demo data are already corrected), a plan and a display set-up that
// show the device best.

#include <string>

#include "state/vna_state.h"

namespace vorn {

// Sets `state` (from its defaults) to demonstration set 1 to 4.
void MakeDemoCalState(int set, VnaState& state);

// The file name of a set: "DefCal1.cal" ...
std::string DemoCalFileName(int set);

// Writes the four files into `folder`; "OK" or the failure.
std::string WriteDemoCalFiles(const std::string& folder);

}  // namespace vorn
