#pragma once
// The library's measured data as the texts clients receive: per point the stimulus
// (Hz, or seconds in a CW time sweep) and the value in the requested form, points
// joined by ",". Numbers use "." whatever the locale.

#include <string>

#include "state/vna_state.h"

namespace vorn::remote {

// param "S11", "S21", "S12" or "S22"; type "REAL", "IMAG", "LOGMAG", "LINMAG", "PHASE",
// "SWR", and for S11 and S22 "R" and "JX" (compared exactly). point 1..NumPoints, or
// <= 0 for every point. "Error" for a point beyond the plan; an unknown parameter or
// type gives "Error" as each point's item.
std::string FormatTrace(const VnaState& state, const std::string& param, const std::string& type, int point);

}  // namespace vorn::remote
