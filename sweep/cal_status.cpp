/*
 * Builds the calibration text for the status panel and, when showing it, also resets the
 * limit-failure state.
 */
#include "sweep/cal_status.h"

#include "state/cal_in_force.h"

namespace vorn {

std::string CalStatusString(const VnaState& state) { return CalStatusOf(state, CalTextStyle::StatusPanel); }

void CalStatusText(VnaState& state, const Services& services) {
  state.limits.LimitFailed = false;
  state.limits.ChannelLimitFail.fill(false);
  // Without a status bar, the flags and the timer are still reset.
  if (services.status) {
    services.status->SetPanel(3, CalStatusString(state));
    services.status->Refresh();
  }
  if (services.timers.Timer3) services.timers.Timer3->SetEnabled(false);
}

}  // namespace vorn
