#pragma once
// The running program (offscreen) started in demo mode with the built demo data, on the
// manual clock and a scripted prompter, in a temporary home.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

#include "app/gui/program.h"
#include "qt_app.h"
#include "startup_rig.h"

namespace vorn::test {

// Runs START until `sweeps` whole two-direction sweeps have been measured (the point
// count starts again), then STOP; the number of sweeps seen. Demo sweeps take the time
// the analyser would: on the manual clock every yield is a millisecond.
inline int MeasureSweeps(Program& p, int sweeps) {
  int done = 0, last = 0;
  long yields = 0;
  auto* manual = dynamic_cast<ManualClock*>(p.Svc().clock);
  p.Pump().onYield = [&] {
    if (++yields > 5'000'000) throw std::runtime_error("the demo sweep never ends");
    if (manual) manual->Advance(1);
    const int n = p.State().run.PointCountAll;
    if (n < last) ++done;
    last = n;
    if (done >= sweeps && p.State().run.Measuring) p.Controls().StopMeasurement_Click();
  };
  p.Controls().StartMeasurement_Click();
  p.Pump().onYield = nullptr;
  return done;
}

// A memory trace stored for each channel: S11, S21, S12, S22 (what the memory tools need).
inline void MemoryOfEachChannel(VnaState& s) {
  const char* params[] = {"S11", "S21", "S12", "S22"};
  for (size_t c = 0; c < 4; ++c) {
    s.display.DisplayChannels[c].MemoryStored = true;
    s.display.DisplayChannels[c].MemoryParameter = params[c];
  }
}

// The amplifier tests need a transmission calibration in force.
inline void TransmissionCalibrated(VnaState& s) { s.cal.Cal12Term = true; }

struct DemoProgramRig : ::testing::Test {
  ScopedEnv env;
  fs::path root;
  ManualClock clock;
  SimDriver driver{clock};  // no analyser attached: demo mode
  ScriptedPrompter prompter;
  std::unique_ptr<Program> program;

  void SetUp() override {
    App();
    root = ProgramHome(env, "vorn_walk", BuiltDemoFolder().parent_path());
    prompter.answers = {MsgResult::Ignore};
    program = std::make_unique<Program>(driver, clock, &ProgramPrompter());
    if (!RealScreen()) program->screenTwips = [] { return std::make_pair(1280.0 * 15, 1024.0 * 15); };
    program->selectDemo = [](SelectDemoController& c) {
      c.Option_Click(1);
      c.Command1_Click();
    };
    program->endProgram = [this] {
      ADD_FAILURE() << "the program ended after " << ::testing::PrintToString(prompter.MessageTexts());
    };
    ASSERT_EQ(program->Start(), StartupOutcome::Ready) << ::testing::PrintToString(prompter.MessageTexts());
    ASSERT_TRUE(program->State().run.InDemoMode);
  }
  void TearDown() override {
    if (program) program->endProgram = [] {};
    program.reset();
    fs::remove_all(root);
  }

  // What the program asks the user through: the scripted prompter unless a test answers
  // some of the prompts otherwise.
  virtual Prompter& ProgramPrompter() { return prompter; }
  // True: the program scales its window to the platform's screen; else to 1280 x 1024.
  virtual bool RealScreen() const { return false; }

  static std::set<QWidget*> VisibleWindows() {
    std::set<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) out.insert(w);
    return out;
  }
  // Runs a command; at every pass of the event loop meanwhile, the modal dialog on top
  // (if any) goes to `drive`.
  void RunDrivingModals(const std::string& command, const std::function<void(QDialog&)>& drive) {
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&drive] {
      if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) drive(*modal);
    });
    driver.start();
    program->OnCommand(command);
    driver.stop();
    QApplication::processEvents();
  }
  // The window opened by a command (none or several: null).
  QWidget* Opens(const std::string& command) {
    const std::set<QWidget*> before = VisibleWindows();
    program->OnCommand(command);
    QWidget* opened = nullptr;
    for (QWidget* w : VisibleWindows()) {
      if (before.count(w)) continue;
      if (opened) return nullptr;
      opened = w;
    }
    return opened;
  }
};

}  // namespace vorn::test
