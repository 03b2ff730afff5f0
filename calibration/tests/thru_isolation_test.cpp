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

const sim::Cplx k11{0.11, 0.01}, k21{0.21, -0.02}, k12{0.12, 0.03}, k22{0.22, -0.04};

class ThruIsolation : public ::testing::Test {
protected:
  void SetUp() override {
    rig = std::make_unique<CalRig>();
    rig->ir.StartUp();
    rig->cal->Form_Load();
    rig->ApplyPlan("10", "1000", 0);
    rig->ConnectTagged(k11, k21, k12, k22);
    rig->ClearMessages();
    rig->ir.TakeCommands();
  }
  static bool Holds(const PointArray& re, const PointArray& im, sim::Cplx v) {
    for (int j = 0; j < 51; ++j)
      if (std::abs(re[j] - v.real()) > 1e-6 || std::abs(im[j] - v.imag()) > 1e-6) return false;
    return re[51] == 0.0;
  }
  std::unique_ptr<CalRig> rig;
};

TEST_F(ThruIsolation, EachMemberFillsItsArraysAndFlags) {
  struct Target {
    PointArray ErrorTermSet::*re = nullptr;
    PointArray ErrorTermSet::*im = nullptr;
    CplxPointArray CalStandards::*std = nullptr;
    sim::Cplx value;
  };
  using E = ErrorTermSet;
  using S = CalStandards;
  struct Case {
    const char* name;
    void (C::*run)();
    std::vector<Target> targets;
    const char* prompt;
    const char* title;
    const char* setup;  // "" for none
    bool thruDone, enhIsoMeasured, idle;
  } cases[] = {
      {"ThruCal", &C::ThruCal, {{nullptr, nullptr, &S::CalThruS11, k11}, {&E::ErrTfRe, &E::ErrTfIm, nullptr, k21}},
       "Connect Through", "Through Cal", "Ye", true, false, true},
      {"ThruCal2", &C::ThruCal2,
       {{nullptr, nullptr, &S::CalThruS11, k11}, {&E::ErrTfRe, &E::ErrTfIm, nullptr, k21},
        {nullptr, nullptr, &S::CalThruS22, k22}, {&E::ErrTrRe, &E::ErrTrIm, nullptr, k12}},
       "Connect Through (0.00 mm)", "Through Cal", "YE", true, true, true},
      {"ThruCal3", &C::ThruCal3, {{&E::ErrTfRe, &E::ErrTfIm, nullptr, k21}}, "Connect Through", "Through Cal", "Ye",
       true, false, true},
      {"ThruCal4", &C::ThruCal4, {{&E::ErrTrRe, &E::ErrTrIm, nullptr, k12}, {nullptr, nullptr, &S::CalThruS22, k22}},
       "Connect through using Through Standard", "Through Cal", "YE", true, false, false},
      {"ThruCal5", &C::ThruCal5,
       {{&E::ErrTfRe, &E::ErrTfIm, nullptr, k21}, {&E::ErrTrRe, &E::ErrTrIm, nullptr, k12},
        {nullptr, nullptr, &S::CalThruS22, k22}},
       "Connect through", "Unknown through calibration", "YE", true, false, false},
      {"Isolation_Cal", &C::Isolation_Cal,
       {{&E::ErrIfRe, &E::ErrIfIm, nullptr, k21}, {nullptr, nullptr, &S::CalLoadP1, k11}}, "Terminate Ports 1 & 2",
       "Iso Cal", "", false, true, true},
      {"Isolation_Cal3", &C::Isolation_Cal3, {{&E::ErrIfRe, &E::ErrIfIm, nullptr, k21}}, "Terminate Ports 1 & 2",
       "Iso Cal", "", false, true, true},
      {"Isolation_Cal4", &C::Isolation_Cal4,
       {{&E::ErrIfRe, &E::ErrIfIm, nullptr, k21}, {&E::ErrIrRe, &E::ErrIrIm, nullptr, k12},
        {nullptr, nullptr, &S::CalIsoS11, k11}, {nullptr, nullptr, &S::CalIsoS22, k22}},
       "Termination or DUT on Port 1, Termination or DUT on Port 2 ", "Iso Cal", "YE", false, true, true},
      {"Isolation_Cal5", &C::Isolation_Cal5,
       {{&E::ErrIf0Re, &E::ErrIf0Im, nullptr, k21}, {&E::ErrIr0Re, &E::ErrIr0Im, nullptr, k12},
        {&E::ErrIrRe, &E::ErrIrIm, nullptr, k12}},
       "Termination or DUT on Port 1, Termination or DUT on Port 2 ", "Iso Cal", "YE", false, true, true},
  };
  for (const Case& c : cases) {
    SetUp();
    VnaState& s = rig->ir.state;
    s.cal.ThruCalDone = false;
    s.cal.EnhIsoMeasured = true;  // only the thru steps other than ThruCal2 clear it
    rig->cal->Check3.Value = false;
    ((*rig->cal).*c.run)();
    for (const Target& t : c.targets) {
      if (t.std) {
        EXPECT_TRUE(Holds((s.calStd.*t.std).Re, (s.calStd.*t.std).Im, t.value)) << c.name;
      } else {
        EXPECT_TRUE(Holds(s.err.*t.re, s.err.*t.im, t.value)) << c.name;
      }
    }
    ASSERT_EQ(rig->ir.ts.prompter.shown.size(), 1u) << c.name;
    EXPECT_EQ(rig->ir.ts.prompter.shown[0].text, c.prompt) << c.name;
    EXPECT_EQ(rig->ir.ts.prompter.shown[0].title, c.title) << c.name;
    EXPECT_EQ(s.cal.ThruCalDone, c.thruDone) << c.name;
    EXPECT_EQ(s.cal.EnhIsoMeasured, c.enhIsoMeasured) << c.name;
    const auto cmds = rig->ir.TakeCommands();
    if (*c.setup) {
      EXPECT_NE(std::find(cmds.begin(), cmds.end(), c.setup), cmds.end()) << c.name;
    } else {
      EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "YE") + std::count(cmds.begin(), cmds.end(), "Ye"), 0) << c.name;
    }
    EXPECT_EQ(std::find(cmds.begin(), cmds.end(), "YN") != cmds.end(), c.idle) << c.name;
    EXPECT_FLOAT_EQ(rig->cal->ProgressBar1.Exact(), 100.0f * 50.0f / 51.0f) << c.name;
  }
}

TEST_F(ThruIsolation, EnhancedIsolationCopiesTheShortOpenCrosstalk) {
  VnaState& s = rig->ir.state;
  rig->cal->Check3.Value = true;
  rig->cal->Isolation_Cal4();
  EXPECT_EQ(s.cal.EnhancedIso, 1);
  EXPECT_EQ(rig->ir.ts.prompter.shown.at(0).text, "Short on Port 1, Open on Port 2 ");
  EXPECT_TRUE(Holds(s.calStd.CalIsoSOS21.Re, s.calStd.CalIsoSOS21.Im, k21));
  EXPECT_TRUE(Holds(s.calStd.CalIsoSOS12.Re, s.calStd.CalIsoSOS12.Im, k12));
}

TEST_F(ThruIsolation, TheThruIsTheMeanOfTheSweeps) {
  VnaState& s = rig->ir.state;
  s.plan.NumAverages = 4;
  const double t[] = {0.5, 0.7, 0.9, 0.3};  // mean 0.6
  rig->sweep.sweeps = 0;
  rig->sweep.renderer.connection = sim::ConnectDevice([&](double) {
    sim::SMatrix m;
    m.s21 = m.s12 = {t[std::clamp(rig->sweep.sweeps - 1, 0, 3)], 0.0};
    return m;
  });
  rig->cal->ThruCal2();
  for (int j = 0; j < 51; ++j) {
    ASSERT_NEAR(s.err.ErrTfRe[j], 0.6, 1e-6);
    ASSERT_NEAR(s.err.ErrTrRe[j], 0.6, 1e-6);
  }
  EXPECT_FLOAT_EQ(rig->cal->ProgressBar1.Exact(), 100.0f * (50.0f / 51.0f + 3.0f) / 4.0f);
}

TEST_F(ThruIsolation, AnAbortAfterTheLastPointStillStopsTheSweep) {
  VnaState& s = rig->ir.state;
  s.cal.ThruCalDone = false;
  rig->onYield = [&](long) {
    if (rig->cal->ProgressBar1.Exact() > 98.0f) s.calStep.AbortCal = true;
  };
  rig->cal->ThruCal();
  EXPECT_FALSE(s.cal.ThruCalDone);
  const auto cmds = rig->ir.TakeCommands();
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
  rig->ir.sim.SetAliveReply('X');
  rig->cal->Thru_Cal_Click();
  EXPECT_EQ(rig->cal->Thru_Cal.Caption, "Through");
  EXPECT_FALSE(s.cal.ThruCalDone);
  EXPECT_FALSE(s.calStep.CalThruStepDone);
  EXPECT_EQ(rig->Messages().back(), "No Response");
  // The unknown thru opens its dialog; TRL/TRM measures its thru.
  rig->ir.sim.SetAliveReply('R');
  rig->cal->Select(rig->cal->Option9);
  rig->cal->Thru_Cal_Click();
  rig->cal->Select(rig->cal->Option10);
  rig->cal->Thru_Cal_Click();
  EXPECT_EQ(rig->others.calls, (std::vector<std::string>{"ThruCalForm", "TRL_ThruCal"}));
  EXPECT_EQ(rig->cal->Thru_Cal.Caption, "Through *");
}

}  // namespace
}  // namespace vorn
