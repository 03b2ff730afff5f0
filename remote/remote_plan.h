#pragma once
// The sweep plan, the CW time sweep, the trigger and the fixed source of the
// remote-control class. Results are the methods' texts; a setting the analyser did not
// acknowledge answers "No Response".

#include <string>

#include "remote/include/vorn_variant.h"
#include "remote/remote_session.h"

namespace vorn::remote {

inline constexpr const char* kInvalidValue = "Error (invalid value)";
inline constexpr const char* kStartOutsideCal =
    "Start frequency outside existing calibration span. Calibration values will be restored";
inline constexpr const char* kStopOutsideCal =
    "Stop frequency outside existing calibration span. Calibration values will be restored";
// Where the fixed source's one-point plan is written.
inline constexpr int kSourcePlanAddress = 300287;

// The IF bandwidth of an index 0..10 in Hz; -1 for any other index.
long BandwidthHz(int index);
// The index of a bandwidth in Hz; -1 when it is not one of the eleven.
int BandwidthIndexOf(long hz);

std::string SetFreqPlan(Session& s, const VornVariant& startMHz, const VornVariant& stepMHz,
                        const VornVariant& points, const VornVariant& level, const VornVariant& bandwidthHz);
std::string SetCWmode(Session& s, const VornVariant& freqMHz, const VornVariant& points,
                      const VornVariant& level, const VornVariant& msPerPoint);
std::string SetCwTimeSweep(Session& s, double freqHz, int points, float level, float msPerPoint);
std::string SetTrig(Session& s, const std::string& mode, const VornVariant& timeoutMs);
std::string PulseTrigOut(Session& s);
std::string SetSigGen(Session& s, const VornVariant& mode, const VornVariant& freqMHz,
                      const VornVariant& level, const std::string& port);
std::string SetCwSource(Session& s, double freqMHz, float level, const std::string& port);

}  // namespace vorn::remote
