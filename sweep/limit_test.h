#pragma once
// The limit test after each sweep: the display values of the channels whose limit
// lines are shown against their upper and lower limits.

#include <string_view>

#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

// Whether a channel is tested in a mode: "S11", "S21", "S121" (both) or "ALL".
bool LimitTestsChannel(const DisplayChannel& channel, std::string_view mode);

// Tests every channel the mode selects at points 1 to NumPoints. A failure sets
// LimitFailed, the channel's ChannelLimitFail and ChannelFailPoint, beeps unless
// Timer3 already runs, starts Timer3 and writes "<param> fail, Ch  <c>" into status
// panel 3 for the highest failing channel; no failure ends in CalStatusText.
// The values tested are the smoothed ones when the smoothing ran on the channel this
// pass (SmoothOn, a percentage above 0 and a smoothed graph type), else the display
// values rounded to 32 bits.
void LimitTest(VnaState& state, const Services& services, std::string_view mode);

}  // namespace vorn
