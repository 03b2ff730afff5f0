#pragma once
// The small step dialogs of the calibration dialog: "Open Calibration" (OpenCal),
// "Short/Open Cal" (ShortCal), "Load Cal" (MatchCal) and "Through Cal (unknown thru
// calibration)" (ThruCalForm). Their buttons are the calibration controller's
// StepDialogButtons; each measure button runs one acquisition of the calibration dialog
// and marks itself done; each close button asks when a connection was not measured.
// UI-free: the views show them modally while Visible(...) holds.

#include "calibration/calibration_controller.h"

namespace vorn {

class StepDialogsController {
public:
  explicit StepDialogsController(CalibrationController& cal, Prompter* prompter)
      : cal_(cal), prompter_(prompter) {}

  // The dialog's load step (once, at its first showing): the not-done captions.
  void Form_Load(StepDialog d);
  // Shows the dialog: loads it on first use.
  void Show(StepDialog d);
  bool Visible(StepDialog d) const { return visible_[Index(d)]; }
  StepDialogButtons& Buttons(StepDialog d) const;
  const char* Caption(StepDialog d) const;
  // Whether position 1 or 2 of the dialog was measured since it last started afresh, and
  // whether both were (the unknown-thru dialog has position 1 only).
  bool Measured(StepDialog d, int position) const;
  bool Complete(StepDialog d) const { return Measured(d, 1) && (d == StepDialog::ThruCalForm || Measured(d, 2)); }
  // The close button's caption ("Close"; "Exit" in the remote library).
  const char* CloseCaption() const { return cal_.State().IsLibrary() ? "Exit" : "Close"; }

  // button: 1 or 2 (ThruCalForm: 1 measures, 2 closes); 3 closes the other three.
  void Click(StepDialog d, int button);
  // The window's close box: hidden without a question.
  void Form_QueryUnload(StepDialog d) { visible_[Index(d)] = false; }

private:
  static int Index(StepDialog d) { return static_cast<int>(d); }
  void Measure(StepDialog d, bool first);
  void Close(StepDialog d);
  bool Lib() const { return cal_.State().IsLibrary(); }

  CalibrationController& cal_;
  Prompter* prompter_;
  bool loaded_[4] = {false, false, false, false};
  bool visible_[4] = {false, false, false, false};
};

}  // namespace vorn
