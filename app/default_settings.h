#pragma once
// The program's defaults: SetDefaultVariables puts every program-wide setting into its
// initial state at each start and Re-Start (and when the last calibration cannot be
// loaded). The remote library's build differs behind BuildVariant: a 6 GHz stop, its
// trigger time-out, a save-on-trigger target of 16 always, no colours and no windows,
// and the low-frequency filter taps built at the end.

#include <array>
#include <string>

#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

// What the calibration-kit dialog and the calibration dialog show of the kits.
// Index k is control Textk / Optionk / Checkk of the kit dialog.
struct CalKitFormTexts {
  std::array<std::string, 13> Text{};  // 1..12
  std::array<bool, 5> Option{};        // 1..4: 1 port-1 female, 2 port-1 male, 3 / 4 port 2
  std::array<bool, 4> Check{};         // 1 load data port 1, 2 port 2, 3 thru data
  std::string CalText4, CalText5;      // the calibration dialog's kit names, port 1 / port 2
};

// The windows the defaults touch. Every hook may be left empty.
class DefaultsWindow {
public:
  virtual ~DefaultsWindow() = default;
  // The graph picture: persistent image, pixel scale, no border, cross-hair pointer.
  virtual void SetUpGraphPicture() {}
  virtual void ShowCalKitForm(const CalKitFormTexts&) {}
  virtual void ClearSaveonTrigBox() {}
};

// UpdateCalKitForm's texts for the kits in force; sets a port's kit range to 300 kHz ..
// 8.5 GHz when its load data is not both read and declared.
CalKitFormTexts UpdateCalKitForm(KitState& kit);

// Sets the defaults. `window` may be null (the library has none).
void SetDefaultVariables(VnaState& state, DefaultsWindow* window, const Services& services);

}  // namespace vorn
