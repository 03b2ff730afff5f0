/*
 * Measures a mixer's conversion loss over the plan and draws it beside one port's return loss. The
 * measure command checks the outside instruments, the calibration and the point count, takes the
 * run lock and walks the points; each point is read, corrected, stored and plotted before the
 * next. Results count from 0 and the plan from 1, so index k goes with plan entry k + 1. The loss
 * calculation takes its point's reflections and IF magnitude from the shared results, so these are
 * stored first. A failed run puts the earlier results, losses and receiver gains back.
 */
#include "mixer/conversion_loss_measurement.h"

#include <cmath>

#include "base/number_text.h"
#include "base/text_number.h"
#include "calibration/standard_models.h"
#include "instrument/numeric.h"

namespace vorn {

namespace {

constexpr const char* kMsgNoCalibration = "No calibration or calibration incomplete.";

double Mag(Cplx z) { return CplxMag(z.re, z.im); }
double Db(Cplx z) { return 20.0 * Log10Floor(Mag(z)); }
// Real divisors are floored so that a missing reading gives a finite, very low level.
double Floored(double v) { return std::fabs(v) < 1e-13 ? (v < 0 ? -1e-13 : 1e-13) : v; }
std::string Signed4(double mhz) {
  const std::string t = RoundedText(mhz, 4);
  return mhz >= 0 ? " " + t : t;
}

}  // namespace

ConversionLossMeasurement::ConversionLossMeasurement(VnaState& state, ExtInstrumentState& ext,
                                                     ConversionLossController& dialog, MixerCalibration& cal,
                                                     MixLevelCal& level, SelectInstrumentController& instruments,
                                                     MixReadings& readings, MixGraph& graph1, MixGraph& graph2,
                                                     const Services& services)
    : state_(state), ext_(ext), dlg_(dialog), cal_(cal), level_(level), instruments_(instruments), rd_(readings),
      g1_(graph1), g2_(graph2), svc_(services) {}

void ConversionLossMeasurement::Message(const std::string& text) {
  if (svc_.prompter) svc_.prompter->Message(text, {}, MsgButtons::OK);
}

// The x value in Hz: the RF in Sweep mode, the IF in the other modes. Captions, ranges and points
// have to follow the same choice.
double ConversionLossMeasurement::Abscissa(const MixPlanPoint& p) const {
  return dlg_.plan.MixModeSweep ? p.MeasRFFreq : p.IFFreq;
}

void ConversionLossMeasurement::SetUpGraphs(bool label) {
  const bool sweep = dlg_.plan.MixModeSweep;
  const MixGraphState& g = dlg_.graph;
  g1_.Clear();
  g1_.Captions(sweep ? "RF Freq (MHz)" : "IF Freq (MHz)", "Conv loss (dB)");
  g1_.Ranges(g.MixGraphXMin, g.MixGraphXMax, g.MixGraph1YMin, g.MixGraph1YMax);
  g1_.TraceLabel(g.MixLOText);
  if (label) g1_.ShowLabel();
  g2_.Clear();
  g2_.Captions(sweep ? "RF Freq (MHz)" : "IF Freq (MHz)", sweep ? "RF Return loss (dB)" : "IF Return loss (dB)");
  g2_.Ranges(g.MixGraphXMin, g.MixGraphXMax, g.MixGraph2YMin, g.MixGraph2YMax);
}

void ConversionLossMeasurement::LoadGraphs() {
  const MixGraphState& g = dlg_.graph;
  g1_.Clear();
  g1_.Captions("Freq (MHz)", state_.IsLibrary() ? "Con loss (dB)" : "Conversion loss (dB)");
  g1_.Ranges(g.MixGraphXMin, g.MixGraphXMax, g.MixGraph1YMin, g.MixGraph1YMax);
  g2_.Clear();
  g2_.Captions("Freq (MHz)", "Return loss (dB)");
  g2_.Ranges(g.MixGraph2XMin, g.MixGraph2XMax, g.MixGraph2YMin, g.MixGraph2YMax);
}

// k counts from 0, and the point's loss and reflection must already be stored.
void ConversionLossMeasurement::PlotPoint(int k) {
  const MixPlanPoint& p = dlg_.plan.MixPlan[static_cast<std::size_t>(k + 1)];
  const double x = Abscissa(p) / 1e6;
  g1_.Plot(x, cal_.terms.MixConvLossDB[static_cast<std::size_t>(k)]);
  g2_.Plot(x, Db(dlg_.plan.MixModeSweep ? results.MixRFRefl.At(k) : results.MixIFRefl.At(k)));
}

// Reads and corrects one reflection at the frequency already set, so the caller sets the single
// point first. Port 1 uses its RF terms; any other port value takes the port-2 IF terms.
Cplx ConversionLossMeasurement::Meas_Refl_Coeff(int port, int16_t lowFreq, int pt, Cplx& companion) {
  rd_.Send(lowFreq ? "Yu" : "YU");
  // pt counts from 1 and is held to 1..kMixMaxPoints, so a 0 uses the first point's terms and not
  // index -1.
  const int k = std::clamp(pt, 1, kMixMaxPoints) - 1;
  const int bw = state_.plan.BandwidthIndex;
  Cplx m;
  const MixPlanPoint& p = dlg_.plan.MixPlan[static_cast<std::size_t>(k + 1)];
  if (port == 1) {
    RequireAnalyserAnswer(rd_.ReadMixer(bw, lowFreq, m, companion), "RF port reflection", p.MeasRFFreq);
    const MixTermSet& t = cal_.terms.P1RF;
    return Compute_Corr_SingleRefl(m, t.e11.At(k), t.e22.At(k), t.e121.At(k));
  }
  RequireAnalyserAnswer(rd_.ReadRev(bw, lowFreq, m), "IF port reflection", p.IFFreq);
  companion = m;
  const MixTermSet& t = cal_.terms.P2IF;
  return Compute_Corr_SingleRefl(m, t.e11.At(k), t.e22.At(k), t.e121.At(k));
}

Cplx ConversionLossMeasurement::Meas_IF_Refl_Coeff(int16_t lowFreq, int pt) {
  rd_.Send(lowFreq ? "Yu" : "YU");
  const int k = std::clamp(pt, 1, kMixMaxPoints) - 1;
  Cplx m;
  RequireAnalyserAnswer(rd_.ReadFwd(state_.plan.BandwidthIndex, lowFreq, m), "port 1 reflection at the IF",
                        dlg_.plan.MixPlan[static_cast<std::size_t>(k + 1)].IFFreq);
  const MixTermSet& t = cal_.terms.P1IF;
  return Compute_Corr_SingleRefl(m, t.e11.At(k), t.e22.At(k), t.e121.At(k));
}

double ConversionLossMeasurement::Mix_CLoss(int pt, bool refCorrOff) {
  const int k = std::clamp(pt, 1, kMixMaxPoints) - 1;
  const auto u = static_cast<std::size_t>(k);
  const MixPlanPoint& p = dlg_.plan.MixPlan[u + 1];
  const Cplx one{1, 0};
  const Cplx es1 = cal_.terms.P1RF.e22.At(k), es1if = cal_.terms.P1IF.e22.At(k);
  const Cplx gmRF = level_.MixMeterReflRF.At(k), gmIF = level_.MixMeterReflIF.At(k);
  // Takes the meter's own mismatch out of the level measured with it. A meter reflection of 0
  // makes the factor 1 and leaves the volts as they are.
  results.MixRFSource[u] = Mag(Div(Sub(one, Mul(gmRF, es1)), Sub(one, gmRF))) * p.RFVolts;
  results.MixIFSource[u] = Mag(Div(Sub(one, Mul(gmIF, es1if)), Sub(one, gmIF))) * p.IFVolts;
  const MixTermSet& b = cal_.terms.P1IF;
  Cplx gt = Compute_Corr_SingleRefl(cal_.raw.ThruS11IF.At(k), b.e11.At(k), b.e22.At(k), b.e121.At(k));
  if (!refCorrOff) {
    // The thru removed from the port-1 view, so that Gt is port 2's own match. Without
    // kit thru data the thru is ideal (S21 = S12 = 1), as the calibration takes it; all
    // zeros would make Gt 0 and drop port 2's match from the correction.
    ThruSParams s{};
    s.s21 = s.s12 = Cplx{1, 0};
    if (state_.kit.ThruDataAvail) {
      HeadlessPrompter quiet;
      StandardModels models(state_, quiet);
      if (models.Prepare({}, true) == kComputeOk) s = models.Thru(p.IFFreq);
    }
    // Solves the reflection seen through the thru for the load behind it: (gt - s11) / (gt s22 -
    // d), with d = s11 s22 - s21 s12. For the ideal thru d is -1, so gt comes out unchanged.
    const Cplx d = Sub(Mul(s.s11, s.s22), Mul(s.s21, s.s12));
    gt = Div(Sub(gt, s.s11), Sub(Mul(gt, s.s22), d));
  }
  // A reference into the calibration terms: the new gain stays there after the call, which is why
  // the measure command saves MixIFRxGain beforehand.
  double& rxGain = cal_.terms.MixIFRxGain[u];
  rxGain = Mag(Div(Sub(one, Mul(es1if, gt)), Sub(one, gt))) * p.ThruIFMag / Floored(results.MixIFSource[u]);
  results.MixRFIncident[u] = Mag(Div(one, Sub(one, Mul(results.MixRFRefl.At(k), es1)))) * results.MixRFSource[u];
  return Mag(Div(Sub(one, Mul(results.MixIFRefl.At(k), gt)), Sub(one, gt))) * results.MixIFRead[u] /
         Floored(rxGain * results.MixRFIncident[u]);
}

void ConversionLossMeasurement::Command8_Click() {
  if (dlg_.RunInProgress()) return;
  if (ext_.ExtInstrReady == 0 || ext_.ExtInstrFound[0] == 0) {
    Message(kMsgNotSelected);
    return;
  }
  if (!dlg_.flags.MixLevelCalDone || !dlg_.flags.MixThruDone) {
    Message(kMsgNoCalibration);
    return;
  }
  const bool ignore = cal_.Check2;
  // Calibration and measurement have to treat reflections alike, since the loss combines the meter
  // reflections of one with the port reflections of the other.
  if (level_.TakenWithIgnore != ignore) {
    Message(level_.TakenWithIgnore
                ? "The level calibration was taken with reflection errors ignored. Repeat it with \"Ignore\" unticked."
                : "The level calibration was taken with reflection correction. Repeat it with \"Ignore\" ticked.");
    return;
  }
  const int n = std::clamp<int>(dlg_.plan.MixNumPoints, 0, kMixMaxPoints);
  if (n < 1) return;
  ScopedRunLock lock(dlg_);
  MixGraphState& g = dlg_.graph;
  const MixPlanPoint& first = dlg_.plan.MixPlan[1];
  g.MixGraphXMin = Abscissa(first) / 1e6;
  // The last point lies n - 1 steps from the first: 11 points from 100 MHz in 10 MHz steps end at
  // 200 MHz.
  g.MixGraphXMax = (Abscissa(first) + (n - 1) * dlg_.plan.MixStep) / 1e6;
  g.MixLOText = "LO (MHz) =" + Signed4(first.LOFreq / 1e6) + " - " +
                Signed4(dlg_.plan.MixPlan[static_cast<std::size_t>(n)].LOFreq / 1e6);
  SetUpGraphs(true);
  // A reading or LO setting that fails stops the measurement there: the results and the
  // receiver gains of the last measurement stay, and no later point is drawn.
  const MixResults resultsBefore = results;
  const MixArray lossBefore = cal_.terms.MixConvLossDB, gainBefore = cal_.terms.MixIFRxGain;
  try {
    MeasurePoints(n, ignore);
  } catch (const std::exception& e) {
    results = resultsBefore;
    cal_.terms.MixConvLossDB = lossBefore;
    cal_.terms.MixIFRxGain = gainBefore;
    instruments_.ReadingFailed(e);
    return;
  }
  const Cplx lastIF = results.MixIFRefl.At(n - 1), lastRF = results.MixRFRefl.At(n - 1);
  auto describe = [](const char* port, Cplx z) {
    return std::string(" ") + port + " port return loss at last sweep point (mag and phase) =" +
           RoundedText(Db(z), 2) + " dB,  " +
           RoundedText(static_cast<double>(PhaseDeg(z.re, z.im)), 1) + " deg";
  };
  // The text gives the port that graph 2 does not show: IF in Sweep mode, RF in the variable LO
  // mode. The remaining mode leaves it empty.
  if (dlg_.plan.MixModeSweep) {
    Text15 = ignore ? "No return loss values (no reflection calibration)." : describe("IF", lastIF);
  } else if (dlg_.plan.MixModeVarLO) {
    Text15 = ignore ? "" : describe("RF", lastRF);
  } else {
    Text15 = "";
  }
}

void ConversionLossMeasurement::MeasurePoints(int n, bool ignore) {
  const MixPlanState planAtStart = dlg_.plan;
  const float level = static_cast<float>(state_.plan.Port1Level);
  const int bw = state_.plan.BandwidthIndex;
  for (int i = 1; i <= n; ++i) {
    const int k = i - 1;
    const auto u = static_cast<std::size_t>(k);
    const MixPlanPoint& p = dlg_.plan.MixPlan[static_cast<std::size_t>(i)];
    // Drives at the RF and receives at the IF, so the reading is of the converted signal; the LO
    // has to be set before that reading.
    rd_.SetSinglePoint(p.MeasRFFreq, p.IFFreq + kRxOffsetHz, level);
    instruments_.SetLOForPoint(p.LOFreq, dlg_.plan.MixLOLevel);
    rd_.Send("Yl");
    rd_.Send(p.IFLowFreq ? "Yu" : "YU");
    std::array<Cplx, 4> rx{};
    RequireAnalyserAnswer(rd_.ReadRx4(bw, p.IFLowFreq, rx), "IF receivers", p.IFFreq);
    results.MixIFRead[u] = Mag(rx[3]);
    double r = 1.0;
    if (ignore) {
      results.MixRFRefl.Set(k, {});
      results.MixIFRefl.Set(k, {});
    } else {
      rd_.SetSinglePoint(p.MeasRFFreq, p.MeasRFFreq + kRxOffsetHz, level);
      rd_.Send("YL");
      Cplx a;
      results.MixRFRefl.Set(k, Meas_Refl_Coeff(1, p.RFLowFreq, i, a));
      rd_.SetSinglePoint(p.IFFreq, p.IFFreq + kRxOffsetHz, level);
      rd_.Send("YM");
      Cplx unused;
      results.MixIFRefl.Set(k, Meas_Refl_Coeff(2, p.IFLowFreq, i, unused));
      // a is the port-1 reference reading taken with the RF reflection. Its size against the
      // stored level reference tells how far the drive has moved: r = 1.1 means 10 % more, and the
      // loss ratio is divided by it. With reflections ignored r stays 1.
      r = Mag(Div(a, {p.LevelRefRe, p.LevelRefIm}));
    }
    const double c = Mix_CLoss(i, ignore);
    cal_.terms.MixConvLossDB[u] = 20.0 * Log10Floor(c / Floored(r));
    PlotPoint(k);
    if (svc_.pump) svc_.pump->ProcessEvents();
    // Handlers run by the event pump can change the plan. Comparing with the copy taken at the
    // start finds this, and the exception makes the caller restore the earlier results.
    if (!SameMixPoints(dlg_.plan, planAtStart))
      throw MixInstrumentError("Measurement ended: the plan changed while it measured", kMsgNoCalibration);
  }
}

// Redraws the stored values without measuring. With no plan points the x range stays as it was and
// only the vertical ranges change.
void ConversionLossMeasurement::UpdateGraphScales(double g1y1, double g1y2, double g2y1, double g2y2) {
  MixGraphState& g = dlg_.graph;
  const int n = std::clamp<int>(dlg_.plan.MixNumPoints, 0, kMixMaxPoints);
  if (n > 0) {
    const MixPlanPoint& first = dlg_.plan.MixPlan[1];
    g.MixGraphXMin = Abscissa(first) / 1e6;
    g.MixGraphXMax = (Abscissa(first) + (n - 1) * dlg_.plan.MixStep) / 1e6;
  }
  g.MixGraph1YMin = g1y1;
  g.MixGraph1YMax = g1y2;
  g.MixGraph2YMin = g2y1;
  g.MixGraph2YMax = g2y2;
  SetUpGraphs(false);
  for (int k = 0; k < n; ++k) PlotPoint(k);
  if (!dlg_.plan.MixModeSweep && n == 0 && !state_.IsLibrary())
    Message("No mixer frequency plan set. Graph scales will be updated when plan is set.");
}

void ConversionLossMeasurement::GraphScalesApply(const std::string& a, const std::string& b, const std::string& c,
                                                 const std::string& d) {
  const double g1a = Val(a), g1b = Val(b), g2a = Val(c), g2b = Val(d);
  // Written as a negated less-than so that equal limits and NaN are refused too. Both pairs are
  // checked before either is applied.
  if (!(g1a < g1b)) {
    Message("Invalid graph 1 values");
    return;
  }
  if (!(g2a < g2b)) {
    Message("Invalid graph 3 values");
    return;
  }
  UpdateGraphScales(g1a, g1b, g2a, g2b);
}

}  // namespace vorn
