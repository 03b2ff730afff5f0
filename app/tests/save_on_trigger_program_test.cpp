// Save on trigger in the running program on a simulated analyser in +Ext trigger mode:
// armed from the main window's box (its target question answered), the triggered
// sweeps land in the capture, the run stops by itself at the target, and the dialog
// from the Utilities menu shows and plots them. Sweep s measures an attenuator of
// 6 + s dB, so a sweep captured in the wrong place shows.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

#include "app/gui/program.h"
#include "demo_program_rig.h"
#include "qt_app.h"
#include "sim/analyser_sweep.h"
#include "sim/analyser_sweep_timing.h"
#include "sim/rf_models.h"
#include "startup_rig.h"
#include "trigger_capture/gui/chart_aux_graph.h"
#include "trigger_capture/gui/save_on_trigger_view.h"
#include "trigger_capture/save_on_trigger_controller.h"

namespace vorn::test {
namespace {

struct ProgramCapture : ::testing::Test {
  ScopedEnv env;
  fs::path root;
  ManualClock clock;
  SimDriver driver{clock};
  ScriptedPrompter prompter;
  SimAnalyser a;
  sim::AnalyserSweep sweep;
  TimedAnalyserDevice device{a.sim, clock};
  std::unique_ptr<Program> program;
  int fired = 0;

  void SetUp() override {
    App();
    root = ProgramHome(env, "vorn_sotprog");
    sim::AttachSweep(a.sim, sweep);
    device.Timing().points = 101;
    device.Timing().SetTriggered(true);
    driver.Attach(device);
    program = std::make_unique<Program>(driver, clock, &prompter);
    program->screenTwips = [] { return std::make_pair(1280 * kTwipsPerPixel, 1024 * kTwipsPerPixel); };
    program->endProgram = [] {};
    ASSERT_EQ(program->Start(), StartupOutcome::Ready);
    VnaState& s = program->State();
    ASSERT_EQ(s.plan.NumPoints, 101);
    s.cal.CalOn = s.cal.Cal12Term = true;
    for (int k = 0; k < s.plan.NumPoints; ++k)
      s.err.ErrRfRe[k] = s.err.ErrRrRe[k] = s.err.ErrTfRe[k] = s.err.ErrTrRe[k] = 1.0;
    // A plan above the low-frequency points, as though uploaded: the analyser sweeps it.
    s.plan.StartFreq = 10e6;
    s.plan.StepFreq = 10e6;
    s.plan.StopFreq = 1010e6;
    s.run.SweepSet = true;
    sweep.plan = nullptr;
    for (int i = 1; i <= s.plan.NumPoints; ++i) sweep.fixedPlan.freqs.push_back(s.plan.FreqOfPoint(i));
  }
  void TearDown() override {
    program.reset();
    fs::remove_all(root);
  }

  void Attenuate(int s) {
    sweep.renderer.connection = sim::ConnectDevice([s](double) { return sim::Attenuator(6.0 + s); });
  }
  QPushButton* Button(const char* name) { return qobject_cast<QPushButton*>(program->Window().Control(name)); }
  // START from the window; a trigger edge comes whenever a sweep waits for one, STOP is
  // pressed after `stopAfter` edges.
  void Run(int stopAfter) {
    fired = 0;
    Attenuate(1);
    long yields = 0;
    program->Pump().onYield = [this, stopAfter, &yields] {
      clock.Advance(1);
      if (++yields > 5'000'000) throw std::runtime_error("the loop does not end");
      if (!device.Timing().WaitingForTrigger()) return;
      if (fired == stopAfter) {
        if (program->State().run.Measuring) Button("StopMeasurement")->click();
        return;
      }
      ++fired;
      device.Timing().FireTrigger();
      Attenuate(fired + 1);  // the device of the next sweep
    };
    Button("StartMeasurement")->click();
    program->Pump().onYield = nullptr;
  }
  double S21Db(int point, int s) {
    const CaptureSet& set = program->Capture().Capture().Set();
    return 20 * std::log10(std::hypot(set.At(CaptPart::S21Re, point, s), set.At(CaptPart::S21Im, point, s)));
  }
  // Ticks the main window's box as a user does.
  void TickSaveOnTrigger() {
    auto* box = qobject_cast<QCheckBox*>(program->Window().Control("SaveonTrig"));
    ASSERT_NE(box, nullptr);
    box->click();
  }
};

TEST_F(ProgramCapture, ArmedFromTheWindowTheTriggeredSweepsAreCapturedUpToTheTarget) {
  Button("PosExtTrigButton")->click();
  ASSERT_EQ(program->State().plan.TrigMode, 1);
  prompter.inputs = {std::string("5")};
  TickSaveOnTrigger();
  VnaState& s = program->State();
  EXPECT_EQ(s.sot.SaveOnTrigArmed, 1);
  EXPECT_EQ(s.sot.SaveonTrigTarget, 5);
  // The answer reached the dialog's target box, made hidden until opened.
  SaveOnTriggerController& capture = program->Capture().Capture();
  EXPECT_EQ(capture.Text1.Caption, "5");
  EXPECT_FALSE(program->Capture().View().isVisible());

  Run(1000);
  EXPECT_EQ(fired, 5);
  EXPECT_TRUE(s.run.MeasIdle);
  EXPECT_FALSE(s.run.Measuring);
  EXPECT_EQ(s.sot.SaveonTrigCount, 5);
  EXPECT_EQ(program->Window().Status().Panel(11), "Sweeps captured: 5 ");
  EXPECT_EQ(capture.Set().CaptNumPoints, 101);
  // Each captured sweep is the sweep it came from: 1 dB more loss per trigger.
  for (int sw = 2; sw <= 5; ++sw)
    for (int p : {1, 50, 101}) EXPECT_NEAR(S21Db(p, sw) - S21Db(p, 1), -(sw - 1.0), 1e-3) << sw << " " << p;
  EXPECT_EQ(capture.Set().At(CaptPart::S21Re, 50, 6), 0.0);

  // Utilities > Save on trigger ...: the dialog shows the target and the count, and
  // plots the captured sweeps on its graph.
  program->Window().MenuItem("SaveonTrigSettings")->trigger();
  SaveOnTriggerView& view = program->Capture().View();
  ASSERT_TRUE(view.isVisible());
  EXPECT_EQ(view.windowTitle(), "Save on trigger utility");
  std::set<QString> texts;
  for (const QLineEdit* e : view.findChildren<QLineEdit*>()) texts.insert(e->text());
  for (const QLabel* l : view.findChildren<QLabel*>()) texts.insert(l->text());
  EXPECT_TRUE(texts.count("5"));
  QPushButton* plot = nullptr;
  for (QPushButton* b : view.findChildren<QPushButton*>())
    if (b->text() == "Plot") plot = b;
  ASSERT_NE(plot, nullptr);
  const size_t messages = prompter.shown.size();
  plot->click();
  EXPECT_EQ(prompter.shown.size(), messages) << prompter.shown.back().text;
  EXPECT_EQ(program->Capture().Graph().Elements(), 5);  // "1-16" held to the five captured
  fs::create_directories("test_output");
  EXPECT_TRUE(view.grab().save("test_output/save_on_trigger_from_program.png"));
  view.close();
  EXPECT_FALSE(view.isVisible());
  EXPECT_FALSE(capture.Form.Visible);

  // A second run, the dialog open with a target typed but not applied: a new capture,
  // its count shown as it grows, the typed text kept; STOP after two keeps two.
  program->Window().MenuItem("SaveonTrigSettings")->trigger();
  QLineEdit* target = nullptr;
  for (QLineEdit* e : view.findChildren<QLineEdit*>())
    if (e->text() == "5") target = e;
  ASSERT_NE(target, nullptr);
  target->setText("9");
  QLabel* count = nullptr;
  for (QLabel* l : view.findChildren<QLabel*>())
    if (l->text() == "5") count = l;
  ASSERT_NE(count, nullptr);
  Run(2);
  EXPECT_TRUE(s.run.MeasIdle);
  EXPECT_EQ(s.sot.SaveonTrigCount, 2);
  EXPECT_NEAR(S21Db(20, 2) - S21Db(20, 1), -1.0, 1e-3);
  EXPECT_EQ(count->text(), "2");
  EXPECT_EQ(target->text(), "9");
  EXPECT_EQ(s.sot.SaveonTrigTarget, 5);
}

TEST_F(ProgramCapture, UntickedTheSweepsAreNotCaptured) {
  Button("PosExtTrigButton")->click();
  Run(3);
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(program->State().sot.SaveonTrigCount, 0);
  EXPECT_EQ(program->Capture().Capture().Set().At(CaptPart::S21Re, 20, 1), 0.0);
}

// In demo mode with the Manual trigger the demo's sweeps wait for Trigger as the
// analyser's do: armed, save on trigger captures nothing however long the loop waits,
// then one sweep each press of Trigger, and the run stops by itself at its target.
struct DemoManualTrigger : DemoProgramRig {
  QPushButton* Button(const char* name) { return qobject_cast<QPushButton*>(program->Window().Control(name)); }
};

TEST_F(DemoManualTrigger, SweepsStartAtTriggerAndOnlyTriggeredSweepsAreCaptured) {
  VnaState& s = program->State();
  Button("ManTriggerButton")->click();
  ASSERT_EQ(s.plan.TrigModeApplied, 4);
  prompter.inputs = {std::string("3")};
  auto* box = qobject_cast<QCheckBox*>(program->Window().Control("SaveonTrig"));
  ASSERT_NE(box, nullptr);
  box->click();
  ASSERT_EQ(s.sot.SaveOnTrigArmed, 1);
  ASSERT_EQ(s.sot.SaveonTrigTarget, 3);

  int presses = 0;
  long yields = 0, waited = 0;
  std::vector<int> capturedAtPress;
  program->Pump().onYield = [&] {
    if (++yields > 5'000'000) throw std::runtime_error("the loop does not end");
    clock.Advance(1);
    if (program->Window().Status().Panel(5) != "Trig?") {
      waited = 0;
      return;
    }
    if (++waited < 3000) return;  // three seconds of waiting for the trigger
    waited = 0;
    capturedAtPress.push_back(s.sot.SaveonTrigCount);
    ++presses;
    Button("TrigButton")->click();
  };
  Button("StartMeasurement")->click();
  program->Pump().onYield = nullptr;

  EXPECT_EQ(presses, 3);
  EXPECT_EQ(capturedAtPress, (std::vector<int>{0, 1, 2})) << "a sweep is captured only after its trigger";
  EXPECT_EQ(s.sot.SaveonTrigCount, 3);
  EXPECT_TRUE(s.run.MeasIdle);
  EXPECT_FALSE(s.run.Measuring);
  for (const std::string& text : prompter.MessageTexts()) EXPECT_NE(text, kNoResponseText);
}

}  // namespace
}  // namespace vorn::test

