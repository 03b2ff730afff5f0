// The thru and isolation acquisitions on the simulated analyser: each member's
// readings land in its arrays, its completion flags and idle point; the mean of n
// sweeps; an abort seen after the last point still stops the sweep; the Through
// button marks only a thru that reached its end.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "calibration/tests/cal_rig.h"

namespace vorn {
namespace {

using cal_test::CalRig;
using C = CalibrationController;

// Four different values, so a reading stored in the wrong array is noticed. The closest real parts
// differ by 0.01, far more than the 1e-6 tolerance of Holds().
const sim::Cplx k11{0.11, 0.01}, k21{0.21, -0.02}, k12{0.12, 0.03}, k22{0.22, -0.04};

// The simulated analyser sees a device whose four parameters are the tagged constants, so a test
// can tell from a stored value which reading it came from. Table tests call SetUp() for each row
// to start again with untouched arrays and an empty message list.
class ThruIsolation : public ::testing::Test {
protected:
  void SetUp() override {
    rig = cal_test::RigWithPlan();
    rig->ConnectTagged(k11, k21, k12, k22);
  }
  // True when points 0 to 50 hold v in both parts and the real part at index 51 is still 0, which
  // shows that the acquisition stopped at the plan's 51 points. It relies on arrays that start out
  // as zeros, hence on a fresh rig.
  static bool Holds(const PointArray& re, const PointArray& im, sim::Cplx v) {
    for (int j = 0; j < 51; ++j)
      if (std::abs(re[j] - v.real()) > 1e-6 || std::abs(im[j] - v.imag()) > 1e-6) return false;
    return re[51] == 0.0;
  }
  std::unique_ptr<CalRig> rig;
};

TEST_F(ThruIsolation, EachMemberFillsItsArraysAndFlags) {
  struct Target {
    // Names the array pair inside CalStandards, so one loop can check any number of targets per
    // row.
    CplxPointArray CalStandards::*std = nullptr;
    sim::Cplx value;
  };
  using S = CalStandards;
  struct Case {
    const char* name;
    void (C::*run)();
    std::vector<Target> targets;
    const char* prompt;
    const char* title;
    const char* setup;  // "" for none
    // The expected step flags after the run, and whether "YN" must be among the commands sent.
    bool thruDone, enhIsoMeasured, idle;
  } cases[] = {
      {"ThruCal", &C::ThruCal, {{&S::CalThruS11, k11}, {&S::CalThruS21, k21}},
       "Connect Through", "Through Cal", "Ye", true, false, true},
      {"ThruCal2", &C::ThruCal2,
       {{&S::CalThruS11, k11}, {&S::CalThruS21, k21},
        {&S::CalThruS22, k22}, {&S::CalThruS12, k12}},
       "Connect Through (0.00 mm)", "Through Cal", "YE", true, true, true},
      {"ThruCal3", &C::ThruCal3, {{&S::CalThruS21, k21}}, "Connect Through", "Through Cal", "Ye",
       true, false, true},
      {"ThruCal4", &C::ThruCal4, {{&S::CalThruS12, k12}, {&S::CalThruS22, k22}},
       "Connect through using Through Standard", "Through Cal", "YE", true, false, false},
      {"ThruCal5", &C::ThruCal5,
       {{&S::CalThruS21, k21}, {&S::CalThruS12, k12},
        {&S::CalThruS22, k22}},
       "Connect through", "Unknown through calibration", "YE", true, false, false},
      {"Isolation_Cal", &C::Isolation_Cal,
       {{&S::CalIsoS21, k21}, {&S::CalLoadP1, k11}}, "Terminate Ports 1 & 2",
       "Iso Cal", "", false, true, true},
      {"Isolation_Cal3", &C::Isolation_Cal3, {{&S::CalIsoS21, k21}}, "Terminate Ports 1 & 2",
       "Iso Cal", "", false, true, true},
      {"Isolation_Cal4", &C::Isolation_Cal4,
       {{&S::CalIsoS21, k21}, {&S::CalIsoS12, k12},
        {&S::CalIsoS11, k11}, {&S::CalIsoS22, k22}},
       "Termination or DUT on Port 1, Termination or DUT on Port 2 ", "Iso Cal", "YE", false, true, true},
      {"Isolation_Cal5", &C::Isolation_Cal5,
       {{&S::CalIsoBaseS21, k21}, {&S::CalIsoBaseS12, k12},
        {&S::CalIsoS12, k12}},
       "Termination or DUT on Port 1, Termination or DUT on Port 2 ", "Iso Cal", "YE", false, true, true},
  };
  for (const Case& c : cases) {
    SetUp();
    VnaState& s = rig->ir.state;
    // The flags start opposite to what a thru step has to leave: ThruCalDone must be set by the
    // step, and EnhIsoMeasured must be cleared by those that clear it. The isolation steps have to
    // leave both as they are.
    s.calStep.ThruCalDone = false;
    s.calStep.EnhIsoMeasured = true;  // only the thru steps other than ThruCal2 clear it
    // Unticked, so Isolation_Cal4 asks for a termination or DUT; the enhanced isolation test ticks
    // it.
    rig->cal->Check3.Value = false;
    s.cal.ThruCalDone = true;
    s.cal.EnhIsoMeasured = false;
    s.cal.EnhancedIso = 1;
    // Copied just before the step runs, so the later comparison covers every term the step might
    // touch.
    const auto inForce = std::make_unique<ErrorTermSet>(s.err);
    ((*rig->cal).*c.run)();
    for (const Target& t : c.targets)
      EXPECT_TRUE(Holds((s.calStd.*t.std).Re, (s.calStd.*t.std).Im, t.value)) << c.name;
    // The calibration in force is not the step's to change.
    EXPECT_TRUE(s.err == *inForce) << c.name;
    EXPECT_TRUE(s.cal.ThruCalDone && !s.cal.EnhIsoMeasured && s.cal.EnhancedIso == 1) << c.name;
    // Fatal on purpose, because the next lines index the first message.
    ASSERT_EQ(rig->ir.ts.prompter.shown.size(), 1u) << c.name;
    EXPECT_EQ(rig->ir.ts.prompter.shown[0].text, c.prompt) << c.name;
    EXPECT_EQ(rig->ir.ts.prompter.shown[0].title, c.title) << c.name;
    EXPECT_EQ(s.calStep.ThruCalDone, c.thruDone) << c.name;
    EXPECT_EQ(s.calStep.EnhIsoMeasured, c.enhIsoMeasured) << c.name;
    // Fetched once and kept, since the setup and the idle check both search the same list.
    const auto cmds = rig->ir.TakeCommands();
    if (*c.setup) {
      EXPECT_NE(std::find(cmds.begin(), cmds.end(), c.setup), cmds.end()) << c.name;
    } else {
      // With no setup expected, neither spelling may appear. The two are different commands, and
      // the rows with a setup look for exactly one of them.
      EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "YE") + std::count(cmds.begin(), cmds.end(), "Ye"), 0) << c.name;
    }
    EXPECT_EQ(std::find(cmds.begin(), cmds.end(), "YN") != cmds.end(), c.idle) << c.name;
    // The bar ends on the start of the last point, not on 100: 50 of 51 points gives about 98.04.
    EXPECT_FLOAT_EQ(rig->cal->ProgressBar1.Exact(), 100.0f * 50.0f / 51.0f) << c.name;
  }
}

// With Check3 ticked the same Isolation_Cal4 asks for a short and an open instead, notes
// EnhancedIso in the step's state, and its crosstalk must also be found in the CalIsoSO arrays.
TEST_F(ThruIsolation, EnhancedIsolationCopiesTheShortOpenCrosstalk) {
  VnaState& s = rig->ir.state;
  rig->cal->Check3.Value = true;
  rig->cal->Isolation_Cal4();
  EXPECT_EQ(s.calStep.EnhancedIso, 1);
  EXPECT_EQ(rig->ir.ts.prompter.shown.at(0).text, "Short on Port 1, Open on Port 2 ");
  EXPECT_TRUE(Holds(s.calStd.CalIsoSOS21.Re, s.calStd.CalIsoSOS21.Im, k21));
  EXPECT_TRUE(Holds(s.calStd.CalIsoSOS12.Re, s.calStd.CalIsoSOS12.Im, k12));
}

TEST_F(ThruIsolation, TheThruIsTheMeanOfTheSweeps) {
  VnaState& s = rig->ir.state;
  s.plan.NumAverages = 4;
  // (0.5 + 0.7 + 0.9 + 0.3) / 4 = 0.6. No single sweep reads 0.6, so keeping only the first or the
  // last one would fail.
  const double t[] = {0.5, 0.7, 0.9, 0.3};  // mean 0.6
  rig->sweep.sweeps = 0;
  rig->sweep.renderer.connection = sim::ConnectDevice([&](double) {
    sim::SMatrix m;
    // The transmission follows the sweep counter, reset above: counter 1 picks 0.5 and counter 4
    // picks 0.3. The clamp keeps the index inside the table if the device is asked before the
    // first sweep or after the fourth.
    m.s21 = m.s12 = {t[std::clamp(rig->sweep.sweeps - 1, 0, 3)], 0.0};
    return m;
  });
  rig->cal->ThruCal2();
  for (int j = 0; j < 51; ++j) {
    ASSERT_NEAR(s.calStd.CalThruS21.Re[j], 0.6, 1e-6);
    ASSERT_NEAR(s.calStd.CalThruS12.Re[j], 0.6, 1e-6);
  }
  // Finished sweeps count in full: three of them plus 50/51 of the fourth, over four, gives about
  // 99.51.
  EXPECT_FLOAT_EQ(rig->cal->ProgressBar1.Exact(), 100.0f * (50.0f / 51.0f + 3.0f) / 4.0f);
}

TEST_F(ThruIsolation, AnAbortAfterTheLastPointStillStopsTheSweep) {
  VnaState& s = rig->ir.state;
  s.calStep.ThruCalDone = false;
  rig->onYield = [&](long) {
    // With one sweep the bar reads about 96.08 at the last point but one and 98.04 at the last, so
    // a limit of 98 lets the abort come only once the last point has been reached.
    if (rig->cal->ProgressBar1.Exact() > 98.0f) s.calStep.AbortCal = true;
  };
  rig->cal->ThruCal();
  EXPECT_FALSE(s.calStep.ThruCalDone);
  const auto cmds = rig->ir.TakeCommands();
  // The stopped sweep leaves exactly one "O" among the commands and no unread data in the USB
  // queue, where it could be taken for the next step's readings.
  EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "O"), 1);
  EXPECT_EQ(rig->ir.link->USBQueueCount(), 0);
}

TEST_F(ThruIsolation, TheThroughButtonMarksOnlyAThruThatEnded) {
  VnaState& s = rig->ir.state;
  rig->cal->Select(rig->cal->Option5);
  rig->cal->Thru_Cal_Click();
  EXPECT_EQ(rig->cal->Thru_Cal.Caption, "Through *");
  EXPECT_EQ(rig->cal->Thru_Cal.Colour, SchemeColour::ButtonOn);
  EXPECT_TRUE(s.calStep.CalThruStepDone);
  // The analyser stops answering: the earlier thru's flag does not make this one done.
  s.calStep.CalThruStepDone = false;
  rig->cal->Select(rig->cal->Option6);
  // From here the analyser gives a wrong alive reply, so the thru fails with "No Response" before
  // it can be marked.
  rig->ir.sim.SetAliveReply('X');
  rig->cal->Thru_Cal_Click();
  EXPECT_EQ(rig->cal->Thru_Cal.Caption, "Through");
  EXPECT_FALSE(s.calStep.ThruCalDone);
  EXPECT_FALSE(s.calStep.CalThruStepDone);
  EXPECT_EQ(rig->Messages().back(), "No Response");
  // The unknown thru opens its dialog; TRL/TRM measures its thru.
  rig->ir.sim.SetAliveReply('R');
  rig->cal->Select(rig->cal->Option9);
  rig->cal->Thru_Cal_Click();
  rig->cal->Select(rig->cal->Option10);
  rig->cal->Thru_Cal_Click();
  // A single entry for the whole test: only Option9 opened a dialog, while the thrus of Option5,
  // Option6 and Option10 were run by the controller itself.
  EXPECT_EQ(rig->others.calls, (std::vector<std::string>{"ThruCalForm"}));
  EXPECT_EQ(rig->Messages().back(), "Connect through.");
  EXPECT_EQ(rig->cal->Thru_Cal.Caption, "Through *");
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

TEST_F(ThruIsolation, TrlStandardsLandInTheirArrays) {
  struct Case {
    // A function and not a member pointer, because the TRL steps take an argument and each row
    // passes its own.
    std::function<void(C&)> run;
    CplxPointArray CalStandards::*s11, CalStandards::*s21, CalStandards::*s12, CalStandards::*s22;
    const char* prompt;
    const char* title;
  };
  using S = CalStandards;
  const Case cases[] = {
      {[](C& c) { c.TRL_ThruCal(""); }, &S::TrlThruS11, &S::TrlThruS21, &S::TrlThruS12, &S::TrlThruS22,
       "Connect through.", "TRL through calibration"},
      {[](C& c) { c.TRL_LineCal("Line 1"); }, &S::TrlLine1S11, &S::TrlLine1S21, &S::TrlLine1S12, &S::TrlLine1S22,
       "Connect Line 1", "TRL Line calibration"},
      {[](C& c) { c.TRL_LineCal("Line 2"); }, &S::TrlLine2S11, &S::TrlLine2S21, &S::TrlLine2S12, &S::TrlLine2S22,
       "Connect Line 2", "TRL Line calibration"},
      {[](C& c) { c.TRL_LineCal("line 1"); }, &S::TrlMatchS11, &S::TrlMatchS21, &S::TrlMatchS12, &S::TrlMatchS22,
       "Connect Matched loads.", "TRL Line calibration"},
      {[](C& c) { c.TRL_ReflectCal(""); }, &S::TrlReflS11, &S::TrlReflS21, &S::TrlReflS12, &S::TrlReflS22,
       "Connect high reflection Standards on ports 1 and 2.", "TRL Reflection Cal"},
  };
  for (const Case& c : cases) {
    SetUp();
    VnaState& s = rig->ir.state;
    // Two sweeps of a constant device have the same mean as one, so the tagged values still hold,
    // and the count of "A" commands below must be 2.
    s.plan.NumAverages = 2;
    s.run.SweepSet = false;  // the TRL steps leave the plan check to their buttons
    c.run(*rig->cal);
    EXPECT_TRUE(Holds((s.calStd.*c.s11).Re, (s.calStd.*c.s11).Im, k11)) << c.prompt;
    EXPECT_TRUE(Holds((s.calStd.*c.s21).Re, (s.calStd.*c.s21).Im, k21)) << c.prompt;
    EXPECT_TRUE(Holds((s.calStd.*c.s12).Re, (s.calStd.*c.s12).Im, k12)) << c.prompt;
    EXPECT_TRUE(Holds((s.calStd.*c.s22).Re, (s.calStd.*c.s22).Im, k22)) << c.prompt;
    ASSERT_EQ(rig->ir.ts.prompter.shown.size(), 1u);
    EXPECT_EQ(rig->ir.ts.prompter.shown[0].text, c.prompt);
    EXPECT_EQ(rig->ir.ts.prompter.shown[0].title, c.title);
    const auto cmds = rig->ir.TakeCommands();
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "A"), 2) << c.prompt;
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "YN"), 0) << c.prompt;
    // Even the TRL thru leaves this flag alone; it belongs to the other thru steps.
    EXPECT_FALSE(s.calStep.ThruCalDone);
    for (const auto& w : rig->ir.ts.status.writes) EXPECT_NE(w.panel, 9);
    // Picks out the thru row by its target array: that step also stores its S11 reading in
    // TrlThruRefS11.
    if (c.s11 == &S::TrlThruS11) {
      EXPECT_TRUE(Holds(s.calStd.TrlThruRefS11.Re, s.calStd.TrlThruRefS11.Im, k11));
    }
  }
}

}  // namespace
}  // namespace vorn
