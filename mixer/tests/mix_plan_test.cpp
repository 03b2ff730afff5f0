/*
 * Checks how the conversion-loss dialog turns its text boxes into a frequency plan, and when it
 * refuses. Command2_Click reads the boxes, tests ranges and number of points, asks before it
 * replaces a plan, and fills plan with one entry per point, counted from 1. PlanRig writes a ready
 * source and its limits straight into the shared instrument state, so no search is needed. Boxes
 * are in MHz and dBm, plan values in Hz.
 */
#include <gtest/gtest.h>

#include "mixer/conversion_loss_controller.h"
#include "mixer/tests/mixer_rig.h"

namespace vorn::test {
namespace {

// The dialog with a ready LO source covering lo MHz and levels -35..+10 dBm.
struct PlanRig {
  // The ready and found marks are set by hand to -1, as a successful search would leave them.
  explicit PlanRig(double loMinMHz = 60, double loMaxMHz = 6010, BuildVariant v = BuildVariant::Program)
      : rig(v), dlg(rig.state, rig.ext, *rig.sel, rig.svc.Get()) {
    dlg.Form_Load();
    rig.ext.ExtInstrReady = -1;
    rig.ext.ExtInstrFound = {-1, -1};
    rig.ext.LOFreqLimits = {loMinMHz * 1e6, loMaxMHz * 1e6};
    // Highest level first, the reverse of the frequency limits above.
    rig.ext.LOLevelLimits = {10.0f, -35.0f};
  }
  // Must be declared before dlg: members are built in this order, and the dialog is constructed
  // from parts of the rig.
  MixerRig rig;
  ConversionLossController dlg;
};

TEST(MixPlan, InitialEntriesGiveThePlanOfTheDialog) {
  PlanRig p;
  p.dlg.Command2_Click();
  ASSERT_TRUE(p.rig.svc.prompter.MessageTexts().empty());
  const MixPlanState& s = p.dlg.plan;
  EXPECT_EQ(s.MixNumPoints, 51);
  // 50 to 6000 MHz in 51 points leaves 50 intervals: 5950 / 50 = 119 MHz.
  EXPECT_EQ(s.MixStep, 119000000.0);
  EXPECT_EQ(s.MixLOStart, 60e6);
  EXPECT_EQ(s.MixLOStop, 6010e6);
  EXPECT_EQ(s.MixPlan[51].RFFreq, 6000e6);
  // The receivers are tuned 1.3375 MHz above the IF.
  EXPECT_EQ(s.MixPlan[51].RxIFFreq, 10e6 + 1337500);
  // The LO range is worked out and written back: 50 + 10 = 60 and 6000 + 10 = 6010 MHz.
  EXPECT_EQ(p.dlg.Text[3].Text, "60");
  EXPECT_EQ(p.dlg.Text[4].Text, "6010");
  EXPECT_EQ(p.dlg.Text[10].Text, "10");
  EXPECT_EQ(p.dlg.Text[11].Text, "6000");
  EXPECT_EQ(p.dlg.Text[14].Text, "6000");
  EXPECT_TRUE(s.MixPlanSet && s.MixModeSweep && !s.MixModeVarLO && !s.MixFixedLO);
  EXPECT_EQ(p.dlg.Command2.Colour, SchemeColour::ButtonOn);
}

// The number of points is checked as typed and rounded afterwards: 1.6 is refused although it
// would round to 2, while 2.4 becomes 2 and 200.6 becomes 201. Equal start and stop are allowed
// and give a step of 0.
TEST(MixPlan, ChecksAndModes) {
  struct Case {
    const char* name;
    // 1 sweeps the RF at a fixed IF. 2 starts from an RF and moves it along with the IF: 1000 MHz
    // with an IF of 10 to 110 ends at 1100. 3 starts from an LO and holds the RF: on the low side
    // an LO of 2000 with an IF of 200 to 100 gives RF 2200 and a last LO of 2100.
    int option;
    // True puts the LO above the RF, false below it.
    bool high;
    // Box contents; an empty string stands for a box the mode does not use.
    const char *rf1, *rf2, *lo1, *if1, *if2, *points;
    // Empty when the plan is to be accepted; the numbers after it then apply.
    std::string message;
    int16_t n = 0;
    double step = 0;
    double rf1Hz = 0, lo1Hz = 0, loNHz = 0, ifNHz = 0;
    double loMaxMHz = 6010;
  } cases[] = {
      {"source to 6 GHz refuses", 1, true, "50", "6000", "", "10", "", "51", kMsgLoRange, 0, 0, 0, 0, 0, 0, 6000},
      {"one frequency", 1, true, "1000", "1000", "", "10", "", "5", "", 5, 0, 1000e6, 1010e6, 1010e6, 10e6},
      {"stop below start", 1, true, "1000", "900", "", "10", "", "5", kMsgRf},
      {"RF start too low", 1, true, "0.2", "900", "", "10", "", "5", kMsgRf},
      // Both ends are checked: a stop beyond the analyser is refused.
      {"RF stop beyond 8500", 1, false, "1000", "8600", "", "100", "", "5", kMsgRf, 0, 0, 0, 0, 0, 0, 9000},
      {"1.6 points", 1, true, "50", "6000", "", "10", "", "1.6", kMsgPoints},
      {"letters", 1, true, "50", "6000", "", "10", "", "abc", kMsgPoints},
      {"2.4 points", 1, true, "50", "6000", "", "10", "", "2.4", "", 2, 5950e6, 50e6, 60e6, 6010e6, 10e6},
      {"200.6 points", 1, true, "100", "300", "", "10", "", "200.6", "", 201, 1e6, 100e6, 110e6, 310e6, 10e6},
      {"low side", 1, false, "1000", "2000", "", "100", "", "11", "", 11, 100e6, 1000e6, 900e6, 1900e6, 100e6},
      {"var RF high side", 2, true, "1000", "", "", "10", "110", "11", "", 11, 10e6, 1000e6, 1010e6, 1210e6, 110e6},
      {"var RF low side: LO fixed", 2, false, "1000", "", "", "10", "110", "11", "", 11, 10e6, 1000e6, 990e6, 990e6,
       110e6},
      // Descending: the RF end falls below 300 kHz; only a check of both ends sees it.
      {"var RF descending below range", 2, false, "1", "", "", "100", "99", "3", kMsgRf},
      {"var LO high side", 3, true, "", "", "2000", "100", "200", "11", "", 11, 10e6, 1900e6, 2000e6, 2100e6, 200e6},
      {"var LO descending IF", 3, false, "", "", "2000", "200", "100", "11", "", 11, -10e6, 2200e6, 2000e6, 2100e6,
       100e6},
      {"var LO RF out of range", 3, true, "", "", "100", "99.9", "100", "3", kMsgRf},
      {"var LO LO out of range", 3, true, "", "", "6000", "10", "100", "3", kMsgLoRange},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A low LO limit of 0.3 MHz keeps the lower end of the source out of the way in most rows.
    PlanRig p(0.3, c.loMaxMHz);
    // Has to come before the boxes are filled, because choosing a mode can empty boxes it does not
    // use.
    p.dlg.Option_Click(c.option);
    p.dlg.Check1 = c.high;
    p.dlg.Text[1].Text = c.rf1;
    p.dlg.Text[2].Text = c.rf2;
    p.dlg.Text[3].Text = c.lo1;
    p.dlg.Text[5].Text = c.if1;
    p.dlg.Text[6].Text = c.if2;
    p.dlg.Text[7].Text = c.points;
    p.dlg.Command2_Click();
    const auto shown = p.rig.svc.prompter.MessageTexts();
    if (!c.message.empty()) {
      EXPECT_EQ(shown, std::vector<std::string>{c.message});
      // A refused entry must leave no partial plan behind.
      EXPECT_FALSE(p.dlg.plan.MixPlanSet);
      EXPECT_EQ(p.dlg.plan.MixNumPoints, 0);
      continue;
    }
    ASSERT_TRUE(shown.empty()) << shown.front();
    const MixPlanState& s = p.dlg.plan;
    EXPECT_EQ(s.MixNumPoints, c.n);
    EXPECT_EQ(s.MixStep, c.step);
    EXPECT_EQ(s.MixPlan[1].RFFreq, c.rf1Hz);
    EXPECT_EQ(s.MixPlan[1].LOFreq, c.lo1Hz);
    EXPECT_EQ(s.MixPlan[static_cast<std::size_t>(c.n)].LOFreq, c.loNHz);
    EXPECT_EQ(s.MixPlan[static_cast<std::size_t>(c.n)].IFFreq, c.ifNHz);
    for (int i = 1; i <= c.n; ++i) {
      const auto& pt = s.MixPlan[static_cast<std::size_t>(i)];
      // In mode 2 on the low side RF and IF rise by the same step, so their difference stays put:
      // 1000 - 10 = 1100 - 110 = 990 MHz.
      EXPECT_EQ(pt.LOFreq, c.high ? pt.RFFreq + pt.IFFreq : (c.option == 2 ? c.lo1Hz : pt.RFFreq - pt.IFFreq));
      EXPECT_EQ(pt.MeasRFFreq, pt.RFFreq);
      EXPECT_EQ(pt.MeasLOFreq, pt.LOFreq);
    }
    EXPECT_EQ(s.MixFixedLO, c.option == 2 && !c.high);
  }
}

// The level limits belong to the allowed range: 10.5 dBm is refused above the limit of 10, and -35
// dBm, exactly the lower limit, is accepted.
TEST(MixPlan, LevelAndLowFrequencyFlags) {
  PlanRig p(0.3, 6010);
  p.dlg.Text[12].Text = "10.5";
  p.dlg.Command2_Click();
  EXPECT_EQ(p.rig.svc.prompter.MessageTexts(), std::vector<std::string>{kMsgLoLevel});
  p.rig.svc.prompter.shown.clear();
  p.dlg.Text[12].Text = "-35";
  p.dlg.Text[1].Text = "0.9";
  // Just above 0.9 MHz. The first point at 0.9 still counts as low frequency and the second no
  // longer does; the IF stays at 0.9, so its flag is set at the second point too.
  p.dlg.Text[2].Text = "0.900001";
  p.dlg.Text[5].Text = "0.9";
  p.dlg.Text[7].Text = "2";
  p.dlg.Command2_Click();
  ASSERT_TRUE(p.rig.svc.prompter.MessageTexts().empty());
  EXPECT_EQ(p.dlg.plan.MixPlan[1].RFLowFreq, 1);
  EXPECT_EQ(p.dlg.plan.MixPlan[2].RFLowFreq, 0);
  EXPECT_EQ(p.dlg.plan.MixPlan[2].IFLowFreq, 1);
  EXPECT_EQ(p.dlg.plan.MixLOLevel, -35.0f);
}

TEST(MixPlan, LibraryBuildLimitsRfTo6010) {
  // The source reaches 9000 MHz, so the refusal can only come from the RF limit of this build.
  PlanRig p(0.3, 9000, BuildVariant::Library);
  p.dlg.Text[2].Text = "6011";
  p.dlg.Command2_Click();
  EXPECT_EQ(p.rig.svc.prompter.MessageTexts(), std::vector<std::string>{kMsgRf});
}

// The question depends on whether a thru calibration exists. After No the boxes return to the plan
// in force and the calibration is kept; after Yes the level calibration goes with the old plan.
TEST(MixPlan, ReplacingAPlanAsksAndNoRestoresTheBoxes) {
  PlanRig p;
  p.dlg.Command2_Click();
  p.dlg.flags.MixThruDone = true;
  p.dlg.flags.MixLevelCalDone = true;
  p.dlg.Text[1].Text = "100";
  p.dlg.Text[7].Text = "3";
  p.rig.svc.prompter.answers = {MsgResult::No};
  p.dlg.Command2_Click();
  EXPECT_EQ(p.rig.svc.prompter.shown.at(0).text, "This will delete the current calibration. Do you wish to continue?");
  EXPECT_EQ(p.dlg.Text[1].Text, "50");
  EXPECT_EQ(p.dlg.Text[7].Text, "51");
  EXPECT_EQ(p.dlg.plan.MixNumPoints, 51);
  EXPECT_TRUE(p.dlg.flags.MixThruDone);
  EXPECT_EQ(p.dlg.LevelCalButton.Colour, SchemeColour::ButtonOn);

  p.rig.svc.prompter.shown.clear();
  // Only the thru flag is cleared. The level calibration is still marked as done, and the question
  // nevertheless speaks of the frequency plan.
  p.dlg.flags.MixThruDone = false;
  p.dlg.Text[7].Text = "3";
  p.rig.svc.prompter.answers = {MsgResult::Yes};
  p.dlg.Command2_Click();
  EXPECT_EQ(p.rig.svc.prompter.shown.at(0).text, "This will delete the current frequency plan. Do you wish to continue?");
  EXPECT_EQ(p.dlg.plan.MixNumPoints, 3);
  // A new plan needs a new level calibration.
  EXPECT_FALSE(p.dlg.flags.MixLevelCalDone);
  EXPECT_EQ(p.dlg.LevelCalButton.Colour, SchemeColour::Button);
}

TEST(MixPlan, GuardAndReadiness) {
  // A plain MixerRig, since PlanRig would mark the source as ready.
  MixerRig rig;
  ConversionLossController dlg(rig.state, rig.ext, *rig.sel, rig.svc.Get());
  dlg.Form_Load();
  dlg.SetBox(1, "100");
  dlg.SetBox(10, "5");  // not a plan box
  dlg.Command2_Click();
  // Two messages for three actions: box 1 and the plan button each refuse without a source, box 10
  // does not.
  EXPECT_EQ(rig.svc.prompter.MessageTexts(), (std::vector<std::string>{kMsgNotSelected, kMsgNotSelected}));
  EXPECT_FALSE(dlg.plan.MixPlanSet);
  // Mode boxes.
  dlg.Option_Click(3);
  EXPECT_FALSE(dlg.Text[1].Enabled);
  EXPECT_TRUE(dlg.Text[3].Enabled && dlg.Text[6].Enabled);
  EXPECT_EQ(dlg.Text[2].Text, "");
  dlg.Option_Click(2);
  EXPECT_TRUE(dlg.Text[1].Enabled && !dlg.Text[2].Enabled && !dlg.Text[3].Enabled);
}

}  // namespace
}  // namespace vorn::test
