// The unknown thru's length step: the estimate's window and outlier rule, the module's
// stored length, and the confirmation and input boxes with a scripted user.

#include <gtest/gtest.h>

#include "calibration/standard_models.h"
#include "calibration/unknown_thru_length.h"

namespace vorn {
namespace {

// Phases of a line of delay tau (s) at the plan's points, in (-360, 0], the second
// candidate half a turn away.
ThruPhaseFn LinePhases(const SweepPlan& plan, double tau) {
  return [plan, tau](int p) {
    const double f = plan.StartFreq + (p - 1) * plan.StepFreq;
    double phi = -std::fmod(f * tau * 360.0, 360.0);
    if (phi > 0) phi -= 360;
    double other = phi + 180;
    if (other > 0) other -= 360;
    return ThruPhases{phi, other};
  };
}

SweepPlan Plan(int n, double start = 10e6, double stop = 8.5e9) {
  SweepPlan p;
  p.NumPoints = n;
  p.StartFreq = start;
  p.StopFreq = stop;
  p.StepFreq = (stop - start) / (n - 1);
  return p;
}

TEST(UnknownThruLength, TheWindowForSeveralPlanSizes) {
  struct Row {
    int n, a;
  };
  for (const Row r : {Row{101, 25}, Row{201, 51}, Row{51, 12}, Row{401, 151}, Row{10001, 4951}})
    EXPECT_EQ(LengthWindowStart(r.n), r.a) << r.n;
}

TEST(UnknownThruLength, EstimatesTheLengthAndIgnoresOneStrayStep) {
  const SweepPlan plan = Plan(201);
  const double tau = 0.075 / kSpeedOfLight;  // 75 mm
  EXPECT_NEAR(EstimateThruLength(plan, LinePhases(plan, tau)), 0.075, 1e-6);
  // One point of the window read 40 degrees off: its two steps disagree with the rest;
  // the one furthest from the mean is left out, the estimate moves by a little only.
  const ThruPhaseFn clean = LinePhases(plan, tau);
  const int a = LengthWindowStart(201);
  const ThruPhaseFn stray = [&](int p) {
    ThruPhases ph = clean(p);
    if (p == a + 5) ph.phi1 = ph.phi2 = ph.phi1 - 40 < -360 ? ph.phi1 + 320 : ph.phi1 - 40;
    return ph;
  };
  EXPECT_NEAR(EstimateThruLength(plan, stray), 0.075, 1e-6);
}

// A state for the prompts: a plan, the measured phases of a 75 mm line.
struct LengthFixture {
  LengthFixture() { vna.plan = Plan(201); }
  std::string Run() { return UnknownThruLengthStep(vna, prompter, LinePhases(vna.plan, 0.075 / kSpeedOfLight)); }
  VnaState vna;
  ScriptedPrompter prompter;
};

TEST(UnknownThruLength, YesTakesTheEstimateInMillimetres) {
  LengthFixture fx;
  fx.vna.ut.UTEpsEff = 2.2;
  fx.prompter.answers = {MsgResult::Yes};
  ASSERT_EQ(fx.Run(), kComputeOk);
  EXPECT_NEAR(fx.vna.ut.UTLength, 75.0, 1e-3);
  EXPECT_EQ(fx.vna.ut.UTEpsEff, 1.0);
  ASSERT_EQ(fx.prompter.shown.size(), 1u);
  EXPECT_EQ(fx.prompter.shown[0].text,
            "The estimated unknown through equvalent free space length is = 75.00 mm. Is this as expected?");
  EXPECT_EQ(fx.prompter.shown[0].title, "Unknown through calibration");
  EXPECT_EQ(fx.prompter.shown[0].buttons, MsgButtons::YesNo);
}

TEST(UnknownThruLength, TheInputBoxesAskAgainUntilTheValuesAreUsable) {
  LengthFixture fx;
  fx.prompter.answers = {MsgResult::No};
  fx.prompter.inputs = {"0", "", "-5", "abc", "12.5 mm", "0.5", "0", "", "1"};
  ASSERT_EQ(fx.Run(), kComputeOk);
  EXPECT_EQ(fx.vna.ut.UTLength, 12.5);
  EXPECT_EQ(fx.vna.ut.UTEpsEff, 1.0);
  EXPECT_EQ(fx.prompter.MessageTexts(),
            (std::vector<std::string>{
                "The estimated unknown through equvalent free space length is = 75.00 mm. Is this as expected?",
                "Invalid value. Please re-enter", "Invalud value. Please re-enter",
                "Invalud value. Please re-enter", "Invalud value. Please re-enter"}));
  int inputs = 0;
  for (const auto& s : fx.prompter.shown)
    if (s.kind == ScriptedPrompter::Shown::Kind::Input) {
      ++inputs;
      EXPECT_EQ(s.title, "Unknown through calibration");
      EXPECT_EQ(s.text, inputs <= 5 ? "Enter your unknown through appx. length (mm):"
                                    : "Enter your unknown through appx. effective dielectric constant:");
    }
  EXPECT_EQ(inputs, 9);
}

TEST(UnknownThruLength, PlansWithoutASlopeAskForTheLength) {
  // Too few points for the six-point window, or no step: the input boxes, as in CW.
  for (auto [n, step] : {std::pair{5, 1e8}, {201, 0.0}}) {
    SCOPED_TRACE(n);
    VnaState vna;
    vna.plan = Plan(n);
    vna.plan.StepFreq = step;
    ScriptedPrompter prompter;
    prompter.inputs = {"21", "3"};
    ASSERT_EQ(UnknownThruLengthStep(vna, prompter, [](int) { return ThruPhases{}; }), kComputeOk);
    EXPECT_EQ(vna.ut.UTLength, 21);
    EXPECT_EQ(vna.ut.UTEpsEff, 3);
    EXPECT_TRUE(prompter.MessageTexts().empty());
  }
}

TEST(UnknownThruLength, CancelEndsTheStepAndChangesNothing) {
  for (int cancelAt : {0, 1}) {
    LengthFixture fx;
    fx.vna.ut.UTLength = 16;
    fx.vna.ut.UTEpsEff = 1.5;
    fx.prompter.answers = {MsgResult::No};
    if (cancelAt == 1) fx.prompter.inputs = {"20"};  // then the permittivity box is cancelled
    EXPECT_EQ(fx.Run(), kUnknownThruCancelled);
    EXPECT_EQ(fx.vna.ut.UTLength, 16);
    EXPECT_EQ(fx.vna.ut.UTEpsEff, 1.5);
  }
}

TEST(UnknownThruLength, CwModeAndTheModulesStoredLength) {
  struct Row {
    bool cw, useEcal, loaded;
    int mode;
    double len1, len2, stepHz;
    BuildVariant build;
    double wantMm;  // 0: the input boxes run (answered with 33 mm)
    int questions;  // Yes/No boxes shown
  };
  const Row rows[] = {
      {true, false, false, 1, 0, 0, 1e5, BuildVariant::Program, 0, 0},
      {true, true, false, 2, 0.3, 0.14, 1e5, BuildVariant::Program, 140, 0},
      {true, true, true, 2, 0.3, 0.14, 1e5, BuildVariant::Library, 0, 0},  // library: always asks
      {false, true, true, 1, 0.0, 0.2, 1e5, BuildVariant::Program, 75, 0},  // no stored length
      {false, true, true, 1, 0.09, 0.2, 2e6, BuildVariant::Program, 75, 0}, // step of 1 MHz or more
      {false, true, true, 3, 0.09, 0.14, 1e5, BuildVariant::Program, 140, 0},
      {false, true, false, 1, 0.09, 0.2, 1e5, BuildVariant::Program, 90, 1},  // not loaded: asks
      {false, true, false, 1, 0.09, 0.2, 1e5, BuildVariant::Library, 90, 0},  // library: no question
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.cw << r.useEcal << r.loaded << " mode " << r.mode
                                    << " step " << r.stepHz);
    VnaState vna;
    vna.Variant = r.build;
    vna.plan = Plan(201);
    vna.plan.StepFreq = r.stepHz;
    vna.plan.CWMode = r.cw;
    vna.ecal.UseEcal = r.useEcal;
    vna.ecal.EcalLoaded = r.loaded;
    vna.ecal.EcalMode = r.mode;
    vna.ecal.EcalThruLen1 = r.len1;
    vna.ecal.EcalThruLen2 = r.len2;
    ScriptedPrompter prompter;
    prompter.answers = {MsgResult::Yes};
    prompter.inputs = {"33", "2.5"};
    ASSERT_EQ(UnknownThruLengthStep(vna, prompter, LinePhases(vna.plan, 0.075 / kSpeedOfLight)), kComputeOk);
    int questions = 0, inputs = 0;
    for (const auto& s : prompter.shown) {
      questions += s.kind == ScriptedPrompter::Shown::Kind::Message;
      inputs += s.kind == ScriptedPrompter::Shown::Kind::Input;
    }
    EXPECT_EQ(questions, r.questions);
    if (r.wantMm == 0) {
      EXPECT_EQ(inputs, 2);
      EXPECT_EQ(vna.ut.UTLength, 33);
      EXPECT_EQ(vna.ut.UTEpsEff, 2.5);
    } else {
      EXPECT_EQ(inputs, 0);
      EXPECT_NEAR(vna.ut.UTLength, r.wantMm, 1e-3);
      EXPECT_EQ(vna.ut.UTEpsEff, 1.0);
    }
  }
}

}  // namespace
}  // namespace vorn
