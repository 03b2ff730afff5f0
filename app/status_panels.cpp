/*
 * Supplies the status bar's texts: the start-up text of each panel and the formatted frequency
 * step.
 */
#include "app/status_panels.h"

#include "base/format_mask.h"

namespace vorn {

const std::array<StatusPanelSpec, kStatusPanels>& StatusPanelTable() {
  static const std::array<StatusPanelSpec, kStatusPanels> table = {{
      {"0000", "Instrument S/N:"},
      {"USB, 500 Kb/s", "USB port, data rate"},
      {"UNCAL", "Cal Status"},
      {"P1 Level: 0dBm", "Test Signal Level"},
      {"Sweep Off", "Sweep Status"},
      {"29.9700 MHz", "Frequency sweep step size"},
      {"Pts: 201", "Number of sweep points"},
      {"BW: 10kHz", "Receiver bandwidth"},
      {"Aver: 1", "Number of averages in use"},
      {"20 degC", "Internal temperature"},
      {"Captured: 0", "Numer of save on trigger sweeps captured"},
      {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""},
  }};
  return table;
}

void SetInitialPanelTexts(StatusBar& bar) {
  // Panels are numbered from 1 and the table from 0: panel 5, the sweep status, takes entry 4.
  for (int k = 1; k <= kStatusPanels; ++k) bar.SetPanel(k, StatusPanelTable()[static_cast<size_t>(k - 1)].initialText);
}

// Above 100 kHz the step is shown in MHz, otherwise in kHz: 29970000 gives "29.9700 MHz", while
// exactly 100000 gives "100.0000 kHz". In CW mode the step is ignored.
std::string StepPanelText(double stepFreqHz, bool cwMode) {
  if (cwMode) return " CW";
  if (stepFreqHz > 100000.0) return FormatMask(stepFreqHz / 1e6, "###0.0000") + " MHz";
  return FormatMask(stepFreqHz / 1e3, "###0.0000") + " kHz";
}

}  // namespace vorn
