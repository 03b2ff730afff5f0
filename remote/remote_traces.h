#pragma once
// The library's own per-point data besides the corrected S-parameters: the sixteen
// receiver readings of a raw measurement, the memory traces with their stored flags, and
// the copies memory math keeps for its undo.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "state/point_array.h"

namespace vorn::remote {

// Parameters in the order S11, S21, S12, S22.
inline constexpr int kParamCount = 4;

struct ComplexTrace {
  PointArray Re, Im;
};

// A parameter's time-domain response and what it was computed from.
struct TimeDomainCache {
  bool valid = false;
  std::vector<double> key;
  std::string window, termination;
  std::vector<float> values;
};

struct RemoteTraces {
  std::array<PointArray, 16> RemTrace;  // RemTrace1..16 at 0..15 (each starts at 0)
  std::array<ComplexTrace, kParamCount> LibMem;
  // A trace was stored for this parameter (memory math refuses the others).
  std::array<bool, kParamCount> MemoryStored{};
  std::array<ComplexTrace, kParamCount> MathUndo;
  std::array<TimeDomainCache, kParamCount> TimeDomain{};

  bool AnyMemory() const { return MemoryStored[0] || MemoryStored[1] || MemoryStored[2] || MemoryStored[3]; }
};

// "S11", "S21", "S12", "S22" (exactly) to 0..3; -1 otherwise.
inline int ParamIndexOf(const std::string_view p) {
  if (p == "S11") return 0;
  if (p == "S21") return 1;
  if (p == "S12") return 2;
  if (p == "S22") return 3;
  return -1;
}

}  // namespace vorn::remote
