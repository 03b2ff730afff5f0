/*
 * Checks the conversion loss measurement and the port level calibration on a simulated mixer
 * bench, with recording graphs in place of drawn ones. The dialog controller holds the plan and
 * the "done" flags, the calibrations fill in the plan points, and the measurement combines both
 * into loss values and graph points. Most tests start from calibration results written straight
 * into the plan; one runs the real order instead: plan, thru, level calibration, then the mixer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mixer/conversion_loss_measurement.h"
#include "mixer/level_calibration.h"
#include "mixer/tests/mixer_bench.h"
#include "mixer/tests/mixer_rig.h"
#include "mixer/tests/recording_graph.h"

namespace vorn::test {
namespace {

// A dialog ready to measure: instruments applied, plan built, calibration results filled in by
// hand and the prompts cleared, so a test sees only its own messages. Members are constructed in
// declaration order, so the rig, bench, graphs and level must stay above the controllers that take
// references to them.
struct MeasRig {
  MeasRig()
      : dlg(rig.state, rig.ext, *rig.sel, rig.svc.Get()),
        cal(rig.state, dlg, bench, nullptr, rig.svc.Get()),
        meas(rig.state, rig.ext, dlg, cal, level, *rig.sel, bench, g1, g2, rig.svc.Get()) {
    rig.Apply(0, kInternalMeter);
    dlg.Form_Load();
    // With ExtInstrReady at 0 both the measurement and the level calibration refuse to start, so
    // it is set by hand once the form has loaded.
    rig.ext.ExtInstrReady = -1;
    rig.ext.ExtInstrFound = {-1, -1};
    dlg.Command2_Click();  // 50..6000 MHz, IF 10 MHz, 51 points, high side
    // The calibrations as they leave things for a matched set-up: thru level = source
    // amplitude x receiver gain at the IF, both levels 0.5, reference a0 = 2.
    for (int i = 1; i <= dlg.plan.MixNumPoints; ++i) {
      // Plan points count from 1, while the results in MixConvLossDB count from 0: plan point 51
      // is result 50.
      MixPlanPoint& p = dlg.plan.MixPlan[static_cast<std::size_t>(i)];
      p.RFVolts = p.IFVolts = 0.5;
      p.ThruIFMag = 0.5 * bench.rxGain;
      p.LevelRefRe = 2.0;
    }
    // Both flags are needed; with either one false Command8_Click reports an incomplete
    // calibration.
    dlg.flags.MixThruDone = dlg.flags.MixLevelCalDone = true;
    rig.svc.prompter.shown.clear();
  }
  MixerRig rig;
  MixerBench bench;
  RecordingGraph g1, g2;
  MixLevelCal level;
  ConversionLossController dlg;
  MixerCalibration cal;
  ConversionLossMeasurement meas;
};

TEST(ConversionLoss, MatchedMixerReadsItsLossWithAndWithoutIgnore) {
  for (bool ignore : {true, false}) {
    SCOPED_TRACE(ignore);
    MeasRig r;
    r.cal.Check2 = ignore;
    // Must agree with Check2, or the click is refused and no loss is computed.
    r.level.TakenWithIgnore = ignore;
    r.meas.Command8_Click();
    ASSERT_TRUE(r.rig.svc.prompter.MessageTexts().empty());
    for (int k = 0; k < 51; ++k) EXPECT_NEAR(r.cal.terms.MixConvLossDB[static_cast<std::size_t>(k)], -6.5, 1e-9);
    ASSERT_EQ(r.g1.points.size(), 51u);
    EXPECT_DOUBLE_EQ(r.g1.points.back().first, 6000.0);
    // The LO of each point reached the generator.
    EXPECT_EQ(r.rig.generator.calls.back(), "Set(6010,10,0)");
    EXPECT_EQ(r.g1.xCaption, "RF Freq (MHz)");
    EXPECT_EQ(r.g1.yCaption, "Conv loss (dB)");
    EXPECT_EQ(r.g2.yCaption, "RF Return loss (dB)");
    // High side puts the LO at RF plus IF: 50 + 10 = 60 and 6000 + 10 = 6010.
    EXPECT_EQ(r.g1.label, "LO (MHz) = 60 -  6010");
    EXPECT_EQ(r.g1.range, (std::array<double, 4>{50, 6000, -15, 10}));
    EXPECT_TRUE(r.g1.shown);
    // Matched ports: graph 2 at the floor.
    EXPECT_DOUBLE_EQ(r.g2.points.front().second, -220.0);
    EXPECT_EQ(r.meas.Text15, ignore ? "No return loss values (no reflection calibration)."
                                    : " IF port return loss at last sweep point (mag and phase) =-220 dB,  0 deg");
  }
}

// Each case spoils one condition of an otherwise ready rig. Exactly one message and an empty graph
// 1 show that the click stopped before plotting.
TEST(ConversionLoss, RefusalsAndTheIgnoreMismatch) {
  struct Case {
    const char* name;
    std::function<void(MeasRig&)> arrange;
    std::string message;
  } cases[] = {
      {"not ready", [](MeasRig& r) { r.rig.ext.ExtInstrReady = 0; }, kMsgNotSelected},
      {"no level calibration", [](MeasRig& r) { r.dlg.flags.MixLevelCalDone = false; },
       "No calibration or calibration incomplete."},
      {"no thru", [](MeasRig& r) { r.dlg.flags.MixThruDone = false; }, "No calibration or calibration incomplete."},
      {"level taken with Ignore, measured without",
       [](MeasRig& r) {
         r.level.TakenWithIgnore = true;
         r.cal.Check2 = false;
       },
       "The level calibration was taken with reflection errors ignored. Repeat it with \"Ignore\" unticked."},
      {"level taken without Ignore, measured with",
       [](MeasRig& r) {
         r.level.TakenWithIgnore = false;
         r.cal.Check2 = true;
       },
       "The level calibration was taken with reflection correction. Repeat it with \"Ignore\" ticked."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MeasRig r;
    c.arrange(r);
    r.rig.svc.prompter.shown.clear();
    r.meas.Command8_Click();
    EXPECT_EQ(r.rig.svc.prompter.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_TRUE(r.g1.points.empty());
  }
}

TEST(ConversionLoss, ZeroDivisorsStayFinite) {
  MeasRig r;
  r.cal.Check2 = false;
  // Matches Check2 so that the measurement really runs; a refusal would leave the terms untouched
  // and the finite check would prove nothing.
  r.level.TakenWithIgnore = false;
  for (int i = 1; i <= 51; ++i) r.dlg.plan.MixPlan[static_cast<std::size_t>(i)].LevelRefRe = 0.0;
  r.dlg.plan.MixPlan[1].IFVolts = 0.0;
  r.meas.Command8_Click();
  for (int k = 0; k < 51; ++k) EXPECT_TRUE(std::isfinite(r.cal.terms.MixConvLossDB[static_cast<std::size_t>(k)]));
}

TEST(ConversionLoss, GraphScales) {
  MeasRig r;
  // The first pair of texts is graph 1's range and the second pair the other graph's, which the
  // message calls graph 3. A range of 5 to 5 has no span and "abc" is no number, so each call
  // yields one message.
  r.meas.GraphScalesApply("5", "5", "-30", "0");
  r.meas.GraphScalesApply("-20", "5", "0", "abc");
  EXPECT_EQ(r.rig.svc.prompter.MessageTexts(),
            (std::vector<std::string>{"Invalid graph 1 values", "Invalid graph 3 values"}));
  // Before any measurement: the stored values, 0 dB and the floor.
  r.meas.GraphScalesApply("-20", "5", "-40", "0");
  EXPECT_EQ(r.g1.range, (std::array<double, 4>{50, 6000, -20, 5}));
  ASSERT_EQ(r.g2.points.size(), 51u);
  EXPECT_EQ(r.g1.points[0].second, 0.0);
  EXPECT_EQ(r.g2.points[0].second, -220.0);
  EXPECT_FALSE(r.g1.shown);
  // No plan outside "Sweep": redrawn empty, then the message.
  MeasRig none;
  // An empty plan gives the graphs no frequencies to redraw over.
  none.dlg.plan = MixPlanState{};
  none.meas.UpdateGraphScales(-10, 0, -20, 0);
  EXPECT_EQ(none.rig.svc.prompter.MessageTexts().back(),
            "No mixer frequency plan set. Graph scales will be updated when plan is set.");
}

TEST(ConversionLoss, AfterThruAndLevelCalibrationsASimulatedMixerReadsItsLoss) {
  MeasRig r;
  r.rig.Apply(0, kKeysightU2000);
  // Port 1 delivers 0.5 V into 50 ohms at every frequency.
  r.rig.useries.powerDBm = 10.0 * std::log10(0.25 / 50.0 / 0.001);
  r.rig.useries.correctionSlopeDbPerOctave = 0.0;
  // Drops the flags and the plan set by the rig's constructor, so the checks below depend on the
  // steps run here.
  r.dlg.flags = MixCalFlags{};
  r.dlg.plan.MixPlanSet = false;
  r.dlg.Command2_Click();
  ASSERT_TRUE(r.dlg.plan.MixPlanSet);
  // The bench must be a through for the calibrations and go back to the mixer before
  // Command8_Click.
  r.bench.thru = true;
  r.cal.Thru_Click();
  r.cal.Apply_Click();
  MixerLevelCalibration levelCal(r.rig.state, r.rig.ext, r.dlg, r.cal, r.level, r.meas, *r.rig.sel, r.bench, r.g1,
                                 r.g2, r.rig.svc.Get());
  // Removes the prompts of the thru step, leaving only the level calibration's own.
  r.rig.svc.prompter.shown.clear();
  levelCal.Command11_Click();
  EXPECT_EQ(r.rig.svc.prompter.MessageTexts(),
            std::vector<std::string>{"Connect cable that connects to the RF port of the mixer to the power meter."});
  EXPECT_TRUE(r.dlg.flags.MixLevelCalDone);
  EXPECT_NEAR(r.dlg.plan.MixPlan[7].RFVolts, 0.5, 1e-6);
  EXPECT_NEAR(r.dlg.plan.MixPlan[51].IFVolts, 0.5, 1e-6);
  // "Sweep": the RF graph only, one point per plan point.
  EXPECT_EQ(r.g2.points.size(), 51u);
  EXPECT_EQ(r.g1.clears, 0);
  r.bench.thru = false;
  r.meas.Command8_Click();
  for (int k = 0; k < 51; ++k) EXPECT_NEAR(r.cal.terms.MixConvLossDB[static_cast<std::size_t>(k)], -6.5, 0.05);
}

// Port1Level picks the expected window: -5 and below give -25 to 0, while -4.9 already gives -15
// to 10. A reading on the upper limit (10.0 or 0.0) passes without a warning, but -15.1 falls
// under -15 and gets one.
TEST(LevelCalibration, RefusalsWindowAndWarning) {
  struct Case {
    double port1Level;
    double sensorDBm;
    bool warn;
    std::array<double, 2> window;
  } cases[] = {{-5.0, -3.0, false, {-25, 0}}, {-4.9, 10.0, false, {-15, 10}}, {-4.9, -15.1, true, {-15, 10}},
               {-10, 0.0, false, {-25, 0}}};
  for (const auto& c : cases) {
    MeasRig r;
    r.rig.Apply(0, kKeysightU2000);
    r.rig.useries.powerDBm = c.sensorDBm;
    r.rig.useries.correctionSlopeDbPerOctave = 0.0;
    r.rig.state.plan.Port1Level = c.port1Level;
    MixerLevelCalibration levelCal(r.rig.state, r.rig.ext, r.dlg, r.cal, r.level, r.meas, *r.rig.sel, r.bench,
                                   r.g1, r.g2, r.rig.svc.Get());
    r.rig.svc.prompter.shown.clear();
    levelCal.Command11_Click();
    const auto m = r.rig.svc.prompter.MessageTexts();
    // The prompt to connect the cable always comes; the warning is a second message after the
    // readings.
    EXPECT_EQ(m.size(), c.warn ? 2u : 1u);
    if (c.warn) {
      EXPECT_EQ(m.back(), "Warning, at least one measured level outside expected limits.");
    }
    EXPECT_EQ(r.dlg.graph.MixGraph2YMin, c.window[0]);
    EXPECT_EQ(r.dlg.graph.MixGraph2YMax, c.window[1]);
  }
  MeasRig r;
  MixerLevelCalibration levelCal(r.rig.state, r.rig.ext, r.dlg, r.cal, r.level, r.meas, *r.rig.sel, r.bench, r.g1,
                                 r.g2, r.rig.svc.Get());
  r.dlg.plan.MixPlanSet = false;
  // Cleared first, so that the last check shows neither refused click marked the calibration as
  // done.
  r.dlg.flags.MixLevelCalDone = false;
  levelCal.Command11_Click();
  EXPECT_EQ(r.rig.svc.prompter.MessageTexts(), std::vector<std::string>{"Please set the measurement plan first."});
  // The plan is still unset here, yet the last message is about the instruments.
  r.rig.ext.ExtInstrReady = 0;
  levelCal.Command11_Click();
  EXPECT_EQ(r.rig.svc.prompter.MessageTexts().back(),
            "No external instruments (LO source and power meter). Please use the Instruments drop down menu to "
            "select or reconnect.");
  EXPECT_FALSE(r.dlg.flags.MixLevelCalDone);
}

}  // namespace
}  // namespace vorn::test
