#pragma once
// The memory traces per S-parameter and the load standards measured by the
// calibration dialog.

#include "state/point_array.h"

namespace vorn {

struct MemoryTraces {
  PointArray MemS11Re{1e-6}, MemS11Im, MemS12Re{1e-6}, MemS12Im;
  PointArray MemS21Re{1e-6}, MemS21Im, MemS22Re{1e-6}, MemS22Im;
  PointArray CalLoadP1Re, CalLoadP1Im, CalLoadP2Re, CalLoadP2Im;
};

}  // namespace vorn
