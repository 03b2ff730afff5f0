#pragma once
// The memory traces per S-parameter (the system-impedance conversion works on them
// too).

#include "state/point_array.h"

namespace vorn {

struct MemoryTraces {
  PointArray MemS11Re{1e-6}, MemS11Im, MemS12Re{1e-6}, MemS12Im;
  PointArray MemS21Re{1e-6}, MemS21Im, MemS22Re{1e-6}, MemS22Im;
};

}  // namespace vorn
