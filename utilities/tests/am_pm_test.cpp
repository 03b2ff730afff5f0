/*
 * Checks the AM to PM controller from button press to readout against a simulated amplifier whose
 * slope is known. The full runs calibrate on a through, measure the amplifier and compare
 * coefficients, input powers, graph and readout with the values set on the bench. Two tests skip
 * the bench readings and feed numbers straight into the coefficient formula and the readout fit.
 * The rest cover a frequency mismatch, a silent analyser, an unusable sensitivity table and demo
 * mode, including which prompts appear and whether the timer runs again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "utilities/tests/amp_rig.h"

namespace vorn {
namespace {

using Strings = std::vector<std::string>;

// The switch must be flipped between the two presses: the calibration has to see the through and
// the measurement the amplifier. Each press takes 21 readings when nothing fails.
void CalibrateThenMeasure(AmpRig& r) {
  r.bench.throughConnected = true;
  r.am->Calibrate_Click();
  r.bench.throughConnected = false;
  r.am->Start_Click();
}

// A slope of 2 deg/dB turns the phase by 40 degrees over the 20 dB of levels, so starting phases
// near 180 are included to show that a wrap does not spoil the slope.
TEST(AmToPm, KnownSlopeIsReadBackAlsoWhereThePhaseCrosses180) {
  struct Case {
    double slope, phase;
  } cases[] = {{2.0, 30.0}, {2.0, 190.0}, {-1.5, -170.0}, {0.5, 175.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    AmpRig r;
    r.bench.amp.amPmDegPerDb = c.slope;
    r.bench.amp.phaseDeg = c.phase;
    r.bench.padInDb = 10.0;
    r.am->Text1 = "1030";
    r.am->Text2 = "10";
    r.am->Text6 = "-20";
    CalibrateThenMeasure(r);
    EXPECT_TRUE(r.am->CalDone);
    // The rig's plan starts at 1000 MHz in 10 MHz steps, so 1030 MHz is point 3 counted from 0.
    EXPECT_EQ(r.am->CalPoint, 3);
    EXPECT_EQ(r.am->Command5Caption, "Calibrate*");
    for (int k = 0; k < kAmPmLevels; ++k) EXPECT_NEAR(r.am->AmPmCoeff[static_cast<std::size_t>(k)], c.slope, 0.02) << k;
    EXPECT_NEAR(r.am->AmPmReadout, c.slope, 0.02);
    EXPECT_FALSE(r.am->AmPmUncertain);
    EXPECT_NEAR(std::stod(r.am->Text4), c.slope, 0.015);
    // The amplifier's input power per level, from the port-2 reading in dBm.
    EXPECT_NEAR(r.am->Pin(0), -10.0, 0.05);
    EXPECT_NEAR(r.am->Pin(20), -30.0, 0.05);
    ASSERT_EQ(r.graph.traces.size(), 1u);
    EXPECT_EQ(r.graph.traces[0].size(), 21u);
    EXPECT_NEAR(r.graph.traces[0].front().first, -30.0, 0.05);
    EXPECT_EQ(r.graph.xCaption, "Pin (dBm)");
    EXPECT_EQ(r.graph.yCaption, "(deg/dB)");
    // The axis leaves 1 dB beyond the measured input powers of -30 to -10 dBm at each end.
    EXPECT_EQ(r.graph.range.xMin, -31.0);
    EXPECT_EQ(r.graph.range.xMax, -9.0);
    EXPECT_TRUE(r.rig.ts.timer1.Enabled());
    EXPECT_EQ(r.bench.readings.size(), 42u);
    // Readings 0 to 20 belong to the calibration, which steps down from 0 dBm, so index 20 is its
    // last level.
    EXPECT_EQ(r.bench.readings[20].second, -20.0);
  }
}

TEST(AmToPm, CoefficientsOfEachLevelAgainstTheLevelTwoBelow) {
  AmPmController::Levels phase{}, thru{}, pout{}, coeff{};
  for (int k = 0; k < kAmPmLevels; ++k) {
    pout[static_cast<std::size_t>(k)] = -k;
    phase[static_cast<std::size_t>(k)] = WrapPhaseStep(170.0 - 3.0 * k);  // 3 deg per dB, crossing -180
    thru[static_cast<std::size_t>(k)] = 0.5 * k;
  }
  pout[6] = pout[4] + 5e-7;  // two output powers within 1e-6 dB
  AmPmCoefficients(phase, thru, pout, coeff);
  // From level 0 to 2 the phase falls by 6 degrees, the through phase rises by 1 and the output
  // drops by 2 dB: (6 + 1) / 2 = 3.5.
  EXPECT_NEAR(coeff[0], (6.0 - (-1.0)) / 2.0, 1e-9);
  // Levels 4 and 6 differ by only 5e-7 dB, so the divisor is held at 1e-6 and the result stays
  // finite at 7e6.
  EXPECT_NEAR(coeff[4], (6.0 + 1.0) * 1e6, 1e-3);
  EXPECT_NEAR(coeff[18], 3.5, 1e-9);
  // Levels 19 and 20 have no level two below them and repeat the coefficient of level 18.
  EXPECT_EQ(coeff[19], coeff[18]);
  EXPECT_EQ(coeff[20], coeff[18]);
  struct Step {
    double in, out;
  } steps[] = {{190.0, -170.0}, {-190.0, 170.0}, {180.0, 180.0}, {-180.0, 180.0}, {359.0, -1.0}, {12.5, 12.5}};
  // The result lies above -180 and up to 180 inclusive, which is why both -180 and 180 give 180.
  for (const Step& s : steps) EXPECT_DOUBLE_EQ(WrapPhaseStep(s.in), s.out) << s.in;
}

// The readout takes the nearest level and two on either side. At -16 dBm that is level 6 with
// levels 4 to 8, and the curve gives 0.1 * 36 = 3.6. A single 1000 inside the window would pull
// the result far off.
TEST(AmToPm, ReadoutFitsTheLevelsAroundTheNearestInputPower) {
  // Pin of level k is -10 - k; the coefficients follow c(Pin) = 0.1 (Pin + 10)^2 around the
  // levels 4 to 8 and are far off elsewhere, so only a fit over 4..8 reads the curve.
  auto curve = [](double pin) { return 0.1 * (pin + 10.0) * (pin + 10.0); };
  struct Case {
    std::string pr;
    double expected;
    bool uncertain;
  } cases[] = {
      {"-16", curve(-16), false},    // level 6 itself
      {"-15.5", curve(-15.5), false}, // halfway between levels 5 and 6: the lower level (6)
      {"-16.4", curve(-16.4), false},
  };
  for (const Case& c : cases) {
    AmpRig r;
    AmPmController& a = *r.am;
    // Equal points keep a frequency mismatch from marking the readout uncertain, so the flag
    // depends on the input power alone.
    a.CalPoint = a.TestPoint = 2;
    for (int k = 0; k < kAmPmLevels; ++k) {
      const auto i = static_cast<std::size_t>(k);
      a.AmPmPout[i] = -k;
      a.AmPmGain[i] = 10.0;
      a.AmPmCoeff[i] = (k >= 4 && k <= 8) ? curve(-10.0 - k) : 1000.0;
    }
    a.Text6 = c.pr;
    a.Readout();
    EXPECT_NEAR(a.AmPmReadout, c.expected, 1e-6) << c.pr;
    EXPECT_EQ(a.AmPmUncertain, c.uncertain);
  }
  // Outside the measured input range, and far away (the 0 dBm level is the nearest).
  struct Edge {
    std::string pr;
    // At the ends the window is cut to three levels: 18 to 20 or 0 to 2.
    int fitFrom;  // first level of the fit window
  } edges[] = {{"-30.01", 18}, {"-9.99", 0}, {"990", 0}, {"-1200", 0}};
  for (const Edge& e : edges) {
    AmpRig r;
    AmPmController& a = *r.am;
    a.CalPoint = a.TestPoint = 2;
    for (int k = 0; k < kAmPmLevels; ++k) {
      const auto i = static_cast<std::size_t>(k);
      a.AmPmPout[i] = -k;
      a.AmPmGain[i] = 10.0;
      // A straight line inside the window, a different one outside it.
      a.AmPmCoeff[i] = (k >= e.fitFrom && k <= e.fitFrom + 2) ? 2.0 * k : -50.0;
    }
    a.Text6 = e.pr;
    a.Readout();
    const double pr = std::stod(e.pr);
    // Inside the window the coefficient is 2k with k = -10 - Pin, so the line runs on past the
    // data: -30.01 dBm gives 40.02 and 990 dBm gives -2000. The tolerance grows with the value
    // because of this long extrapolation.
    const double expected = 2.0 * (-10.0 - pr);
    EXPECT_NEAR(a.AmPmReadout, expected, 1e-6 + 1e-8 * std::fabs(expected)) << e.pr;
    EXPECT_TRUE(a.AmPmUncertain);
    EXPECT_EQ(a.Text4.substr(a.Text4.size() - 2), " ?");
  }
}

TEST(AmToPm, StartAtAnotherPointThanTheCalibrationIsUncertainAndNeedsANewOne) {
  AmpRig r;
  r.bench.amp.amPmDegPerDb = 1.0;
  r.bench.padInDb = 10.0;
  r.am->Text2 = "10";
  r.am->Text6 = "-20";
  r.am->Text1 = "1000";
  r.bench.throughConnected = true;
  r.am->Calibrate_Click();
  r.bench.throughConnected = false;
  r.am->Text1 = "1020";
  r.Prompts().shown.clear();
  r.am->Start_Click();  // "Cal Not at Correct Freq. Continue?" answered Yes
  EXPECT_EQ(r.Messages(), (Strings{"Cal Not at Correct Freq. Continue?", "Connect DUT"}));
  EXPECT_TRUE(r.am->AmPmUncertain);
  // Continuing past the mismatch also drops the calibration, so the next Start asks the other
  // question.
  EXPECT_FALSE(r.am->CalDone);
  EXPECT_EQ(r.am->Command5Caption, "Calibrate");
  EXPECT_EQ(r.am->Text4.substr(r.am->Text4.size() - 2), " ?");
  r.Prompts().shown.clear();
  r.Prompts().answers = {MsgResult::No};
  r.am->Start_Click();
  // Answering No ends the run before "Connect DUT" is shown.
  EXPECT_EQ(r.Messages(), (Strings{"Cal Not Done. Continue?"}));
  EXPECT_TRUE(r.rig.ts.timer1.Enabled());
}

TEST(AmToPm, FailuresLeaveTheArraysAndRestartTheTimer) {
  // A silent analyser during the calibration: not marked done.
  AmpRig r;
  r.am->Text1 = "1000";
  r.bench.throughConnected = true;
  // Seven is short of the 21 calibration readings, so the run breaks off part way.
  r.bench.silentAfterReadings = 7;
  r.am->Calibrate_Click();
  EXPECT_FALSE(r.am->CalDone);
  EXPECT_EQ(r.am->CalPoint, -1);
  EXPECT_EQ(r.Messages().back(), "No Response");
  EXPECT_TRUE(r.rig.ts.timer1.Enabled());

  // A silent analyser during the measurement: nothing computed.
  AmpRig m;
  m.am->Text1 = "1000";
  m.bench.throughConnected = true;
  m.am->Calibrate_Click();
  m.bench.throughConnected = false;
  // The count runs on across both presses: 21 readings complete the calibration and the analyser
  // falls silent after 5 of the measurement.
  m.bench.silentAfterReadings = 21 + 5;
  m.am->Start_Click();
  EXPECT_EQ(m.am->AmPmReadout, 100.0);
  EXPECT_EQ(m.am->Text4, "0.00");
  EXPECT_TRUE(m.graph.traces.empty());
  EXPECT_TRUE(m.rig.ts.timer1.Enabled());

  // No usable sensitivity: "I/O File Error", the readout stays 100, the timer runs.
  AmpRig s;
  s.am->Text1 = "1000";
  // Replaces the host's copy after start-up; the rig's own table was already read by then.
  s.rig.state.tables.RXSensitivityData = sim::SensitivityTableBytes(0.0, 0.0);
  CalibrateThenMeasure(s);
  EXPECT_EQ(s.Messages().back(), "I/O File Error");
  EXPECT_EQ(s.Prompts().shown.back().title, "AM to PM Test");
  EXPECT_EQ(s.am->AmPmReadout, 100.0);
  EXPECT_EQ(s.am->Text4, "0.00");
  EXPECT_TRUE(s.rig.ts.timer1.Enabled());
  // One on and off pair for each press: the busy pointer is released on the failing path too.
  EXPECT_EQ(s.busy, (std::vector<bool>{true, false, true, false}));
}

TEST(AmToPm, DemoModeRefusesEveryButtonThatNeedsTheAnalyser) {
  AmpRig r;
  r.rig.state.run.InDemoMode = true;
  r.am->Calibrate_Click();
  r.am->Start_Click();
  r.am->Save_Click();
  r.gc->Calibrate_Click();
  r.gc->Start_Click();
  r.gc->Save_Click();
  // Three presses on each controller, one message per press and no reading taken.
  EXPECT_EQ(r.Messages(), Strings(6, "This function is not available in demo mode."));
  EXPECT_TRUE(r.bench.readings.empty());
}

}  // namespace
}  // namespace vorn
