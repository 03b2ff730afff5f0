#pragma once
// The marker set-up as the Markers dialog leaves it.

#include <array>

namespace vorn {

struct MarkerSetupEntry {
  bool Shown = false;
  bool Reference = false;
  bool Active = false;
  int Point = 0;  // 0 when never placed
};

struct MarkerState {
  bool MarkersOn = false;
  std::array<MarkerSetupEntry, 8> MarkerSetup{};
};

}  // namespace vorn
