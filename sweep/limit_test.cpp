/*
 * Checks the plotted traces against their limits and reports the outcome. LimitTestsChannel picks
 * the channels; LimitTest scans their points, records failures in LimitState, then either
 * refreshes the calibration status or raises the alarm.
 */
#include "sweep/limit_test.h"

#include <algorithm>

#include "sweep/cal_status.h"
#include "sweep/smoothing.h"

namespace vorn {

bool LimitTestsChannel(const DisplayChannel& ch, std::string_view mode) {
  if (!ch.LimitsShown) return false;
  const bool s11 = ch.GraphType != "Smith" && ch.Parameter == "S11";
  const bool s21 = ch.Parameter == "S21";
  // Accepts every parameter, S12 and S22 included, whereas the S21 test above does not look at the
  // graph type.
  if (mode == "ALL") return ch.GraphType != "Smith";
  if (mode == "S21") return s21;
  if (mode == "S11") return s11;
  if (mode == "S121") return s11 || s21;
  return false;
}

void LimitTest(VnaState& s, const Services& svc, std::string_view mode) {
  LimitState& lim = s.limits;
  lim.LimitFailed = false;
  // ChannelFailPoint is not reset, so it is meaningful only where ChannelLimitFail is set.
  lim.ChannelLimitFail.fill(false);
  const int numPoints = std::clamp(s.plan.NumPoints, 0, kMaxPoints);
  const DisplayArrays& a = s.arrays;
  int failChannel = 0;
  for (int c = 1; c <= kDisplayChannels; ++c) {
    const DisplayChannel& ch = s.display.DisplayChannels[c - 1];
    if (!LimitTestsChannel(ch, mode)) continue;
    const bool smoothed = SmoothingRuns(s.smoothing) && IsSmoothedGraphType(ch.GraphType);
    for (int p = 1; p <= numPoints; ++p) {
      const float v = smoothed ? a.TraceValuesSingle(c, p, 0)
                               : static_cast<float>(a.PlottedValues(c, p, 0));
      // A value exactly on a limit passes, and so does a NaN, since both comparisons are then
      // false.
      const bool above = v > a.LimitValues(c, p, 0);
      const bool below = v < a.LimitValues(c, p, 1);
      if (above || below) {
        lim.LimitFailed = true;
        lim.ChannelLimitFail[c - 1] = true;
        // Later failures overwrite earlier ones: if points 5 and 9 fail, 9 remains.
        lim.ChannelFailPoint[c - 1] = p;
        failChannel = c;
      }
    }
  }
  if (!lim.LimitFailed) {
    CalStatusText(s, svc);
    return;
  }
  Timer* t3 = svc.timers.Timer3;
  // Must come before Timer3 is enabled below, or the beep would never sound when a timer exists.
  if (!(t3 && t3->Enabled()) && svc.beeper) svc.beeper->Beep();
  if (t3) t3->SetEnabled(true);
  if (svc.status) {
    const std::string& param = s.display.DisplayChannels[failChannel - 1].Parameter;
    svc.status->SetPanel(3, param + " fail, Ch  " + std::to_string(failChannel));
    svc.status->Refresh();
  }
}

}  // namespace vorn
