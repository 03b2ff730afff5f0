/*
 * Runs the mixer calibration from button click to error terms against an analyser that computes
 * its readings from known port errors. Bench answers the connection prompts and at the same time
 * sets the matching reflections on FakeAnalyser, so the readings follow what the user was told to
 * connect. The steps collect raw readings and set flags in the dialog; Apply_Click then solves the
 * terms and stores the thru level in the plan. CalRig prepares an 11-point plan, and the tests
 * compare the solved terms with E11, E22 and E121. Later tests measure a mixer with the
 * calibration applied and replace the prompts with an electronic module.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <limits>

#include "mixer/analyser_mix_readings.h"
#include "mixer/conversion_loss_measurement.h"
#include "mixer/mixer_calibration.h"
#include "mixer/tests/ideal_kit.h"
#include "mixer/tests/mixer_rig.h"

namespace vorn::test {
namespace {

using C = std::complex<double>;
C Std(Cplx v) { return {v.re, v.im}; }

// Each port's one-port error model, as functions of frequency.
C E11(int port, double f) { return std::polar(0.04 + 0.01 * port, 1e-9 * f); }
// The port number enters the magnitudes, so mixing up the two ports gives wrong terms.
C E22(int port, double f) { return std::polar(0.08 + 0.02 * port, -0.5e-9 * f); }
C E121(int port, double f) { return std::polar(0.92 - 0.05 * port, 0.3 + 2e-9 * f); }
// What the analyser shows for a true reflection g: the same one-port model that the calibration
// has to undo.
C Raw(int port, double f, C g) { return E11(port, f) + E121(port, f) * g / (1.0 - E22(port, f) * g); }

// The analyser with standards on its ports, read through the error model.
class FakeAnalyser final : public MixReadings {
public:
  // The source frequency decides the reading; the receivers follow the caller.
  void SetSinglePoint(double f, double rxF, float) override {
    // Kept for the next read, which has no frequency argument of its own; a tune must therefore
    // come before each reading.
    f_ = f;
    rxOffsets.push_back(rxF - f);
  }
  std::vector<double> rxOffsets;
  void Send(const std::string& c) override { sent.push_back(c); }
  // Port 1 through its own errors. ReadRev does the same for port 2.
  bool ReadFwd(int, int, Cplx& s) override {
    ++reads;
    const C v = Raw(1, f_, port1);
    s = {v.real(), v.imag()};
    return true;
  }
  bool ReadRev(int, int, Cplx& s) override {
    ++reads;
    const C v = Raw(2, f_, port2);
    s = {v.real(), v.imag()};
    return true;
  }
  // Passes on to ReadFwd, so it counts as one reading.
  bool ReadMixer(int bw, int lf, Cplx& s, Cplx& a0) override {
    a0 = {2, 0};
    return ReadFwd(bw, lf, s);
  }
  bool ReadRx4(int, int, std::array<Cplx, 4>& rx) override {
    ++reads;
    // The second value over the first is the thru reflection, (0.2 + 0.1i) / 2 = 0.1 + 0.05i. The
    // fourth has the magnitude thruLevel, which becomes the IF level as it stands.
    rx = {Cplx{2, 0}, Cplx{0.2, 0.1}, Cplx{0, 0}, Cplx{0, -thruLevel}};
    return true;
  }
  // True reflections now connected; 0 is a perfect load.
  C port1 = 0.0, port2 = 0.0;
  double thruLevel = 0.25;
  int reads = 0;
  std::vector<std::string> sent;

private:
  double f_ = 0;
};

// Answers the connection prompts by connecting what they name.
class Bench final : public Prompter {
public:
  explicit Bench(FakeAnalyser& a) : a_(a) {}
  // Matches the prompt texts exactly, so a changed wording leaves the old standards connected and
  // the terms come out wrong. The standards are connected before the cancel is considered.
  MsgResult Message(const std::string& text, const std::string&, MsgButtons b, MsgIcon) override {
    shown.push_back(text);
    if (text == "Connect calibration Short to port 1 and Open to port 2") a_.port1 = -1.0, a_.port2 = 1.0;
    if (text == "Connect calibration Open to port 1 and Short to port 2") a_.port1 = 1.0, a_.port2 = -1.0;
    if (text == "Connect calibration Load to port 1") a_.port1 = 0.0;
    if (text == "Connect calibration Load to port 2") a_.port2 = 0.0;
    // An empty cancelAt never cancels.
    if (!cancelAt.empty() && text == cancelAt) return MsgResult::Cancel;
    return DefaultAnswer(b);
  }
  std::optional<std::string> Input(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> OpenFile(const FileDialogSpec&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const FileDialogSpec&) override { return std::nullopt; }
  std::vector<std::string> shown;
  std::string cancelAt;

private:
  FakeAnalyser& a_;
};

struct CalRig {
  // The members are built in the order they are declared, and Svc() is already called here: rig
  // and bench must come before dlg and cal. The null pointer means there is no electronic module.
  CalRig() : bench(analyser), dlg(rig.state, rig.ext, *rig.sel, Svc()), cal(rig.state, dlg, analyser, nullptr, Svc()) {
    // An ideal kit from tables.
    SetIdealTableKit(rig.state.kit.P1());
    dlg.Form_Load();
    rig.ext.ExtInstrReady = -1;
    rig.ext.ExtInstrFound = {-1, -1};
    rig.ext.LOFreqLimits = {1e6, 15e9};
    rig.ext.LOLevelLimits = {16.0f, -35.0f};
    dlg.Text[7].Text = "11";
    // Sets the plan: RF 50 to 6000 MHz in steps of 595 MHz, with the IF at 10 MHz.
    dlg.Command2_Click();
  }
  // The rig's services with only the prompter exchanged, so messages of the dialog and the
  // calibration end up in bench.shown.
  Services Svc() {
    Services s = rig.svc.Get();
    s.prompter = &bench;
    return s;
  }
  MixerRig rig;
  FakeAnalyser analyser;
  Bench bench;
  ConversionLossController dlg;
  MixerCalibration cal;
};

// The steps chain: after short and open the program goes on to the loads and the thru by itself,
// so one click produces all five prompts.
TEST(MixerCalibration, OneClickRunsEveryStepAndApplyRecoversTheTerms) {
  CalRig r;
  ASSERT_TRUE(r.dlg.plan.MixPlanSet);
  // Unticks the box that disables the reflection calibration.
  r.cal.Check2 = false;
  r.cal.ShortOpen_Click();
  EXPECT_EQ(r.bench.shown, (std::vector<std::string>{"Connect calibration Short to port 1 and Open to port 2",
                                                     "Connect calibration Open to port 1 and Short to port 2",
                                                     "Connect calibration Load to port 1",
                                                     "Connect calibration Load to port 2",
                                                     "Connect test cables using calibrated Thru adaptor"}));
  EXPECT_TRUE(r.dlg.flags.MixShortDone && r.dlg.flags.MixOpenDone && r.dlg.flags.MixLoadDone && r.dlg.flags.MixThruDone);
  // Every calibration reading tunes the receivers 1.3375 MHz above the source.
  for (double o : r.analyser.rxOffsets) EXPECT_EQ(o, kRxOffsetHz);
  r.cal.Apply_Click();
  EXPECT_TRUE(r.dlg.flags.MixReflCalApplied);
  for (int k = 0; k < 11; ++k) {
    // The plan counts from 1, the terms from 0.
    const MixPlanPoint& p = r.dlg.plan.MixPlan[static_cast<std::size_t>(k + 1)];
    // The limit allows for the kit tables being held as float.
    auto near = [](Cplx a, C b) { return std::abs(C(a.re, a.im) - b) < 1e-5; };
    EXPECT_TRUE(near(r.cal.terms.P1RF.e11.At(k), E11(1, p.MeasRFFreq))) << k;
    EXPECT_TRUE(near(r.cal.terms.P1RF.e121.At(k), E121(1, p.MeasRFFreq))) << k;
    // The IF terms belong to the IF, not to the RF of the same point, although both come from one
    // plan entry.
    EXPECT_TRUE(near(r.cal.terms.P1IF.e22.At(k), E22(1, p.IFFreq))) << k;
    EXPECT_TRUE(near(r.cal.terms.P2IF.e121.At(k), E121(2, p.IFFreq))) << k;
    // No kit thru data: an ideal thru, the level stays as read.
    EXPECT_DOUBLE_EQ(p.ThruIFMag, 0.25);
    EXPECT_TRUE(near(r.cal.raw.ThruS11IF.At(k), C(0.1, 0.05)));
  }
  // Apply uses up the reflection steps, so they must be repeated before another Apply. The thru
  // stays valid.
  EXPECT_FALSE(r.dlg.flags.MixShortDone || r.dlg.flags.MixLoadDone);
  EXPECT_TRUE(r.dlg.flags.MixThruDone);
  EXPECT_EQ(r.dlg.CalApplyButton.Colour, SchemeColour::ButtonOn);
}

TEST(MixerCalibration, AReadingThatIsNotANumberOrStandardsThatReadTheSameAreRefused) {
  // Before, Apply turned them into terms of no meaning (the division's fallback or not a
  // number) and lit the button. The IF stays at 10 MHz while the RF sweeps to 6 GHz.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    std::function<void(MixRawReadings&)> spoil;
    const char* refusal;
  };
  // Index 3 of an IF set is at 10 MHz like its neighbours, index 10 of the RF set is the last
  // point at 6 GHz. An infinite reading counts as not a number. With Load and Open equal there are
  // too few independent equations for the three terms.
  const Row rows[] = {
      {[&](MixRawReadings& m) { m.ShortP1IF.Re[3] = nan; },
       "Port 1 IF Short reading at 10 MHz is not a number: repeat cal step"},
      {[&](MixRawReadings& m) { m.LoadP1RF.Im[10] = -std::numeric_limits<double>::infinity(); },
       "Port 1 RF Load reading at 6 GHz is not a number: repeat cal step"},
      {[](MixRawReadings& m) { m.OpenP2IF.Set(5, m.LoadP2IF.At(5)); },
       "Port 2 IF Load and Open read the same at 10 MHz: the standards cannot be told apart, nothing applied"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.refusal);
    CalRig r;
    r.cal.Check2 = false;
    r.cal.ShortOpen_Click();
    // A mark in the terms, so that a reset to neutral before the refusal would be noticed.
    r.cal.terms.P1RF.e11.Set(0, {0.3, 0.3});
    const MixErrTerms before = r.cal.terms;
    row.spoil(r.cal.raw);
    r.bench.shown.clear();
    r.cal.Apply_Click();
    EXPECT_EQ(r.bench.shown, std::vector<std::string>{row.refusal});
    EXPECT_FALSE(r.dlg.flags.MixReflCalApplied);
    EXPECT_NE(r.dlg.CalApplyButton.Colour, SchemeColour::ButtonOn);
    // Compares the whole set of terms byte by byte: a refusal must not change even one of them.
    EXPECT_EQ(std::memcmp(&r.cal.terms, &before, sizeof before), 0);
  }
}

// The kit's thru passes half the amplitude, so the level read as 0.25 belongs to 0.25 / 0.5 = 0.5.
// Dividing the stored result again at the second Apply would give 1; the division must start from
// the raw level.
TEST(MixerCalibration, KitThruDividesTheRawLevelOnceWhateverTheApplies) {
  CalRig r;
  KitState& kit = r.rig.state.kit;
  kit.ThruDataAvail = true;
  for (int i = 0; i < kKitTableRows; ++i) {
    const auto u = static_cast<std::size_t>(i);
    kit.ThruData.Freq[u] = static_cast<float>(1e6 + i * 50e6);
    kit.ThruData.S21Re[u] = 0.5f;
    kit.ThruData.S12Re[u] = 0.5f;
  }
  r.cal.Check2 = false;
  r.cal.ShortOpen_Click();
  r.cal.Apply_Click();
  EXPECT_NEAR(r.dlg.plan.MixPlan[3].ThruIFMag, 0.5, 1e-6);
  // New reflection steps without a new thru, and Apply again.
  r.cal.ShortOpen_Click();
  r.cal.Apply_Click();
  EXPECT_NEAR(r.dlg.plan.MixPlan[3].ThruIFMag, 0.5, 1e-6);
}

TEST(MixerCalibration, IgnoreRefusalsAndCancel) {
  CalRig r;
  // Check2 is still ticked here, so both steps answer with the refusal and connect nothing.
  r.cal.ShortOpen_Click();
  r.cal.Load_Click();
  EXPECT_EQ(r.bench.shown, (std::vector<std::string>(2, "Reflection calibration is currently disabled. Untick box to enable it.")));
  r.bench.shown.clear();
  r.cal.Thru_Click();
  // The thru is allowed without the reflection calibration and asks for a low loss adaptor instead
  // of the calibrated one. The steps that would follow it refuse, one message each.
  EXPECT_EQ(r.bench.shown,
            (std::vector<std::string>{"Connect test cables using a low loss Thru adaptor",
                                      "Reflection calibration is currently disabled. Untick box to enable it.",
                                      "Reflection calibration is currently disabled. Untick box to enable it."}));
  r.cal.terms.P1RF.e11.Set(0, {0.3, 0.3});
  r.cal.Apply_Click();
  // With the box ticked Apply puts neutral terms in force, while the thru level is still stored.
  EXPECT_EQ(r.cal.terms.P1RF.e11.At(0), (Cplx{0, 0}));
  EXPECT_FALSE(r.dlg.flags.MixReflCalApplied);
  EXPECT_DOUBLE_EQ(r.dlg.plan.MixPlan[1].ThruIFMag, 0.25);

  // Reflection on, incomplete: refused, the terms in force stay.
  r.cal.Check2 = false;
  r.cal.terms.P1RF.e11.Set(0, {0.3, 0.3});
  r.bench.shown.clear();
  r.cal.Apply_Click();
  EXPECT_EQ(r.bench.shown, std::vector<std::string>{"Calibration process not complete."});
  EXPECT_EQ(r.cal.terms.P1RF.e11.At(0), (Cplx{0.3, 0.3}));

  // A Cancel at the second prompt leaves the step's flags clear.
  r.bench.cancelAt = "Connect calibration Open to port 1 and Short to port 2";
  r.cal.ShortOpen_Click();
  EXPECT_FALSE(r.dlg.flags.MixShortDone || r.dlg.flags.MixOpenDone);
  EXPECT_FALSE(r.cal.Running());
  EXPECT_TRUE(r.dlg.ShortOpenButton.Enabled);

  // No plan: every step refuses.
  CalRig none;
  none.dlg.plan.MixPlanSet = false;
  none.cal.Check2 = false;
  none.bench.shown.clear();
  none.cal.ShortOpen_Click();
  none.cal.Load_Click();
  none.cal.Thru_Click();
  EXPECT_EQ(none.bench.shown, std::vector<std::string>(3, "Please set the measurement plan first."));
}

TEST(MixerCalibration, ButtonsAreOffWhileAStepRunsAndASecondClickDoesNothing) {
  CalRig r;
  // Starts at -1 and the flag below at true, so the checks also fail if the callback never runs.
  int during = -1;
  bool enabledSeen = true;
  // Called from the message pump while the step is working, which is when a user's second click
  // would arrive.
  r.rig.svc.pump.onYield = [&](long n) {
    // Acts once only; otherwise the clicks would be repeated at later yields.
    if (n != 3) return;
    enabledSeen = r.dlg.ThruButton.Enabled || r.dlg.CalApplyButton.Enabled || r.dlg.Command2.Enabled;
    const int before = r.analyser.reads;
    r.cal.Thru_Click();
    r.cal.Apply_Click();
    during = r.analyser.reads - before;
  };
  r.cal.Thru_Click();
  EXPECT_FALSE(enabledSeen);
  EXPECT_EQ(during, 0);
  EXPECT_TRUE(r.dlg.ThruButton.Enabled);
  // Three readings a point, 11 points.
  EXPECT_EQ(r.analyser.reads, 33);
  // Progress is taken from the points before the current one: at the last of 11 it is 10 / 11, cut
  // to 90 percent.
  EXPECT_EQ(r.cal.Progress, static_cast<int>(10.0 / 11 * 100));
}

// Swallows the drawing, since the measurement needs two graphs but only its numbers are checked.
struct NullGraph final : MixGraph {
  void Clear() override {}
  void Captions(const std::string&, const std::string&) override {}
  void Ranges(double, double, double, double) override {}
  void TraceLabel(const std::string&) override {}
  void ShowLabel() override {}
  void Plot(double, double) override {}
};

// Goes on from a finished calibration: the mixer's ports are read through the same port errors,
// and the corrected results must be the true reflections.
TEST(MixerCalibration, MeasuredPortMatchIsTheMixersAfterTheReflectionCalibration) {
  CalRig r;
  r.cal.Check2 = false;
  r.cal.ShortOpen_Click();
  r.cal.Apply_Click();
  ASSERT_TRUE(r.dlg.flags.MixReflCalApplied);
  // The mixer's ports: RF on port 1, IF on port 2.
  const C gRF(0.12, -0.2), gIF(-0.3, 0.05);
  r.analyser.port1 = gRF;
  r.analyser.port2 = gIF;
  // The level calibration is filled in by hand. Its reference of 2 equals the a0 that ReadMixer
  // returns, so the source level is unchanged since the calibration.
  MixLevelCal level;
  level.TakenWithIgnore = false;
  r.dlg.flags.MixLevelCalDone = true;
  for (int i = 1; i <= 11; ++i) r.dlg.plan.MixPlan[static_cast<std::size_t>(i)].LevelRefRe = 2.0;
  NullGraph g1, g2;
  ConversionLossMeasurement meas(r.rig.state, r.rig.ext, r.dlg, r.cal, level, *r.rig.sel, r.analyser, g1, g2, r.Svc());
  meas.Command8_Click();
  for (int k = 0; k < 11; ++k) {
    EXPECT_NEAR(std::abs(Std(meas.results.MixRFRefl.At(k)) - gRF), 0, 1e-5) << k;
    EXPECT_NEAR(std::abs(Std(meas.results.MixIFRefl.At(k)) - gIF), 0, 1e-5) << k;
  }
  // "Sweep": the IF port's return loss of the last point in the information box.
  const double db = 20 * std::log10(std::abs(gIF));
  const double deg = std::arg(gIF) * 180 / M_PI;
  char expect[160];
  // Two decimals for the magnitude and one for the phase: -10.34 dB and 170.5 degrees.
  std::snprintf(expect, sizeof expect, " IF port return loss at last sweep point (mag and phase) =%.2f dB,  %.1f deg", db,
                deg);
  EXPECT_EQ(meas.Text15, expect);
}

// Writes down the calls in order; present decides whether opening succeeds.
class RecordingEcal final : public MixEcal {
public:
  void ConnectEcalWarning() override { calls.push_back("Warn"); }
  std::string OpenEcal() override {
    calls.push_back("Open");
    return present ? "OK" : "Error";
  }
  // The standard on port 1 first, then the one on port 2.
  void SetEcalStandards(const std::string& a, const std::string& b) override { calls.push_back(a + "/" + b); }
  void CloseEcal() override { calls.push_back("Close"); }
  std::vector<std::string> calls;
  bool present = true;
};

TEST(MixerCalibration, ElectronicModuleSwitchesTheStandardsWithoutPrompts) {
  CalRig r;
  RecordingEcal ecal;
  // A second calibration on the same dialog, because the one in CalRig has no module. Both share
  // the dialog's plan and flags.
  MixerCalibration cal(r.rig.state, r.dlg, r.analyser, &ecal, r.Svc());
  r.rig.state.ecal.UseEcal = true;
  cal.Check2 = false;
  cal.ShortOpen_Click();
  EXPECT_TRUE(r.bench.shown.empty());
  // Each step opens the module and closes it again, so it is not held open between steps.
  EXPECT_EQ(ecal.calls, (std::vector<std::string>{"Warn", "Open", "Short/Open", "Open/Short", "Close", "Warn", "Open",
                                                  "Load/Load", "Close", "Warn", "Open", "Thru/Thru", "Close"}));
  EXPECT_TRUE(r.dlg.flags.MixThruDone && r.dlg.flags.MixLoadDone);
  cal.Apply_Click();
  EXPECT_FALSE(r.rig.state.ecal.EcalWarned);

  CalRig m;
  RecordingEcal absent;
  absent.present = false;
  MixerCalibration cal2(m.rig.state, m.dlg, m.analyser, &absent, m.Svc());
  m.rig.state.ecal.UseEcal = true;
  cal2.Check2 = false;
  // Each step has its own wording for the missing module. Exactly three messages also show that a
  // failed step does not go on to the next one.
  cal2.Load_Click();
  cal2.ShortOpen_Click();
  cal2.Thru_Click();
  EXPECT_EQ(m.bench.shown, (std::vector<std::string>{"Ecal not found. Please check connection.",
                                                     "Ecal not found. Check connection.",
                                                     "ECal not found. Check connection."}));
  // The module is looked for before anything is measured.
  EXPECT_EQ(m.analyser.reads, 0);
}

}  // namespace
}  // namespace vorn::test
