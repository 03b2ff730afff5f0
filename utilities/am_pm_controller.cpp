/*
 * Measures how an amplifier's phase moves with its output power and reports it in degrees per dB.
 * Calibrate_Click sweeps a through connection and keeps its gain and phase; Start_Click then
 * sweeps the amplifier and MeasureRun takes the through's share out, converts the levels to dBm,
 * and draws and reads out the result. Both sweeps go through AMPMPowerSweep and overwrite the same
 * AmPmGain and AmPmPout, while the through arrays last until the next successful calibration.
 * TestPoint counts from 0, but the sweep calls take the point from 1.
 */
#include "utilities/am_pm_controller.h"

#include <cmath>

#include "base/format_mask.h"
#include "base/text_number.h"
#include "instrument/numeric.h"
#include "utilities/amp_result_files.h"

namespace vorn {

namespace {
constexpr const char* kTestTitle = "AM to PM Test";
constexpr const char* kSweepTitle = "AM-PM Test";
constexpr AuxColour kBlue{0, 0, 255};
}  // namespace

// fmod keeps the sign of its argument and leaves less than one turn, so a single correction is
// enough: 725 gives 5, 190 gives -170, and -180 becomes 180.
double WrapPhaseStep(double deg) {
  double d = std::fmod(deg, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

// Works in single precision and takes off at most one turn. 350 gives -10 as in WrapPhaseStep, but
// 200 stays 200 where that one gives -160.
double WrapPhaseStepLibrary(double deg) {
  const float c = static_cast<float>(deg);
  if (c > 300.0f) return c - 360.0f;
  if (c < -300.0f) return c + 360.0f;
  return c;
}

void AmPmCoefficients(const AmPmController::Levels& phase, const AmPmController::Levels& thruPhase,
                      const AmPmController::Levels& pout, AmPmController::Levels& coeff,
                      double (*wrap)(double)) {
  for (std::size_t i = 0; i + 2 < kAmPmLevels; ++i) {
    // Each step is wrapped before the subtraction, so a jump across 180 degrees in one sweep
    // cannot leave a whole turn in dPhi: 179 less -179 is 358, which becomes -2.
    const double dA = wrap(phase[i] - phase[i + 2]);
    const double dT = wrap(thruPhase[i] - thruPhase[i + 2]);
    const double dPhi = dA - dT;
    const double dP = pout[i] - pout[i + 2];
    // With dPhi = 4 degrees and dP = 1.6 dB the result is 2.5. The test looks at the size of dP
    // alone, so output that falls as the input rises gives a negative dP and turns the sign. The
    // other branch avoids dividing by zero.
    coeff[i] = std::fabs(dP) > 1e-6 ? dPhi / dP : dPhi * 1e6;
  }
  // The loop ends at 18, the last level with another two places below it. Level 19 must be filled
  // before 20 copies it.
  coeff[19] = coeff[18];
  coeff[20] = coeff[19];
}

// Members are initialised in the order the class declares them, so ports_ has to stay ahead of
// sweep_, which is built from it.
AmPmController::AmPmController(const AmpTestPorts& ports) : ports_(ports), sweep_(ports_) {}

// Output 8 dBm, gain 20 dB and a 10 dB input attenuator give -22 dBm. AmPmPout must already be in
// dBm, which MeasureRun sees to before it draws or reads out. k runs from 0 to 20 and is not
// checked.
double AmPmController::Pin(int k) const {
  const auto i = static_cast<std::size_t>(k);
  return AmPmPout[i] - AmPmGain[i] - AttIn;
}

void AmPmController::Form_Load() {
  const SweepPlan& plan = ports_.state->plan;
  Command4Caption = Library() ? "Exit" : "Close";
  CalDone = false;
  // Matches no plan point, so a readout before the first calibration is marked uncertain.
  CalPoint = -1;
  Command5Caption = "Calibrate";
  Text1 = PlanFreqText(plan, static_cast<int>(std::floor(plan.NumPoints / 2.0 + 0.5)));
  Text2 = Text3 = "0.0";
  Text4 = "0.00";
  Text6 = "-6.00";
  Text7 = "AM-PM Test";
  if (AuxGraph* g = ports_.graph) {
    g->ClearGraph();
    g->SetXCaption("Pin (dBm)");
    g->SetYCaption("(deg/dB)");
  }
}

// Turns the timer off and leaves it off; the two click handlers turn it on again when they finish.
bool AmPmController::AMPMPowerSweep(int point, bool isCalibration) {
  const int p = point - 1;
  VnaState& s = *ports_.state;
  if (p < 0 || p >= kMaxPoints || p >= s.plan.NumPoints) return false;
  sweep_.TimerOn(false);
  if (!sweep_.Alive(kSweepTitle)) return false;
  // The sweep fills these copies, and the members take them over after Run has succeeded, so a
  // sweep broken off halfway cannot mix old and new levels.
  Levels gain = AmPmGain, pout = AmPmPout, phase{};
  const Levels& thruGain = AmPmThruGain;
  LevelSweepOptions opt{kSweepTitle, false, true, true};
  const bool ok = sweep_.Run(p, 0.0f, opt, [&](int k, const LevelReading& r) {
    const auto i = static_cast<std::size_t>(k);
    const double g = MagTodB(r.sRe, r.sIm);
    // Still a scaled receiver magnitude, not a power; MeasureRun converts it with the sensitivity
    // table.
    pout[i] = 10000.0 * r.magnitude;
    phase[i] = PhaseDeg(r.sRe, r.sIm);
    // A through sweep keeps its gain as read. For the amplifier the through is taken off: 19.5 dB
    // against -0.5 dB gives 20 dB.
    gain[i] = isCalibration ? g : g - thruGain[i];
    sweep_.OverloadWarning(r.magnitude);
  });
  if (!ok) return false;
  AmPmGain = gain;
  AmPmPout = pout;
  if (isCalibration) {
    AmPmThruPhase = phase;
    AmPmThruGain = gain;
  } else {
    AmPmPhase = phase;
  }
  return true;
}

bool AmPmController::Snap(const std::string& maxTitle, const std::string& rangeTitle) {
  VnaState& s = *ports_.state;
  int point = TestPoint;
  switch (SnapTestPoint(s.plan, s.run.MaxFreq, Val(Text1), point)) {
    case SnapResult::AboveMaxFreq:
      ports_.svc.prompter->Message("Max Freq exceeded", maxTitle, MsgButtons::OK, MsgIcon::Exclamation);
      return false;
    case SnapResult::OutsidePlan:
      ports_.svc.prompter->Message("Test Frequency Outisde Cal Range", rangeTitle, MsgButtons::OK,
                                   MsgIcon::Exclamation);
      return false;
    case SnapResult::Ok:
      break;
  }
  // Set on success alone, so a refused frequency leaves the earlier point in force. Text1 then
  // shows the plan point's frequency in place of the one typed.
  TestPoint = point;
  Text1 = PlanFreqText(s.plan, TestPoint);
  return true;
}

void AmPmController::ReadAttenuations() {
  AttIn = BoxValue2(Text2);
  Text2 = FormatMask(AttIn, "#0.00");
  AttOut = BoxValue2(Text3);
  Text3 = FormatMask(AttOut, "#0.00");
}

void AmPmController::Calibrate_Click() {
  if (RefusedInDemo(ports_)) return;
  sweep_.TimerOn(false);
  if (Snap("AM to PM Calibration", "AM to PM Calibration")) {
    Command5Caption = "Calibrate";
    ReadAttenuations();
    if (ports_.svc.pump) ports_.svc.pump->ProcessEvents();
    ports_.svc.prompter->Message("Connect through (exclude DUT and IN/OUT attenuators)", kTestTitle, MsgButtons::OK,
                                 MsgIcon::Information);
    if (sweep_.Alive(kSweepTitle)) {
      if (ports_.busyPointer) ports_.busyPointer(true);
      sweep_.SendIdlePoint(TestPoint + 1);
      AmPmReadout = 100.0;
      if (AMPMPowerSweep(TestPoint + 1, true)) {
        // Only a complete through sweep counts as a calibration.
        CalDone = true;
        CalPoint = TestPoint;
      }
      if (ports_.busyPointer) ports_.busyPointer(false);
    }
    // CalDone may still be true from an earlier calibration. If this sweep fails, that one stays
    // in force with its arrays and CalPoint, and the star returns.
    if (CalDone) Command5Caption = "Calibrate*";
  }
  sweep_.TimerOn(true);
}

void AmPmController::Start_Click() {
  if (RefusedInDemo(ports_)) return;
  sweep_.TimerOn(false);
  StartBody();
  sweep_.TimerOn(true);  // every way out, the sensitivity failure's included
}

void AmPmController::StartBody() {
  Prompter& ask = *ports_.svc.prompter;
  // The question comes up only without a calibration. Going on then subtracts the through arrays
  // as they stand, which are zeros until a through sweep has succeeded.
  if (!CalDone && ask.Message("Cal Not Done. Continue?", kTestTitle, MsgButtons::YesNo) == MsgResult::No) return;
  if (!Snap(kTestTitle, kTestTitle)) return;
  // Has to follow Snap, which brings TestPoint up to date with the frequency in Text1.
  if (CalDone && TestPoint != CalPoint &&
      ask.Message("Cal Not at Correct Freq. Continue?", kTestTitle, MsgButtons::YesNo) == MsgResult::No)
    return;
  ReadAttenuations();
  if (ports_.svc.pump) ports_.svc.pump->ProcessEvents();
  ask.Message("Connect DUT", kTestTitle, MsgButtons::OK, MsgIcon::Information);
  if (!sweep_.Alive(kSweepTitle)) return;
  if (ports_.busyPointer) ports_.busyPointer(true);
  auto restore = [&] {
    if (ports_.busyPointer) ports_.busyPointer(false);
  };
  const RunResult run = MeasureRun(Val(Text6));
  restore();  // nothing is computed from a broken sweep
  if (run == RunResult::NoSensitivity) ask.Message("I/O File Error", kTestTitle, MsgButtons::OK, MsgIcon::Critical);
}

AmPmController::RunResult AmPmController::MeasureRun(double pr) {
  VnaState& s = *ports_.state;
  sweep_.SendIdlePoint(TestPoint + 1);
  AmPmReadout = 100.0;
  if (!AMPMPowerSweep(TestPoint + 1, false)) return RunResult::NoResponse;
  const RxSensEntry* row = nullptr;
  if (DecodeRxSensTable(s.tables.RXSensitivityData, RxSensTable))
    row = SensRowAt(RxSensTable, s.plan.StartFreq + TestPoint * s.plan.StepFreq);
  if (!row) return RunResult::NoSensitivity;
  // Converts in place, so it must run once per sweep, and before the coefficients, the graph and
  // the readout, which all need dBm.
  for (double& v : AmPmPout) v = RxLevelToDbm(v, *row);
  AmPmCoefficients(AmPmPhase, AmPmThruPhase, AmPmPout, AmPmCoeff,
                   Library() ? WrapPhaseStepLibrary : WrapPhaseStep);
  Graph();
  Readout(pr);
  return RunResult::Ok;
}

void AmPmController::Graph() {
  AuxGraph* g = ports_.graph;
  if (!g) return;
  std::vector<double> xs, ys;
  for (int k = 0; k < kAmPmLevels; ++k) {
    xs.push_back(Pin(k));
    ys.push_back(AmPmCoeff[static_cast<std::size_t>(k)]);
  }
  AuxRange r;
  RangeOver(ys, r.yMin, r.yMax);
  RangeOver(xs, r.xMin, r.xMax);
  g->ClearGraph();
  g->SetXCaption("Pin (dBm)");
  g->SetYCaption("(deg/dB)");
  g->SetRange(r);
  g->SetTraceColour(0, kBlue);
  // From level 20 to level 0, so the trace is drawn from the lowest input power upwards.
  for (int k = kAmPmLevels - 1; k >= 0; --k) g->PlotXY(0, Pin(k), AmPmCoeff[static_cast<std::size_t>(k)]);
}

void AmPmController::Readout() { Readout(Val(Text6)); }

void AmPmController::Readout(double pr) {
  AmPmUncertain = pr < Pin(20) || pr > Pin(0);
  // The through data belong to another frequency, so besides the mark the calibration itself is
  // withdrawn, and the next Start asks about it.
  if (TestPoint != CalPoint) {
    AmPmUncertain = true;
    CalDone = false;
    Command5Caption = "Calibrate";
  }
  double dist = 1000.0;
  int nearest = 0;
  for (int k = 20; k >= 0; --k) {
    // The strict comparison keeps the first of two equally near levels, which is the one with the
    // higher index and so the lower drive.
    if (std::fabs(pr - Pin(k)) < dist) {
      dist = std::fabs(pr - Pin(k));
      nearest = k;
    }
  }
  // Five levels around the nearest, fewer at the ends: nearest 10 takes 8 to 12, nearest 0 takes 0
  // to 2. Three are the fewest that determine a quadratic.
  const int lo = std::max(nearest - 2, 0);
  const int hi = std::min(nearest + 2, 20);
  Regression.init();
  Regression.SetDegree(2);
  for (int i = lo; i <= hi; ++i) Regression.XYAdd(Pin(i), AmPmCoeff[static_cast<std::size_t>(i)]);
  // Coefficients 0.02, 0.3 and 2 at pr = -6 give 0.72 - 1.8 + 2 = 0.92.
  AmPmReadout = Regression.Coeff(2) * pr * pr + Regression.Coeff(1) * pr + Regression.Coeff(0);
  Text4 = FormatMask(AmPmReadout, "#0.00") + (AmPmUncertain ? " ?" : "");
}

std::string AmPmController::ResultFileText() const {
  // Without a clock the date and time are passed on as empty strings.
  const auto now = ports_.now ? ports_.now() : std::pair<std::string, std::string>{};
  std::string out = ResultFileHead(Text7, now);
  out += PrintLine().Text("Test Frequency (MHz)=" + FormatMask(Val(Text1), "###0.0000")).Line();
  out += PrintLine()
             .Text("Measured AM to PM (deg/dB)=" + FormatMask(AmPmReadout, "#0.00") + (AmPmUncertain ? " ?" : "") +
                   " at Pin= " + FormatMask(Val(Text6), "#0.00") + " dBm")
             .Line();
  out += kLineEnd;
  out += PrintLine().Text("  Pin(dBm)   AM to PM (deg/dB)").Line();
  for (int k = kAmPmLevels - 1; k >= 0; --k) {
    PrintLine l;
    l.Text(FormatMask(Pin(k), "#0.00"));
    TabTo(l, 15);
    l.Text(FormatMask(AmPmCoeff[static_cast<std::size_t>(k)], "#0.00"));
    out += l.Line();
  }
  return out;
}

void AmPmController::Save_Click() {
  if (RefusedInDemo(ports_)) return;
  SaveResultFile(*ports_.state, *ports_.svc.prompter, "Save AM to PM", ResultFileText());
}

void AmPmController::Print_Click() { PrintAmpDialog(ports_); }

}  // namespace vorn
