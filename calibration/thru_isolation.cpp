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

}  // namespace vorn
