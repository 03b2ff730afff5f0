/*
 * Runs the isolation measurement as a chain of button handlers: apply a plan, take two calibration
 * sweeps, then measure ratios to them. The iso state carries results from step to step, and its
 * flags gate the order: a calibration needs IsoPlanSet, a measurement needs both RFCalDone and
 * LOCalDone. The four sweeps go through Passes, which locks the buttons, repeats the plan for
 * averaging and puts iso back on failure. Plan points count from 1, while stored results count
 * from 0.
 */
#include "mixer/isolation_measurement.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "base/text_number.h"
#include "instrument/numeric.h"

namespace vorn {

namespace {

double Db(double magnitude) { return 20.0 * Log10Floor(magnitude); }
// Hz to MHz with one decimal, for the graph limits: 1234560000 Hz gives 1234.6.
double Tenth(double hz) { return RoundHalfEven(hz / 1e6, 1); }
bool Low(double hz) { return hz < kLowFreqLimitHz; }

}  // namespace

IsolationController::IsolationController(VnaState& state, ExtInstrumentState& ext,
                                         SelectInstrumentController& instruments, MixReadings& readings,
                                         MixGraph& graph, const Services& services)
    : MixStepsBase(state, ext, instruments, readings, graph, services) {
  // As Command3_Click parses them, boxes 1 to 6 are in MHz, box 7 is the number of points and box
  // 8 the LO level in dBm.
  Text[1] = "100";
  Text[2] = "3000";
  Text[3] = "100";
  Text[4] = "3000";
  Text[5] = "10";
  Text[6] = "10";
  Text[7] = "51";
  Text[8] = "10";
  Text[9] = " -";
}

// The clamp keeps an index built from the stored count inside the plan arrays; 0 means there are
// no points to run.
int IsolationController::Points() const { return std::clamp<int>(iso.IsoNumPoints, 0, kMixMaxPoints); }

int IsolationController::Averages() const { return std::clamp(state_.plan.NumAverages, 1, MovingAver::kMaxWindow); }

// Exit is locked along with the run buttons, but the two Help buttons stay usable during a run.
void IsolationController::Lock(bool on) {
  MixStepsBase::Lock(on, {&Command3, &Command1, &Command2, &Command4, &Command6, &Command7});
}

void IsolationController::Form_Load() {
  iso.IsoPlanSet = iso.RFCalDone = iso.LOCalDone = false;
  for (DialogControl* b : {&Command3, &Command4, &Command5, &Command6, &Command8}) b->Colour = SchemeColour::Button;
  MixForm2_Init();
}

void IsolationController::MixForm2_Init() {
  iso.LOtoIF.fill(0.0);
  iso.LOtoRF.fill(0.0);
  iso.RFtoIF = {};
  iso.IsoGraphYMin = -60;
  iso.IsoGraphYMax = -10;
}

void IsolationController::SetBox(int box, const std::string& text) {
  // Unchanged text returns early, so the instrument message appears only on a real edit of box 1.
  // The new text is stored before that check and stays even when no LO source is ready.
  if (box < 1 || box > 9 || Text[static_cast<std::size_t>(box)] == text) return;
  Text[static_cast<std::size_t>(box)] = text;
  if (box == 1 && !Ready()) Message(kMsgNotSelected);
}

void IsolationController::Command7_Click() {
  if (running_) return;
  instruments_.CloseLOSigGen();
  Visible = false;
}

void IsolationController::Help_Click() {
  if (ShowHelp) ShowHelp();
}

void IsolationController::Command3_Click() {
  if (running_) return;
  if (!Ready()) {
    Message(kMsgNotSelected);
    return;
  }
  // Applying over an existing plan costs its calibration, so it is confirmed first; a No puts the
  // boxes back to the plan in force. The calibration flags fall before the new values are checked,
  // so values rejected below leave the old plan set but uncalibrated.
  if (iso.IsoPlanSet) {
    const bool yes = !svc_.prompter ||
                     svc_.prompter->Message("This will delete the current calibration. Do you wish to continue?", {},
                                            MsgButtons::YesNo) == MsgResult::Yes;
    if (!yes) {
      Populate_MixMeas2_Form();
      return;
    }
    Command1.Colour = Command2.Colour = SchemeColour::Button;
    iso.RFCalDone = iso.LOCalDone = false;
  }
  const double rfStart = Val(Text[1]) * 1e6, rfStop = Val(Text[2]) * 1e6, rfIf = Val(Text[5]) * 1e6;
  const double loStart = Val(Text[3]) * 1e6, loStop = Val(Text[4]) * 1e6, loIf = Val(Text[6]) * 1e6;
  // The clamp before rounding keeps a huge entry within the range an int can hold; the real limits
  // on the count are applied below, once the plan is accepted.
  const double typedPoints = RoundHalfEven(std::clamp(Val(Text[7]), -1e6, 1e6));
  const Converted<float> level = CSng(Val(Text[8]));
  // A level that does not fit a float becomes the largest float, so it fails the upper level limit
  // below and gets the ordinary level message.
  const float loLevel = level.ok() ? level.value : std::numeric_limits<float>::max();
  const double rfMax = state_.IsLibrary() ? 6.01e9 : 8.5e9;
  const auto& fl = ext_.LOFreqLimits;
  const auto& ll = ext_.LOLevelLimits;
  // The partner frequencies at both ends of each sweep. With RF at 100 MHz and IF at 10 MHz the LO
  // is 110 MHz on the high side and 90 MHz otherwise; the LO plan turns this round, so its high
  // side puts the RF below the LO.
  const double rfLoA = Check1 ? rfStart + rfIf : rfStart - rfIf, rfLoB = Check1 ? rfStop + rfIf : rfStop - rfIf;
  const double loRfA = Check2 ? loStart - loIf : loStart + loIf, loRfB = Check2 ? loStop - loIf : loStop + loIf;
  const char* fault = nullptr;
  // The first fault found is the one reported, and nothing in the plan is written until the whole
  // chain has passed.
  if (loLevel > ll[0] || loLevel < ll[1]) fault = kMsgLoLevel;
  else if (loStart < fl[0] || loStop > fl[1]) fault = "LO Frequency range outside the capability of the selected LO source.";
  else if (rfStart < 300e3 || rfStop > rfMax) fault = "RF Frequency range outside the capability of the VNA.";
  else if (rfLoA < fl[0] || rfLoB > fl[1])
    fault = "RF Frequency range results in an LO outside the capability of the selected LO source.";
  else if (loRfA < 300e3 || loRfB > rfMax) fault = "LO Frequency range results in an RF outside the capability of the VNA.";
  if (fault) {
    Message(fault);
    return;
  }
  // At least two points are needed, since the steps divide by n - 1. The default 100 to 3000 MHz
  // in 51 points gives a step of 2900 / 50 = 58 MHz.
  const int n = static_cast<int>(std::clamp(typedPoints, 2.0, static_cast<double>(kMixMaxPoints)));
  iso.IsoNumPoints = static_cast<int16_t>(n);
  Text[7] = IntegerText(n);
  iso.IsoRFStep = (rfStop - rfStart) / (n - 1);
  iso.IsoLOStep = (loStop - loStart) / (n - 1);
  for (int i = 1; i <= n; ++i) {
    IsoPlanPoint& r = iso.IsoRFPlan[static_cast<std::size_t>(i)];
    r.RFFreq = rfStart + (i - 1) * iso.IsoRFStep;
    r.IFFreq = rfIf;
    r.HiSide = Check1 ? 1 : 0;
    r.LOFreq = r.HiSide ? r.RFFreq + rfIf : r.RFFreq - rfIf;
    // LowFreq follows the frequency that is read: the RF here, but the LO in the other plan,
    // because LoMagnitude listens at the LO.
    r.LowFreq = Low(r.RFFreq) ? 1 : 0;
    r.LOLevel = loLevel;
    IsoPlanPoint& q = iso.IsoLOPlan[static_cast<std::size_t>(i)];
    q.LOFreq = loStart + (i - 1) * iso.IsoLOStep;
    q.IFFreq = loIf;
    q.HiSide = Check2 ? 1 : 0;
    q.RFFreq = q.HiSide ? q.LOFreq - loIf : q.LOFreq + loIf;
    q.LowFreq = Low(q.LOFreq) ? 1 : 0;
    q.LOLevel = loLevel;
  }
  iso.IsoPlanSet = true;
  Command3.Colour = SchemeColour::ButtonOn;
}

// Reads at the point's RF and leaves the LO source alone. Calibration and measurement both use it,
// so their ratios are taken under the same set-up.
Cplx IsolationController::ThruRatio(const IsoPlanPoint& r) {
  rd_.Send("YL");
  rd_.SetSinglePoint(r.RFFreq, r.RFFreq + kRxOffsetHz, static_cast<float>(state_.plan.Port1Level));
  rd_.Send(r.LowFreq ? "Yu" : "YU");
  Cplx s21;
  RequireAnalyserAnswer(rd_.ReadThru(state_.plan.BandwidthIndex, r.LowFreq, s21), "through", r.RFFreq);
  return s21;
}

double IsolationController::LoMagnitude(const IsoPlanPoint& q) {
  rd_.Send("Yl");
  // The first frequency is the point's RF while the second follows the LO, unlike ThruRatio where
  // both follow the RF. The LO source is set before the receivers are read.
  rd_.SetSinglePoint(q.RFFreq, q.LOFreq + kRxOffsetHz, static_cast<float>(state_.plan.Port1Level));
  instruments_.SetLOForPoint(q.LOFreq, q.LOLevel);
  rd_.Send(q.LowFreq ? "Yu" : "YU");
  std::array<Cplx, 4> rx{};
  RequireAnalyserAnswer(rd_.ReadRx4(state_.plan.BandwidthIndex, q.LowFreq, rx), "port 2 receivers", q.LOFreq);
  // Index 3 is the fourth receiver, port 2. Only the magnitude is kept, so the LO results carry no
  // phase.
  return CplxMag(rx[3].re, rx[3].im);
}

// The limits are stored in iso, so SetUpMeasurementGraph also draws with this Y range until
// Set_graph_scale_Click or MixForm2_Init replaces it.
void IsolationController::CalibrationGraph(double fromHz, double toHz, double yMin, double yMax) {
  iso.IsoGraphXMin = Tenth(fromHz);
  iso.IsoGraphXMax = Tenth(toHz);
  iso.IsoGraphYMin = yMin;
  iso.IsoGraphYMax = yMax;
  graph_.Clear();
  graph_.Captions("Freq (MHz)", "Det level (dBv)");
  graph_.Ranges(iso.IsoGraphXMin, iso.IsoGraphXMax, iso.IsoGraphYMin, iso.IsoGraphYMax);
  graph_.TraceLabel("");
}

template <class Fn>
bool IsolationController::Passes(Fn&& point) {
  // Both counts are read once, so a change of the averaging setting during the run cannot outgrow
  // the averagers sized here.
  const int n = Points(), passes = Averages();
  if (passes > 1) {
    aver_.init(n, passes);
    aver2_.init(n, passes);
  }
  // A reading or LO setting that fails stops the run there: what the last runs stored
  // stays as it was.
  const IsolationState before = iso;
  Lock(true);
  try {
    // Each pass sweeps the whole plan instead of repeating one point: 51 points with 4 averages
    // call point 204 times, and results are updated on every pass.
    for (int pass = 0; pass < passes; ++pass) {
      for (int i = 1; i <= n; ++i) {
        point(i, passes > 1);
        // Lets events through between points, so clicks can arrive during a run; this is why the
        // handlers test running_.
        Pump();
      }
    }
  } catch (const std::exception& e) {
    // Undoes what point has already written. The buttons are released before the failure is
    // reported, and the false result makes the caller return before it sets its done flag.
    iso = before;
    Lock(false);
    instruments_.ReadingFailed(e);
    return false;
  }
  Lock(false);
  return true;
}

void IsolationController::Command1_Click() {
  if (running_) return;
  Command1.Colour = SchemeColour::Button;
  if (!iso.IsoPlanSet) {
    Message("Measurement plan not set.");
    return;
  }
  if (!Confirm("Connect RF test cable to IF Test cable (remember attenuator) using a low loss through adaptor")) return;
  CalibrationGraph(iso.IsoRFPlan[1].RFFreq, iso.IsoRFPlan[static_cast<std::size_t>(Points())].RFFreq, -40, 10);
  if (!Passes([this](int i, bool average) {
    const IsoPlanPoint& r = iso.IsoRFPlan[static_cast<std::size_t>(i)];
    Cplx v = ThruRatio(r);
    // Averages the real and imaginary parts and puts the result back in v, so the value stored and
    // plotted is the average so far and the last pass leaves the final one.
    if (average) aver_.AverData(i, v.re, v.im, v.re, v.im);
    iso.RFCal.Set(i - 1, v);
    graph_.PlotOn(0, r.RFFreq / 1e6, Db(CplxMag(v.re, v.im)));
  }))
    return;
  iso.RFCalDone = true;
  Command1.Colour = SchemeColour::ButtonOn;
}

void IsolationController::Command2_Click() {
  if (running_) return;
  Command2.Colour = SchemeColour::Button;
  if (!iso.IsoPlanSet) {
    Message("Measurement plan not set.");
    return;
  }
  if (!Ready()) {
    Message(kMsgNoExtInstruments);
    return;
  }
  if (!Confirm("Connect LO test cable to IF Test cable (remember attenuator) using a low loss through adaptor")) return;
  CalibrationGraph(iso.IsoLOPlan[1].LOFreq, iso.IsoLOPlan[static_cast<std::size_t>(Points())].LOFreq, -35, 15);
  if (!Passes([this](int i, bool average) {
        const IsoPlanPoint& q = iso.IsoLOPlan[static_cast<std::size_t>(i)];
        // The same LO reading later divides LOtoIF and LOtoRF, so this one sweep serves both
        // measurements.
        iso.LOCalMag[static_cast<std::size_t>(i - 1)] = LoAverage(q, i, average, aver_);
        graph_.PlotOn(0, q.LOFreq / 1e6, Db(iso.LOCalMag[static_cast<std::size_t>(i - 1)]));
      }))
    return;
  iso.LOCalDone = true;
  Command2.Colour = SchemeColour::ButtonOn;
}

double IsolationController::LoAverage(const IsoPlanPoint& q, int i, bool average, MovingAver& aver) {
  double m = LoMagnitude(q), unused = 0;
  // The magnitude goes in as the real part with a zero imaginary part. The caller picks the
  // averager because two quantities read at the same point i must not share one.
  if (average) aver.AverData(i, m, 0.0, m, unused);
  return m;
}

void IsolationController::SetUpMeasurementGraph() {
  const int n = Points();
  // The X axis spans both plans: RF from 100 to 3000 MHz with LO from 90 to 2500 MHz gives 90 to
  // 3000.
  iso.IsoGraphXMin = std::min(Tenth(iso.IsoRFPlan[1].RFFreq), Tenth(iso.IsoLOPlan[1].LOFreq));
  iso.IsoGraphXMax = std::max(Tenth(iso.IsoRFPlan[static_cast<std::size_t>(n)].RFFreq),
                              Tenth(iso.IsoLOPlan[static_cast<std::size_t>(n)].LOFreq));
  graph_.Clear();
  graph_.Captions("Freq (MHz)", "Loss (dB)");
  graph_.Ranges(iso.IsoGraphXMin, iso.IsoGraphXMax, iso.IsoGraphYMin, iso.IsoGraphYMax);
  // Colour and label are set for one trace before AddTrace starts the next. This order makes RF to
  // IF trace 0, LO to IF trace 1 and LO to RF trace 2, the numbers PlotStored uses.
  graph_.TraceColour(0, 0, 255);
  graph_.TraceLabel("RF to IF");
  graph_.AddTrace();
  graph_.TraceColour(255, 0, 0);
  graph_.TraceLabel("LO to IF");
  graph_.AddTrace();
  graph_.TraceColour(124, 124, 0);
  graph_.TraceLabel("LO to RF");
  graph_.ShowLabel();
}

// Draws the chosen traces at point i from stored results. The caller must pass false for a result
// that has not been measured.
void IsolationController::PlotStored(int i, bool rfToIf, bool loToIf, bool loToRf) {
  const auto k = static_cast<std::size_t>(i - 1);
  if (rfToIf) {
    const Cplx v = iso.RFtoIF.At(i - 1);
    graph_.PlotOn(0, iso.IsoRFPlan[k + 1].RFFreq / 1e6, Db(CplxMag(v.re, v.im)));
  }
  const double lo = iso.IsoLOPlan[k + 1].LOFreq / 1e6;
  if (loToIf) graph_.PlotOn(1, lo, Db(iso.LOtoIF[k]));
  if (loToRf) graph_.PlotOn(2, lo, Db(iso.LOtoRF[k]));
}

bool IsolationController::MeasurementMayStart() {
  if (running_) return false;
  if (!iso.RFCalDone || !iso.LOCalDone) {
    Message("Calibration not complete.");
    return false;
  }
  if (!Ready()) {
    Message(kMsgNoExtInstruments);
    return false;
  }
  // The prompt comes before the graph is cleared, so a Cancel leaves the previous curves on show.
  if (!Confirm("Connect mixer as shown (remember attenuator)")) return false;
  SetUpMeasurementGraph();
  return true;
}

// The ratio of a magnitude to its calibration; nothing where the calibration read none.
static double Ratio(double m, double cal) {
  // A zero calibration gives infinity or NaN, which is returned as 0. Otherwise 0.002 over a
  // calibration of 0.2 gives 0.01, plotted as -40 dB.
  const double r = m / cal;
  return std::isfinite(r) ? r : 0.0;
}

void IsolationController::Command4_Click() {
  if (!MeasurementMayStart()) return;
  if (!Passes([this](int i, bool average) {
    const auto k = static_cast<std::size_t>(i - 1);
    Cplx v = ThruRatio(iso.IsoRFPlan[k + 1]);
    if (average) aver_.AverData(i, v.re, v.im, v.re, v.im);
    // The RF path is a complex division by the through reading, while the LO path below divides
    // magnitudes. The LO reading uses aver2_ because aver_ already holds the RF readings for the
    // same points.
    iso.RFtoIF.Set(i - 1, Div(v, iso.RFCal.At(i - 1)));
    iso.LOtoIF[k] = Ratio(LoAverage(iso.IsoLOPlan[k + 1], i, average, aver2_), iso.LOCalMag[k]);
    // The graph was cleared at the start, so an LO to RF result from an earlier run is drawn again
    // beside the new traces.
    PlotStored(i, true, true, iso.ToRFMeasDone);
  }))
    return;
  iso.ToIFMeasDone = true;
}

void IsolationController::Command6_Click() {
  if (!MeasurementMayStart()) return;
  if (!Passes([this](int i, bool average) {
    const auto k = static_cast<std::size_t>(i - 1);
    iso.LOtoRF[k] = Ratio(LoAverage(iso.IsoLOPlan[k + 1], i, average, aver_), iso.LOCalMag[k]);
    // The two traces of the other measurement are redrawn only if that measurement has been
    // completed.
    PlotStored(i, iso.ToIFMeasDone, iso.ToIFMeasDone, true);
  }))
    return;
  iso.ToRFMeasDone = true;
}

void IsolationController::Set_graph_scale_Click() {
  std::optional<std::string> reply;
  if (svc_.prompter)
    reply = svc_.prompter->Input("Enter Y-scale Min and Max values separated by a comma:", "Testing", "-60, -10");
  const std::string text = reply.value_or("");
  const std::size_t comma = text.find(',');
  // A cancelled prompt and a reply without a comma end in the same message, with the old scale
  // kept.
  if (!reply || comma == std::string::npos) {
    Message("Input data error.");
    return;
  }
  iso.IsoGraphYMin = Val(std::string_view(text).substr(0, comma));
  const std::string_view rest = std::string_view(text).substr(comma + 1);
  // For "-60, -10" the minimum is the text before the comma and the maximum the text after it; a
  // second comma ends the maximum. Nothing is redrawn here: the next measurement graph picks up
  // the values.
  iso.IsoGraphYMax = Val(rest.substr(0, rest.find(',')));
}

// Rebuilds the boxes from the stored plan, the reverse of Command3_Click: starts, IFs, sides and
// level come from point 1, stops from point n. With no points the form is left as it is.
void IsolationController::Populate_MixMeas2_Form() {
  const int n = Points();
  if (n <= 0) return;
  const IsoPlanPoint& r1 = iso.IsoRFPlan[1];
  const IsoPlanPoint& q1 = iso.IsoLOPlan[1];
  Text[1] = RoundedText(r1.RFFreq / 1e6, 4);
  Text[5] = RoundedText(r1.IFFreq / 1e6, 4);
  Text[8] = RoundedText(r1.LOLevel, 2);
  Check1 = r1.HiSide != 0;
  Text[2] = RoundedText(iso.IsoRFPlan[static_cast<std::size_t>(n)].RFFreq / 1e6, 4);
  Text[3] = RoundedText(q1.LOFreq / 1e6, 4);
  Text[6] = RoundedText(q1.IFFreq / 1e6, 4);
  Check2 = q1.HiSide != 0;
  Text[4] = RoundedText(iso.IsoLOPlan[static_cast<std::size_t>(n)].LOFreq / 1e6, 4);
  Text[7] = IntegerText(n);
  Command3.Colour = iso.IsoPlanSet ? SchemeColour::ButtonOn : SchemeColour::Button;
  Command1.Colour = iso.RFCalDone ? SchemeColour::ButtonOn : SchemeColour::Button;
  Command2.Colour = iso.LOCalDone ? SchemeColour::ButtonOn : SchemeColour::Button;
}

}  // namespace vorn
