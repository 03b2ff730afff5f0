/*
 * Measures the 1 dB compression point of an amplifier, either at one test frequency or over the
 * whole sweep plan. Calibrate_Click stores a through reading per point and level; Start_Click then
 * has MeasureP1dB divide the device readings by it, find the level near 1 dB of gain drop, fit a
 * curve there and convert the result to dBm. Both buttons pass through EntryChecks first, and both
 * hold the timer off while they work. TestPoint, the attenuations, Gain0 and MeasuredP1dB are
 * members shared by these steps, and the graphs and the result text read what the last run left in
 * them.
 */
#include "utilities/gain_compression_controller.h"

#include <cmath>

#include "base/format_mask.h"
#include "base/print_line.h"
#include "base/text_number.h"
#include "instrument/numeric.h"
#include "instrument/usb_link.h"
#include "state/cal_in_force.h"
#include "utilities/amp_result_files.h"

namespace vorn {

namespace {
constexpr const char* kTestTitle = "P1dB Test";
constexpr AuxColour kBlue{0, 0, 255};
constexpr AuxColour kRed{255, 0, 0};

// Same zero rule as LowBound and HighBound, for a bound that is already floored and must not be
// moved by another 1.
double ZeroBound(double b, bool low) { return b == 0.0 ? (low ? -0.5 : 0.5) : b; }
}  // namespace

// AmpLevelSweep keeps a reference to its ports, so they must stay alive as long as sweep_. The
// through arrays hold kP1dBLevelsMax values for each possible plan point and are sized once here.
GainCompressionController::GainCompressionController(const AmpTestPorts& ports)
    : ports_(ports),
      sweep_(ports_),
      thruRe_(static_cast<std::size_t>(kMaxPoints) * kP1dBLevelsMax, 0.0f),
      thruIm_(static_cast<std::size_t>(kMaxPoints) * kP1dBLevelsMax, 0.0f),
      thruMade_(kMaxPoints, 0) {
  PointGain.assign(kMaxPoints, 0.0);
  PointP1dB.assign(kMaxPoints, 0.0);
  PointAttIn.assign(kMaxPoints, 0.0);
  PointAttOut.assign(kMaxPoints, 0.0);
  AttInTable.assign(kMaxPoints, 0.0f);
  AttOutTable.assign(kMaxPoints, 0.0f);
}

bool GainCompressionController::Library() const { return ports_.state->IsLibrary(); }
// Must agree with TopLevel: stepping by 1 dB down to -20 gives 21 levels from 0 and 24 from +3.
// The highest index is therefore the lowest level, which later code takes as the small-signal
// reference.
int GainCompressionController::Levels() const { return Library() ? 21 : 24; }
float GainCompressionController::TopLevel() const { return Library() ? 0.0f : 3.0f; }

// Accepts an index outside the arrays and answers false for it.
bool GainCompressionController::ThruCalMade(int p) const {
  return p >= 0 && p < kMaxPoints && thruMade_[static_cast<std::size_t>(p)] != 0;
}

void GainCompressionController::Form_Load() {
  const SweepPlan& plan = ports_.state->plan;
  const bool lib = Library();
  Frame2Caption = lib ? "Enter Values (port1 sweeps -20 to 0 dBm)" : "Enter Values (port1 sweeps -20 to +3 dBm)";
  Check1Caption = lib ? "Use sweep plan" : "Use existing cal sweep plan";
  Command2Caption = lib ? "Exit" : "Close";
  Text1 = PlanFreqText(plan, static_cast<int>(std::floor(plan.NumPoints / 2.0 + 0.5)));
  Text2 = Text3 = Text5 = "0.0";
  Text4 = Text6 = "-99.00";
  Text7 = "P1dB Test";
  for (int h = 0; h < kP1dBLevelsMax; ++h) {
    // Gives point 0 a neutral through of 1 + 0j at the levels in use and zero at the rest.
    thruRe_[Index(0, h)] = h < Levels() ? 1.0f : 0.0f;
    thruIm_[Index(0, h)] = 0.0f;
  }
  CalDone = false;
  Command5Caption = "Calibrate";
  Text1Enabled = true;
  Check1 = Check2 = Check3 = false;
  Text2Enabled = Text3Enabled = true;
  NoteShown = false;
}

// A whole-plan run takes its frequencies from the plan, so the frequency box is locked while
// Check1 is set.
void GainCompressionController::Check1_Click() { Text1Enabled = !Check1; }

// Validates the entries, copies them into the members the sweeps use and asks the operator to make
// the connection. The first refusal ends it with false, and no sweep may start then. calibrate
// selects the stricter calibration and plan checks, while a measurement is checked against the
// through calibration instead.
bool GainCompressionController::EntryChecks(bool calibrate) {
  VnaState& s = *ports_.state;
  Prompter& ask = *ports_.svc.prompter;
  const bool lib = Library();
  if (calibrate) {
    // The tests form one chain, so at most one reason is shown. The point and bandwidth limits
    // apply to a whole-plan calibration alone.
    const char* refusal = nullptr;
    // An S21 or a two-port calibration; S11+S21 is not enough.
    if (const CalInForce k = CalInForceOf(s.cal); !(k == CalInForce::S21 || IsTwoPort(k)))
      refusal = lib ? "This utility requires valid S21 or full calibration (not Unknown-Thru). Aborting."
                    : "This utility requires valid S21 or full calibration. Aborting.";
    else if (Check1 && s.plan.NumPoints > 201)
      refusal = "This utility only supports up to 201 measurement points. Change your sweep plan.";
    else if (Check1 && s.plan.BandwidthIndex > 6)
      refusal = "This utility only supports bandwidths of 1kHz or higher. Adjust the measurement bandwidth.";
    if (refusal) {
      ask.Message(refusal);
      return false;
    }
  }
  if (!Check1) {
    const double f = Val(Text1);
    const double maxHz = (lib && !calibrate) ? 8192e6 : s.run.MaxFreq;
    // Snapping works on a local so that a refused frequency leaves TestPoint as it was.
    int point = TestPoint;
    switch (SnapTestPoint(s.plan, maxHz, f, point)) {
      case SnapResult::AboveMaxFreq:
        ask.Message(calibrate ? "Max Freq exceeded" : (lib ? "Max Freq is 8192 MHz" : "Max Freq is 8500 MHz"),
                    kTestTitle, MsgButtons::OK, MsgIcon::Exclamation);
        return false;
      case SnapResult::OutsidePlan:
        ask.Message("Test Frequency Outisde Cal Range", calibrate ? "P1dB Calibrate" : kTestTitle, MsgButtons::OK,
                    MsgIcon::Exclamation);
        return false;
      case SnapResult::Ok:
        break;
    }
    TestPoint = point;
    // The box now shows the snapped plan frequency instead of the typed one, and MeasureP1dB reads
    // it back from there.
    Text1 = PlanFreqText(s.plan, TestPoint);
  }
  if (!calibrate) {
    if (!CalDone && ask.Message("Cal Not Done. Continue?", kTestTitle, MsgButtons::YesNo) == MsgResult::No)
      return false;
    // For a single point the through must come from the same plan index. In library mode the
    // operator may go on regardless; otherwise the run is refused.
    if (!Check1 && CalDone && CalPoint != TestPoint) {
      if (!lib) {
        ask.Message("Cal Not at Correct Freq. Unable to continue");
        return false;
      }
      if (ask.Message("Cal Not at Correct Freq. Continue?", kTestTitle, MsgButtons::YesNo) == MsgResult::No)
        return false;
    }
  } else {
    Command5Caption = "Calibrate";
    // The old calibration is given up before the new one starts, so a silent analyser or a failed
    // sweep leaves CalDone false.
    CalDone = false;
  }
  // The box is rewritten from the rounded number, so the value shown is the value used: 3.456
  // becomes 3.46.
  AttIn = BoxValue2(Text2);
  Text2 = FormatMask(AttIn, "#0.00");
  AttOut = BoxValue2(Text3);
  Text3 = FormatMask(AttOut, "#0.00");
  CableLoss = static_cast<float>(BoxValue2(Text5));
  Text5 = FormatMask(CableLoss, "#0.00");
  if (ports_.svc.pump) ports_.svc.pump->ProcessEvents();
  if (calibrate)
    ask.Message("Connect through (exclude DUT and IN/OUT attenuators)", "P1dB Calibration", MsgButtons::OK,
                MsgIcon::Information);
  else
    ask.Message("Connect DUT", kTestTitle, MsgButtons::OK, MsgIcon::Information);
  // Checked after the connection prompt, so an analyser lost while cables were changed is noticed
  // before the sweeps begin.
  return sweep_.Alive(calibrate ? "P1dB Calibrate." : kTestTitle);
}

// point counts from 1 while the arrays count from 0. The through at that point is replaced as a
// whole or left as it was.
bool GainCompressionController::CalibrateP1dBPoint(int point, double, double, float) {
  const int p = point - 1;
  VnaState& s = *ports_.state;
  if (p < 0 || p >= kMaxPoints || p >= s.plan.NumPoints) return false;
  if (!sweep_.Alive(kTestTitle)) return false;
  std::array<float, kP1dBLevelsMax> re{}, im{};
  // Timer stopping between levels is off here because Calibrate_Click has already stopped the
  // timer for the entire run.
  LevelSweepOptions opt{kTestTitle, true, false, true};
  const bool ok = sweep_.Run(p, TopLevel(), opt, [&](int h, const LevelReading& r) {
    re[static_cast<std::size_t>(h)] = static_cast<float>(r.sRe);
    im[static_cast<std::size_t>(h)] = static_cast<float>(r.sIm);
  });
  if (!ok) return false;  // a partial through is never kept
  // Copies all kP1dBLevelsMax entries; those beyond the swept levels are zero, and MeasureP1dB
  // does not divide by them because it sweeps the same levels.
  for (int h = 0; h < kP1dBLevelsMax; ++h) {
    thruRe_[Index(p, h)] = re[static_cast<std::size_t>(h)];
    thruIm_[Index(p, h)] = im[static_cast<std::size_t>(h)];
  }
  thruMade_[static_cast<std::size_t>(p)] = 1;
  return true;
}

// Sweeps one point, counted from 1, and leaves its gain and compression point in Gain0 and
// MeasuredP1dB as well as in the reference arguments. The attenuations and cable loss passed in
// also overwrite the members of the same meaning, which the graph and result text use later.
bool GainCompressionController::MeasureP1dB(int point, double attIn, double attOut, float cableLoss, float& gain,
                                            double& p1dB) {
  const int p = point - 1;
  VnaState& s = *ports_.state;
  AttIn = attIn;
  AttOut = attOut;
  CableLoss = cableLoss;
  // Runs on each way out, so the caller gets the values the members hold at that moment; after an
  // early failure these are the ones Start_Click set beforehand.
  auto finish = [&] {
    gain = Gain0;
    p1dB = MeasuredP1dB;
  };
  if (p < 0 || p >= kMaxPoints || p >= s.plan.NumPoints) {
    finish();
    return false;
  }
  sweep_.TimerOn(false);
  if (!sweep_.Alive(kTestTitle)) {
    finish();
    return false;
  }
  const int n = Levels();
  // Decided by the flag of this point and not by CalDone, so a stored through is used even when
  // CalDone is false.
  const bool made = ThruCalMade(p);
  LevelSweepOptions opt{kTestTitle, true, true, true};
  const bool ok = sweep_.Run(p, TopLevel(), opt, [&](int h, const LevelReading& r) {
    // A point without a through calibration is measured against a neutral through.
    const double tRe = made ? ThruRe(p, h) : 1.0;
    const double tIm = made ? ThruIm(p, h) : 0.0;
    double re = 0.0, im = 0.0;
    CplxDiv(r.sRe, r.sIm, tRe, tIm, re, im);
    LevelGain[static_cast<std::size_t>(h)] = MagTodB(re, im);
    // Kept linear for now, because the fit below and RxLevelToDbm both work on 10000 times the
    // magnitude.
    LevelPout[static_cast<std::size_t>(h)] = 10000.0 * r.magnitude;
    sweep_.OverloadWarning(r.magnitude);
  });
  if (!ok) {
    finish();
    return false;
  }
  const int last = n - 1;
  // The lowest level stands for the uncompressed gain, from which the drops are counted.
  Gain0 = static_cast<float>(LevelGain[static_cast<std::size_t>(last)]);
  auto drop = [&](int i) { return Gain0 - LevelGain[static_cast<std::size_t>(i)]; };
  const int best = NearestOneDbDrop(LevelGain.data(), n);
  // The result is marked when the nearest level is still under 0.5 dB of drop, so compression was
  // hardly reached, or when no through was available. A largest drop of 0.3 dB gives the mark.
  P1dBUncertain = drop(best) < 0.5 || !made;
  // Takes up to two levels on either side of the nearest one. At an end of the sweep three remain,
  // for example 0 to 2 when best is 0, which is the least a second-degree fit needs.
  const int lo = std::max(best - 2, 0);
  const int hi = std::min(best + 2, last);
  Regression.init();
  Regression.SetDegree(2);
  for (int i = lo; i <= hi; ++i)
    Regression.XYAdd(LevelGain[static_cast<std::size_t>(i)], LevelPout[static_cast<std::size_t>(i)]);
  // With a small-signal gain of 20.0 dB the curve is evaluated at 19.0 dB, between the measured
  // levels.
  const double g1 = Gain0 - 1.0;
  const double pOut = Regression.Coeff(2) * g1 * g1 + Regression.Coeff(1) * g1 + Regression.Coeff(0);
  // Text1 holds MHz and was set to the plan point by EntryChecks. In a whole-plan run the box does
  // not follow the sweep, so the frequency is computed from the index.
  const double f = Check1 ? s.plan.StartFreq + p * s.plan.StepFreq : Val(Text1) * 1e6;
  const RxSensEntry* row = nullptr;
  if (DecodeRxSensTable(s.tables.RXSensitivityData, RxSensTable)) row = SensRowAt(RxSensTable, f);
  // Start_Click stops for NoResponse alone, so after this failure a plan run goes on to the next
  // point.
  if (!row) {
    // No usable sensitivity: the point keeps its failure value, never a false dBm.
    MeasuredP1dB = 100.0;
    ports_.svc.prompter->Message("I/O File Error", kTestTitle, MsgButtons::OK, MsgIcon::Critical);
    finish();
    return false;
  }
  // The receiver sits behind the output attenuator, so its loss is added back to get the level at
  // the device.
  MeasuredP1dB = RxLevelToDbm(pOut, *row) + AttOut;
  // Overwrites the linear readings with dBm, so it has to come after the fit. LevelGraph and
  // ResultFileText rely on dBm here.
  for (int h = 0; h < n; ++h) LevelPout[static_cast<std::size_t>(h)] = RxLevelToDbm(LevelPout[static_cast<std::size_t>(h)], *row);
  if (!Check1) LevelGraph();
  finish();
  return true;
}

void GainCompressionController::Calibrate_Click() {
  if (RefusedInDemo(ports_)) return;
  // Once past the demo check, every path reaches the TimerOn(true) at the end, including refusals
  // and failed sweeps. An early return added between the two would leave the timer off.
  sweep_.TimerOn(false);
  if (EntryChecks(true)) {
    VnaState& s = *ports_.state;
    int count = 1;
    if (Check1) {
      TestPoint = 0;
      count = s.plan.NumPoints;
    }
    if (ports_.busyPointer) ports_.busyPointer(true);
    ProgressBar1 = 0;
    bool complete = true;
    for (int i = 1; i <= count; ++i) {
      sweep_.SendIdlePoint(TestPoint + 1);
      MeasuredP1dB = 100.0;
      Gain0 = -99.0f;
      // A failure ends the run. Points already finished keep their throughs, but CalDone stays
      // false and the button keeps its plain caption.
      if (!CalibrateP1dBPoint(TestPoint + 1, AttIn, AttOut, CableLoss)) {
        complete = false;
        break;
      }
      TestPoint += 1;
      ProgressBar1 = static_cast<int>(std::floor(static_cast<double>(i) / count * 100.0));
      if (ports_.svc.pump) ports_.svc.pump->ProcessEvents();
    }
    if (ports_.busyPointer) ports_.busyPointer(false);
    if (complete) {
      Command5Caption = "Calibrate*";
      CalDone = true;
      // TestPoint has already moved one past the calibrated point, hence the subtraction.
      if (!Check1) CalPoint = TestPoint - 1;
    }
  }
  sweep_.TimerOn(true);
}

void GainCompressionController::Start_Click() {
  VnaState& s = *ports_.state;
  if (RefusedInDemo(ports_)) return;
  // As in Calibrate_Click, the timer stays off until the single exit at the end turns it on again.
  sweep_.TimerOn(false);
  if (EntryChecks(false)) {
    int count = 1;
    if (Check1) {
      TestPoint = 0;
      count = std::min(s.plan.NumPoints, kMaxPoints);
    }
    if (ports_.busyPointer) ports_.busyPointer(true);
    ProgressBar1 = 0;
    bool aborted = false;
    for (int i = 1; i <= count; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      sweep_.SendIdlePoint(TestPoint + 1);
      // These failure values must be set before the measurement, since MeasureP1dB leaves them in
      // place when it stops early; otherwise the previous point's result would be shown for this
      // one.
      MeasuredP1dB = 100.0;
      Gain0 = -99.0f;
      // A loaded file replaces the box value point by point, and just for a whole-plan run. The
      // entry index is the plan index.
      if (Check1 && Check2) AttIn = AttInTable[k];
      if (Check1 && Check3) AttOut = AttOutTable[k];
      float g = 0.0f;
      double p1 = 0.0;
      // The outcome is taken from the members below, not from g and p1.
      MeasureP1dB(TestPoint + 1, AttIn, AttOut, CableLoss, g, p1);
      if (s.run.NoResponse) {
        aborted = true;  // a silent analyser ends the run: no results from partial sweeps
        break;
      }
      Text4 = FormatMask(MeasuredP1dB, "#0.00") + (P1dBUncertain ? " ?" : "");
      // The losses of both attenuators are added back to get the gain of the device alone: 20 + 10
      // - 12 gives 18 dB.
      Text6 = FormatMask(AttOut + AttIn + Gain0, "#0.00");
      TestPoint += 1;
      ProgressBar1 = static_cast<int>(std::floor(static_cast<double>(i) / count * 100.0));
      if (ports_.svc.pump) ports_.svc.pump->ProcessEvents();
      PointGain[k] = Gain0;
      PointP1dB[k] = MeasuredP1dB;
      PointAttIn[k] = AttIn;
      PointAttOut[k] = AttOut;
    }
    // Drawn after a finished run, because it reads the per-point arrays over the whole plan and
    // would otherwise mix in values of an earlier run.
    if (Check1 && !aborted) FrequencyGraph();
    if (ports_.busyPointer) ports_.busyPointer(false);
  }
  sweep_.TimerOn(true);
}

// Plots gain and output power against input power for one point. It needs LevelPout in dBm, so
// MeasureP1dB calls it after the conversion.
void GainCompressionController::LevelGraph() {
  AuxGraph* g = ports_.graph;
  if (!g) return;
  const int n = Levels();
  std::vector<double> ys;
  for (int h = 0; h < n; ++h) {
    ys.push_back(AttOut + AttIn + LevelGain[static_cast<std::size_t>(h)]);
    ys.push_back(LevelPout[static_cast<std::size_t>(h)] + AttOut);
  }
  AuxRange r;
  RangeOver(ys, r.yMin, r.yMax);
  // The margin goes 2 dB below the lowest level and 1 dB above the highest. With 10 dB of input
  // attenuation and 0.5 dB of cable loss the axis runs from floor(-32.5) = -33 to floor(-6.5) =
  // -7.
  r.xMin = ZeroBound(std::floor(-22.0 - AttIn - CableLoss), true);
  r.xMax = ZeroBound(std::floor((Library() ? 1.0 : 4.0) - AttIn - CableLoss), false);
  g->ClearGraph();
  g->SetXCaption("Pin (dBm)");
  g->SetYCaption("(dB/dBm)");
  g->SetRange(r);
  g->SetTraceColour(0, kBlue);
  g->SetTraceName(0, "Gain");
  g->SetTraceColour(1, kRed);
  g->SetTraceName(1, "Pout");
  // Starts at the highest index, the lowest level, so the traces are drawn in order of rising
  // drive.
  for (int h = n - 1; h >= 0; --h) {
    const auto k = static_cast<std::size_t>(h);
    // Input power is output power less device gain, and AttOut cancels out of that difference.
    // With AttIn 10, AttOut 20, LevelGain -12 and LevelPout -15, the output is 5 dBm, the gain 18
    // dB and the input -13 dBm.
    const double pin = LevelPout[k] - LevelGain[k] - AttIn;
    g->PlotXY(0, pin, AttOut + AttIn + LevelGain[k]);
    g->PlotXY(1, pin, LevelPout[k] + AttOut);
  }
}

// Plots gain and P1dB over the plan and puts the point with the highest P1dB into the boxes. The
// boxes are filled even when there is no graph port.
void GainCompressionController::FrequencyGraph() {
  const SweepPlan& plan = ports_.state->plan;
  const int n = std::min(plan.NumPoints, kMaxPoints);
  auto gainAt = [&](std::size_t i) { return PointAttOut[i] + PointAttIn[i] + PointGain[i]; };
  AuxGraph* g = ports_.graph;
  if (g) {
    std::vector<double> ys;
    for (int i = 0; i < n; ++i) {
      ys.push_back(gainAt(static_cast<std::size_t>(i)));
      ys.push_back(PointP1dB[static_cast<std::size_t>(i)]);
    }
    AuxRange r;
    RangeOver(ys, r.yMin, r.yMax);
    r.xMin = plan.StartFreq / 1e6;
    r.xMax = plan.StopFreq / 1e6;
    g->ClearGraph();
    g->SetXCaption("Freq (MHz)");
    g->SetYCaption("(dB/dBm)");
    g->SetRange(r);
    g->SetTraceColour(0, kBlue);
    g->SetTraceName(0, "Gain");
    g->SetTraceColour(1, kRed);
    g->SetTraceName(1, "P1dB");
  }
  double best = 0.0;
  double bestGain = 0.0;
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double fMHz = (plan.StartFreq + i * plan.StepFreq) / 1e6;
    if (g) {
      g->PlotXY(0, fMHz, gainAt(k));
      g->PlotXY(1, fMHz, PointP1dB[k]);
    }
    // The comparison is strict, so of two equal values the one at the lower plan index stays.
    if (PointP1dB[k] > best) {
      best = PointP1dB[k];
      bestGain = gainAt(k);
      Text1 = FormatMask(fMHz, "###0.0000");
    }
  }
  Text4 = FormatMask(best, "#0.00");
  Text6 = FormatMask(bestGain, "#0.00");
}

void GainCompressionController::Check2_Click() { AttenuationFile(true); }
void GainCompressionController::Check3_Click() { AttenuationFile(false); }

// Serves both attenuator boxes through references, so the checkbox, the entry field and the table
// of one side always change together. Clearing the checkbox unlocks the field and leaves the table
// loaded.
void GainCompressionController::AttenuationFile(bool input) {
  bool& box = input ? Check2 : Check3;
  bool& enabled = input ? Text2Enabled : Text3Enabled;
  std::vector<float>& table = input ? AttInTable : AttOutTable;
  if (!box) {
    enabled = true;
    return;
  }
  Prompter& ask = *ports_.svc.prompter;
  // The note appears once until Form_Load resets the flag, whichever side asks first.
  if (!NoteShown) {
    ask.Message("Note: data file must match (number of points and frequency) sweep plan exactly.");
    NoteShown = true;
  }
  const std::optional<std::string> path = ask.OpenFile(AmpResultFileDialog(*ports_.state, "Read attenuation file"));
  if (!path) {
    box = false;
    enabled = true;
    return;
  }
  std::string error;
  // A failed read leaves the former table intact; clearing the checkbox then makes Start_Click use
  // the typed value again.
  if (!ReadAttenuationFile(*path, ports_.state->plan.NumPoints, table, ask, error)) {
    box = false;
    enabled = true;
    ask.Message(error, "Read AttIn", MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  // The typed value is locked while a file supplies the attenuation.
  enabled = false;
}

// Writes one row per level for a single frequency and one row per plan point for a whole-plan run,
// computing gain and power with the same sums as the graphs. It reads members alone and measures
// nothing.
std::string GainCompressionController::ResultFileText() const {
  const SweepPlan& plan = ports_.state->plan;
  // Without a clock port both texts are empty, and the head keeps its line count.
  const auto now = ports_.now ? ports_.now() : std::pair<std::string, std::string>{};
  std::string out = ResultFileHead(Text7, now);
  if (!Check1) {
    out += PrintLine().Text("Test Frequency (MHz)=" + FormatMask(Val(Text1), "###0.0000")).Line();
    out += PrintLine().Text("Measured P1dB (dBm)=" + FormatMask(MeasuredP1dB, "#0.00") + (P1dBUncertain ? " ?" : "")).Line();
    out += kLineEnd;
    out += PrintLine().Text("  Pin(dBm)   Gain(dB)    Pout(dBm)").Line();
    // Rows run from the lowest level to the highest, as in the graph.
    for (int h = Levels() - 1; h >= 0; --h) {
      const auto k = static_cast<std::size_t>(h);
      PrintLine l;
      l.Text(FormatMask(LevelPout[k] - LevelGain[k] - AttIn, "#0.00")).Zone();
      l.Text(FormatMask(AttOut + AttIn + LevelGain[k], "#0.00")).Zone();
      l.Text(FormatMask(LevelPout[k] + AttOut, "#0.00"));
      out += l.Line();
    }
    return out;
  }
  out += PrintLine().Text("Frequency(MHz)  Gain(dB)   P1dB(dBm)").Line();
  for (int i = 0; i < std::min(plan.NumPoints, kMaxPoints); ++i) {
    const auto k = static_cast<std::size_t>(i);
    PrintLine l;
    // Passing through the mask and Val rounds the frequency to three decimals before it is printed
    // as a number.
    l.Number(Val(FormatMask((plan.StartFreq + i * plan.StepFreq) / 1e6, "###0.000")));
    // Pads to a fixed column because the width of the number varies; the gain starts at column 18
    // and P1dB at 29 unless the text before is already longer.
    TabTo(l, 18);
    l.Text(FormatMask(PointAttOut[k] + PointAttIn[k] + PointGain[k], "#0.0"));
    TabTo(l, 29);
    l.Text(FormatMask(PointP1dB[k], "#0.0"));
    out += l.Line();
  }
  return out;
}

void GainCompressionController::Save_Click() {
  if (RefusedInDemo(ports_)) return;
  // The text is built before the dialog opens, so its time is that of the click and not of the
  // confirmed save.
  SaveResultFile(*ports_.state, *ports_.svc.prompter, "Save P1dB", ResultFileText());
}

void GainCompressionController::Print_Click() { PrintAmpDialog(ports_); }

}  // namespace vorn
