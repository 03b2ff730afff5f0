#pragma once
// The unknown thru's approximate electrical length, which decides the sign of its
// transmission: estimated from the phase slope of the thru over six neighbouring points
// near the middle of the plan and confirmed by the user, typed in, or taken from the
// electronic calibration module. Sets UTLength (mm) and UTEpsEff.

#include <functional>
#include <string>

#include "platform/prompter.h"
#include "state/vna_state.h"

namespace vorn {

inline constexpr const char* kUnknownThruTitle = "Unknown through calibration";
// An input box left with Cancel: the length step ends without a length.
inline constexpr const char* kUnknownThruCancelled = "Unknown through calibration cancelled.";

// The thru's S21 phase at plan point p (1-based) for the two signs of its root, both
// in (-360, 0] degrees.
struct ThruPhases {
  double phi1 = 0.0, phi2 = 0.0;
};
using ThruPhaseFn = std::function<ThruPhases(int p)>;

// The first of the six points the estimate reads: Int(n / 4), moved up to
// Int(n / 2) - 49 when further below it.
int LengthWindowStart(int numPoints);

// The estimated free-space-equivalent length (m) from the phases of the points
// LengthWindowStart .. + 5: five delays from the phase steps, the one furthest from
// their mean left out.
double EstimateThruLength(const SweepPlan& plan, const ThruPhaseFn& phases);

// The length step: sets UTLength and UTEpsEff and returns kComputeOk, or
// kUnknownThruCancelled when an input box was cancelled (both then unchanged).
std::string UnknownThruLengthStep(VnaState& vna, Prompter& prompter, const ThruPhaseFn& phases);

}  // namespace vorn
