/*
 * Turns the START, STOP and calibration clicks into changes of the shared run flags and calls the
 * loop that fits the calibration in force. START does not return until that loop has ended, so
 * STOP and the other clicks arrive from inside it and stop it only by clearing Measuring; the loop
 * sets MeasIdle when it is really over.
 */
#include "sweep/measurement_controller.h"

#include "state/cal_in_force.h"

namespace vorn {

// loops_ gets *this before construction has finished, which works because the MeasurementLoops
// constructor only stores its ports.
MeasurementController::MeasurementController(VnaState& state, const MeasurementPorts& ports,
                                             const Services& services, MainWindowHooks& hooks)
    : state_(state),
      sot_(ports.sot),
      svc_(services),
      hooks_(hooks),
      loops_(state,
             LoopPorts{ports.link, ports.collectors, ports.averagers, ports.settings, ports.graph,
                       *this, ports.sot},
             services) {}

void MeasurementController::StartMeasurement_Click() {
  // After STOP, Measuring is clear while the loop may still be winding down; MeasIdle keeps a
  // second loop from being nested inside it.
  if (!state_.run.MeasIdle || state_.run.Measuring) return;
  if (Timer* t4 = svc_.timers.Timer4) {
    t4->SetInterval(kRedrawTimerMs);
    t4->SetEnabled(true);
  }
  const CalInForce cal = CalInForceOf(state_.cal);
  if (cal == CalInForce::None) {
    svc_.prompter->Message("No Calibration", "Start Measurement");
    return;
  }
  state_.td.TDRecompute = true;
  state_.run.MeasIdle = false;
  TrigButtonsEnabled = false;
  SaveOnTrigCheckEnabled = false;
  StartColour = ButtonColourRole::ButtonOnColour;
  StopColour = ButtonColourRole::ButtonColour;
  hooks_.ControlsChanged();
  if (state_.sot.SaveOnTrigArmed == 1 && state_.plan.TrigMode > 0) sot_.CaptureSweepInit();

  switch (cal) {
    case CalInForce::S11: loops_.SweepLoopS11(); break;
    case CalInForce::S21: loops_.SweepLoopS21(); break;
    case CalInForce::S11S21: loops_.SweepLoopS11S21(); break;
    default: loops_.SweepLoopAll(); break;
  }
}

void MeasurementController::StopMeasurement_Click() {
  state_.run.Measuring = false;
  TrigButtonsEnabled = true;
  SaveOnTrigCheckEnabled = true;
  if (!state_.run.MeasIdle) HideUpdating();
  IdleColours();
  hooks_.ControlsChanged();
}

void MeasurementController::SetCal_Click() {
  if (!state_.run.MeasIdle) {
    state_.run.Measuring = false;
    TrigButtonsEnabled = true;
    IdleColours();
    state_.run.OpenCalAfterStop = true;
    hooks_.ControlsChanged();
    return;
  }
  hooks_.ShowCalibrationDialog();
}

void MeasurementController::Timer4_Tick() {
  // Timer4 can go on running after a measurement that ended by a time-out, so a tick outside a
  // measurement is ignored.
  if (state_.run.Measuring) state_.run.RedrawTick = true;
}

void MeasurementController::HideUpdating() {
  UpdatingVisible = false;
  hooks_.RepaintUpdating();
}

void MeasurementController::IdleColours() {
  StartColour = ButtonColourRole::ButtonColour;
  StopColour = ButtonColourRole::ButtonOnColour;
}

}  // namespace vorn
