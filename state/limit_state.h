#pragma once
// Limit-line switches and the results of the latest limit test.

#include <array>
#include <cstdint>

namespace vorn {

// A four-segment limit set that the calibration and status files carry from one file
// to the next; nothing draws or tests it. Numbers as read (32-bit, four decimals);
// channel assignments as check states 0, 1 or 2.
struct CarriedLimitSegments {
  double Seg1Upper = 0, Seg1Lower = 0;
  double Seg2StartMHz = 0, Seg2StopMHz = 0, Seg2Upper = 0, Seg2Lower = 0;
  double Seg3StartMHz = 0, Seg3StopMHz = 0, Seg3Upper = 0, Seg3Lower = 0;
  double Seg4StartMHz = 0, Seg4StopMHz = 0, Seg4Upper = 0, Seg4Lower = 0;
  int16_t Seg2Ch2 = 0, Seg2Ch3 = 0, Seg2Ch4 = 0;
  int16_t Seg3Ch1 = 0, Seg3Ch2 = 0, Seg3Ch3 = 0, Seg3Ch4 = 0;
  int16_t Seg4Ch1 = 0, Seg4Ch2 = 0, Seg4Ch3 = 0, Seg4Ch4 = 0;
  bool operator==(const CarriedLimitSegments&) const = default;
};

struct LimitState {
  bool LimitsActive = false;  // "Enable Limits"
  bool LimitAlarmOn = false;  // "Enable Limits" and "Alarm"
  bool LimitFailed = false;
  std::array<bool, 4> ChannelLimitFail{};
  // Last failing point (1-based) of each channel; kept between tests.
  std::array<int, 4> ChannelFailPoint{};
  // The limit-line dialog's check states (0, 1, 2): "Show Limits" of channels 1 to 4,
  // "Alarm" and "Enable Limits".
  std::array<int16_t, 4> ShowLimitsCheck{};
  int16_t AlarmCheck = 0;
  int16_t EnableLimitsCheck = 0;
  CarriedLimitSegments Carried;
};

}  // namespace vorn
