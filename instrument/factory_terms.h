#pragma once
// The factory correction terms of a sweep plan: natural cubic splines through the six
// factory tables (one value per 42 MHz from 100 MHz), read at every plan point; ideal
// terms below 100 MHz.

#include "platform/prompter.h"
#include "state/vna_state.h"

namespace vorn {

inline constexpr double kFactoryFirstFreq = 100e6;
inline constexpr double kFactoryFreqStep = 42e6;

// Rewrites MiscCorr1..4 for points 1..points; later elements are left as they are.
void InterpolateFactoryTerms(VnaState& state, Prompter& prompter, double start, double step, int points);

}  // namespace vorn
