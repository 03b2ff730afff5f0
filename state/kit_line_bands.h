#pragma once
// The frequency bands of the calibration kit's TRL lines, set with the kit.

namespace vorn {

struct KitLineBands {
  // Hz, both ends included; 0 (a lower limit of 0 or less) for a line the kit does not
  // have.
  double KitLine1FMin = 0.0, KitLine1FMax = 0.0;
  double KitLine2FMin = 0.0, KitLine2FMax = 0.0;
};

}  // namespace vorn
