#pragma once
// The factory correction terms of the plan in force, with their ON/OFF switch.

#include "state/point_array.h"

namespace vorn {

// Four complex factory correction terms per plan point (point i at index i - 1):
// 1 and 2 divide the forward and reverse transmission ratios, 3 and 4 are the reference
// leakage coefficients of the reverse and forward directions. Ideal values until the
// terms are interpolated onto a plan.
struct FactoryTermsState {
  PointArray MiscCorr1Re{1.0}, MiscCorr1Im, MiscCorr2Re{1.0}, MiscCorr2Im;
  PointArray MiscCorr3Re, MiscCorr3Im, MiscCorr4Re, MiscCorr4Im;
  // "Miscellaneous corrections" OFF (the readers then leave the terms out).
  bool MiscCorrOff = false;
};

}  // namespace vorn
