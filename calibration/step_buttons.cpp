// The step buttons "Load" / "Line", "Short" / "Short/Open" / "Reflect", "Open" / "Load"
// and "Isolation": the checks before a step, the routing to the acquisition of the
// selected type, and the marking of a completed step.
//
// While a step runs every step control is locked (StepControlsEnabled), so that no
// second step starts inside the first; only "Abort Cal" stays live.

#include "calibration/calibration_controller.h"

#include <iterator>

#include "calibration/cal_types.h"

namespace vorn {

namespace {

enum Which { kIso = 0, kLoad = 1, kOpen = 2, kShort = 3, kThru = 4 };

// How the type measures the step.
const CalStepRoute& RouteOf(const CalTypeRow& t, int which) {
  switch (which) {
    case kIso: return t.isoRoute;
    case kLoad: return t.loadRoute;
    case kOpen: return t.openRoute;
    case kShort: return t.shortRoute;
    default: return t.thruRoute;
  }
}

// The type's "Load", "Open" or "Short" button.
const CalStepButton& ButtonOf(const CalTypeRow& t, int which) {
  return which == kLoad ? t.load : which == kOpen ? t.open : t.shortStep;
}

constexpr const char* kEcalNotLoaded =
    "Electronic cal kit either not connected or has not been loaded. Please check using the "
    "calibration kit facility.";
constexpr const char* kEcalMismatch =
    "Electronic cal kit configuration does not match the selected calibration. Check the cal "
    "configuration.";

// The S11 + S21 type cannot use the module.
const char* NotWithModule(bool lib) {
  return lib ? "This calibration option is not supported with Zentrix. Use onf the other 2 port calibrations instead."
             : "This calibration option is not supported with E-Cal. Use onf the other 2 port calibrations instead.";
}

}  // namespace

void CalibrationController::Iso_Cal_Click() { StepButton(Iso_Cal, "Isolation Cal", kIso); }
void CalibrationController::M_Cal_Click() { StepButton(M_Cal, "Load Cal", kLoad); }
void CalibrationController::O_Cal_Click() { StepButton(O_Cal, "Open Cal", kOpen); }
void CalibrationController::S_Cal_Click() { StepButton(S_Cal, "Short Cal", kShort); }
void CalibrationController::Thru_Cal_Click() { StepButton(Thru_Cal, "Through Cal", kThru); }

void CalibrationController::StepButton(DialogControl& button, const char* title, int which) {
  CalStepState& f = state_.calStep;
  const bool lib = Lib();
  if (f.CalStepRunning) return;  // locked while a step runs
  const CalKind kind = SelectedKind();
  // 1. Demo mode: only the look of a step.
  if (!lib && state_.run.InDemoMode) {
    for (int v = 1; v <= 100; ++v) {
      ProgressBar1.SetExact(static_cast<float>(v));
      inst_.WaitMs(5);
    }
    if (which == kIso) button.Caption = "Isolation *";
    else if (which == kThru) button.Caption = "Through *";
    else button.Caption = std::string(ButtonOf(CalTypeOf(kind), which).caption) + " *";
    return;
  }
  // 2. Checks.
  if (!state_.run.SweepSet) {
    Say("Set Freq Sweep First", title, MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  if (state_.plan.TrigModeApplied != 0) {
    Say("Set Trigger to Free Run First", title, MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  if (f.CalZoWarnPending && state_.enh.SystemZo != 50.0f) {
    Say("System impedance not set to 50 ohms. Ensure your cal kit suits the value chosen.", "Calibration",
        MsgButtons::OK, MsgIcon::Information);
    f.CalZoWarnPending = false;
  }
  // 3. The step starts.
  f.AbortCal = false;
  App_Cal.Caption = "Abort Cal";
  f.CalStepRunning = true;
  Timer* t1 = lib ? nullptr : svc_.timers.Timer1;
  if (t1) t1->SetEnabled(false);
  inst_.ForceCalCWTime();
  // Nothing but "Abort Cal" can be clicked until the step ends.
  DialogControl* locked[] = {&M_Cal, &S_Cal, &O_Cal, &Iso_Cal, &Thru_Cal, &Command1};
  bool wasEnabled[std::size(locked)];
  for (std::size_t i = 0; i < std::size(locked); ++i) {
    wasEnabled[i] = locked[i]->Enabled;
    locked[i]->Enabled = false;
  }
  if (state_.ecal.UseEcal && other_) other_->ConnectEcalWarning();
  // 4 to 8. The step's measurement and its marking; a refusal skips the marking.
  if (RouteStep(which)) FinishStep(button, which);
  // 10. The controls come back and the step ends.
  for (std::size_t i = 0; i < std::size(locked); ++i) locked[i]->Enabled = wasEnabled[i];
  App_Cal.Caption = "Apply Cal";
  f.AbortCal = false;
  f.CalStepRunning = false;
  inst_.RestoreCWTime();
  if (t1) t1->SetEnabled(true);
}

bool CalibrationController::RouteStep(int which) {
  CalStepState& f = state_.calStep;
  const EcalState& ec = state_.ecal;
  const bool ecal = ec.UseEcal;
  const bool lib = Lib();
  auto refuse = [&](const char* text) {
    Say(text);
    return false;
  };
  // The module's sequence after its refusals.
  auto module = [&](const char* mode, const std::string& conn, bool modeOk) {
    if (!ec.EcalLoaded) return refuse(kEcalNotLoaded);
    if (!modeOk) return refuse(kEcalMismatch);
    if (other_) other_->Cal_with_Ecal(mode, conn);
    else f.AbortCal = true;  // the module's sequence is not available here
    return true;
  };
  auto other = [&](auto&& call) {
    if (other_) call(*other_);
    else f.AbortCal = true;  // the step is not available here
    return true;
  };
  const std::string c1 = (ec.EcalMode == 1 || ec.EcalMode == 2) ? "F-F" : "M-F";
  const std::string c2 = ec.EcalMode == 2 ? "F-M" : "M-F";
  // A thru that does not reach its end (no answer, an abort) must not count as done.
  if (which == kThru) state_.calStep.ThruCalDone = false;
  const CalTypeRow& t = CalTypeOf(SelectedKind());
  const CalStepRoute& r = RouteOf(t, which);
  if (ecal && r.byModule) {
    switch (t.module) {
      case CalModule::None: break;
      case CalModule::Refused: return refuse(NotWithModule(lib));
      case CalModule::S11: return module("S11", c1, true);
      case CalModule::Insertable: return module("Insertable", c2, ec.EcalMode == 2 || ec.EcalMode == 3);
      case CalModule::UnknownThru: return module("U/T_Cal", "F-F", ec.EcalMode == 1);
    }
  }
  if (r.libraryOnly && !lib) return true;
  if (r.linesByBand) return LineSteps();
  if (r.acquire) r.acquire(*this);
  if (r.dialog) other([&r](CalOtherSteps& o) { (o.*r.dialog)(); });
  // A step dialog left with a position unmeasured: the step is not complete. The dialog
  // says so itself; its captions differ between the program, the library and after an
  // Apply Cal.
  if (r.bothPairs && !(which == kLoad ? MatchCal : ShortCal).BothMeasured()) f.AbortCal = true;
  return true;
}

bool CalibrationController::LineSteps() {
  CalStepState& f = state_.calStep;
  const KitLineBands& k = state_.kitLines;
  const double stop = state_.plan.StopFreq;
  const double start = state_.plan.StartFreq;
  if (k.KitLine1FMin == 0 && k.KitLine2FMin == 0) {
    Say("Current calibration kit has no delay lines. Line step is not available.");
    return false;
  }
  if (stop > k.KitLine1FMax && stop > k.KitLine2FMax) {
    Say("Stop frequency exceeds cal kit delay line(s) max frequency. Unable to proceed with this step.");
    return false;
  }
  if (stop < k.KitLine1FMin && stop < k.KitLine2FMin) {
    Say("Stop frequency is below the cal kit delay line(s) min frequency. Only TRM cal possible.");
    f.CalLineDone = true;  // the calibration goes on as TRM
    return false;
  }
  std::vector<std::string> lines;
  if (k.KitLine1FMin > 0 && k.KitLine2FMin > 0) {
    if (stop > k.KitLine2FMin && stop <= k.KitLine2FMax) {
      lines = {"Line 2"};
    } else if (stop > k.KitLine2FMax) {
      lines = {"Line 1"};
      if (start < k.KitLine1FMin) lines.push_back("Line 2");
    }
  } else if (k.KitLine1FMin < stop && stop <= k.KitLine1FMax) {
    lines = {"Line 1"};
  }
  for (const std::string& l : lines) TRL_LineCal(l);
  if (!lines.empty() || Lib()) f.CalLineDone = true;
  return true;
}

void CalibrationController::FinishStep(DialogControl& button, int which) {
  CalStepState& f = state_.calStep;
  const CalTypeRow& t = CalTypeOf(SelectedKind());
  if (which == kThru) {
    if (f.AbortCal || !f.ThruCalDone) {
      button.Caption = "Through";
      ProgressBar1.SetExact(0.0f);
    } else {
      button.Caption = "Through *";
      button.Colour = SchemeColour::ButtonOn;
      f.CalThruStepDone = true;
    }
    return;
  }
  if (!f.AbortCal) {
    button.Colour = SchemeColour::ButtonOn;
    if (which == kIso) {
      button.Caption = "Isolation *";
      f.CalIsoDone = true;
      return;
    }
    const CalStepButton& b = ButtonOf(t, which);
    button.Caption = std::string(b.caption) + " *";
    f.*b.done = true;
    if (b.alsoDone) f.*b.alsoDone = true;
    return;
  }
  switch (which) {
    case kIso: button.Caption = "Isolation"; break;
    case kLoad: button.Caption = t.load.caption; break;
    case kOpen: button.Caption = t.open.caption; break;
    default:
      button.Caption = t.shortStep.caption;
      button.Colour = SchemeColour::Button;
  }
  ProgressBar1.SetExact(0.0f);
}

}  // namespace vorn
