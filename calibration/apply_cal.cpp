// "Apply Cal": the completeness checks, the error terms of the selected type, the
// calibration flags and texts, the calibration log line and the storing of the
// calibration with its plan. While a step runs the same button aborts it.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#include "base/date_time_text.h"
#include "base/format_mask.h"
#include "base/print_line.h"
#include "base/text_file.h"
#include "base/text_number.h"
#include "calibration/cal_types.h"
#include "calibration/calibration_controller.h"
#include "calibration/stored_terms.h"
#include "sweep/graph_port.h"

namespace vorn {

namespace {

constexpr const char* kApplyTitle = "Apply Calibration";

}  // namespace

std::string CalLogFileName(int serialNumber) {
  return FormatMask(serialNumber, "0000") + "-log.txt";
}

std::string CalLogLine(const std::string& panel3, const std::string& panel5, const std::string& date,
                       const std::string& time) {
  PrintLine line;
  line.Text("Cal complete: ").Text(panel3).Text(" - ").Text(panel5).Text(". ").Text(date).Zone().Text(time);
  return line.Line();
}

void CalibrationController::AppendCalLog(const std::string& panel3) {
  const Folders& f = state_.folders;
  const std::string panel5 = svc_.status ? svc_.status->Panel(5) : std::string();
  const auto [date, time] = LocalDateTime();
  const std::string line = CalLogLine(panel3, panel5, date, time);
  const std::filesystem::path path = std::filesystem::path(f.DataPath + CalLogFileName(state_.id.SerialNumber));
  if (AppendToLogFile(path, line, true).ok) return;
  // The calibration is applied either way; only the log line is lost, and the user is told.
  Say("Calibration log could not be written: " + path.string(), kApplyTitle, MsgButtons::OK,
      MsgIcon::Exclamation);
}

bool CalibrationController::ComputeTerms(CalKind kind) {
  CalFlags& c = state_.cal;
  const CalTypeRow& row = CalTypeOf(kind);
  const CalTermsRule& t = row.terms;
  const bool factoryOnPlan = !state_.factory.MiscCorrOff;
  if (t.enhancedIsoFromBox) c.EnhancedIso = Check3.Value ? 1 : 0;
  // The unknown-thru terms, with the factory corrections on the plan first.
  if (t.compute == &CalTermComputer::Compute_UnknownThruTerms ||
      (t.unknownThruWithModule && !Lib() && state_.ecal.UseEcal)) {
    c.CalUT = true;
    if (factoryOnPlan) InterpolateFactory();
    return terms_.Compute_UnknownThruTerms();
  }
  if (t.factoryFirstInLibrary && Lib() && factoryOnPlan) InterpolateFactory();
  if (!t.onePortFirst) {
    // A type whose CalUT follows its terms: these are not unknown-thru terms (the other
    // types' flag is Apply Cal's).
    if (row.flags.CalUTFromTerms) c.CalUT = false;
    return (terms_.*t.compute)();
  }
  // The one-path terms build on the one-port terms.
  if (!terms_.Compute_OnePortTerms()) return false;
  c.CalUT = false;
  c.EnhancedIso = 1;
  return (terms_.*t.compute)();
}

void CalibrationController::App_Cal_Click() {
  const bool lib = Lib();
  CalStepState& f = state_.calStep;
  const SweepPlan& p = state_.plan;
  // 1, 2. Demo mode; during a step, the button aborts it.
  if (!lib && state_.run.InDemoMode) {
    Say("This function is not available in demo mode. Using default calibration.");
    return;
  }
  if (f.CalStepRunning) {
    f.AbortCal = true;
    return;
  }
  // 3. Completeness.
  const CalKind kind = SelectedKind();
  auto refuse = [this](const char* text) {
    Say(text, kApplyTitle, MsgButtons::OK, MsgIcon::Exclamation);
  };
  auto askIsolation = [this](const char* text, const char* title) {
    return Say(text, title, MsgButtons::YesNo) == MsgResult::Yes;
  };
  const CalTypeRow& t = CalTypeOf(kind);
  if (t.required != CalRequired::TrlStandards && !RequiredStepsDone(t.required, f)) return refuse(t.incomplete);
  if (t.asksIsolation && !f.CalIsoDone && !askIsolation("Isolation Not Done. Continue?", kApplyTitle)) return;
  if (t.required == CalRequired::TrlStandards) {
    const KitLineBands& k = state_.kitLines;
    if (!f.CalThruStepDone || !f.CalReflectDone) return refuse("Through or Reflect Cal Not Done");
    const bool twoLines = k.KitLine1FMin > 0 && k.KitLine2FMin > 0;
    // With two bands the match covers the sweep below the second band; a stop at the
    // band's lower edge still needs it, so that no band is left without a standard.
    const bool matchNeeded = twoLines ? p.StopFreq <= k.KitLine2FMin : true;
    if (matchNeeded && !f.CalMatchDone) return refuse("Match Cal Not Done");
    bool lineNeeded = false;
    if (twoLines) lineNeeded = p.StopFreq > k.KitLine2FMin;
    else if (k.KitLine1FMin > 0) lineNeeded = p.StopFreq > k.KitLine1FMin;
    if (lineNeeded && !f.CalLineDone) return refuse("Delay Line Cal Not Done");
    if (lib && !f.CalIsoDone) {
      if (!askIsolation("Isolation step not done, continue anyway?", "")) return;
      TRL_ClearIsolation();
    }
  }
  // A computation that refused has said why; only a missing one needs saying here.
  if (!ApplyCalibration(kind) && !terms_.ShowsItsRefusals())
    Say("The error-term computation for this calibration type is not available.", kApplyTitle,
        MsgButtons::OK, MsgIcon::Exclamation);
}

void CalibrationController::TRL_ClearIsolation() {
  CalStandards& c = state_.calStd;
  const int n = std::clamp(state_.plan.NumPoints, 0, kMaxPoints);
  for (CplxPointArray* a : {&c.TrlReflS21, &c.TrlReflS12})
    for (int i = 0; i < n; ++i) {
      a->Re[static_cast<std::size_t>(i)] = 0.0;
      a->Im[static_cast<std::size_t>(i)] = 0.0;
    }
}

bool CalibrationController::ApplyCalibration(CalKind kind) {
  const bool lib = Lib();
  CalStepState& f = state_.calStep;
  CalFlags& c = state_.cal;
  const SweepPlan& p = state_.plan;
  const CalTypeRow& t = CalTypeOf(kind);
  // The terms are computed from the calibration being made, in a set staged in the place
  // of the calibration in force; a refused computation applies nothing: the calibration
  // in force, the flags and the box that the computations set on their way go back as
  // they were, bit for bit.
  const CalFlags flagsBefore = c;
  const bool check3Before = Check3.Value;
  auto inForce = std::make_unique<ErrorTermSet>(state_.err);
  StageCalReadings(state_);
  // The library ticks "Enhanced isolation" for a type that has it ticked and locked.
  if (lib && t.check3 == EnhancedIsoBox::On) Check3.Value = true;
  // 4, 6. Error terms, all of them before anything is applied (the response and one-path
  // terms read no flag that step 5 sets).
  if (!ComputeTerms(kind)) {
    state_.err = std::move(*inForce);
    c = flagsBefore;
    Check3.Value = check3Before;
    return false;
  }
  inForce.reset();
  // 5. Flags and the calibration text.
  c.CalOn = true;
  SetCalTypeFlags(c, t);
  if (const char* type = lib ? t.calTypeLibrary : t.calType) c.CalType = type;
  const std::string text = CalInForceOf(c) == CalInForce::UnknownThru && t.textUT ? t.textUT : t.text;
  Panel(3, text);
  Panel(4, "P1 Level: " + FormatMask(p.Port1Level, "#0") + "dBm");
  // 7, 8. Buttons and step state.
  SetCalTypeButtons();
  Iso_Cal.Caption = "Isolation";
  Thru_Cal.Caption = "Through";
  if (lib) {
    M_Cal.Caption = "Load";
    S_Cal.Caption = "Short";
    O_Cal.Caption = "Open";
  }
  // The step dialogs start afresh for the next calibration, with Apply Cal's captions.
  OpenCal.Restart(NotMeasuredCaptions(StepDialog::OpenCal, lib));
  ShortCal.Restart(t.shortOpen ? NotMeasuredCaptions(StepDialog::ShortCal, lib)
                               : StepDialogCaptions{"Port 1 Short", "Port 2 Short"});
  MatchCal.Restart({"Port 1 Load / Port 2 Short", "Port 2 Load / Port 1 Short"});
  ThruCalForm.Restart(t.shortOpen ? NotMeasuredCaptions(StepDialog::ThruCalForm, lib) : StepDialogCaptions{});
  if (t.shortOpen) {
    O_Cal.Enabled = false;
    Iso_Cal.Enabled = !Check3.Value;
    S_Cal.Caption = "Short/Open";
  }
  ClearStepFlags();
  f.CalZoWarnPending = true;
  if (!lib) f.CalLineDone = f.CalReflectDone = f.CalMatchDone = false;
  // 9. Reference plane.
  EnhancementState& e = state_.enh;
  e.RefPlaneDelay = 0.0;
  e.RefPlaneLengthS11 = e.RefPlaneLengthS21 = e.RefPlaneLengthS12 = e.RefPlaneLengthS22 = 0.0;
  e.RefPlaneDelayS11 = e.RefPlaneDelayS21 = e.RefPlaneDelayS12 = e.RefPlaneDelayS22 = 0.0;
  e.RefPlaneLength = 0.0f;
  if (!lib && hooks_.EnhanceRefPlaneText) hooks_.EnhanceRefPlaneText("0");
  // 10. The level the calibration belongs to.
  c.CalLevel = static_cast<int>(RoundHalfEven(p.Port1Level));
  // 11, 12. Redraw and the calibration log.
  if (!lib) {
    if (graph_) graph_->RedrawGraph(true);
    AppendCalLog(text);
  }
  // 13. Stored copies of the terms, interpolation off, button colour, hide.
  CopyTerms(state_);
  c.InterpolateCal = false;
  if (!lib && hooks_.SetCalButtonColour) hooks_.SetCalButtonColour(SchemeColour::Button);
  if (hooks_.Hide) hooks_.Hide();
  if (!lib) state_.ecal.EcalWarned = false;
  return true;
}

}  // namespace vorn
