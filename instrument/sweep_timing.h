#pragma once
// The time per point of a sweep of the program's plan (platform/usb/sweep_timing.h).

#include <algorithm>

#include "instrument/raw_decode.h"
#include "platform/usb/sweep_timing.h"
#include "state/vna_state.h"

namespace vorn {

// A sweep of the plan in force in one ("F") or two ("A") directions.
inline double PlanPointMs(const VnaState& s, int directions) {
  const int bw = std::clamp(s.plan.BandwidthIndex, 0, kNumBandwidths - 1);
  return SweepPointMs({kDecimationFactor[static_cast<size_t>(bw)], directions, s.settings.ExtraSynthSettling,
                       s.plan.CWMode, s.plan.CWTime});
}

}  // namespace vorn
