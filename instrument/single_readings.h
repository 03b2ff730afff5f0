#pragma once
// One reading of the analyser's four receivers at the frequency the source rests on
// ("YU"), for the service tools. The reply has the layout of one forward point record:
// a0, a3, b0, b3, each as an in-phase and a quadrature word.
//
// Each routine reads all 32 reply bytes, whatever part it uses, so that the link is left
// empty. They return false when a word it uses came short; that value is then 0.

#include "instrument/point_stream.h"
#include "state/vna_state.h"

namespace vorn {

inline constexpr const char* kReadReceiversCmd = "YU";

// The port-1 reference a0.
bool ReadRxOnceA(PointStream& link, const VnaState& state, double& re, double& im);
// The port-2 test receiver b3.
bool ReadRxOnceB(PointStream& link, const VnaState& state, double& re, double& im);
// b3 / a0 (the forward transmission ratio) and the magnitude of b3 (not of the ratio).
bool ReadRxRatioOnce(PointStream& link, const VnaState& state, double& re, double& im,
                     double& magnitude);

}  // namespace vorn
