#include <gtest/gtest.h>

#include <cmath>

#include "base/number_text.h"
#include "base/text_number.h"
#include "mixer/tests/mixer_setup_sim.h"

namespace vorn::test {
namespace {

struct CompRig : MixerDialogRig {
  CompRig() : dlg(rig.state, rig.ext, *rig.sel, setup, graph, rig.svc.Get()) { dlg.Form_Load(); }
  void Plan(const std::string& start, const std::string& stop, const std::string& rfMHz = "1000.0") {
    dlg.Text[1] = rfMHz;
    dlg.Text[4] = start;
    dlg.Text[5] = stop;
    dlg.Command1_Click();
  }
  // Through calibration (power step skipped), then the measurement on the mixer.
  void Run() {
    setup.link = MixerSetupSim::Link::Thru;
    dlg.Command5_Click();
    setup.link = MixerSetupSim::Link::Mixer;
    dlg.Command3_Click();
  }
  TraceGraph graph;
  CompressionController dlg;
};

// The port-1 level where the model has compressed by `dB`, by bisection on its closed form.
double LevelAt(const MixerSetupSim& s, double dB) {
  double lo = -40, hi = 20;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (s.CompressionAt(mid) > -dB ? lo : hi) = mid;
  }
  return lo;
}

TEST(Compression, FindsTheTanhModelsCompressionPoints) {
  // Saturation levels that put the 1 dB point at different places in the -17..+3 dBm steps.
  for (double saturation : {0.05, 0.03, 0.08}) {
    SCOPED_TRACE(saturation);
    CompRig r;
    r.setup.saturation = saturation;
    r.Plan("-17", "+3");
    r.Run();
    ASSERT_TRUE(r.Messages().empty()) << r.Messages().front();
    // The x axis is the through calibration's reading: the set level plus the receiver
    // table's constant offset at this frequency.
    const double offset = r.graph.traces[0].front().first - r.dlg.comp.CompLevels[1];
    // The model's compression is relative to a level far below; the window's is to the
    // first step, which already has a little.
    const double ref = r.setup.CompressionAt(-17);
    EXPECT_NEAR(r.dlg.comp.Comp1In, LevelAt(r.setup, 1.0 - ref) + offset, 0.1);
    EXPECT_NEAR(r.dlg.comp.Comp01In, LevelAt(r.setup, 0.1 - ref) + offset, 0.1);
    EXPECT_EQ(r.dlg.Text[8], GeneralText(RoundHalfEven(r.dlg.comp.Comp1In, 2)));
    EXPECT_EQ(r.dlg.comp.CompLoss[0], 0.0);
    EXPECT_EQ(r.graph.traces[0].size(), 41u);
  }
}

TEST(Compression, LinearMixerGivesNotInRange) {
  CompRig r;
  r.setup.compresses = false;
  r.Plan("-17", "+3");
  r.Run();
  EXPECT_EQ(r.dlg.comp.Comp01In, kCompNotFound);
  EXPECT_EQ(r.dlg.comp.Comp1In, kCompNotFound);
  EXPECT_EQ(r.dlg.Text[7], "Not in range");
  EXPECT_EQ(r.dlg.Text[8], "Not in range");
  for (int k = 0; k < 41; ++k) EXPECT_NEAR(r.dlg.comp.CompLoss[static_cast<std::size_t>(k)], 0.0, 1e-6);
}

TEST(Compression, GridSearchTakesTheNearestPointWithinTolerance) {
  // Straight curves y = slope (x - 0.05) searched from 0.05 on the 0.1 dB grid.
  struct Case {
    const char* name;
    double slope, at01, at1;
  } cases[] = {
      {"both on grid points", -0.1, 1.05, 10.05},
      // 0.07 dB a step: -0.07 and -0.14 are both more than 0.025 from -0.1; -0.98 is
      // within 0.1 of -1 (so are -0.91 and -1.05: the nearest wins).
      {"steep", -0.7, kCompNotFound, 1.45},
      {"flat", -0.001, kCompNotFound, kCompNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CompressionPoints p = FindCompressionPoints(0.05, 12, [&](double x) { return c.slope * (x - 0.05); });
    EXPECT_NEAR(p.at01, c.at01, 1e-9);
    EXPECT_NEAR(p.at1, c.at1, 1e-9);
  }
}

TEST(Compression, LevelPlanIsBuiltFromTheRaisedStartAndChecked) {
  struct Case {
    const char *start, *stop, *rf;
    int levels;           // 0: refused
    const char* message;  // the refusal
    const char *shownStart = nullptr, *shownStop = nullptr;  // not for a refusal
  } cases[] = {
      {"-30", "+3", "1000.0", 41, nullptr, "-17", "3"},
      {"-17", "3.3", "1000.0", 42, nullptr, "-17", "3.5"},
      {"-10", "10", "1000.0", 41, nullptr, "-10", "10"},
      {"-10", "10.3", "1000.0", 0, "Ending RF test power level above +10 dBm, the most the VNA gives. Please check values.", nullptr, nullptr},
      {"-10", "6", "7000", 33, nullptr, "-10", "6"},
      {"-10", "6.5", "7000", 0,
       "Ending RF test power level above +6 dBm, the most the VNA gives above 6 GHz. Please check values.", nullptr, nullptr},
      // The start is raised to -17 after the comparison: one level, which no search can use.
      {"-20", "-17", "1000.0", 0, "The RF test levels give fewer than 2 steps of 0.5 dB. Please check values.", nullptr, nullptr},
      {"-17", "-16.8", "1000.0", 0, "The RF test levels give fewer than 2 steps of 0.5 dB. Please check values.", nullptr, nullptr},
      {"3", "3", "1000.0", 0, "Starting RF test power level must be lower than ending power level.", nullptr, nullptr},
      {"-17", "+3", "9000", 0, "RF frequency outside the limits of the VNA.", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + ".." + c.stop + " at " + c.rf);
    CompRig r;
    r.Plan(c.start, c.stop, c.rf);
    EXPECT_EQ(r.dlg.comp.CompPlanSet, c.levels > 0);
    EXPECT_EQ(r.dlg.comp.CompNumLevels, c.levels);
    if (c.levels > 0) {
      EXPECT_TRUE(r.Messages().empty());
      EXPECT_EQ(r.dlg.Text[4], c.shownStart);
      EXPECT_EQ(r.dlg.Text[5], c.shownStop);
    } else {
      EXPECT_EQ(r.Messages(), std::vector<std::string>{c.message});
    }
  }
}

TEST(Compression, PowerCalibrationStepAndTheSkipBox) {
  struct Case {
    const char* stop;
    int levels, index;
  } cases[] = {{"-15.5", 4, 1}, {"-16", 3, 3}, {"-16.5", 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop);
    CompRig r;
    r.Plan("-17", c.stop);
    ASSERT_EQ(r.dlg.comp.CompNumLevels, c.levels);
    r.dlg.Command2_Click();
    EXPECT_TRUE(r.dlg.comp.CompPowerDone);
    EXPECT_EQ(r.dlg.comp.PowerCalIndex, c.index);
    EXPECT_FLOAT_EQ(r.setup.level, static_cast<float>(r.dlg.comp.CompLevels[static_cast<std::size_t>(c.index)]));
  }
  CompRig r;
  r.Plan("-17", "+3");
  r.dlg.SetSkip(false);
  r.dlg.Command5_Click();
  EXPECT_EQ(r.Messages(), std::vector<std::string>{"Power cal (step 1) not completed yet."});
  EXPECT_FALSE(r.dlg.comp.CompThruDone);
  // With the internal meter the power calibration agrees with the through: no correction.
  r.dlg.Command2_Click();
  r.dlg.Command5_Click();
  EXPECT_TRUE(r.dlg.comp.CompThruDone);
  EXPECT_NEAR(r.dlg.comp.MeterCorrection, 0.0, 1e-4);
  r.dlg.SetSkip(true);
  EXPECT_FALSE(r.dlg.comp.CompPowerDone);
}

TEST(Compression, MeterCorrectionIsAppliedUpTo3Point5Decibels) {
  struct Case {
    double meterAboveInternal;
    bool applied;
  } cases[] = {{0.75, true}, {-3.49, true}, {3.49, true}, {3.51, false}, {-3.51, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meterAboveInternal);
    CompRig r;
    r.rig.Apply(MixerDialogRig::kSynthLo, kKeysightU2000);
    r.Plan("-17", "+3");
    EXPECT_EQ(r.Messages().back(), "Remember to set the port 2 cable loss value. See the Instrument drop down menu.");
    // What the internal reading gives at the power calibration's step (the fourth from the top).
    r.setup.link = MixerSetupSim::Link::Thru;
    r.setup.SetSinglePoint(1e9, 1e9 + kRxOffsetHz, static_cast<float>(r.dlg.comp.CompLevels[38]));
    const double internal = r.rig.sel->GetPowerLev_Int(1e9, 0);
    r.rig.useries.powerDBm = internal + c.meterAboveInternal;
    r.rig.svc.prompter.shown.clear();
    r.dlg.SetSkip(false);
    r.dlg.Command2_Click();
    ASSERT_EQ(r.dlg.comp.PowerCalIndex, 38);
    r.dlg.Command5_Click();
    ASSERT_TRUE(r.dlg.comp.CompThruDone);
    if (c.applied) {
      EXPECT_TRUE(r.Messages().empty());
      EXPECT_NEAR(r.dlg.comp.MeterCorrection, c.meterAboveInternal, 1e-3);
    } else {
      EXPECT_EQ(r.Messages(), std::vector<std::string>{
                                  "Unusually large difference between power meter values and internal instrument "
                                  "values. Check connections/set up. Meter correction wont be applied."});
      EXPECT_EQ(r.dlg.comp.MeterCorrection, 0.0);
    }
  }
}

TEST(Compression, NoIfSignalIsRefusedAndNothingIsFound) {
  CompRig r;
  r.setup.ifDead = true;
  r.Plan("-17", "+3");
  r.Run();
  EXPECT_EQ(r.Messages(), std::vector<std::string>{kMsgCompNoIfSignal});
  EXPECT_EQ(r.dlg.Text[7], "-");
  EXPECT_EQ(r.dlg.comp.RefGain, 0.0);
  EXPECT_TRUE(r.dlg.Command3.Enabled && r.dlg.Command1.Enabled);
}

TEST(Compression, MeasurementNeedsTheThroughAndIfBelow900kHzReadsLow) {
  CompRig r;
  r.Plan("-17", "+3");
  r.dlg.Command3_Click();
  EXPECT_EQ(r.Messages(), std::vector<std::string>{"No calibration."});
  r.dlg.Text[2] = "0.5";
  r.Plan("-17", "-15");
  r.setup.link = MixerSetupSim::Link::Thru;
  r.dlg.Command5_Click();
  r.setup.sent.clear();
  r.setup.link = MixerSetupSim::Link::Mixer;
  r.dlg.Command3_Click();
  EXPECT_EQ(std::count(r.setup.sent.begin(), r.setup.sent.end(), "Yu"), 5);
  EXPECT_EQ(std::count(r.setup.sent.begin(), r.setup.sent.end(), "Yl"), 5);
}

}  // namespace
}  // namespace vorn::test
