#pragma once
// The step dialogs as a user works them: the real step dialogs' controller on the
// calibration dialog, shown when a step button asks for it; at each showing the user
// measures the positions the test lists (both unless told otherwise) and then closes the
// dialog, answering the prompter's questions as the test scripted them (by default the
// first button: "Yes" to "... not complete. Exit anyway?").

#include <functional>
#include <vector>

#include "calibration/step_dialogs.h"

namespace vorn::cal_test {

struct StepDialogUser final : CalOtherSteps {
  StepDialogUser(CalibrationController& cal, Prompter* prompter) : dialogs(cal, prompter) {}

  StepDialogsController dialogs;
  // The positions measured at the next showing (1, 2); the unknown-thru dialog measures
  // when the list is not empty.
  std::vector<int> measure{1, 2};
  std::vector<StepDialog> shown;
  // What the user connects before measuring a position, when the test cares.
  std::function<void(StepDialog, int position)> connect;

  void Use(StepDialog d) {
    shown.push_back(d);
    dialogs.Show(d);
    if (d == StepDialog::ThruCalForm) {
      if (!measure.empty()) {
        if (connect) connect(d, 1);
        dialogs.Click(d, 1);
      }
      dialogs.Click(d, 2);
      return;
    }
    for (int position : measure) {
      if (connect) connect(d, position);
      dialogs.Click(d, position);
    }
    dialogs.Click(d, 3);
    // A dialog the user kept open after "No" is closed by its close box.
    if (dialogs.Visible(d)) dialogs.Form_QueryUnload(d);
  }

  void ShowMatchCal() override { Use(StepDialog::MatchCal); }
  void ShowShortCal() override { Use(StepDialog::ShortCal); }
  void ShowOpenCal() override { Use(StepDialog::OpenCal); }
  void ShowThruCalForm() override { Use(StepDialog::ThruCalForm); }
  void TRL_IsolationCal() override {}
  void ConnectEcalWarning() override {}
  void Cal_with_Ecal(const std::string&, const std::string&) override {}
};

}  // namespace vorn::cal_test
