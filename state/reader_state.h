#pragma once
// What the point readers keep program-wide: the low-frequency filter taps and the
// temperature compensation settings.

#include <array>

namespace vorn {

struct ReaderState {
  // Taps of the low-frequency block filter, built once at start-up.
  std::array<double, 17> LowFreqFIR{};
  // Temperature compensation: temperature in degC and coefficient per degC.
  float CompTemperature = 36.0f;
  float CompCoefficient = 0.0f;
};

}  // namespace vorn
