#include "sweep/cal_status.h"

namespace vorn {

std::string CalStatusString(const CalFlags& cal) {
  std::string text = "UNCAL";
  if (cal.CalS21) text = "S21 Cal";
  if (cal.CalS11) text = "S11 Cal";
  if (cal.Cal12Term) {
    if (cal.CalUT)
      text = "12 Term Cal (U/T)";
    else if (cal.CalTRL)
      text = "12 Term Cal (TRL)";
    else
      text = "12 Term Cal";
  }
  if (cal.CalS11S21) text = "S11+S21 Cal";
  if (cal.InterpolateCal) text += "?";
  return text;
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
