#pragma once
// Hops: the synthesizer switches by itself between two frequencies (records 0 and 1
// run as a two-point list), two phases of the CW output ("YR") or two levels (records
// 0 and 1 as a level list), each held for the dwell time. Every start runs free.

#include <cstdint>
#include <string>

#include "siggen/synth_session.h"

namespace vorn {

std::string GoSigGenFHop(SynthSession& s, double f1MHz, double f2MHz, float level, int32_t dwell,
                         const std::string& onOff);
std::string GoSigGenPhHop(SynthSession& s, int32_t phase1, int32_t phase2, int32_t dwell,
                          const std::string& onOff);
std::string GoSigGenLevelHop(SynthSession& s, double fMHz, float level1, float level2,
                             int32_t dwell, const std::string& onOff);

}  // namespace vorn
