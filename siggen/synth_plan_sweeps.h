#pragma once
// The level sweep (records at one frequency, one per level, run with "X" after "YA"
// 0F) and the complex sweep (4-byte phase and level records run with "YD" after "YA"
// 01, the frequency set as the CW point), through the multi-mode entry.

#include <string>

#include "siggen/synth_session.h"

namespace vorn {

// "True" after a start or a stop, or an error text.
std::string GoSigGenLevSweep(SynthSession& s, const std::string& onOff);
// "OK" or "Error. No plan.".
std::string GoSigGenCplxSweep(SynthSession& s, const std::string& onOff);
// The complex sweep's start, "Yd" (a record per trigger) when stepMode: "OK" or
// "Error. No plan.".
std::string StartComplexSweep(SynthSession& s, bool stepMode);

}  // namespace vorn
