#pragma once
// The Select Demo dialog, without its window: the controls as fields, the handlers as
// methods. The view mirrors the fields and forwards clicks.

#include <array>
#include <string>

#include "controls/dialog_control.h"
#include "state/vna_state.h"

namespace vorn {

// The set start-up uses for a dialog choice: 2 for anything outside 1 to 4.
int DemoNumberFromChoice(int choice);

class SelectDemoController {
public:
  explicit SelectDemoController(VnaState& state);

  void Form_Load();
  void Command1_Click();
  // Clicking option k (1 to 4) selects it and clears the others.
  void Option_Click(int k);
  // The option selected (1 to 4), 0 when none.
  int SelectedOption() const;

  DialogControl Form{"Select Demo"};
  DialogControl Frame1{"Available demonstrations"};
  DialogControl Option1{" 1: Attenuator"};
  DialogControl Option2{"2: Bandpass filter"};
  DialogControl Option3{"3: Lowpass filter"};
  DialogControl Option4{"4: Stepped impedance line  (time domain)"};
  DialogControl Command1{"Select value and click"};

  std::array<DialogControl*, 4> Options() { return {&Option1, &Option2, &Option3, &Option4}; }
  std::array<const DialogControl*, 4> Options() const {
    return {&Option1, &Option2, &Option3, &Option4};
  }

private:
  VnaState& state_;
};

}  // namespace vorn
