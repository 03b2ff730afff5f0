/*
 * Turns clicks on the main window into changes of VnaState and calls to the measurement, settings
 * and link objects, then brings the control fields back in line. Handlers usually set the state
 * first, let the engine or the redraw hook act on it, recolour the buttons and end with Sync,
 * which lets the view copy the fields. SyncMeasurementControls goes the other way and takes the
 * START, STOP and trigger button states from the measurement controller. Hooks and most services
 * are tested before use, so the controller also runs without a view.
 */
#include "app/main_window_controller.h"

#include "app/shell_commands.h"
#include "base/text_number.h"
#include "instrument/settings_commands.h"
#include "instrument/usb_link.h"
#include "sweep/measurement_controller.h"

namespace vorn {

namespace {

SchemeColour Role(ButtonColourRole r) {
  return r == ButtonColourRole::ButtonOnColour ? SchemeColour::ButtonOn : SchemeColour::Button;
}

SchemeColour On(bool on) { return on ? SchemeColour::ButtonOn : SchemeColour::Button; }

}  // namespace

MainWindowController::MainWindowController(VnaState& state, MeasurementController& measurement,
                                           SettingsCommands& settings, UsbLink& link, ShellCommands& shell,
                                           const Services& services, MainWindowPorts ports)
    : state_(state), measurement_(measurement), settings_(settings), link_(link), shell_(shell),
      svc_(services), ports_(std::move(ports)) {
  for (DialogControl* b : {&StartMeasurement, &StopMeasurement, &AutoTrigButon, &PosExtTrigButton,
                           &NegExtTrigButton, &ManTriggerButton, &TrigButton, &DataButton, &DataMemButton,
                           &MemMathButton, &AverButton, &SmoothButton})
    b->Colour = SchemeColour::Button;
  // Follows the loop because it replaces the plain START and STOP colours with those of the
  // measurement controller. It may call the showUpdating hook before the constructor returns.
  SyncMeasurementControls();
}

void MainWindowController::SyncMeasurementControls() {
  StartMeasurement.Colour = Role(measurement_.StartColour);
  StopMeasurement.Colour = Role(measurement_.StopColour);
  for (DialogControl* b : {&AutoTrigButon, &PosExtTrigButton, &NegExtTrigButton, &ManTriggerButton})
    b->Enabled = measurement_.TrigButtonsEnabled;
  SaveonTrig.Enabled = measurement_.SaveOnTrigCheckEnabled;
  Hook(ports_.showUpdating, measurement_.UpdatingVisible);
}

void MainWindowController::StartMeasurement_Click() {
  // Ignores START unless the last sweep has ended completely, so a second click cannot start a
  // measurement inside a running one.
  if (!state_.run.MeasIdle || state_.run.Measuring) return;
  if (state_.run.SigGenActive) {
    // Starting a sweep ends signal generator mode, and the temperature timer is enabled again with
    // it.
    state_.run.SigGenActive = false;
    if (svc_.timers.Timer1) svc_.timers.Timer1->SetEnabled(true);
  }
  measurement_.StartMeasurement_Click();
  SyncMeasurementControls();
  Sync();
  // An exit requested while the measurement call was running is carried out here, once that call
  // has returned and the controls are synchronised.
  if (state_.run.ExitRequested) {
    Hook(ports_.showClosing, false);
    shell_.ShutDownProgram();
  }
  shell_.EndAfterClose();
}

void MainWindowController::StopMeasurement_Click() {
  measurement_.StopMeasurement_Click();
  SyncMeasurementControls();
  Sync();
}

void MainWindowController::TriggerMode(int mode) {
  if (!state_.run.MeasIdle) return;
  // SetTriggerMode takes no argument, so the new mode has to be in the plan before the call.
  state_.plan.TrigMode = mode;
  settings_.SetTriggerMode();
  UpdateTrigButtons();
}

void MainWindowController::TrigButton_Click() {
  // Tests the applied mode, not the selected one: choosing Manual is not enough until
  // TrigModeApplied is 4 as well.
  if (state_.plan.TrigModeApplied == 4) link_.SendUSB("D");
}

void MainWindowController::UpdateTrigButtons() {
  const int m = state_.plan.TrigMode;
  // For a value without a button, such as 3, the colours stay as they were.
  if (m != 0 && m != 1 && m != 2 && m != 4) return;
  AutoTrigButon.Colour = On(m == 0);
  PosExtTrigButton.Colour = On(m == 1);
  NegExtTrigButton.Colour = On(m == 2);
  ManTriggerButton.Colour = On(m == 4);
  Sync();
}

void MainWindowController::DataButton_Click() {
  // The redraw hook receives only -1 and not the mode, so the mode is stored before Redraw.
  state_.display.TraceDisplayMode = "Data";
  if (ports_.resetMarkerTraceButtons) ports_.resetMarkerTraceButtons();
  Redraw();
  Hook(ports_.applyMemoryMathEnabled, false);
  UpdateDisplayButtons();
}

void MainWindowController::DataMemButton_Click() {
  if (state_.display.MemoryPresent) {
    state_.display.TraceDisplayMode = "Data+";
    Redraw();
    Hook(ports_.applyMemoryMathEnabled, false);
  } else {
    if (svc_.prompter) svc_.prompter->Message(kNoDataInMemoryText, "Display Memory", MsgButtons::OK, MsgIcon::Exclamation);
    // Without memory the mode falls back to "Data", so UpdateDisplayButtons lights the Data button
    // instead of the one clicked.
    state_.display.TraceDisplayMode = "Data";
  }
  UpdateDisplayButtons();
}

void MainWindowController::MemMathButton_Click() {
  if (state_.display.MemoryPresent) {
    state_.display.TraceDisplayMode = "Memory+";
    if (ports_.resetMarkerTraceButtons) ports_.resetMarkerTraceButtons();
    Redraw();
    Hook(ports_.applyMemoryMathEnabled, true);
  } else {
    if (svc_.prompter) svc_.prompter->Message(kNoDataInMemoryText, "Memory Math", MsgButtons::OK, MsgIcon::Exclamation);
    state_.display.TraceDisplayMode = "Data";
  }
  UpdateDisplayButtons();
}

void MainWindowController::UpdateDisplayButtons() {
  const std::string& m = state_.display.TraceDisplayMode;
  DataMemButton.Colour = On(m == "Data+");
  MemMathButton.Colour = On(m == "Memory+");
  // Data is lit for whatever is not one of the two memory modes, so one of the three buttons is
  // lit for any mode text.
  DataButton.Colour = On(m != "Data+" && m != "Memory+");
  Sync();
}

// When idle, the new count goes straight into the plan and averaging restarts; during a sweep only
// pending flags are set and the updating notice is shown. With NumAveragesSet at 16, an idle click
// gives NumAverages 16 and the next one gives 1.
void MainWindowController::AverButton_Click() {
  SettingsState& st = state_.settings;
  const bool idle = state_.run.MeasIdle;
  if (st.AveragingOff) {
    if (idle) {
      state_.plan.NumAverages = st.NumAveragesSet;
      settings_.RestartAveraging();
    } else {
      st.AverChangePending = true;
      if (st.NumAveragesSet == 1) {
        if (svc_.prompter)
          svc_.prompter->Message(kAveragesAtOneText, "Set Averages", MsgButtons::OK, MsgIcon::Exclamation);
      } else {
        measurement_.ShowUpdating();
        SyncMeasurementControls();
      }
    }
    // A set count of 1 does not return here but runs on to the end, where averaging is marked off,
    // since one average is no averaging.
    if (st.NumAveragesSet > 1) {
      AverButton.Colour = SchemeColour::ButtonOn;
      st.AveragingOff = false;
      st.AveragingOn = true;
      Sync();
      return;
    }
  } else {
    if (idle) {
      state_.plan.NumAverages = 1;
      settings_.RestartAveraging();
    } else {
      st.AverOffPending = true;
      st.AverChangePending = true;
      measurement_.ShowUpdating();
      SyncMeasurementControls();
    }
    AverButton.Colour = SchemeColour::Button;
  }
  st.AveragingOff = true;
  st.AveragingOn = false;
  Sync();
}

void MainWindowController::SmoothButton_Click() {
  SmoothingSettings& sm = state_.smoothing;
  if (sm.SmoothOn) {
    sm.SmoothOn = false;
    Redraw();
    SmoothRefused = false;
    SmoothButton.Colour = SchemeColour::Button;
    Sync();
    return;
  }
  // After one refusal, further clicks during the measurement do nothing, so the message is not
  // repeated. The flag is cleared when smoothing is next switched on or off.
  if (state_.run.Measuring && SmoothRefused) return;
  // The limit holds only while measuring: 2001 points are accepted, 2002 are refused.
  if (state_.run.Measuring && state_.plan.NumPoints > 2001) {
    if (svc_.prompter) svc_.prompter->Message(kSmoothRefusedText, {}, MsgButtons::OK, MsgIcon::None);
    SmoothRefused = true;  // smoothing stays off; the button keeps its colour
    return;
  }
  sm.SmoothOn = true;
  Hook(ports_.showUpdating2, true);
  // Lets the window paint the updating notice before the redraw keeps this thread busy.
  if (svc_.pump) svc_.pump->ProcessEvents();
  Redraw();
  SmoothRefused = false;
  Hook(ports_.showUpdating2, false);
  SmoothButton.Colour = SchemeColour::ButtonOn;
  Sync();
}

void MainWindowController::SetSaveonTrigBox(bool ticked) {
  // Setting the box from code runs its handler again only when the value changes.
  if (SaveonTrig.Value == ticked) return;
  SaveonTrig.Value = ticked;
  SaveonTrig_Click();
}

// On an idle click the arming is toggled and the box set to match. If box and arming disagree, say
// ticked while armed, the outer run disarms and unticks, the nested run arms and ticks again, and
// the third call returns at once; the result is ticked and armed.
void MainWindowController::SaveonTrig_Click() {
  // A box that disagrees with the arming would make the handler and the box set each
  // other without end: one nested run is all the handler needs.
  if (saveonTrigDepth_ >= 2) return;
  ++saveonTrigDepth_;
  // The destructor lowers the depth on each way out, including the early return below; a count
  // left raised would block later clicks.
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{saveonTrigDepth_};
  SaveOnTrigState& sot = state_.sot;
  if (state_.plan.NumAverages >= 2) {
    if (SaveonTrig.Value) {
      if (svc_.prompter) svc_.prompter->Message(kSotAveragingText, {}, MsgButtons::OK, MsgIcon::None);
      // Unticking runs this handler once more; the nested run finds the box empty and only
      // synchronises.
      SetSaveonTrigBox(false);
      sot.SaveOnTrigArmed = 0;
      if (svc_.pump) svc_.pump->ProcessEvents();
    }
    Sync();
    return;
  }
  if (state_.run.MeasIdle) {
    if (sot.SaveOnTrigArmed != 0) {
      sot.SaveOnTrigArmed = 0;
      SetSaveonTrigBox(false);
    } else {
      sot.SaveOnTrigArmed = 1;
      SetSaveonTrigBox(true);
      if (state_.plan.TrigMode == 0 && svc_.prompter)
        svc_.prompter->Message(kSotFreeRunText, {}, MsgButtons::OK, MsgIcon::None);
    }
  }
  if (SaveonTrig.Value) {
    if (!SaveonTrigTargetAsked && svc_.prompter) {
      const std::optional<std::string> answer =
          svc_.prompter->Input(kSotTargetPrompt, kSotTargetTitle, std::to_string(sot.SaveonTrigTarget));
      // A cancelled prompt leaves SaveonTrigTargetAsked false, so the question comes again next
      // time. An answer out of range counts as asked but keeps the old target.
      if (answer) {
        const double v = RoundHalfEven(Val(*answer));
        // The range is tested after rounding halves to even: 1.5 becomes 2 and is accepted, 1024.5
        // becomes 1024, and 1025 is ignored.
        if (v >= 2 && v <= 1024) sot.SaveonTrigTarget = static_cast<int>(v);
        if (ports_.showSaveonTrigTarget) ports_.showSaveonTrigTarget(sot.SaveonTrigTarget);
        SaveonTrigTargetAsked = true;
      }
    }
    if (svc_.status) svc_.status->SetPanel(11, "Sweeps captured: 0 ");
  } else if (svc_.status) {
    svc_.status->SetPanel(11, "");
  }
  Sync();
}

void MainWindowController::SaveonTrigSettings_Click() {
  if (ports_.showSaveonTrigForm) ports_.showSaveonTrigForm();
}

}  // namespace vorn
