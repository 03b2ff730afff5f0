#pragma once
// The calibration-status text of status panel 3.

#include <string>

#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

// "UNCAL", "S21 Cal", "S11 Cal", "12 Term Cal", "12 Term Cal (U/T)",
// "12 Term Cal (TRL)" or "S11+S21 Cal" for the calibration in force, with "?" appended
// while it is in doubt (CalInDoubt).
std::string CalStatusString(const VnaState& state);

// Clears the limit-failure flags, writes CalStatusString into status panel 3,
// refreshes the status bar and stops the limit beep (Timer3).
void CalStatusText(VnaState& state, const Services& services);

}  // namespace vorn
