#pragma once
// The remote-control class's own limit lines: eight frequency segments per S-parameter,
// each with an upper and a lower limit on the formatted value, and the test of the last
// measurement against them.

#include <array>
#include <string>

#include "remote/include/vorn_variant.h"

namespace vorn {
struct VnaState;
}

namespace vorn::remote {

struct RemoteLimitSegment {
  double FreqLow = 0.0, FreqHigh = 0.0;  // Hz
  float MaxLimit = 0.0f, MinLimit = 0.0f;
};

inline constexpr int kLimitSegments = 8;
// Per parameter S11, S21, S12, S22: segments 1..8 at 0..7.
using RemoteLimits = std::array<std::array<RemoteLimitSegment, kLimitSegments>, 4>;

std::string SetLimits(RemoteLimits& limits, int segment, const std::string& param, const VornVariant& freqLow,
                      const VornVariant& freqHigh, const VornVariant& min, const VornVariant& max);
struct RemoteTraces;
std::string TestLimits(VnaState& state, RemoteTraces& traces, const RemoteLimits& limits,
                       const std::string& param, const VornVariant& freqLow, const VornVariant& freqHigh,
                       const VornVariant& format);

}  // namespace vorn::remote
