/*
 * Drives the compression dialog through its steps: apply a plan, optionally take one power meter
 * reading, read the through at each level, then measure the mixer. All steps share comp: the plan
 * gives levels and frequencies, the through adds the RF volts of each level, and the measurement
 * divides the IF volts by them. The done flags enforce the order, and a new plan clears both
 * calibration flags. Instrument failures arrive as exceptions; each run unlocks the dialog before
 * reporting them.
 */
#include "mixer/compression_measurement.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "base/text_number.h"
#include "instrument/cubic_spline.h"
#include "instrument/numeric.h"

namespace vorn {

namespace {

// The search marks a missing point with kCompNotFound (1000), which must not be shown as a level.
std::string PointText(double v) { return v >= kCompNotFound ? "Not in range" : RoundedText(v, 2); }

constexpr double kLowestLevel = -17.0;
constexpr double kLevelStep = 0.5;

}  // namespace

CompressionController::CompressionController(VnaState& state, ExtInstrumentState& ext,
                                             SelectInstrumentController& instruments, MixReadings& readings,
                                             MixGraph& graph, const Services& services)
    : MixStepsBase(state, ext, instruments, readings, graph, services) {
  Text[1] = "1000.0";
  Text[2] = "30.0";
  Text[3] = "1030.0";
  Text[4] = "-17";
  Text[5] = "+3";
  Text[6] = "10.0";
  Text[7] = '-';
  Text[8] = '-';
}

// Limits the stored count to what the arrays hold, as comp is public and its count is used as an
// index.
int CompressionController::Levels() const { return std::clamp<int>(comp.CompNumLevels, 0, kMixMaxPoints); }

void CompressionController::Lock(bool on) {
  MixStepsBase::Lock(on, {&Command1, &Command2, &Command5, &Command3, &Command4});
}

void CompressionController::Form_Load() {
  for (DialogControl* b : {&Command1, &Command2, &Command3}) b->Colour = SchemeColour::Button;
  comp.Comp01In = comp.Comp1In = comp.RefGain = 0.0;
  // With no levels, both calibrations and the measurement are refused until a plan is applied,
  // whatever the done flags say.
  comp.CompNumLevels = 0;
}

// Unchanged text returns early, so the instrument message appears only on a real change. The text
// is kept even when the message is shown. Boxes 7 and 8 hold results and skip the guard.
void CompressionController::SetBox(int box, const std::string& text) {
  if (box < 1 || box > 8 || Text[static_cast<std::size_t>(box)] == text) return;
  Text[static_cast<std::size_t>(box)] = text;
  if (box <= 6 && !Ready()) Message(kMsgNotSelected);
}

// Any change of the tick withdraws the power calibration, so unticking it again means step 1 has
// to be repeated before a through.
void CompressionController::Check2_Click() {
  comp.CompPowerDone = false;
  Command2.Colour = SchemeColour::Button;
}

void CompressionController::SetSkip(bool ticked) {
  if (Check2 == ticked) return;
  Check2 = ticked;
  Check2_Click();
}

void CompressionController::Command4_Click() {
  if (running_) return;
  instruments_.CloseLOSigGen();
  Visible = false;
}

// Checks run before anything in comp is written, so a refused entry leaves the previous plan and
// its calibrations in force.
void CompressionController::Command1_Click() {
  if (running_) return;
  if (!Ready()) {
    Message(kMsgNotSelected);
    return;
  }
  double start = Val(Text[4]);
  const double stop = Val(Text[5]);
  if (!(start < stop)) {
    Message("Starting RF test power level must be lower than ending power level.");
    return;
  }
  // Raised only after the comparison above. Typed levels of -30 and -20 pass that one, then give a
  // start of -17 above the stop and are refused below for having fewer than 2 steps.
  start = std::max(start, kLowestLevel);
  const double rfMax = state_.IsLibrary() ? 6.01e9 : 8.5e9;
  const double rf = Val(Text[1]) * 1e6, ifHz = Val(Text[2]) * 1e6;
  if (rf > rfMax || rf < 300e3) {
    Message("RF frequency outside the limits of the VNA.");
    return;
  }
  if (ifHz > rfMax) {
    Message("IF frequency outside the limits of the VNA.");
    return;
  }
  // With an RF of 1000 MHz and an IF of 30 MHz the LO is 1030 MHz on the high side and 970 MHz on
  // the low side.
  const double lo = Check1 ? rf + ifHz : rf - ifHz;
  if (lo < ext_.LOFreqLimits[0]) {
    Message("Resulting LO frequency below the minimum from the LO source. Please check values.");
    return;
  }
  if (lo > ext_.LOFreqLimits[1]) {
    Message("Resulting LO frequency above the maximum from the LO source. Please check values.");
    return;
  }
  const Converted<float> typedLevel = CSng(Val(Text[6]));
  // A number that does not convert becomes the largest float, so the check against the source's
  // maximum turns it away.
  const float loLevel = typedLevel.ok() ? typedLevel.value : std::numeric_limits<float>::max();
  if (loLevel < ext_.LOLevelLimits[1]) {
    Message("LO power below the minimum from the LO source. Please check values.");
    return;
  }
  if (loLevel > ext_.LOLevelLimits[0]) {
    Message("LO power above the maximum from the LO source. Please check values.");
    return;
  }
  // The level steps, checked once the start is raised: the plan holds 2 to 201 steps,
  // and port 1 is never driven above what it can give at this RF.
  const double steps = RoundHalfEven(std::min((stop - start) / kLevelStep, 1e6)) + 1;
  // From -17 to +3 there are 20 / 0.5 + 1 = 41 steps. Rounding can move the end: 3.2 ends at 3.0,
  // but 3.75 ends at 4.0, above what was typed. This is why the limit is tested on the level
  // reached and not on the box.
  const double topLevel = start + (steps - 1) * kLevelStep;
  const double maxLevel = rf > 6e9 ? 6.0 : 10.0;
  if (steps < 2) {
    Message("The RF test levels give fewer than 2 steps of 0.5 dB. Please check values.");
    return;
  }
  if (steps > kMixMaxPoints) {
    Message("The RF test levels give more than 201 steps of 0.5 dB. Please check values.");
    return;
  }
  if (topLevel > maxLevel) {
    Message(rf > 6e9 ? "Ending RF test power level above +6 dBm, the most the VNA gives above 6 GHz. Please check values."
                     : "Ending RF test power level above +10 dBm, the most the VNA gives. Please check values.");
    return;
  }
  // The cast waits until the count is known to lie within 2 to kMixMaxPoints.
  const int n = static_cast<int>(steps);
  comp.CompNumLevels = static_cast<int16_t>(n);
  for (int i = 1; i <= n; ++i) {
    // Computed from the index, not added up, so no rounding error builds up along the steps.
    comp.CompLevels[static_cast<std::size_t>(i)] = start + (i - 1) * kLevelStep;
    MixPlanPoint& p = comp.CompPlan[static_cast<std::size_t>(i)];
    p.RFFreq = rf;
    p.RFLowFreq = rf < kLowFreqLimitHz ? 1 : 0;
    p.LOFreq = lo;
    p.IFFreq = ifHz;
    p.IFLowFreq = ifHz < kLowFreqLimitHz ? 1 : 0;
    p.RxIFFreq = ifHz + kRxOffsetHz;
  }
  comp.CompLOLevel = loLevel;
  // The boxes are rewritten with the values in use, which may differ from the typed ones after the
  // raise to -17 and the rounding to whole steps.
  Text[3] = RoundedText(lo / 1e6, 4);
  Text[4] = RoundedText(comp.CompLevels[1], 1);
  Text[5] = RoundedText(comp.CompLevels[static_cast<std::size_t>(n)], 1);
  comp.MeterCorrection = 0.0;
  if (ext_.PwrMeterAdrs != "Internal")
    Message("Remember to set the port 2 cable loss value. See the Instrument drop down menu.");
  comp.CompPlanSet = true;
  // Both calibrations belong to the old levels and frequency, so neither may serve the new plan.
  comp.CompThruDone = comp.CompPowerDone = false;
  Command1.Colour = SchemeColour::ButtonOn;
  Command2.Colour = Command5.Colour = SchemeColour::Button;
}

// The command goes out before the checks, so it is sent even when one of them then refuses. The
// prompt comes last, when nothing else stands in the way.
bool CompressionController::CalibrationMayStart(bool through) {
  if (running_) return false;
  rd_.Send("YL");
  if (!Ready()) {
    Message(kMsgNoExtInstruments);
    return false;
  }
  if (!comp.CompPlanSet || Levels() < 1) {
    Message("No measurement plan set.");
    return false;
  }
  if (through && !comp.CompPowerDone && !Check2) {
    Message("Power cal (step 1) not completed yet.");
    return false;
  }
  return Confirm("Connect cable that connects to the RF port of the mixer to cable that connects the IF port to "
                 "port 2 of the VNA.");
}

void CompressionController::Command2_Click() {
  if (!CalibrationMayStart(false)) return;
  const int n = Levels();
  // The meter is read at one level only, the fourth from the top: with 41 levels from -17 dBm this
  // is level 38, at +1.5 dBm. Three levels or fewer use the last one.
  const int k = n > 3 ? n - 3 : n;
  const MixPlanPoint& p = comp.CompPlan[static_cast<std::size_t>(k)];
  Lock(true);
  // The receiver is tuned to the RF plus its offset because the cables are joined without the
  // mixer, so no frequency conversion takes place.
  rd_.SetSinglePoint(p.RFFreq, p.RFFreq + kRxOffsetHz, static_cast<float>(comp.CompLevels[static_cast<std::size_t>(k)]));
  Wait(1000);
  Pump();
  float dBm = 0.0f;
  try {
    dBm = instruments_.GetPowerLev(p.RFFreq, p.RFLowFreq);
  } catch (const std::exception& e) {
    // A time-out or a lost sensor: the power calibration is not done.
    Lock(false);
    instruments_.ReadingFailed(e);
    return;
  }
  comp.MeterVolts = DBmToVolts(state_.enh.SystemZo, dBm);
  // Kept with the volts so that the through calibration compares the meter with its own reading at
  // the same level.
  comp.PowerCalIndex = static_cast<int16_t>(k);
  Lock(false);
  Command2.Colour = SchemeColour::ButtonOn;
  comp.CompPowerDone = true;
}

void CompressionController::Command5_Click() {
  if (!CalibrationMayStart(true)) return;
  const int n = Levels();
  const double first = comp.CompLevels[1], last = comp.CompLevels[static_cast<std::size_t>(n)];
  comp.CompGraphXMin = comp.CompGraphYMin = first;
  comp.CompGraphXMax = comp.CompGraphYMax = last;
  graph_.Ranges(first, last, first, last);
  graph_.Clear();
  graph_.Captions("Port 1 setting (dBm)", "Meas pwr (dBm)");
  graph_.TraceColour(0, 0, 255);
  graph_.TraceLabel("");
  const float zo = state_.enh.SystemZo;
  // A reading that fails stops the calibration; the levels of the last one stay.
  const auto saved = comp.CompPlan;
  Lock(true);
  try {
    for (int i = 1; i <= n; ++i) {
      MixPlanPoint& q = comp.CompPlan[static_cast<std::size_t>(i)];
      const double level = comp.CompLevels[static_cast<std::size_t>(i)];
      rd_.SetSinglePoint(q.RFFreq, q.RFFreq + kRxOffsetHz, static_cast<float>(level));
      // The first point gets an extra settling wait. Levels below -14 dBm wait as well, so a start
      // at -17 waits twice.
      if (i == 1) {
        Wait(50);
        Pump();
      }
      if (level < -14) Wait(50);
      const float p = instruments_.GetPowerLev_Int(q.RFFreq, q.RFLowFreq);
      // These volts become the denominator of the gain at this level in the measurement.
      q.RFVolts = DBmToVolts(zo, p);
      graph_.PlotOn(0, level, p);
      Pump();
    }
  } catch (const std::exception& e) {
    comp.CompPlan = saved;
    Lock(false);
    instruments_.ReadingFailed(e);
    return;
  }
  Lock(false);
  const int idx = comp.PowerCalIndex;
  // The meter counts only if step 1 was done, was not skipped and its index lies in this plan.
  // Otherwise the internal readings stand with a correction of 0 dB.
  if (!comp.CompPowerDone || idx <= 0 || idx > n || Check2) {
    comp.MeterVolts = 0.0;
    comp.PowerCalIndex = 1;
    comp.MeterCorrection = 0.0;
  } else {
    // Meter volts of 0.22 against 0.20 measured internally give 20 log 1.1, about +0.83 dB. Beyond
    // 3.5 dB either way, a voltage ratio of about 1.5, the correction is dropped but the through
    // still counts as done.
    comp.MeterCorrection = 20.0 * Log10Floor(comp.MeterVolts / comp.CompPlan[static_cast<std::size_t>(idx)].RFVolts);
    if (std::fabs(comp.MeterCorrection) > 3.5) {
      Message("Unusually large difference between power meter values and internal instrument values. Check "
              "connections/set up. Meter correction wont be applied.");
      comp.MeterCorrection = 0.0;
    }
  }
  Command5.Colour = SchemeColour::ButtonOn;
  comp.CompThruDone = true;
}

void CompressionController::Command3_Click() {
  if (running_) return;
  if (!comp.CompThruDone || Levels() < 1) {
    Message("No calibration.");
    return;
  }
  const int n = Levels();
  HeadlessPrompter quiet;
  // The spline needs a prompter, so a local one steps in when the services have none. It is
  // declared first and therefore outlives the spline.
  CSplineObject spline(svc_.prompter ? *svc_.prompter : quiet);
  spline.init();
  comp.CompGraphXMin = comp.CompLevels[1];
  comp.CompGraphXMax = comp.CompLevels[static_cast<std::size_t>(n)];
  comp.CompGraphYMin = -4;
  comp.CompGraphYMax = 1;
  graph_.Ranges(comp.CompGraphXMin, comp.CompGraphXMax, comp.CompGraphYMin, comp.CompGraphYMax);
  graph_.Clear();
  graph_.Captions("RF level (dBm)", "C/Loss compression (dB)");
  graph_.TraceColour(0, 0, 255);
  graph_.TraceLabel("");
  const float zo = state_.enh.SystemZo;
  std::array<double, kMixMaxPoints> x{};
  // A reading or LO setting that fails stops the measurement there: the last results
  // stay as they were.
  const CompressionState before = comp;
  Lock(true);
  try {
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      const MixPlanPoint& q = comp.CompPlan[k + 1];
      // The source stays at the RF while the receiver now listens at the IF, since the mixer is in
      // the path.
      rd_.SetSinglePoint(q.RFFreq, q.IFFreq + kRxOffsetHz, static_cast<float>(comp.CompLevels[k + 1]));
      instruments_.SetLOForPoint(q.LOFreq, comp.CompLOLevel);
      rd_.Send("Yl");
      rd_.Send(q.IFLowFreq ? "Yu" : "YU");
      std::array<Cplx, 4> rx{};
      RequireAnalyserAnswer(rd_.ReadRx4(state_.plan.BandwidthIndex, q.IFLowFreq, rx), "IF receivers", q.IFFreq);
      comp.IFAmp[k] = CplxMag(rx[3].re, rx[3].im);
      // Missing RF volts count as zero gain, which at the first level ends the run through the
      // check below.
      const double gain = q.RFVolts > 0 ? comp.IFAmp[k] / q.RFVolts : 0.0;
      if (i == 1) {
        // Every later step is a ratio to this one: without an IF signal there is nothing
        // to compare with.
        if (!(gain > 0) || !std::isfinite(gain)) {
          comp = before;
          Lock(false);
          Message(kMsgCompNoIfSignal);
          return;
        }
        comp.RefGain = gain;
        comp.CompLoss[k] = 0.0;
      } else {
        // Compression is negative: a gain falling from 0.500 to 0.446 is about -1 dB, the sign the
        // point search expects.
        comp.CompLoss[k] = 20.0 * Log10Floor(gain / comp.RefGain);
      }
      // The horizontal value is the input power measured in the through, corrected by the meter,
      // and not the level set in the plan. The compression points are therefore input powers on
      // this scale.
      x[k] = VoltsToDBm(zo, q.RFVolts) + comp.MeterCorrection;
      spline.XYAdd(x[k], comp.CompLoss[k]);
      graph_.PlotOn(0, x[k], comp.CompLoss[k]);
      Pump();
    }
  } catch (const std::exception& e) {
    comp = before;
    Lock(false);
    instruments_.ReadingFailed(e);
    return;
  }
  Lock(false);
  // Must follow the last XYAdd and come before the first GetY, as the coefficients depend on all
  // points.
  spline.DoCoeffs();
  // The search runs upward from the first measured power to the last. If the last is lower than
  // the first, it visits no point and both results read as not found.
  const CompressionPoints found =
      FindCompressionPoints(x[0], x[static_cast<std::size_t>(n - 1)], [&](double v) { return spline.GetY(v).value; });
  comp.Comp01In = found.at01;
  comp.Comp1In = found.at1;
  Text[7] = PointText(comp.Comp01In);
  Text[8] = PointText(comp.Comp1In);
}

// Writes the boxes directly, not through SetBox, so filling them from a stored plan raises no
// instrument message. Without levels the typed entries stay.
void CompressionController::Populate_MixMeas3_Form() {
  const int n = Levels();
  if (n < 1) return;
  const MixPlanPoint& p = comp.CompPlan[1];
  Text[1] = RoundedText(p.RFFreq / 1e6, 4);
  Text[2] = RoundedText(p.IFFreq / 1e6, 4);
  Text[3] = RoundedText(p.LOFreq / 1e6, 4);
  Text[4] = GeneralText(comp.CompLevels[1]);
  Text[5] = GeneralText(comp.CompLevels[static_cast<std::size_t>(n)]);
  Text[6] = GeneralTextSingle(comp.CompLOLevel);
  Command1.Colour = comp.CompPlanSet ? SchemeColour::ButtonOn : SchemeColour::Button;
  Command2.Colour = comp.CompPowerDone ? SchemeColour::ButtonOn : SchemeColour::Button;
  Command5.Colour = comp.CompThruDone ? SchemeColour::ButtonOn : SchemeColour::Button;
  Text[7] = RoundedText(comp.Comp01In, 2);
  Text[8] = RoundedText(comp.Comp1In, 2);
}

}  // namespace vorn
