// The fourteen acquisitions of the reflection standards: one shared sequence (set-up,
// prompt, n sweeps with per-point averaging, progress, abort) driven by each member's
// row: its readers, destinations, prompt and the details in which members differ.
//
// The crosstalk read while a pair of standards is connected lands in the CalIso arrays
// named by the pair (port 1 standard, port 2 standard: S short, O open, L load).

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "base/format_mask.h"
#include "calibration/acquisition_member.h"
#include "calibration/calibration_controller.h"

namespace vorn {


// Runs one step as its row describes. The result is told through StepFailure: empty on return
// means the step was completed, otherwise it holds the reason. AbortCal is read but not cleared
// here, so it must be false on entry; if it is still set, no sweep runs and the step ends as
// "Aborted".
void CalibrationController::RunAcquisition(const Member& m) {
  SweepPlan& p = state_.plan;
  CalStepState& f = state_.calStep;
  const bool twoWay = m.readers != Readers::Fwd;
  // 1, 2, 3. Plan check, averages of the step, instrument check.
  StepFailure.clear();
  if (m.checkPlan && !state_.run.SweepSet) {
    StepFailure = "Sweep Not Set";
    Say(StepFailure, m.title, MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  f.CalNumAverages = p.NumAverages;
  CalCommsError = false;
  // Shared by the two places where a row may ask for the check. A failed check returns before any
  // sweep, so no reading is stored and neither StopCalSweep nor SetIdlePoint is called.
  auto alive = [&] {
    if (inst_.CheckInstrument()) return true;
    StepFailure = "No Response";
    Say("No Response", m.noResponseTitle.empty() ? m.title : m.noResponseTitle, MsgButtons::OK, MsgIcon::Critical);
    return false;
  };
  if (m.alive == Alive::BeforeSetup && !alive()) return;
  // 4, 5. Set-up command, enhanced isolation and the prompt.
  if (m.setup) {
    inst_.SendUSB(twoWay ? "YE" : "Ye");
    inst_.WaitMs(500);
  }
  if (m.enhancedIsoFromBox) state_.calStep.EnhancedIso = Check3.Value ? 1 : 0;
  bool showPrompt = true;
  // UnlessEcal looks at UseEcal alone. UnlessEcalLoaded needs both flags to drop the prompt, so
  // with UseEcal on and EcalLoaded off the user is still asked.
  switch (m.prompt_rule) {
    case PromptRule::Always: break;
    case PromptRule::UnlessEcal: showPrompt = !state_.ecal.UseEcal; break;
    case PromptRule::UnlessEcalLoaded: showPrompt = !(state_.ecal.UseEcal && state_.ecal.EcalLoaded); break;
    case PromptRule::Never: showPrompt = false; break;
  }
  if (showPrompt)
    Say(m.prompt, m.promptTitle.empty() ? m.title : m.promptTitle, MsgButtons::OK, MsgIcon::Information);
  if (m.alive == Alive::AfterPrompt && !alive()) return;
  // 6, 7. Averaging buffers and the progress bar.
  const int n = p.NumPoints;
  const int nAv = p.NumAverages;
  const bool averaging = nAv > 1;
  // Ties one S-parameter's destination to its averager and its latest raw value. `dest` points
  // into the caller's row, which therefore has to outlive the run.
  struct Reading {
    const Dest* dest;
    MovingAver* aver;
    double re = 0.0, im = 0.0;
    std::vector<double> stagedRe{}, stagedIm{};  // a staged member's readings
  };
  Reading r11{&m.s11, &CalAverS11}, r21{&m.s21, &CalAverS21}, r22{&m.s22, &CalAverS22},
      r12{&m.s12, &CalAverS12};
  // `all` and `bits` are parallel: entry k of one belongs to entry k of the other, so they must be
  // reordered together. The order also decides which counter the averages text uses.
  Reading* all[] = {&r11, &r21, &r22, &r12};
  const unsigned bits[] = {kAv11, kAv21, kAv22, kAv12};
  // An explicit mask wins, then averageAll, and otherwise S11 alone is averaged. A stored reading
  // outside the mask is overwritten by each sweep, so with 4 averages it ends as the value of the
  // fourth sweep.
  const unsigned mask = m.averaged ? m.averaged : m.averageAll ? 15u : kAv11;
  auto averages = [&](const Reading* r) {
    for (int k = 0; k < 4; ++k)
      if (all[k] == r) return (mask & bits[k]) != 0;
    return false;
  };
  if (averaging)
    for (Reading* r : all)
      if (r->dest->Stored() && averages(r)) r->aver->init(n, nAv);
  // A staged member collects its readings here and reaches its destinations only on completion, so
  // an abort leaves the earlier standard intact. An unstaged member writes as it reads: stopped at
  // point 50 of a first sweep, it leaves new values before that point and old ones after it.
  if (m.staged)
    for (Reading* r : all)
      if (r->dest->Stored()) {
        r->stagedRe.assign(static_cast<std::size_t>(std::clamp(n, 0, kMaxPoints)), 0.0);
        r->stagedIm.assign(r->stagedRe.size(), 0.0);
      }
  ProgressBar1.SetExact(0.0f);
  const std::vector<int>& low = state_.planUpload.LowFreqPoint;
  const int bw = p.BandwidthIndex;
  // 8. The sweeps, point by point.
  for (int i = 1; i <= nAv && !f.AbortCal; ++i) {
    if (m.reset == ProgressReset::BeforeSweepCommand) ProgressBar1.SetExact(0.0f);
    inst_.SendUSB(twoWay ? "A" : "F");
    if (m.reset == ProgressReset::AfterSweepCommand) ProgressBar1.SetExact(0.0f);
    for (int j = 0; j < n && j < kMaxPoints; ++j) {
      // LowFreqPoint is indexed from 1, so the point at j = 0 uses entry 1. Points past the end of
      // the list get 0, which also covers an empty list.
      const int lf = static_cast<std::size_t>(j + 1) < low.size() ? low[static_cast<std::size_t>(j + 1)] : 0;
      bool ok = true;
      switch (m.readers) {
        case Readers::Fwd: ok = inst_.ReadPointFwd(r11.re, r11.im, r21.re, r21.im, bw, lf); break;
        case Readers::FwdThenRev:
          // The reverse read is made only if the forward one succeeded, so a failed point is not
          // followed by a second read.
          ok = inst_.ReadPointFwd(r11.re, r11.im, r21.re, r21.im, bw, lf);
          ok = ok && inst_.ReadPointRev(r22.re, r22.im, r12.re, r12.im, bw, lf);
          break;
        case Readers::Both:
          // This reader returns S12 before S22, while ReadPointRev above returns S22 before S12.
          // It also takes the point number, counted from 1.
          ok = inst_.ReadPointBoth(r11.re, r11.im, r21.re, r21.im, r12.re, r12.im, r22.re, r22.im, bw, lf,
                                   j + 1);
          break;
      }
      // A reading that is not a number is as bad as a missing one.
      for (const Reading* r : all)
        if (ok && (r->dest->Stored() || m.everyReadingFinite)) ok = std::isfinite(r->re) && std::isfinite(r->im);
      // By now `ok` also covers the finite check, which skips readings without a destination
      // unless everyReadingFinite is set. Stopping before the store keeps a bad value out of the
      // averagers as well as the arrays.
      if (!ok) {
        // A short point: the readings are not stored and the step ends as an abort.
        CalCommsError = true;
        // The break below leaves only the point loop; this flag ends the sweep loop and selects
        // the abort branch after it.
        f.AbortCal = true;
        StepFailure = "Comms error, repeat cal step";
        Panel(9, "Comms error, repeat cal step");
        Say("Comms error, repeat cal step", m.commsTitle, MsgButtons::OK, MsgIcon::Exclamation);
        break;
      }
      const auto idx = static_cast<std::size_t>(j);
      for (Reading* r : all) {
        if (!r->dest->Stored()) continue;
        // The raw value is the default and AverData replaces it with the average so far. The
        // destination thus holds a usable average after each sweep, and no division is needed at
        // the end.
        double re = r->re, im = r->im;
        if (averaging && averages(r)) r->aver->AverData(j + 1, r->re, r->im, re, im);
        (m.staged ? r->stagedRe[idx] : (*r->dest->re)[idx]) = re;
        (m.staged ? r->stagedIm[idx] : (*r->dest->im)[idx]) = im;
      }
      // Runs after the point has been stored, so the hook can use this point's values; for a
      // staged member they are still in the staging buffers, not in the destinations.
      if (m.perPoint) m.perPoint(idx);
      // Testing for the second point updates the text once per sweep, when point 1 has already
      // been averaged; a one-point plan shows no text. The counter comes from the first reading
      // that is both stored and averaged: for Open_Cal4(false) that is S22, as S11 has no
      // destination there.
      if (averaging && j == 1 && m.averagesPanel) {
        const MovingAver* counter = &CalAverS11;
        for (Reading* r : all)
          if (r->dest->Stored() && averages(r)) {
            counter = r->aver;
            break;
          }
        Panel(9, "Averages: " + std::to_string(counter->CounterValue(1) - 1));
      }
      // The share of this sweep plus the sweeps already done: in sweep 2 of 4, at j = 50 of 100
      // points, 0.5/4 + 1/4 gives 37.5. The last point stays just below 100.
      ProgressBar1.SetExact(static_cast<float>(
          (static_cast<double>(j) / n / nAv + static_cast<double>(i - 1) / nAv) * 100.0));
      if (m.yields) {
        Yield();
        // AbortCal can change while Yield runs, so it is tested again here to stop within the
        // sweep instead of at its end.
        if (f.AbortCal) break;
      }
    }
  }
  // 9, 10. Abort or completion, then the idle point.
  if (f.AbortCal) {
    // A comms error has already left its own text, which must not be replaced by the general one.
    if (StepFailure.empty()) StepFailure = "Aborted";
    inst_.StopCalSweep();
  }
  else {
    // The copy comes before the completed hook, so the hook finds the new standard in its
    // destinations. Only the points of the plan are copied; later elements keep their values.
    if (m.staged)
      for (const Reading* r : all)
        if (r->dest->Stored()) {
          std::copy(r->stagedRe.begin(), r->stagedRe.end(), r->dest->re->begin());
          std::copy(r->stagedIm.begin(), r->stagedIm.end(), r->dest->im->begin());
        }
    if (m.completed) m.completed();
  }
  // Reached after an abort as well as after completion, but not after the early returns above.
  if (m.idlePoint) inst_.SetIdlePoint();
}

// The S21 read with the load goes to the raw data arrays, not to an isolation array, so this step
// leaves the stored isolation as it was. Short_Cal and Open_Cal do the same.
void CalibrationController::Match_Cal() {
  Member m{"Matched Load on Port 1", "Load Cal", "Iso Cal"};
  m.s11 = To(state_.calStd.CalLoadP1);
  m.s21 = {&state_.data.RawS21Re, &state_.data.RawS21Im};
  m.prompt_rule = PromptRule::UnlessEcal;
  m.reset = ProgressReset::AfterSweepCommand;
  RunAcquisition(m);
}

void CalibrationController::Short_Cal() {
  const CalKitDef& k1 = state_.kit.P1();
  Member m{"Short Circuit on Port 1 (" + Mm(k1.ShortOffset) + "mm)", "Short Cal", "Iso Cal"};
  m.s11 = To(state_.calStd.CalShortP1);
  m.s21 = {&state_.data.RawS21Re, &state_.data.RawS21Im};
  m.alive = Alive::None;
  m.prompt_rule = PromptRule::UnlessEcal;
  m.idlePoint = false;
  RunAcquisition(m);
}

void CalibrationController::Open_Cal() {
  const CalKitDef& k1 = state_.kit.P1();
  Member m{"Open Circuit on Port 1 (" + Mm(k1.OpenOffset) + "mm)", "Open Cal", "Iso Cal"};
  m.s11 = To(state_.calStd.CalOpenP1);
  m.s21 = {&state_.data.RawS21Re, &state_.data.RawS21Im};
  m.alive = Alive::None;
  m.prompt_rule = PromptRule::UnlessEcal;
  RunAcquisition(m);
}

// Differs from Match_Cal in keeping S21 as the base isolation.
void CalibrationController::Match_Cal3() {
  Member m{"Matched Load on Port 1", "Load Cal", "Iso Cal"};
  m.s11 = To(state_.calStd.CalLoadP1);
  m.s21 = To(state_.calStd.CalIsoBaseS21);
  RunAcquisition(m);
}

void CalibrationController::Short_Cal3() {
  const CalKitDef& k1 = state_.kit.P1();
  Member m{"Short Circuit on Port 1 (" + Mm(k1.ShortOffset) + "mm)", "Short Cal", "Short Cal"};
  m.s11 = To(state_.calStd.CalShortP1);
  m.s21 = To(state_.calStd.CalIsoSSS21);
  // Checked once the prompt is answered, so an instrument lost while the standard was being
  // connected is noticed before the sweep.
  m.alive = Alive::AfterPrompt;
  RunAcquisition(m);
}

void CalibrationController::Open_Cal3() {
  const CalKitDef& k1 = state_.kit.P1();
  Member m{"Open Circuit on Port 1 (" + Mm(k1.OpenOffset) + "mm)", "Open Cal", "Open Cal"};
  m.s11 = To(state_.calStd.CalOpenP1);
  m.s21 = To(state_.calStd.CalIsoOOS21);
  m.alive = Alive::AfterPrompt;
  RunAcquisition(m);
}

// Takes both ports in one step: the reflections go to the load arrays of their own ports and the
// transmissions to the base isolation of both directions.
void CalibrationController::Match_Cal2() {
  Member m{"Matched Load on Ports 1 & 2", "Load Cal", "Iso Cal"};
  m.readers = Readers::FwdThenRev;
  m.s11 = To(state_.calStd.CalLoadP1);
  m.s21 = To(state_.calStd.CalIsoBaseS21);
  m.s22 = To(state_.calStd.CalLoadP2);
  m.s12 = To(state_.calStd.CalIsoBaseS12);
  m.averageAll = true;
  m.prompt_rule = Lib() ? PromptRule::Always : PromptRule::UnlessEcal;
  RunAcquisition(m);
}

void CalibrationController::Short_Cal2() {
  const KitState& k = state_.kit;
  Member m{"Short Circuit on Ports 1 and 2 (" + Mm(k.P1().ShortOffset) + " / " + Mm(k.P2().ShortOffset) + "mm)",
           "Short Cal", "Iso Cal"};
  m.readers = Readers::FwdThenRev;
  m.s11 = To(state_.calStd.CalShortP1);
  m.s21 = To(state_.calStd.CalIsoSSS21);
  m.s22 = To(state_.calStd.CalShortP2);
  m.s12 = To(state_.calStd.CalIsoSSS12);
  m.averageAll = true;
  // With Lib() the user is prompted even when UseEcal is on; otherwise UseEcal drops the prompt.
  // Match_Cal2 and Open_Cal2 follow the same rule.
  m.prompt_rule = Lib() ? PromptRule::Always : PromptRule::UnlessEcal;
  RunAcquisition(m);
}

void CalibrationController::Open_Cal2() {
  const KitState& k = state_.kit;
  Member m{"Open Circuit on Ports 1 and 2 (" + Mm(k.P1().OpenOffset) + " / " + Mm(k.P2().OpenOffset) + "mm)",
           "Open Cal", "Iso Cal"};
  m.readers = Readers::FwdThenRev;
  m.s11 = To(state_.calStd.CalOpenP1);
  m.s21 = To(state_.calStd.CalIsoOOS21);
  m.s22 = To(state_.calStd.CalOpenP2);
  m.s12 = To(state_.calStd.CalIsoOOS12);
  m.averageAll = true;
  m.prompt_rule = Lib() ? PromptRule::Always : PromptRule::UnlessEcal;
  RunAcquisition(m);
}

namespace {

// The load-and-short pair of the one-kit and unknown-thru types.
void LoadShortRow(CalStandards& s, bool p1Flag, Dest& s11, Dest& s21, Dest& s22, Dest& s12) {
  // Only the load's reflection gets a destination; the short on the other port is there for its
  // crosstalk. Flag true is load on port 1 and short on port 2, hence LS; false is the reverse,
  // SL. Calling with both values gives the load at both ports.
  if (p1Flag) {
    s11 = To(s.CalLoadP1);
    s21 = To(s.CalIsoLSS21);
    s12 = To(s.CalIsoLSS12);
  } else {
    s21 = To(s.CalIsoSLS21);
    s22 = To(s.CalLoadP2);
    s12 = To(s.CalIsoSLS12);
  }
}

// Unlike the load-and-short pair, both reflections are kept, so the calls with true and false
// together yield short and open at both ports.
void ShortOpenRow(CalStandards& s, bool p1Flag, Dest& s11, Dest& s21, Dest& s22, Dest& s12) {
  if (p1Flag) {
    s11 = To(s.CalShortP1);
    s21 = To(s.CalIsoSOS21);
    s22 = To(s.CalOpenP2);
    s12 = To(s.CalIsoSOS12);
  } else {
    s11 = To(s.CalOpenP1);
    s21 = To(s.CalIsoOSS21);
    s22 = To(s.CalShortP2);
    s12 = To(s.CalIsoOSS12);
  }
}

}  // namespace

namespace {

// The pairs of one-kit and unknown-thru standards share their rows: both directions,
// everything stored averaged, no averages text and no idle point.
template <class Row, class MemberT>
void PairRow(MemberT& m, CalStandards& s, bool p1Flag, Readers readers, Row row) {
  m.readers = readers;
  // The row assigns the member's destinations through references and leaves out those it does not
  // need, which RunAcquisition then neither averages nor stores. Callers set their prompt rule and
  // progress reset after this call.
  row(s, p1Flag, m.s11, m.s21, m.s22, m.s12);
  m.averageAll = true;
  m.averagesPanel = false;
  m.idlePoint = false;
}

// The wording must agree with LoadShortRow for the same flag. If they differed, the user would
// connect one pair and the readings would land in the arrays of the other.
const char* LoadShortPrompt(bool p1Flag) {
  return p1Flag ? "Matched Load on Port 1 / Short on Port 2" : "Matched Load on Port 2 / Short on Port 1";
}
const char* ShortOpenPrompt(bool p1Flag) {
  return p1Flag ? "Short on Port 1 / Open on Port 2" : "Open on Port 1 / Short on Port 2";
}

}  // namespace

void CalibrationController::Match_Cal4(bool p1Flag) {
  Member m{LoadShortPrompt(p1Flag), "Load Cal", "Iso Cal"};
  PairRow(m, state_.calStd, p1Flag, Readers::FwdThenRev, LoadShortRow);
  m.reset = ProgressReset::BeforeSweepCommand;
  RunAcquisition(m);
}

// Stores the same arrays as Match_Cal4, but reads both directions in a single call per point
// instead of forward and then reverse.
void CalibrationController::Match_Cal5(bool p1Flag) {
  Member m{LoadShortPrompt(p1Flag), "Load Cal", "Iso Cal"};
  PairRow(m, state_.calStd, p1Flag, Readers::Both, LoadShortRow);
  m.prompt_rule = Lib() ? PromptRule::UnlessEcal : PromptRule::UnlessEcalLoaded;
  m.reset = ProgressReset::BeforeSweepCommand;
  RunAcquisition(m);
}

void CalibrationController::ShortOpen_Cal(bool p1Flag) {
  Member m{ShortOpenPrompt(p1Flag), "Open Cal", "Short/Open Cal"};
  m.promptTitle = "Short/Open Cal";
  PairRow(m, state_.calStd, p1Flag, Readers::FwdThenRev, ShortOpenRow);
  // The prompt rules differ between the two short/open members: with Lib() this one can skip the
  // prompt and ShortOpen_Cal2 cannot, and without Lib() it is the other way round. That is why the
  // rule is not part of PairRow.
  m.prompt_rule = Lib() ? PromptRule::UnlessEcal : PromptRule::Always;
  RunAcquisition(m);
}

void CalibrationController::ShortOpen_Cal2(bool p1Flag) {
  Member m{ShortOpenPrompt(p1Flag), "Open Cal", "Short/Open Cal"};
  m.promptTitle = "Short/Open Cal";
  PairRow(m, state_.calStd, p1Flag, Readers::Both, ShortOpenRow);
  m.prompt_rule = Lib() ? PromptRule::Always : PromptRule::UnlessEcalLoaded;
  RunAcquisition(m);
}

void CalibrationController::Open_Cal4(bool p1Flag) {
  const CalKitDef& k1 = state_.kit.P1();
  Member m{std::string(p1Flag ? "Open Circuit on Port 1 " : "Open Circuit on Port 2 ") + " (" +
               Mm(k1.OpenOffset) + "mm)",
           "Open Cal", "Iso Cal"};
  // Both directions are read although only one port's open is stored; the other port's two
  // readings are dropped. A full set of opens takes two calls, one for each flag value.
  m.readers = Readers::FwdThenRev;
  if (p1Flag) {
    m.s11 = To(state_.calStd.CalOpenP1);
    m.s21 = To(state_.calStd.CalIsoOOS21);
  } else {
    m.s22 = To(state_.calStd.CalOpenP2);
    m.s12 = To(state_.calStd.CalIsoOOS12);
  }
  m.averageAll = true;
  m.averagesPanel = !p1Flag;
  RunAcquisition(m);
}

}  // namespace vorn
