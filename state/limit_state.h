#pragma once
// Limit-line switches and the results of the latest limit test.

#include <array>

namespace vorn {

struct LimitState {
  bool LimitsActive = false;  // "Enable Limits"
  bool LimitAlarmOn = false;  // "Enable Limits" and "Alarm"
  bool LimitFailed = false;
  std::array<bool, 4> ChannelLimitFail{};
  // Last failing point (1-based) of each channel; kept between tests.
  std::array<int, 4> ChannelFailPoint{};
};

}  // namespace vorn
