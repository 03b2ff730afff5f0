// The thru and isolation acquisitions of the response, S11 + S21 and two-port types, on
// the shared acquisition sequence, and the "Through" step button.

#include "calibration/acquisition_member.h"
#include "calibration/calibration_controller.h"

namespace vorn {

namespace {

constexpr const char* kTermsPrompt = "Termination or DUT on Port 1, Termination or DUT on Port 2 ";

// The isolation of a point just measured kept as the base isolation too (If0 and Ir0
// once applied): the isolation the correction uses whenever no isolation step is marked
// measured, that is after a thru step and after a calibration file is read.
void KeepAsBase(CalStandards& c, std::size_t j) {
  c.CalIsoBaseS21.Re[j] = c.CalIsoS21.Re[j];
  c.CalIsoBaseS21.Im[j] = c.CalIsoS21.Im[j];
  c.CalIsoBaseS12.Re[j] = c.CalIsoS12.Re[j];
  c.CalIsoBaseS12.Im[j] = c.CalIsoS12.Im[j];
}

}  // namespace

namespace {

// The thru rows: the port-1 reflection and forward transmission, and in both directions
// also the port-2 reflection and reverse transmission; done when it reaches its end.
template <class MemberT>
void ThruRow(MemberT& m, VnaState& s, Readers readers, bool clearsEnhIso) {
  m.readers = readers;
  m.s11 = To(s.calStd.CalThruS11);
  m.s21 = To(s.calStd.CalThruS21);
  if (readers != Readers::Fwd) {
    m.s22 = To(s.calStd.CalThruS22);
    m.s12 = To(s.calStd.CalThruS12);
    m.averageAll = true;
  } else {
    m.averaged = kAv11 | kAv21;
  }
  m.alive = Alive::None;
  m.completed = [&s, clearsEnhIso] {
    s.calStep.ThruCalDone = true;
    if (clearsEnhIso) s.calStep.EnhIsoMeasured = false;
  };
}

}  // namespace

void CalibrationController::ThruCal() {
  Member m{"Connect Through", "Through Cal", "Iso Cal"};
  ThruRow(m, state_, Readers::Fwd, true);
  RunAcquisition(m);
}

void CalibrationController::ThruCal3() {
  Member m{"Connect Through", "Through Cal", "Iso Cal"};
  ThruRow(m, state_, Readers::Fwd, true);
  m.noResponseTitle = "Thru Cal";
  m.alive = Alive::BeforeSetup;
  m.reset = ProgressReset::AfterSweepCommand;
  RunAcquisition(m);
}

void CalibrationController::ThruCal2() {
  Member m{"Connect Through (0.00 mm)", "Through Cal", "Iso Cal"};
  ThruRow(m, state_, Readers::FwdThenRev, false);
  m.prompt_rule = Lib() ? PromptRule::Always : PromptRule::UnlessEcal;
  RunAcquisition(m);
}

void CalibrationController::ThruCal4() {
  Member m{"Connect through using Through Standard", "Through Cal", "Iso Cal"};
  ThruRow(m, state_, Readers::FwdThenRev, true);
  m.idlePoint = false;
  RunAcquisition(m);
}

void CalibrationController::ThruCal5() {
  Member m{"Connect through", "Through Cal", "Iso Cal"};
  ThruRow(m, state_, Readers::Both, true);
  m.promptTitle = "Unknown through calibration";
  m.prompt_rule = Lib() ? PromptRule::UnlessEcal : PromptRule::UnlessEcalLoaded;
  m.idlePoint = false;
  RunAcquisition(m);
}

void CalibrationController::Isolation_Cal() {
  Member m{"Terminate Ports 1 & 2", "Iso Cal", "Iso Cal"};
  m.setup = false;
  m.s11 = To(state_.calStd.CalLoadP1);
  m.s21 = To(state_.calStd.CalIsoS21);
  m.averaged = kAv11 | kAv21;
  m.alive = Alive::None;
  m.reset = ProgressReset::AfterSweepCommand;
  m.completed = [this] { state_.calStep.EnhIsoMeasured = true; };
  RunAcquisition(m);
}

void CalibrationController::Isolation_Cal3() {
  Member m{"Terminate Ports 1 & 2", "Iso Cal", "Iso Cal"};
  m.setup = false;
  m.s21 = To(state_.calStd.CalIsoS21);
  m.averaged = kAv21;
  m.reset = ProgressReset::AfterSweepCommand;
  m.completed = [this] { state_.calStep.EnhIsoMeasured = true; };
  RunAcquisition(m);
}

void CalibrationController::Isolation_Cal4() { Isolation_Cal4(false); }

void CalibrationController::Isolation_Cal4(bool plainIsBase) {
  // The prompt follows the box, read as the step starts.
  const bool enhanced = Check3.Value;
  Member m{enhanced ? "Short on Port 1, Open on Port 2 " : kTermsPrompt, "Iso Cal", "Iso Cal"};
  m.readers = Readers::FwdThenRev;
  m.s11 = To(state_.calStd.CalIsoS11);
  m.s21 = To(state_.calStd.CalIsoS21);
  m.s22 = To(state_.calStd.CalIsoS22);
  m.s12 = To(state_.calStd.CalIsoS12);
  m.averaged = kAv21 | kAv12;
  m.alive = Alive::None;
  m.enhancedIsoFromBox = true;
  m.prompt_rule = Lib() ? PromptRule::Always : PromptRule::UnlessEcal;
  if (enhanced)
    m.perPoint = [this](std::size_t j) {
      CalStandards& c = state_.calStd;
      c.CalIsoSOS21.Re[j] = c.CalIsoS21.Re[j];
      c.CalIsoSOS21.Im[j] = c.CalIsoS21.Im[j];
      c.CalIsoSOS12.Re[j] = c.CalIsoS12.Re[j];
      c.CalIsoSOS12.Im[j] = c.CalIsoS12.Im[j];
    };
  else if (plainIsBase)
    m.perPoint = [this](std::size_t j) { KeepAsBase(state_.calStd, j); };
  m.completed = [this] { state_.calStep.EnhIsoMeasured = true; };
  RunAcquisition(m);
}

void CalibrationController::Isolation_Cal5() {
  Member m{kTermsPrompt, "Iso Cal", "Iso Cal"};
  m.readers = Readers::Both;
  m.s11 = To(state_.calStd.CalIsoS11);
  m.s21 = To(state_.calStd.CalIsoS21);
  m.s22 = To(state_.calStd.CalIsoS22);
  m.s12 = To(state_.calStd.CalIsoS12);
  m.averaged = kAv21 | kAv12;
  m.alive = Alive::None;
  m.enhancedIsoFromBox = true;
  m.perPoint = [this](std::size_t j) { KeepAsBase(state_.calStd, j); };
  m.completed = [this] { state_.calStep.EnhIsoMeasured = true; };
  RunAcquisition(m);
}

namespace {

// The four readings of a TRL/TRM standard, all averaged; no plan check, no abort, no
// idle point and no status text.
template <class MemberT>
void TrlRow(MemberT& m, CalStandards& c, CplxPointArray CalStandards::*s11, CplxPointArray CalStandards::*s21,
            CplxPointArray CalStandards::*s12, CplxPointArray CalStandards::*s22) {
  m.readers = Readers::Both;
  m.s11 = cal_acq::To(c.*s11);
  m.s21 = cal_acq::To(c.*s21);
  m.s12 = cal_acq::To(c.*s12);
  m.s22 = cal_acq::To(c.*s22);
  m.averageAll = true;
  m.checkPlan = false;
  m.yields = false;
  m.alive = Alive::None;
  m.averagesPanel = false;
  m.idlePoint = false;
}

}  // namespace

void CalibrationController::TRL_ThruCal(const std::string&) {
  Member m{"Connect through.", "TRL through calibration", "Iso Cal"};
  CalStandards& c = state_.calStd;
  TrlRow(m, c, &CalStandards::TrlThruS11, &CalStandards::TrlThruS21, &CalStandards::TrlThruS12,
         &CalStandards::TrlThruS22);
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
  using S = CalStandards;
  if (line1) TrlRow(m, state_.calStd, &S::TrlLine1S11, &S::TrlLine1S21, &S::TrlLine1S12, &S::TrlLine1S22);
  else if (line2) TrlRow(m, state_.calStd, &S::TrlLine2S11, &S::TrlLine2S21, &S::TrlLine2S12, &S::TrlLine2S22);
  else TrlRow(m, state_.calStd, &S::TrlMatchS11, &S::TrlMatchS21, &S::TrlMatchS12, &S::TrlMatchS22);
  RunAcquisition(m);
}

void CalibrationController::TRL_IsolationCal() {
  Member m{"Connect termination on ports 1 and 2.", "TRL Isolation Cal", "TRL Isolation Cal"};
  m.readers = Readers::Both;
  m.s21 = To(state_.calStd.TrlReflS21);
  m.s12 = To(state_.calStd.TrlReflS12);
  m.averageAll = true;
  m.checkPlan = false;
  m.yields = false;
  m.averagesPanel = false;
  m.idlePoint = false;
  m.staged = true;
  m.everyReadingFinite = true;
  RunAcquisition(m);
}

void CalibrationController::TRL_ReflectCal(const std::string&) {
  Member m{"Connect high reflection Standards on ports 1 and 2.", "TRL Reflection Cal", "Iso Cal"};
  using S = CalStandards;
  TrlRow(m, state_.calStd, &S::TrlReflS11, &S::TrlReflS21, &S::TrlReflS12, &S::TrlReflS22);
  // The remote library keeps only the reflections; its own isolation step fills the rest.
  if (Lib()) m.s21 = m.s12 = Dest{};
  RunAcquisition(m);
}

}  // namespace vorn
