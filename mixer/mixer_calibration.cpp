/*
 * Runs the mixer's reflection and thru calibration, from the button clicks to the error terms. A
 * click handler checks that it may start, has the standards connected by hand or by the electronic
 * module, and measures inside RunStep, which puts the former readings back when an exception ends
 * the step. The measuring functions fill the raw arrays through Measure, Reading and Store, and
 * each finished step sets its flag and goes on to the steps still open. Apply_Click then turns the
 * raw arrays into terms and thru levels.
 */
#include "mixer/mixer_calibration.h"

#include <cmath>
#include <string>
#include <vector>

#include "calibration/standard_models.h"

namespace vorn {

namespace {

constexpr const char* kDisabled = "Reflection calibration is currently disabled. Untick box to enable it.";
constexpr const char* kNoPlan = "Please set the measurement plan first.";

}  // namespace

MixerCalibration::MixerCalibration(VnaState& state, ConversionLossController& dialog, MixReadings& readings,
                                   MixEcal* ecal, const Services& services)
    : state_(state), dlg_(dialog), rd_(readings), ecal_(ecal), svc_(services) {
  // Neutral terms from the start: a correction made before the first Apply leaves readings as they
  // are.
  Init_ErrTerms(terms);
}

void MixerCalibration::Message(const std::string& text) {
  if (svc_.prompter) svc_.prompter->Message(text, {}, MsgButtons::OK);
}

// Without a prompter the answer counts as OK, so a run with no user goes on instead of stopping at
// each connection.
bool MixerCalibration::Ask(const std::string& text) {
  return !svc_.prompter || svc_.prompter->Message(text, {}, MsgButtons::OKCancel) == MsgResult::OK;
}

// One reflection at f, with the receiver kRxOffsetHz above it. The caller sends "YL" before port 1
// readings and "YM" before port 2 readings; this function only picks the command and the read for
// the frequency range and port.
Cplx MixerCalibration::Reading(double f, int16_t lowFreq, bool port1) {
  rd_.SetSinglePoint(f, f + kRxOffsetHz, static_cast<float>(state_.plan.Port1Level));
  rd_.Send(lowFreq ? "Yu" : "YU");
  Cplx v;
  const int bw = state_.plan.BandwidthIndex;
  if (port1) {
    RequireAnalyserAnswer(rd_.ReadFwd(bw, lowFreq, v), "port 1 reflection", f);
  } else {
    RequireAnalyserAnswer(rd_.ReadRev(bw, lowFreq, v), "port 2 reflection", f);
  }
  return v;
}

// Keeps one value, averaged over the passes when more than one is set. The averager counts points
// from 1, hence j + 1, and holds the history of one quantity, so quantities measured in the same
// step need separate averagers, prepared by Measure.
void MixerCalibration::Store(MixComplexArray& a, int j, Cplx v, MovingAver& aver) {
  if (state_.plan.NumAverages > 1) {
    double re = v.re, im = v.im;
    if (aver.AverData(j + 1, v.re, v.im, re, im)) v = {re, im};
  }
  a.Set(j, v);
}

void MixerCalibration::SetProgress(int value) {
  Progress = value;
  if (ProgressShown) ProgressShown(value);
}

// Calls point(j, plan point) for every plan point, pass after pass, so averaging repeats the whole
// sweep and not the single point. Events are processed after each point, which lets other handlers
// run in the middle of a step.
template <class Fn>
void MixerCalibration::Measure(Fn&& point) {
  const MixPlanState planAtStart = dlg_.plan;
  const int n = std::clamp<int>(dlg_.plan.MixNumPoints, 0, kMixMaxPoints);
  const int passes = std::max(1, state_.plan.NumAverages);
  if (passes > 1)
    for (MovingAver* a : {&aver1_, &aver2_, &aver3_}) a->init(n, passes);
  SetProgress(0);
  for (int i = 1; i <= passes; ++i) {
    for (int j = 0; j < n; ++j) {
      point(j, dlg_.plan.MixPlan[static_cast<std::size_t>(j + 1)]);
      // Whole percent of all passes: with 100 points and 2 passes, point index 50 of the second
      // pass gives (0.25 + 0.5) * 100 = 75.
      SetProgress(static_cast<int>((static_cast<double>(j) / n / passes + static_cast<double>(i - 1) / passes) * 100));
      if (svc_.pump) svc_.pump->ProcessEvents();
      // An event handler may have changed the plan, and readings from two plans must not end up in
      // one array. The exception reaches RunStep, which restores the earlier readings.
      if (!SameMixPoints(dlg_.plan, planAtStart))
        throw MixInstrumentError("Mixer calibration step ended: the plan changed while it measured",
                                 kMsgCalNotComplete);
    }
  }
}

// Runs one step under the run lock and returns its result, or false after an exception. The copies
// are taken before the step because it overwrites the raw arrays, and the thru step also the
// plan's levels, as it goes. The lock ends with this function, before the click handler goes on to
// the next step.
template <class Fn>
bool MixerCalibration::RunStep(Fn&& step) {
  const MixRawReadings rawBefore = raw;
  const MixPlanState planBefore = dlg_.plan;
  ScopedRunLock lock(dlg_);
  try {
    return step();
  } catch (const std::exception& e) {
    raw = rawBefore;
    // The thru levels of before, on the plan they belong to.
    if (SameMixPoints(dlg_.plan, planBefore))
      for (std::size_t k = 0; k < dlg_.plan.MixPlan.size(); ++k)
        dlg_.plan.MixPlan[k].ThruIFMag = planBefore.MixPlan[k].ThruIFMag;
    ShowInstrumentFailure(svc_, e);
    return false;
  }
}

// One half of the short and open step. With p1Short the short is on port 1 and the open on port 2,
// otherwise they are swapped; the two calls together fill all six arrays. Port 1 is read at RF and
// IF, port 2 at IF only.
void MixerCalibration::ShortOpen_MixCal(bool p1Short) {
  Measure([&](int j, const MixPlanPoint& p) {
    rd_.Send("YL");
    Store(p1Short ? raw.ShortP1RF : raw.OpenP1RF, j, Reading(p.MeasRFFreq, p.RFLowFreq, true), aver1_);
    Store(p1Short ? raw.ShortP1IF : raw.OpenP1IF, j, Reading(p.IFFreq, p.IFLowFreq, true), aver2_);
    rd_.Send("YM");
    Store(p1Short ? raw.OpenP2IF : raw.ShortP2IF, j, Reading(p.IFFreq, p.IFLowFreq, false), aver3_);
  });
}

// Port 1 and port 2 are measured in separate calls because, by hand, one load is moved from port
// to port.
void MixerCalibration::Load_MixCal(bool port1) {
  Measure([&](int j, const MixPlanPoint& p) {
    rd_.Send("YL");
    if (port1) {
      Store(raw.LoadP1RF, j, Reading(p.MeasRFFreq, p.RFLowFreq, true), aver1_);
      Store(raw.LoadP1IF, j, Reading(p.IFFreq, p.IFLowFreq, true), aver2_);
      rd_.Send("YM");
    } else {
      rd_.Send("YM");
      Store(raw.LoadP2IF, j, Reading(p.IFFreq, p.IFLowFreq, false), aver3_);
    }
  });
}

// Measures the connected thru: port 1 reflection at RF and IF, port 2 reflection at IF, and the
// level arriving at the IF.
void MixerCalibration::Thru_MixCal() {
  Measure([&](int j, const MixPlanPoint& p) {
    rd_.Send("YL");
    Store(raw.ThruS11RF, j, Reading(p.MeasRFFreq, p.RFLowFreq, true), aver1_);
    // The point is set here and not through Reading because all four receivers are needed from one
    // measurement: rx[3] gives the thru level and rx[1] / rx[0] the port 1 reflection.
    rd_.SetSinglePoint(p.IFFreq, p.IFFreq + kRxOffsetHz, static_cast<float>(state_.plan.Port1Level));
    rd_.Send(p.IFLowFreq ? "Yu" : "YU");
    std::array<Cplx, 4> rx{};
    RequireAnalyserAnswer(rd_.ReadRx4(state_.plan.BandwidthIndex, p.IFLowFreq, rx), "through receivers", p.IFFreq);
    // The level does not go through Store, so with several passes the value of the last pass
    // remains. The raw copy is kept beside the plan's because Apply_Click divides from it.
    raw.ThruIFMagRaw[static_cast<std::size_t>(j)] = std::hypot(rx[3].re, rx[3].im);
    dlg_.plan.MixPlan[static_cast<std::size_t>(j + 1)].ThruIFMag = raw.ThruIFMagRaw[static_cast<std::size_t>(j)];
    Store(raw.ThruS11IF, j, Div(rx[1], rx[0]), aver2_);
    rd_.Send("YM");
    Store(raw.ThruS22IF, j, Reading(p.IFFreq, p.IFLowFreq, false), aver3_);
  });
}

// Shared start check of the reflection steps. The button loses its "done" colour only once the
// step is known to be enabled, so a refusal for the disabled calibration leaves it as it was.
bool MixerCalibration::ReflectionStepMayStart(DialogControl& button) {
  if (Running()) return false;
  if (Check2) {
    Message(kDisabled);
    return false;
  }
  button.Colour = SchemeColour::Button;
  if (!dlg_.plan.MixPlanSet) {
    Message(kNoPlan);
    return false;
  }
  return true;
}

// Needs a non-null ecal_; the handlers call it only when their module flag, which includes that
// test, is true.
bool MixerCalibration::OpenModuleForStep(const std::string& notFound) {
  ecal_->ConnectEcalWarning();
  if (ecal_->OpenEcal() == "OK") return true;
  Message(notFound);
  return false;
}

// New readings are not in force until applied, so the Apply button goes back to its plain colour.
void MixerCalibration::MarkStepDone(DialogControl& button) {
  button.Colour = SchemeColour::ButtonOn;
  dlg_.CalApplyButton.Colour = SchemeColour::Button;
}

// Measures both short and open arrangements, by hand with two prompts or with the module switched
// between them. A cancelled prompt or a module that is not found ends the step without setting its
// flags.
void MixerCalibration::ShortOpen_Click() {
  if (!ReflectionStepMayStart(dlg_.ShortOpenButton)) return;
  const bool module = state_.ecal.UseEcal && ecal_;
  const bool done = RunStep([&] {
    if (module) {
      if (!OpenModuleForStep("Ecal not found. Check connection.")) return false;
      ecal_->SetEcalStandards("Short", "Open");
    }
    if (!module && !Ask("Connect calibration Short to port 1 and Open to port 2")) return false;
    ShortOpen_MixCal(true);
    // The module was left open after the first half, so the second pair can be set without opening
    // it again.
    if (module) {
      ecal_->SetEcalStandards("Open", "Short");
      ecal_->CloseEcal();
    }
    if (!module && !Ask("Connect calibration Open to port 1 and Short to port 2")) return false;
    ShortOpen_MixCal(false);
    return true;
  });
  if (!done) return;
  MarkStepDone(dlg_.ShortOpenButton);
  // Set before the handlers below are called: they test these flags to find the steps still open,
  // and would otherwise come back to this one.
  dlg_.flags.MixShortDone = dlg_.flags.MixOpenDone = true;
  if (!dlg_.flags.MixLoadDone) Load_Click();
  if (!dlg_.flags.MixThruDone) Thru_Click();
}

void MixerCalibration::Load_Click() {
  if (!ReflectionStepMayStart(dlg_.LoadButton)) return;
  const bool module = state_.ecal.UseEcal && ecal_;
  const bool done = RunStep([&] {
    if (module) {
      if (!OpenModuleForStep("Ecal not found. Please check connection.")) return false;
      // Both loads are set at once, so the module can be closed before either port is measured.
      ecal_->SetEcalStandards("Load", "Load");
      ecal_->CloseEcal();
    }
    if (!module && !Ask("Connect calibration Load to port 1")) return false;
    Load_MixCal(true);
    if (!module && !Ask("Connect calibration Load to port 2")) return false;
    Load_MixCal(false);
    return true;
  });
  if (!done) return;
  MarkStepDone(dlg_.LoadButton);
  dlg_.flags.MixLoadDone = true;
  if (!dlg_.flags.MixOpenDone) ShortOpen_Click();
  if (!dlg_.flags.MixThruDone) Thru_Click();
}

// Does not use ReflectionStepMayStart, because the thru is also needed when Check2 switches the
// reflection calibration off: its level is then the only thing calibrated. In that case the thru
// is connected by hand even when the module is in use.
void MixerCalibration::Thru_Click() {
  if (Running()) return;
  dlg_.ThruButton.Colour = SchemeColour::Button;
  if (!dlg_.plan.MixPlanSet) {
    Message(kNoPlan);
    return;
  }
  const bool module = state_.ecal.UseEcal && ecal_;
  if (module) ecal_->ConnectEcalWarning();
  if (!module || Check2) {
    if (!Ask(Check2 ? "Connect test cables using a low loss Thru adaptor"
                    : "Connect test cables using calibrated Thru adaptor"))
      return;
  } else {
    if (ecal_->OpenEcal() != "OK") {
      Message("ECal not found. Check connection.");
      return;
    }
    ecal_->SetEcalStandards("Thru", "Thru");
    ecal_->CloseEcal();
  }
  if (!RunStep([&] {
        Thru_MixCal();
        return true;
      }))
    return;
  MarkStepDone(dlg_.ThruButton);
  dlg_.flags.MixThruDone = true;
  if (!dlg_.flags.MixLoadDone) Load_Click();
  if (!dlg_.flags.MixOpenDone) ShortOpen_Click();
}

// Puts the measured calibration in force. With Check2 set only the thru is required and the terms
// become neutral; otherwise short, open, load and thru must all be done, and three term sets are
// solved.
void MixerCalibration::Apply_Click() {
  if (Running()) return;
  dlg_.Text[8].Text = state_.kit.P1().Name;
  MixCalFlags& f = dlg_.flags;
  const bool incomplete =
      Check2 ? !f.MixThruDone : !(f.MixShortDone && f.MixOpenDone && f.MixLoadDone && f.MixThruDone);
  if (incomplete) {
    Message("Calibration process not complete.");
    f.MixReflCalApplied = false;
    return;
  }
  const int n = std::clamp<int>(dlg_.plan.MixNumPoints, 0, kMixMaxPoints);
  std::vector<double> rf(static_cast<std::size_t>(n)), ifq(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    rf[static_cast<std::size_t>(k)] = dlg_.plan.MixPlan[static_cast<std::size_t>(k + 1)].MeasRFFreq;
    ifq[static_cast<std::size_t>(k)] = dlg_.plan.MixPlan[static_cast<std::size_t>(k + 1)].IFFreq;
  }
  // The term solver and the standard models take a prompter by reference, so a silent one stands
  // in when there is none.
  HeadlessPrompter quiet;
  Prompter& p = svc_.prompter ? *svc_.prompter : static_cast<Prompter&>(quiet);
  if (Check2) {
    Init_ErrTerms(terms);
  } else {
    // Staged: a kit table that cannot be splined, or readings that give no terms, leave
    // the terms in force.
    MixTermSet a = terms.P1RF, b = terms.P1IF, c = terms.P2IF;
    std::string status =
        Compute_MixErrTerms(state_, p, 0, rf.data(), n, {&raw.LoadP1RF, &raw.ShortP1RF, &raw.OpenP1RF, "Port 1 RF"}, a);
    if (status == kComputeOk)
      status = Compute_MixErrTerms(state_, p, 0, ifq.data(), n,
                                   {&raw.LoadP1IF, &raw.ShortP1IF, &raw.OpenP1IF, "Port 1 IF"}, b);
    // With the module in use, port 2 sees its own standards, so this set takes the port 2 tables;
    // both port 1 sets take those of port 1.
    if (status == kComputeOk)
      status = Compute_MixErrTerms(state_, p, state_.ecal.UseEcal ? 1 : 0, ifq.data(), n,
                                   {&raw.LoadP2IF, &raw.ShortP2IF, &raw.OpenP2IF, "Port 2 IF"}, c);
    if (status != kComputeOk) {
      // The spline fault has been shown where it arose.
      if (status != kSplineDataError) Message(status);
      // The step flags stay set, so a single standard can be measured again before the next Apply.
      f.MixReflCalApplied = false;
      return;
    }
    // All three sets are taken over together, only after each was solved, so terms of two
    // calibrations are never mixed.
    terms.P1RF = a;
    terms.P1IF = b;
    terms.P2IF = c;
  }
  dlg_.CalApplyButton.Colour = SchemeColour::ButtonOn;
  f.MixReflCalApplied = false;
  if (!Check2) {
    // The next Apply needs the short, open and load measured again, while the thru counts as done.
    f.MixShortDone = f.MixOpenDone = f.MixLoadDone = false;
    dlg_.ShortOpenButton.Colour = dlg_.LoadButton.Colour = SchemeColour::Button;
    f.MixReflCalApplied = true;
    // The kit's thru at each IF; without kit thru data the thru is ideal. The level is
    // divided from the raw reading, so a second Apply does not divide it again.
    StandardModels models(state_, p);
    const bool kitThru = state_.kit.ThruDataAvail && models.Prepare({}, true) == kComputeOk;
    for (int k = 0; k < n; ++k) {
      double s21 = 1.0;
      if (kitThru) {
        const ThruSParams t = models.Thru(ifq[static_cast<std::size_t>(k)]);
        s21 = std::hypot(t.s21.re, t.s21.im);
      }
      // Keeps the division finite for a zero s21, and the negated test catches a NaN too. For
      // normal data, a raw level of 0.49 with an s21 of 0.98 gives 0.5, the level without the
      // thru's loss.
      if (!(s21 > 1e-12)) s21 = 1e-12;
      dlg_.plan.MixPlan[static_cast<std::size_t>(k + 1)].ThruIFMag = raw.ThruIFMagRaw[static_cast<std::size_t>(k)] / s21;
    }
  } else {
    // The raw levels are copied back as they are, which also undoes a division made by an earlier
    // Apply with the reflection calibration on.
    for (int k = 0; k < n; ++k)
      dlg_.plan.MixPlan[static_cast<std::size_t>(k + 1)].ThruIFMag = raw.ThruIFMagRaw[static_cast<std::size_t>(k)];
  }
  state_.ecal.EcalWarned = false;
  f.MixThruDone = true;
  dlg_.ThruButton.Colour = SchemeColour::Button;
}

}  // namespace vorn
