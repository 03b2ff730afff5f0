// Demo mode end to end: the program started without an analyser, Ignore, each
// demonstration picked in Select Demo, START for three sweeps of the recorded data the
// build generated, and the measured data checked against what each device is.

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>

#include "app/gui/program.h"
#include "demo_program_rig.h"
#include "qt_app.h"
#include "startup_rig.h"

namespace vorn::test {
namespace {

double Db(double re, double im) { return 10.0 * std::log10(re * re + im * im); }

struct DemoMode : ::testing::Test {
  ScopedEnv env;
  fs::path root;
  ManualClock clock;
  SimDriver driver{clock};  // no analyser attached
  ScriptedPrompter prompter;

  void SetUp() override {
    App();
    // The install folder the build laid out: share/vornvna3 with the generated Demo.
    root = ProgramHome(env, "vorn_demo", BuiltDemoFolder().parent_path());
  }
  void TearDown() override { fs::remove_all(root); }

  // Starts the program in demo mode with the given set and measures `sweeps` sweeps.
  std::unique_ptr<Program> MeasureSet(int set, int sweeps) {
    prompter.answers = {MsgResult::Ignore};
    auto program = std::make_unique<Program>(driver, clock, &prompter);
    program->screenTwips = [] { return std::make_pair(1280.0 * 15, 1024.0 * 15); };
    program->selectDemo = [set](SelectDemoController& c) {
      c.Option_Click(set);
      c.Command1_Click();
    };
    EXPECT_EQ(program->Start(), StartupOutcome::Ready);
    EXPECT_EQ(program->State().demo.DemoNumber, set);
    Program* p = program.get();
    EXPECT_GE(MeasureSweeps(*p, sweeps), sweeps);
    EXPECT_FALSE(p->State().run.Measuring);
    fs::create_directories("test_output");
    p->Window().grab().save(QString::fromStdString("test_output/demo_set_" + std::to_string(set) + ".png"));
    return program;
  }

  // |S21| in dB at the plan point nearest f.
  static double S21Db(const VnaState& s, double f) {
    const int i = std::clamp(static_cast<int>(std::lround((f - s.plan.StartFreq) / s.plan.StepFreq)), 0,
                             s.plan.NumPoints - 1);
    return Db(s.data.CorrS21Re[static_cast<size_t>(i)], s.data.CorrS21Im[static_cast<size_t>(i)]);
  }
};

TEST_F(DemoMode, AttenuatorIsFlatTenDecibelsAndMatched) {
  auto p = MeasureSet(1, 3);
  const VnaState& s = p->State();
  ASSERT_EQ(s.plan.NumPoints, 201);
  for (int i = 0; i < s.plan.NumPoints; ++i) {
    EXPECT_NEAR(Db(s.data.CorrS21Re[i], s.data.CorrS21Im[i]), -10.0, 0.6) << i;
    EXPECT_LT(Db(s.data.CorrS11Re[i], s.data.CorrS11Im[i]), -20.0) << i;
  }
  EXPECT_TRUE(prompter.MessageTexts().size() == 2) << "no message beyond the search and demo mode";
}

TEST_F(DemoMode, BandPassFilterPassesItsBandAndRejectsOutside) {
  auto p = MeasureSet(2, 3);
  const VnaState& s = p->State();
  EXPECT_GT(S21Db(s, 1.0e9), -3.0);
  EXPECT_GT(S21Db(s, 0.97e9), -3.0);
  EXPECT_LT(S21Db(s, 0.85e9), -35.0);
  EXPECT_LT(S21Db(s, 1.15e9), -30.0);
  EXPECT_LT(S21Db(s, 0.6e9), -45.0);  // the noise floor of the 140 kHz bandwidth
}

TEST_F(DemoMode, LowPassFilterCutsOffAboveOneGigahertz) {
  auto p = MeasureSet(3, 3);
  const VnaState& s = p->State();
  EXPECT_GT(S21Db(s, 100e6), -0.5);
  EXPECT_GT(S21Db(s, 800e6), -1.5);
  EXPECT_LT(S21Db(s, 1.5e9), -20.0);
  EXPECT_LT(S21Db(s, 2.5e9), -50.0);
}

TEST_F(DemoMode, SteppedLineShowsItsImpedanceStepsInTheTimeDomain) {
  auto p = MeasureSet(4, 3);
  const VnaState& s = p->State();
  ASSERT_EQ(s.display.DisplayChannels[0].GraphType, "TD");
  // Channel 1 shows the step response of S11 over the display times.
  auto at = [&](double ns) {
    const int pt = 1 + static_cast<int>(std::lround((ns - s.td.TDStartNs) / s.td.TDStepNs));
    return s.arrays.PlottedValues(1, pt, 0);
  };
  // In mU: 50 ohm (0), then 75 ohm (+200), 35 ohm (-176) and 50 ohm again, 0.57 ns of
  // round trip each (60 mm at a velocity factor of 0.7); the window and the band limit
  // round the steps off.
  EXPECT_NEAR(at(0.3), 0.0, 40.0);
  EXPECT_NEAR(at(0.85), 200.0, 60.0);
  EXPECT_NEAR(at(1.45), -176.0, 90.0);
  EXPECT_NEAR(at(2.8), 0.0, 60.0);
}

}  // namespace
}  // namespace vorn::test
