#pragma once
// An ideal kit given as tables (load 0, short -1, open +1 at every row), so the mixer
// calibrations read their standards from data.

#include <cstddef>

#include "state/vna_state.h"

namespace vorn::test {

inline void SetIdealTableKit(CalKitDef& k) {
  k.LoadDataAvail = k.LoadDataRead = k.ShortOpenDataAvail = true;
  for (int i = 0; i < kKitTableRows; ++i) {
    const auto u = static_cast<std::size_t>(i);
    k.LoadData.Freq[u] = k.ShortData.Freq[u] = k.OpenData.Freq[u] = static_cast<float>(1e6 + i * 50e6);
    k.ShortData.Re[u] = -1.0f;
    k.OpenData.Re[u] = 1.0f;
  }
}

}  // namespace vorn::test
