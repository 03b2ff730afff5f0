#include "sweep/cal_status.h"

#include "state/cal_in_force.h"

namespace vorn {

std::string CalStatusString(const CalFlags& cal) {
  return CalInForceText(CalInForceOf(cal), CalTextStyle::StatusPanel, cal.InterpolateCal);
}

void CalStatusText(VnaState& state, const Services& services) {
  state.limits.LimitFailed = false;
  state.limits.ChannelLimitFail.fill(false);
  if (services.status) {
    services.status->SetPanel(3, CalStatusString(state.cal));
    services.status->Refresh();
  }
  if (services.timers.Timer3) services.timers.Timer3->SetEnabled(false);
}

}  // namespace vorn
