#pragma once
// The whole program on a simulated analyser: the analyser's sweeps rendered through an
// error model from what the test connects, a manual clock that every yield advances by
// a millisecond, the calibration dialog reached through the program's tools, and START
// measuring until the analyser has begun a few sweeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/gui/calibration_tools.h"
#include "app/gui/program.h"
#include "calibration/calibration_controller.h"
#include "qt_app.h"
#include "sim/analyser_sweep.h"
#include "sim/analyser_sweep_timing.h"
#include "startup_rig.h"

namespace vorn::test {

struct SimulatedProgram : ::testing::Test {
  explicit SimulatedProgram(const std::string& folderPrefix) : folders(folderPrefix) {}

  TempProgramFolders folders;
  ManualClock clock;
  SimDriver driver{clock};
  ScriptedPrompter prompter;
  SimAnalyser analyser;
  sim::AnalyserSweep sweep;
  TimedAnalyserDevice device{analyser.sim, clock};

  void SetUp() override {
    App();
    sim::AttachSweep(analyser.sim, sweep);
    sweep.renderer.errorModel = sim::TypicalErrorModel();
    driver.Attach(device);
  }
  void TearDown() override { driver.Detach(device); }

  std::unique_ptr<Program> StartProgram() {
    auto p = std::make_unique<Program>(driver, clock, &prompter);
    p->screenTwips = [] { return std::make_pair(1280.0 * kTwipsPerPixel, 1024.0 * kTwipsPerPixel); };
    Program* raw = p.get();
    // The analyser sweeps the plan the program holds; every yield is a millisecond.
    sweep.plan = [raw] { return sim::ViewOfPlan(raw->State().plan); };
    p->Pump().onYield = [this] { clock.Advance(1); };
    EXPECT_EQ(p->Start(), StartupOutcome::Ready);
    // The simulated analyser's receivers have no leakage for the factory terms to take
    // off, and its tables hold none; the file does not carry this setting.
    p->State().factory.MiscCorrOff = true;
    return p;
  }

  // A tool group of the program.
  template <class Group>
  static Group& GroupOf(Program& p) {
    for (const auto& t : p.Tools())
      if (auto* g = dynamic_cast<Group*>(t.get())) return *g;
    throw std::runtime_error("no such tool group");
  }
  static CalibrationTools& Cal(Program& p) { return GroupOf<CalibrationTools>(p); }

  // Apply Cal, which must show no message.
  void Apply(CalibrationController& cal) {
    prompter.shown.clear();
    cal.App_Cal_Click();
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{});
  }

  // The largest distance of the corrected data from the device's truth: all four
  // parameters, or the transmissions only.
  static double WorstError(const VnaState& s, const sim::TwoPortFn& truth, bool reflections = true) {
    using C = std::complex<double>;
    const PointData& d = s.data;
    double worst = 0.0;
    for (int k = 0; k < s.plan.NumPoints; ++k) {
      const sim::SMatrix t = truth(s.plan.FreqOfPoint(k + 1));
      worst = std::max({worst, std::abs(C(d.CorrS21Re[k], d.CorrS21Im[k]) - t.s21),
                        std::abs(C(d.CorrS12Re[k], d.CorrS12Im[k]) - t.s12)});
      if (reflections)
        worst = std::max({worst, std::abs(C(d.CorrS11Re[k], d.CorrS11Im[k]) - t.s11),
                          std::abs(C(d.CorrS22Re[k], d.CorrS22Im[k]) - t.s22)});
    }
    return worst;
  }

  // START with the device connected for two full sweeps, then STOP.
  void Measure(Program& p, sim::TwoPortFn dut) {
    sweep.renderer.connection = sim::ConnectDevice(std::move(dut));
    const int begun = device.Timing().sweepsBegun;
    long yields = 0;
    p.Pump().onYield = [&] {
      clock.Advance(1);
      if (++yields > 3'000'000) throw std::runtime_error("the measurement does not end");
      if (device.Timing().sweepsBegun >= begun + 3 && p.State().run.Measuring) p.Controls().StopMeasurement_Click();
    };
    p.Controls().StartMeasurement_Click();
    p.Pump().onYield = [this] { clock.Advance(1); };
    EXPECT_TRUE(p.State().run.MeasIdle);
  }
};

}  // namespace vorn::test
