#pragma once
// The main window's status bar: 16 panels addressed from 1. Panels 1 to 11 carry the
// texts of the table; 12 to 16 stay empty.

#include <array>
#include <string>

#include "platform/status_bar.h"

namespace vorn {

inline constexpr int kStatusPanels = 16;

struct StatusPanelSpec {
  const char* initialText;
  const char* toolTip;
};

// Panel k at index k - 1.
const std::array<StatusPanelSpec, kStatusPanels>& StatusPanelTable();

// Writes the initial texts into a status bar.
void SetInitialPanelTexts(StatusBar& bar);

// Panel 6: the step in MHz ("###0.0000 MHz") above 100 kHz, else in kHz; " CW" in CW mode.
std::string StepPanelText(double stepFreqHz, bool cwMode);

}  // namespace vorn
