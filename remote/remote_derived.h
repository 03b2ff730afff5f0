#pragma once
// The traces the formatters derive from a whole parameter: the group delay (from the
// phase step between neighbouring points) and the time-domain response. The response is
// kept with the data and settings it came from and computed again when they change.

#include <string>
#include <vector>

#include "remote/remote_traces.h"
#include "state/vna_state.h"

namespace vorn::remote {

// The delay the transform input is rotated by, a little over the program's 5 ns.
inline constexpr double kLibraryTDDelay = 5.09e-9;

// Seconds per point of points 1..NumPoints (point 1 takes point 2's); empty for fewer
// than two points.
std::vector<double> GroupDelay(const SweepPlan& plan, const PointArray& re, const PointArray& im);

// The time-domain response of a parameter (0..3) at the NumPoints times of the time
// axis; false when the plan has no transform size (512, 1024, 2048, 4096 points).
bool TimeDomainTrace(VnaState& st, RemoteTraces& t, int param, const std::vector<float>*& trace);

}  // namespace vorn::remote
