/*
 * Holds the demo selection in the option fields until it is confirmed: clicks change only those
 * fields, and Command1_Click copies the selected number into the shared state before hiding the
 * form.
 */
#include "instrument/select_demo_controller.h"

namespace vorn {

int DemoNumberFromChoice(int choice) { return (choice >= 1 && choice <= 4) ? choice : 2; }

SelectDemoController::SelectDemoController(VnaState& state) : state_(state) {
  Frame1.Bold = true;
  Option2.Value = true;
  Form.Visible = false;
}

void SelectDemoController::Form_Load() {
  state_.demo.DemoChoice = 2;
  Form.Colour = SchemeColour::Back;
  Frame1.Colour = SchemeColour::Back;
  for (DialogControl* o : Options()) o->Colour = SchemeColour::Back;
  Command1.Colour = SchemeColour::Button;
  Form.Visible = true;
}

void SelectDemoController::Option_Click(int k) {
  // Without this return an unknown number would match no option, and the loop would clear all
  // four.
  if (k < 1 || k > 4) return;
  auto options = Options();
  for (int i = 0; i < 4; ++i) options[i]->Value = (i + 1 == k);
}

int SelectDemoController::SelectedOption() const {
  auto options = Options();
  for (int i = 0; i < 4; ++i)
    if (options[i]->Value) return i + 1;
  return 0;
}

void SelectDemoController::Command1_Click() {
  // With no option selected the choice from loading stays.
  if (int k = SelectedOption(); k != 0) state_.demo.DemoChoice = k;
  Form.Visible = false;
}

}  // namespace vorn
