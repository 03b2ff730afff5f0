/*
 * Turns sweep points into stimulus text and typed numbers back into points, and reads single
 * marker-table entries behind range checks. Both conversions need the same time-mode flag, because
 * it picks ns or MHz together with the matching start and step.
 */
#include "markers/marker_tables.h"

#include <algorithm>
#include <cmath>

#include "base/format_mask.h"

namespace vorn {

int16_t GetMarkerPoint(const VnaState& s, int channel, int slot) {
  if (slot < 0 || slot >= kMarkersPerChannel) return 0;
  channel = std::clamp(channel, 0, 3);
  return s.markers.MarkerTable[channel][slot].Point;
}

int16_t GetMarkerState(const VnaState& s, int displayChannel, int marker) {
  if (displayChannel < 1 || displayChannel > 4 || marker < 1 || marker > kMarkersPerChannel) return 0;
  return s.markers.MarkerTable[displayChannel - 1][marker - 1].State;
}

bool MarkerTimeMode(const VnaState& s) {
  for (const auto& c : s.display.DisplayChannels)
    if (c.IsActive && c.GraphType == "TD") return true;
  return false;
}

std::string PointStimulusText(const VnaState& s, int point, bool timeMode) {
  if (timeMode) return FormatMask((point - 1) * s.td.TDStepNs + s.td.TDStartNs, "##0.000");
  return FormatMask(((point - 1) * s.plan.StepFreq + s.plan.StartFreq) / 1000000.0, "###0.0000");
}

int16_t StimulusToPoint(const VnaState& s, double number, bool timeMode) {
  const double step = timeMode ? s.td.TDStepNs : s.plan.StepFreq;
  const double from = timeMode ? s.td.TDStartNs : s.plan.StartFreq;
  const double at = timeMode ? number : number * 1000000.0;
  double x = step != 0.0 ? (at - from) / step : 0.0;
  // std::clamp lets NaN through, and casting that to int16_t would be undefined, so it becomes
  // offset 0 first.
  if (std::isnan(x)) x = 0.0;
  x = std::clamp(x, -1.0, 9000.0);
  // With a start of 1 MHz and steps of 0.5 MHz, 2.3 gives offset 2.6, floor(3.1) = 3 and so point
  // 4.
  const double p = std::floor(x + 0.5) + 1.0;
  const int top = std::max(1, std::min(s.plan.NumPoints, 32767));
  return static_cast<int16_t>(std::clamp(p, 1.0, static_cast<double>(top)));
}

}  // namespace vorn
