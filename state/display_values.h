#pragma once
// The one rule for a channel's display reference and sensitivity, wherever they come
// from (Display Set Up, the on-graph entry, a status or calibration file): the values a
// pane's header can show as they are.
//  - At most 15 whole digits: the header prints every whole digit, so 1e15 and more
//    would run across the pane ("1e309" reads as the largest double, 309 digits).
//  - A sensitivity of 0 or of a size no smaller than the last place its text shows, so
//    that the header never reads 0 for a scale that is not: 0.001 ("#0.00#" below 0.1),
//    0.01 on a polar chart, whose title prints "#0.0#". A Smith chart shows no
//    sensitivity: there only the 15 digits count.
// Display Set Up refuses a value outside the rule (and, as before, a sensitivity that is
// not positive); the on-graph entry and a file's reader take the nearest value the header
// shows, the reader saying so.

#include <cmath>
#include <string_view>

namespace vorn {

inline constexpr double kLargestShownDisplayValue = 999999999999999.0;  // 15 whole digits
inline constexpr double kSmallestShownScale = 0.001;
inline constexpr double kSmallestShownPolarScale = 0.01;

// The smallest sensitivity the header of a chart of `graphType` (as stored: "Smith",
// "Polar linear", "LogMag", ...) shows; 0 for a Smith chart.
inline double SmallestShownScale(std::string_view graphType) {
  if (graphType == "Smith") return 0.0;
  return graphType == "Polar linear" ? kSmallestShownPolarScale : kSmallestShownScale;
}

inline bool RefValueShown(double v) { return std::fabs(v) <= kLargestShownDisplayValue; }

inline bool ScaleShown(std::string_view graphType, double v) {
  const double size = std::fabs(v);
  return size == 0.0 || (size >= SmallestShownScale(graphType) && size <= kLargestShownDisplayValue);
}

// The nearest values the header shows, the sign kept (a value that is no number: the
// channel default).
inline double NearestShownRefValue(double v) {
  if (std::isnan(v)) return 0.0;
  return std::fmax(-kLargestShownDisplayValue, std::fmin(v, kLargestShownDisplayValue));
}

inline double NearestShownScale(std::string_view graphType, double v) {
  if (std::isnan(v)) return 10.0;
  if (v == 0.0) return v;
  const double size = std::fmax(SmallestShownScale(graphType), std::fmin(std::fabs(v), kLargestShownDisplayValue));
  return std::copysign(size, v);
}

}  // namespace vorn
