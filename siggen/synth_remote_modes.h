#pragma once
// The multi-mode entry's modulation back ends: they take their values as arguments,
// refuse bad ones with a text (nothing sent) and keep the control panel in step.
// panel may be null (no panel in this session).

#include <string>

#include "siggen/synth_session.h"

namespace vorn {

std::string StartFM(SynthSession& s, double freqMHz, double devKHz, float level,
                    const std::string& rate, const std::string& onOff);
std::string StartExtFM(SynthSession& s, double freqMHz, double devKHz, float level,
                       const std::string& onOff);
std::string StartAM(SynthSession& s, double freqMHz, float depth, float level,
                    const std::string& rate, const std::string& onOff);
std::string StartExtAM(SynthSession& s, double freqMHz, float depth, float level,
                       const std::string& onOff);

std::string UpperText(std::string text);

}  // namespace vorn
