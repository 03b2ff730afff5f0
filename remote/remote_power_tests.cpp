#include "remote/remote_power_tests.h"

#include <cmath>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "remote/remote_call.h"
#include "remote/remote_methods.h"
#include "state/cal_in_force.h"

namespace vorn::remote {
namespace {

constexpr const char* kConnectThrough = "Connect through (exclude DUT and IN/OUT attenuators)";

PowerTestDialogHooks& Hooks() {
  static auto& hooks = *new PowerTestDialogHooks;  // never ended: calls may run at exit
  return hooks;
}

void ShowIf(Session& s, const std::function<void(Session&)>& show, bool needsAnalyser) {
  if (needsAnalyser && s.lib().InstrumentFound == 0) return;
  if (UserInterfaceAvailable() && show) show(s);
}

}  // namespace

RemoteAmpTests::RemoteAmpTests(Session& s) : s_(s), stream_(s.link()) {
  ports_.state = &s.state();
  ports_.link = &s.link();
  ports_.settings = &s.settings();
  ports_.stream = &stream_;
  ports_.svc = s.services();
  sweep_ = std::make_unique<AmpLevelSweep>(ports_);
  p1dB_ = std::make_unique<GainCompressionController>(ports_);
  amPm_ = std::make_unique<AmPmController>(ports_);
  p1dB_->Form_Load();
  amPm_->Form_Load();
}

void RemoteAmpTests::Yield() {
  if (ports_.svc.pump) ports_.svc.pump->ProcessEvents();
}

std::string RemoteAmpTests::RemP1dBCal(float loss1, float loss2, double fTestMHz) {
  VnaState& st = s_.state();
  Prompter& ask = *ports_.svc.prompter;
  GainCompressionController& gc = *p1dB_;
  // An S21 or a two-port calibration other than the unknown thru.
  if (const CalInForce k = CalInForceOf(st.cal); !(k == CalInForce::S21 || (IsTwoPort(k) && k != CalInForce::UnknownThru))) {
    ask.Message(kP1dBCalRefusal);
    return "Error";
  }
  // 0 asks for every point; a negative frequency, or one that is no number, is none of
  // them.
  if (!std::isfinite(fTestMHz) || fTestMHz < 0.0) return "Error (invalid freq)";
  const bool single = fTestMHz > 0.0;
  if (single) {
    const LibraryFlags& lib = s_.lib();
    if (!(fTestMHz >= lib.MinFreq / 1e6 && fTestMHz <= lib.MaxFreq / 1e6)) return "Error (invalid freq)";
    int point = gc.TestPoint;
    if (SnapTestPoint(st.plan, lib.MaxFreq, fTestMHz, point) != SnapResult::Ok)
      return "Error (freq outside current cal span)";
    gc.TestPoint = point;
  }
  single_ = single;
  gc.Check1 = !single;
  gc.CalDone = false;
  gc.AttIn = RoundHalfEven(loss1, 2);
  gc.AttOut = RoundHalfEven(loss2, 2);
  gc.CableLoss = 0.0f;
  ask.Message(kConnectThrough, "P1dB Calibration", MsgButtons::OK, MsgIcon::Information);
  if (!sweep_->Alive("P1dB Calibrate")) return "Error";
  int count = 1;
  if (!single) {
    gc.TestPoint = 0;
    count = std::min(st.plan.NumPoints, kMaxPoints);
  }
  for (int i = 0; i < count; ++i) {
    const int p = single ? gc.TestPoint : i;
    sweep_->SendIdlePoint(p + 1);
    gc.MeasuredP1dB = 100.0;
    gc.Gain0 = -99.0f;
    // A calibration the analyser broke off is no calibration.
    if (!gc.CalibrateP1dBPoint(p + 1, gc.AttIn, gc.AttOut, gc.CableLoss)) return "Error";
    Yield();
  }
  gc.CalDone = true;
  if (single) gc.CalPoint = gc.TestPoint;
  return "OK";
}

std::string RemoteAmpTests::RemP1dBMeas() {
  VnaState& st = s_.state();
  Prompter& ask = *ports_.svc.prompter;
  GainCompressionController& gc = *p1dB_;
  if (!gc.CalDone) return "No cal";
  if (single_ && gc.TestPoint != gc.CalPoint) return "No valid cal";
  ask.Message("Connect DUT", "P1dB Test", MsgButtons::OK, MsgIcon::Information);
  s_.link().CheckInstrument();
  if (st.run.NoResponse) return "No Response (P1dB Test)";
  int count = 1;
  if (single_) {
    gc.Check1 = false;
    gc.Text1 = FormatMask((st.plan.StartFreq + gc.TestPoint * st.plan.StepFreq) / 1e6, "#0.000");
  } else {
    gc.TestPoint = 0;
    gc.Check1 = true;
    count = std::min(st.plan.NumPoints, kMaxPoints);
  }
  std::string result;
  for (int i = 0; i < count; ++i) {
    const int p = single_ ? gc.TestPoint : i;
    sweep_->SendIdlePoint(p + 1);
    gc.MeasuredP1dB = 100.0;
    gc.Gain0 = -99.0f;
    float gain = 0.0f;
    double p1dB = 0.0;
    if (!gc.MeasureP1dB(p + 1, gc.AttIn, gc.AttOut, gc.CableLoss, gain, p1dB)) {
      if (!single_) gc.TestPoint = p;
      return st.run.NoResponse ? "No Response (P1dB Test)" : "I/O File Error";
    }
    if (single_) {
      result = FormatMask(p1dB, "#0.00") + (gc.P1dBUncertain ? " ?" : "");
    } else {
      result += FormatMask((st.plan.StartFreq + p * st.plan.StepFreq) / 1e6, "###0.000") + ", " +
                FormatMask(p1dB, "#0.00") + ", ";
      gc.TestPoint = p;
    }
    gc.PointGain[static_cast<std::size_t>(i)] = gain;
    gc.PointP1dB[static_cast<std::size_t>(i)] = p1dB;
    Yield();
  }
  return result;
}

std::string RemoteAmpTests::RemAMPMCal(float loss1, float loss2, double fTestMHz) {
  VnaState& st = s_.state();
  Prompter& ask = *ports_.svc.prompter;
  AmPmController& am = *amPm_;
  if (!(fTestMHz >= 0.3 && fTestMHz <= s_.lib().MaxFreq / 1e6)) return "Error";
  int point = am.TestPoint;
  if (SnapTestPoint(st.plan, s_.lib().MaxFreq, fTestMHz, point) != SnapResult::Ok) return "Error";
  am.TestPoint = point;
  am.AttIn = RoundHalfEven(loss1, 2);
  am.AttOut = RoundHalfEven(loss2, 2);
  ask.Message(kConnectThrough, "AM to PM Test", MsgButtons::OK, MsgIcon::Information);
  if (!sweep_->Alive("AM-PM Cal")) return "Error";
  sweep_->SendIdlePoint(am.TestPoint + 1);
  am.AmPmReadout = 100.0;
  // A through sweep the analyser broke off is no calibration.
  if (!am.AMPMPowerSweep(am.TestPoint + 1, true)) return "Error";
  am.CalDone = true;
  am.CalPoint = am.TestPoint;
  return "OK";
}

std::string RemoteAmpTests::RemAMPMMeas(float pTest) {
  Prompter& ask = *ports_.svc.prompter;
  AmPmController& am = *amPm_;
  if (!(pTest >= -60.0f && pTest <= 30.0f)) return "Invalid level (AM to PM)";
  if (!am.CalDone) return "No calibration (AM to PM)";
  if (am.TestPoint != am.CalPoint) return "No valid cal (AM to PM)";
  ask.Message("Connect DUT", "AM to PM Test", MsgButtons::OK, MsgIcon::Information);
  if (!sweep_->Alive("AM-PM Test")) return kNoResponse;
  switch (am.MeasureRun(pTest)) {
    case AmPmController::RunResult::NoResponse: return kNoResponse;
    case AmPmController::RunResult::NoSensitivity:
      ask.Message("I/O File Error", "AM to PM Test", MsgButtons::OK, MsgIcon::Critical);
      return "I/O File Error";
    case AmPmController::RunResult::Ok: break;
  }
  return GeneralText(am.AmPmReadout);
}

std::string DoP1dBCal(Session& s, const VornVariant& loss1, const VornVariant& loss2, const VornVariant& fTest) {
  const float l1 = Must(ToSingle(loss1));
  const float l2 = Must(ToSingle(loss2));
  const double f = Must(ToDouble(fTest));
  if (!std::isfinite(l1) || !std::isfinite(l2)) return "Error";
  return s.ampTests().RemP1dBCal(l1, l2, f);
}

std::string DoP1dBMeas(Session& s) { return s.ampTests().RemP1dBMeas(); }

std::string DoAMPMCal(Session& s, const VornVariant& loss1, const VornVariant& loss2, const VornVariant& fTest) {
  const float l1 = Must(ToSingle(loss1));
  const float l2 = Must(ToSingle(loss2));
  const double f = Must(ToDouble(fTest));
  if (!std::isfinite(l1) || !std::isfinite(l2)) return "Error";
  return s.ampTests().RemAMPMCal(l1, l2, f);
}

std::string DoAMPMMeas(Session& s, const VornVariant& pTest) {
  const float p = Must(ToRangedSingle(pTest));
  return s.ampTests().RemAMPMMeas(p);
}

void SetPowerTestDialogHooks(PowerTestDialogHooks hooks) { Hooks() = std::move(hooks); }
void SelectP1dB(Session& s) { ShowIf(s, Hooks().p1dB, true); }
void SelectAMPM(Session& s) { ShowIf(s, Hooks().amPm, true); }
void SelectMixerFrm(Session& s) { ShowIf(s, Hooks().mixer, true); }
void SelectSaveMeas(Session& s) { ShowIf(s, Hooks().saveMeas, false); }

}  // namespace vorn::remote
