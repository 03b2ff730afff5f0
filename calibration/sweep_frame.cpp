// The sweep frame of the calibration dialog: units, centre/span, the CW box, "TDR Opts"
// and "Apply", which the plan entry runs (plan_entry.h); here the calibration it keeps,
// restores, interpolates or deletes.

#include "calibration/calibration_controller.h"
#include "calibration/stored_terms.h"
#include "state/cal_in_force.h"

namespace vorn {

// Packs the controller's calibration actions as callbacks for the plan entry. They capture this,
// so the port must not be used after the controller is gone.
PlanCalibrationPort CalibrationController::PlanPort() {
  PlanCalibrationPort port;
  port.Delete = [this] { DelCal(); };
  port.Restore = [this] {
    // Stands in only when the services hold no prompter. It lives for this one call, and the cast
    // gives both arms of the conditional the same reference type.
    HeadlessPrompter quiet;
    RestoreTerms(state_, svc_.prompter ? *svc_.prompter : static_cast<Prompter&>(quiet));
  };
  port.Interpolate = [this] {
    HeadlessPrompter quiet;
    AllNewTerms(state_, svc_.prompter ? *svc_.prompter : static_cast<Prompter&>(quiet), &ProgressBar1);
  };
  port.RestartSteps = [this] {
    SetStepCaptionsPlain();
    ClearStepFlags();
    SetCalTypeButtons();
  };
  port.ShowPlanInForce = [this] { UpdateCalFreqParameters(); };
  return port;
}

void CalibrationController::Command1_Click() { plan_.Apply(); }

// The three unit handlers change FreqUnit alone and leave the plan's frequencies as they are. The
// unit is set before the fields are shown again.
void CalibrationController::Option1_Click() {
  state_.plan.FreqUnit = 1e6;
  plan_.ShowFrequencies(false);
}
void CalibrationController::Option2_Click() {
  state_.plan.FreqUnit = 1e3;
  plan_.ShowFrequencies(false);
}
void CalibrationController::Option8_Click() {
  state_.plan.FreqUnit = 1e9;
  plan_.ShowFrequencies(false);
}

void CalibrationController::Check1_Click() {
  Label1.Caption = Check1.Value ? "Centre" : "Start";
  Label2.Caption = Check1.Value ? "Span" : "Stop";
  plan_.ShowFrequencies(false);
}

void CalibrationController::Check2_Click() {
  const bool calInForce = AnyCalInForce(state_.cal);
  if (Check2.Value) {
    Text7.Enabled = true;
    // Warns only when the box departs from the plan's present mode while a calibration is in
    // force. Nothing is deleted here.
    if (cwWarnArmed_ && !state_.plan.CWMode && calInForce)
      Say("Warning: Selecting CW mode will delete existing calibration");
  } else {
    Text7.Enabled = false;
    if (cwWarnArmed_ && state_.plan.CWMode && calInForce)
      Say("Warning: De-selecting CW mode will delete existing calibration");
  }
  // Set after the checks above, so a call that finds it false stays silent and arms the warning
  // for the next one.
  cwWarnArmed_ = true;
  state_.calStep.CalCWChanged = true;
}

void CalibrationController::Command2_Click() {
  if (Lib()) return;
  if (hooks_.ShowTdrSettings) hooks_.ShowTdrSettings();
}

}  // namespace vorn
