#pragma once
// SetEnhance: one measurement or display setting chosen by keyword; SetRXQ: the
// receiver set-up command of the calibration in force.

#include <string>

#include "remote/include/vorn_variant.h"
#include "remote/remote_session.h"

namespace vorn::remote {

std::string SetEnhance(Session& s, const VornVariant& keyword, const VornVariant& value);
// Extra synthesizer settling (ms, limited to 0..255); sent only to firmware from "1.7".
void SetSynthDwell(Session& s, int ms);
std::string SetRXQ(Session& s);

// The time-domain span and the termination-and-window texts of SetEnhance.
std::string SetTimeDomainSpan(TimeDomainState& td, const std::string& text);
std::string SetTimeDomainMode(TimeDomainState& td, const std::string& text);

}  // namespace vorn::remote
