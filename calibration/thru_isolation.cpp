// The thru and isolation acquisitions of the response, S11 + S21 and two-port types, on
// the shared acquisition sequence, and the "Through" step button.

#include "calibration/acquisition_member.h"
#include "calibration/calibration_controller.h"

namespace vorn {

namespace {

Dest To(PointArray& re, PointArray& im) { return {&re, &im}; }

constexpr const char* kTermsPrompt = "Termination or DUT on Port 1, Termination or DUT on Port 2 ";

}  // namespace

void CalibrationController::ThruCal() {
  Member m{"Connect Through", "Through Cal", "Iso Cal"};
  m.s11 = To(state_.calStd.CalThruS11);
  m.s21 = To(state_.err.ErrTfRe, state_.err.ErrTfIm);
  m.averaged = kAv11 | kAv21;
  m.alive = Alive::None;
  m.completed = [this] {
    state_.cal.ThruCalDone = true;
    state_.cal.EnhIsoMeasured = false;
  };
  RunAcquisition(m);
}

void CalibrationController::ThruCal3() {
  Member m{"Connect Through", "Through Cal", "Iso Cal"};
  m.noResponseTitle = "Thru Cal";
  m.s11 = To(state_.calStd.CalThruS11);
  m.s21 = To(state_.err.ErrTfRe, state_.err.ErrTfIm);
  m.averaged = kAv11 | kAv21;
  m.reset = ProgressReset::AfterSweepCommand;
  m.completed = [this] {
    state_.cal.ThruCalDone = true;
    state_.cal.EnhIsoMeasured = false;
  };
  RunAcquisition(m);
}

void CalibrationController::ThruCal2() {
  Member m{"Connect Through (0.00 mm)", "Through Cal", "Iso Cal"};
  m.readers = Readers::FwdThenRev;
  m.s11 = To(state_.calStd.CalThruS11);
  m.s21 = To(state_.err.ErrTfRe, state_.err.ErrTfIm);
  m.s22 = To(state_.calStd.CalThruS22);
  m.s12 = To(state_.err.ErrTrRe, state_.err.ErrTrIm);
  m.averageAll = true;
  m.alive = Alive::None;
  m.prompt_rule = Lib() ? PromptRule::Always : PromptRule::UnlessEcal;
  m.completed = [this] { state_.cal.ThruCalDone = true; };
  RunAcquisition(m);
}

void CalibrationController::ThruCal4() {
  Member m{"Connect through using Through Standard", "Through Cal", "Iso Cal"};
  m.readers = Readers::FwdThenRev;
  m.s11 = To(state_.calStd.CalThruS11);
  m.s21 = To(state_.err.ErrTfRe, state_.err.ErrTfIm);
  m.s22 = To(state_.calStd.CalThruS22);
  m.s12 = To(state_.err.ErrTrRe, state_.err.ErrTrIm);
  m.averageAll = true;
  m.alive = Alive::None;
  m.idlePoint = false;
  m.completed = [this] {
    state_.cal.ThruCalDone = true;
    state_.cal.EnhIsoMeasured = false;
  };
  RunAcquisition(m);
}

void CalibrationController::ThruCal5() {
  Member m{"Connect through", "Through Cal", "Iso Cal"};
  m.promptTitle = "Unknown through calibration";
  m.readers = Readers::Both;
  m.s11 = To(state_.calStd.CalThruS11);
  m.s21 = To(state_.err.ErrTfRe, state_.err.ErrTfIm);
  m.s22 = To(state_.calStd.CalThruS22);
  m.s12 = To(state_.err.ErrTrRe, state_.err.ErrTrIm);
  m.averageAll = true;
  m.alive = Alive::None;
  m.prompt_rule = Lib() ? PromptRule::UnlessEcal : PromptRule::UnlessEcalLoaded;
  m.idlePoint = false;
  m.completed = [this] {
    state_.cal.ThruCalDone = true;
    state_.cal.EnhIsoMeasured = false;
  };
  RunAcquisition(m);
}

void CalibrationController::Isolation_Cal() {
  Member m{"Terminate Ports 1 & 2", "Iso Cal", "Iso Cal"};
  m.setup = false;
  m.s11 = To(state_.calStd.CalLoadP1);
  m.s21 = To(state_.err.ErrIfRe, state_.err.ErrIfIm);
  m.averaged = kAv11 | kAv21;
  m.alive = Alive::None;
  m.reset = ProgressReset::AfterSweepCommand;
  m.completed = [this] { state_.cal.EnhIsoMeasured = true; };
  RunAcquisition(m);
}

void CalibrationController::Isolation_Cal3() {
  Member m{"Terminate Ports 1 & 2", "Iso Cal", "Iso Cal"};
  m.setup = false;
  m.s21 = To(state_.err.ErrIfRe, state_.err.ErrIfIm);
  m.averaged = kAv21;
  m.reset = ProgressReset::AfterSweepCommand;
  m.completed = [this] { state_.cal.EnhIsoMeasured = true; };
  RunAcquisition(m);
}

void CalibrationController::Isolation_Cal4() {
  // The prompt follows the box, read as the step starts.
  const bool enhanced = Check3.Value;
  Member m{enhanced ? "Short on Port 1, Open on Port 2 " : kTermsPrompt, "Iso Cal", "Iso Cal"};
  m.readers = Readers::FwdThenRev;
  m.s11 = To(state_.calStd.CalIsoS11);
  m.s21 = To(state_.err.ErrIfRe, state_.err.ErrIfIm);
  m.s22 = To(state_.calStd.CalIsoS22);
  m.s12 = To(state_.err.ErrIrRe, state_.err.ErrIrIm);
  m.averaged = kAv21 | kAv12;
  m.alive = Alive::None;
  m.enhancedIsoFromBox = true;
  m.prompt_rule = Lib() ? PromptRule::Always : PromptRule::UnlessEcal;
  if (enhanced)
    m.perPoint = [this](std::size_t j) {
      CalStandards& c = state_.calStd;
      c.CalIsoSOS21.Re[j] = state_.err.ErrIfRe[j];
      c.CalIsoSOS21.Im[j] = state_.err.ErrIfIm[j];
      c.CalIsoSOS12.Re[j] = state_.err.ErrIrRe[j];
      c.CalIsoSOS12.Im[j] = state_.err.ErrIrIm[j];
    };
  m.completed = [this] { state_.cal.EnhIsoMeasured = true; };
  RunAcquisition(m);
}

void CalibrationController::Isolation_Cal5() {
  Member m{kTermsPrompt, "Iso Cal", "Iso Cal"};
  m.readers = Readers::Both;
  m.s11 = To(state_.calStd.CalIsoS11);
  m.s21 = To(state_.err.ErrIfRe, state_.err.ErrIfIm);
  m.s22 = To(state_.calStd.CalIsoS22);
  m.s12 = To(state_.err.ErrIrRe, state_.err.ErrIrIm);
  m.averaged = kAv21 | kAv12;
  m.alive = Alive::None;
  m.enhancedIsoFromBox = true;
  m.perPoint = [this](std::size_t j) {
    ErrorTermSet& e = state_.err;
    e.ErrIf0Re[j] = e.ErrIfRe[j];
    e.ErrIf0Im[j] = e.ErrIfIm[j];
    e.ErrIr0Re[j] = e.ErrIrRe[j];
    e.ErrIr0Im[j] = e.ErrIrIm[j];
  };
  m.completed = [this] { state_.cal.EnhIsoMeasured = true; };
  RunAcquisition(m);
}

namespace {

// The four readings of a TRL/TRM standard, all averaged; no plan check, no abort, no
// idle point and no status text.
void TrlRow(CalStandards& c, CplxPointArray CalStandards::*s11, CplxPointArray CalStandards::*s21,
            CplxPointArray CalStandards::*s12, CplxPointArray CalStandards::*s22, Dest& d11, Dest& d21,
            Dest& d12, Dest& d22) {
  d11 = cal_acq::To(c.*s11);
  d21 = cal_acq::To(c.*s21);
  d12 = cal_acq::To(c.*s12);
  d22 = cal_acq::To(c.*s22);
}

}  // namespace

void CalibrationController::TRL_ThruCal(const std::string&) {
  Member m{"Connect through.", "TRL through calibration", "Iso Cal"};
  m.readers = Readers::Both;
  CalStandards& c = state_.calStd;
  TrlRow(c, &CalStandards::TrlThruS11, &CalStandards::TrlThruS21, &CalStandards::TrlThruS12,
         &CalStandards::TrlThruS22, m.s11, m.s21, m.s12, m.s22);
  m.averageAll = true;
  m.checkPlan = false;
  m.yields = false;
  m.alive = Alive::None;
  m.averagesPanel = false;
  m.idlePoint = false;
  m.perPoint = [&c](std::size_t j) {
    c.TrlThruRefS11.Re[j] = c.TrlThruS11.Re[j];
    c.TrlThruRefS11.Im[j] = c.TrlThruS11.Im[j];
  };
  RunAcquisition(m);
}

void CalibrationController::TRL_LineCal(const std::string& standard) {
  const bool line1 = standard == "Line 1";
  const bool line2 = standard == "Line 2";
  Member m{line1 || line2 ? "Connect " + standard : std::string("Connect Matched loads."), "TRL Line calibration",
           "Iso Cal"};
  m.readers = Readers::Both;
  using S = CalStandards;
  if (line1) TrlRow(state_.calStd, &S::TrlLine1S11, &S::TrlLine1S21, &S::TrlLine1S12, &S::TrlLine1S22, m.s11, m.s21, m.s12, m.s22);
  else if (line2) TrlRow(state_.calStd, &S::TrlLine2S11, &S::TrlLine2S21, &S::TrlLine2S12, &S::TrlLine2S22, m.s11, m.s21, m.s12, m.s22);
  else TrlRow(state_.calStd, &S::TrlMatchS11, &S::TrlMatchS21, &S::TrlMatchS12, &S::TrlMatchS22, m.s11, m.s21, m.s12, m.s22);
  m.averageAll = true;
  m.checkPlan = false;
  m.yields = false;
  m.alive = Alive::None;
  m.averagesPanel = false;
  m.idlePoint = false;
  RunAcquisition(m);
}

void CalibrationController::TRL_ReflectCal(const std::string&) {
  Member m{"Connect high reflection Standards on ports 1 and 2.", "TRL Reflection Cal", "Iso Cal"};
  m.readers = Readers::Both;
  using S = CalStandards;
  TrlRow(state_.calStd, &S::TrlReflS11, &S::TrlReflS21, &S::TrlReflS12, &S::TrlReflS22, m.s11, m.s21, m.s12, m.s22);
  // The remote library keeps only the reflections; its own isolation step fills the rest.
  if (Lib()) m.s21 = m.s12 = Dest{};
  m.averageAll = true;
  m.checkPlan = false;
  m.yields = false;
  m.alive = Alive::None;
  m.averagesPanel = false;
  m.idlePoint = false;
  RunAcquisition(m);
}

}  // namespace vorn
