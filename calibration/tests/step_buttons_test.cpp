// The step buttons on the simulated analyser: the checks before a step, a whole S11
// calibration from the buttons to Apply Cal, an abort from "Abort Cal", the lock while
// a step runs, the routing of each type, the TRL/TRM line steps and the module refusals.

#include <gtest/gtest.h>

#include "calibration/tests/cal_rig.h"

namespace vorn {
namespace {

using cal_test::CalRig;
using C = CalibrationController;

// The tests press the calibration dialog's buttons through a rig with a simulated analyser, then
// read back the captions and colours, the done flags in calStep, and the commands, calls and
// messages the rig recorded. A click returns only when its step is over, so what happens during a
// step is watched from the rig's yield hook. Tests that run a table of cases call SetUp again for
// each one, so that no flag, plan or caption carries over.
class StepButtons : public ::testing::Test {
protected:
  // Assigning the pointer destroys the previous rig. A reference such as s, or a pointer to one of
  // its controls, dangles after a second call and has to be taken again, as the loops do.
  void SetUp() override {
    rig = cal_test::RigWithPlan();
  }
  std::unique_ptr<CalRig> rig;
};

TEST_F(StepButtons, ChecksBeforeAStep) {
  VnaState& s = rig->ir.state;
  rig->cal->Select(rig->cal->Option3);
  // Each refusal is provoked alone and its setting put back before the next click, so shown[0]
  // belongs to the load button and shown[1] to the short button.
  s.run.SweepSet = false;
  rig->cal->M_Cal_Click();
  s.run.SweepSet = true;
  s.plan.TrigModeApplied = 1;
  rig->cal->S_Cal_Click();
  s.plan.TrigModeApplied = 0;
  const auto& shown = rig->ir.ts.prompter.shown;
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Set Freq Sweep First");
  EXPECT_EQ(shown[0].title, "Load Cal");
  EXPECT_EQ(shown[1].text, "Set Trigger to Free Run First");
  EXPECT_EQ(shown[1].title, "Short Cal");
  // A refused step sends nothing to the analyser and does not leave App_Cal at its running
  // caption, "Abort Cal".
  EXPECT_EQ(rig->ir.TakeCommands(), std::vector<std::string>{});
  EXPECT_EQ(rig->cal->App_Cal.Caption, "Apply Cal");
  // A system impedance of 75 ohms: the note at the first step only.
  s.enh.SystemZo = 75.0f;
  rig->ClearMessages();
  rig->cal->M_Cal_Click();
  rig->cal->O_Cal_Click();
  const auto msgs = rig->Messages();
  // Counting this one text keeps other prompts of the two steps out of the check. A note repeated
  // at the second step would give 2, one never shown 0.
  EXPECT_EQ(std::count(msgs.begin(), msgs.end(),
                       "System impedance not set to 50 ohms. Ensure your cal kit suits the value chosen."),
            1);
  EXPECT_FALSE(s.calStep.CalZoWarnPending);
}

TEST_F(StepButtons, AnS11CalibrationFromTheButtons) {
  VnaState& s = rig->ir.state;
  rig->cal->Select(rig->cal->Option3);
  // The first pair is the reading that lands in the port-1 standard: 0 for the load, -1 for the
  // short and 1 for the open, as checked below at index 10. Each connection has to be made before
  // its click, which runs the whole acquisition.
  rig->ConnectTagged({0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0});
  rig->cal->M_Cal_Click();
  rig->ConnectTagged({-1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0});
  rig->cal->S_Cal_Click();
  rig->ConnectTagged({1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0});
  rig->cal->O_Cal_Click();
  EXPECT_EQ(rig->cal->M_Cal.Caption, "Load *");
  EXPECT_EQ(rig->cal->S_Cal.Caption, "Short *");
  EXPECT_EQ(rig->cal->O_Cal.Caption, "Open *");
  for (const DialogControl* b : {&rig->cal->M_Cal, &rig->cal->S_Cal, &rig->cal->O_Cal})
    EXPECT_EQ(b->Colour, SchemeColour::ButtonOn);
  EXPECT_TRUE(s.calStep.CalLoadDone && s.calStep.CalShortDone && s.calStep.CalOpenDone);
  EXPECT_NEAR(s.calStd.CalShortP1.Re[10], -1.0, 1e-6);
  EXPECT_NEAR(s.calStd.CalOpenP1.Re[10], 1.0, 1e-6);
  EXPECT_NEAR(s.calStd.CalLoadP1.Re[10], 0.0, 1e-6);
  // After the last step the dialog is idle again: App_Cal applies instead of aborting, and timer1
  // is running.
  EXPECT_EQ(rig->cal->App_Cal.Caption, "Apply Cal");
  EXPECT_FALSE(s.calStep.CalStepRunning);
  EXPECT_TRUE(rig->ir.ts.timer1.Enabled());
  rig->cal->App_Cal_Click();
  EXPECT_EQ(rig->terms.calls, std::vector<std::string>{"OnePort"});
  EXPECT_TRUE(s.cal.CalS11);
  // Applying also takes the star off, so the caption no longer marks the step as measured.
  EXPECT_EQ(rig->cal->M_Cal.Caption, "Load");
}

TEST_F(StepButtons, AbortCalStopsTheStepAndLeavesItUndone) {
  VnaState& s = rig->ir.state;
  rig->cal->Select(rig->cal->Option3);
  bool sawAbortCaption = false;
  int clicksWhileRunning = 0;
  // S_Cal_Click is still on the stack whenever this hook acts, so the clicks inside it are nested
  // in the running step.
  rig->onYield = [&](long) {
    // Yields outside a running step must neither count nor reach the App_Cal click below, which
    // would then apply instead of abort.
    if (!s.calStep.CalStepRunning) return;
    // Overwritten at each yield, so the check after the step sees the value from the last one.
    sawAbortCaption = rig->cal->App_Cal.Caption == "Abort Cal";
    EXPECT_FALSE(rig->cal->M_Cal.Enabled || rig->cal->O_Cal.Enabled || rig->cal->Command1.Enabled);
    const int plan = rig->ir.state.plan.NumPoints;
    // The handlers are called directly, past the disabled buttons, so they have to refuse by
    // themselves while a step runs.
    rig->cal->SelectPoints(1);
    rig->cal->Command1_Click();  // the plan cannot change under a step
    EXPECT_EQ(rig->ir.state.plan.NumPoints, plan);
    // A second step while the first runs does nothing.
    rig->cal->M_Cal_Click();
    ++clicksWhileRunning;
    // The abort is asked for once, at the fifth yield. A final count of exactly 5 shows that the
    // step did not yield again in its running state.
    if (clicksWhileRunning == 5) rig->cal->App_Cal_Click();
  };
  rig->cal->S_Cal_Click();
  // The hook holds references to this test's locals while the rig outlives the test body, so it is
  // removed here.
  rig->onYield = nullptr;
  EXPECT_TRUE(sawAbortCaption);
  EXPECT_EQ(clicksWhileRunning, 5);
  EXPECT_EQ(rig->cal->S_Cal.Caption, "Short");
  EXPECT_EQ(rig->cal->S_Cal.Colour, SchemeColour::Button);
  EXPECT_EQ(rig->cal->M_Cal.Caption, "Load");
  EXPECT_FALSE(s.calStep.CalShortDone);
  EXPECT_FALSE(s.calStep.CalLoadDone);
  EXPECT_EQ(rig->cal->ProgressBar1.Exact(), 0.0f);
  EXPECT_EQ(rig->cal->App_Cal.Caption, "Apply Cal");
  EXPECT_TRUE(rig->cal->M_Cal.Enabled && rig->cal->O_Cal.Enabled && rig->cal->Command1.Enabled);
  // The request is used up with the step it stopped, so the next step does not start with it
  // raised.
  EXPECT_FALSE(s.calStep.AbortCal);
  EXPECT_FALSE(s.calStep.CalStepRunning);
  EXPECT_FALSE(s.cal.CalS11);
  const auto cmds = rig->ir.TakeCommands();
  EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "O"), 1);
}

// A reply cut short: the step is not done and its button goes back to the type's own
// caption (TRL's match step is "Load", not "Open").
TEST_F(StepButtons, ACommsErrorLeavesTheStepUndone) {
  // Pointers to members are applied to the current rig inside the loop. Plain pointers to its
  // controls would go stale when SetUp replaces the rig.
  struct Case {
    DialogControl C::*option;
    void (C::*button)();
    DialogControl C::*control;
    const char* sweep;    // the acquisition's sweep command
    const char* caption;  // the button after the failed step
    bool CalStepState::*done;
  } cases[] = {
      {&C::Option3, &C::M_Cal_Click, &C::M_Cal, "F", "Load", &CalStepState::CalLoadDone},
      {&C::Option5, &C::O_Cal_Click, &C::O_Cal, "A", "Open", &CalStepState::CalOpenDone},
      {&C::Option10, &C::O_Cal_Click, &C::O_Cal, "A", "Load", &CalStepState::CalMatchDone},
      {&C::Option10, &C::S_Cal_Click, &C::S_Cal, "A", "Reflect", &CalStepState::CalReflectDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    SetUp();
    rig->cal->Select((*rig->cal).*c.option);
    // The reply is a forward sweep cut to its first 100 characters, so the step gets some data but
    // not all. The text is captured by value because the rig, and the handler with it, lives past
    // this iteration.
    const std::string part = rig->sweep.ForwardSweep().substr(0, 100);
    rig->ir.sim.AddCommand({c.sweep, 0, {}, [part](AnalyserSim& a, std::string_view) { a.Reply(part); }});
    ((*rig->cal).*c.button)();
    EXPECT_EQ(((*rig->cal).*c.control).Caption, c.caption);
    EXPECT_FALSE(rig->ir.state.calStep.*c.done);
    EXPECT_EQ(rig->ir.ts.status.Panel(9), "Comms error, repeat cal step");
    EXPECT_EQ(rig->cal->App_Cal.Caption, "Apply Cal");
  }
}

TEST_F(StepButtons, RoutingByType) {
  struct Case {
    DialogControl C::*option;
    void (C::*button)();
    std::vector<std::string> other;  // calls to the other steps
    const char* sweep;               // the acquisition's sweep command, or ""
    const char* caption;
  } cases[] = {
      {&C::Option4, &C::Iso_Cal_Click, {}, "F", "Isolation *"},
      {&C::Option4, &C::M_Cal_Click, {}, "", "Load *"},
      {&C::Option6, &C::M_Cal_Click, {}, "F", "Load *"},
      {&C::Option6, &C::Iso_Cal_Click, {}, "F", "Isolation *"},
      {&C::Option5, &C::O_Cal_Click, {}, "A", "Open *"},
      {&C::Option5, &C::Iso_Cal_Click, {}, "A", "Isolation *"},
      {&C::Option7, &C::M_Cal_Click, {"MatchCal"}, "", "Load *"},
      {&C::Option7, &C::S_Cal_Click, {"ShortCal"}, "", "Short/Open *"},
      {&C::Option7, &C::O_Cal_Click, {"OpenCal"}, "", "Open *"},
      {&C::Option9, &C::Iso_Cal_Click, {}, "A", "Isolation *"},
      {&C::Option9, &C::O_Cal_Click, {}, "", "Open *"},
      {&C::Option10, &C::O_Cal_Click, {}, "A", "Load *"},
      {&C::Option10, &C::S_Cal_Click, {}, "A", "Reflect *"},
  };
  for (const Case& c : cases) {
    SetUp();
    rig->ir.state.kit.ThruDataAvail = true;
    rig->cal->Select((*rig->cal).*c.option);
    // Whatever building the rig and selecting the type recorded is dropped, so the calls and
    // commands compared below come from the click alone.
    rig->others.calls.clear();
    rig->ir.TakeCommands();
    ((*rig->cal).*c.button)();
    EXPECT_EQ(rig->others.calls, c.other) << c.caption;
    const auto cmds = rig->ir.TakeCommands();
    // An empty sweep only skips this check; it does not assert that no sweep was sent.
    if (*c.sweep) {
      EXPECT_EQ(std::count(cmds.begin(), cmds.end(), c.sweep), 1) << c.caption;
    }
    // Iso_Cal is the fall-through, so a case with a handler not named here would be checked
    // against the wrong button.
    DialogControl* b = c.button == &C::M_Cal_Click ? &rig->cal->M_Cal
                       : c.button == &C::S_Cal_Click ? &rig->cal->S_Cal
                       : c.button == &C::O_Cal_Click ? &rig->cal->O_Cal
                                                     : &rig->cal->Iso_Cal;
    EXPECT_EQ(b->Caption, c.caption);
  }
  // S11 + S21: the load step is its isolation step too.
  SetUp();
  rig->cal->Select(rig->cal->Option6);
  rig->cal->M_Cal_Click();
  EXPECT_TRUE(rig->ir.state.calStep.CalIsoDone);
  // A step dialog closed with a combination unmeasured: not done.
  SetUp();
  rig->ir.state.kit.ThruDataAvail = true;
  rig->cal->Select(rig->cal->Option7);
  rig->others.measureBothInDialogs = false;
  // The star and the done flag follow from the measurements, not from the dialog having been
  // shown.
  rig->cal->M_Cal_Click();
  EXPECT_EQ(rig->cal->M_Cal.Caption, "Load");
  EXPECT_FALSE(rig->ir.state.calStep.CalLoadDone);
}

TEST_F(StepButtons, TrlLineStepsByTheKitsBands) {
  struct Case {
    double start, stop;
    std::vector<std::string> lines;
    std::vector<std::string> messages;
    bool lineDone;
    const char* caption;
  } cases[] = {
      {10e6, 1e9, {"Connect Line 1", "Connect Line 2"}, {}, true, "Line *"},
      {10e6, 200e6, {"Connect Line 2"}, {}, true, "Line *"},
      {1e6, 20e6, {}, {"Stop frequency is below the cal kit delay line(s) min frequency. Only TRM cal possible."},
       true, "Line"},
      {10e6, 3e9, {}, {"Stop frequency exceeds cal kit delay line(s) max frequency. Unable to proceed with this step."},
       false, "Line"},
  };
  for (const Case& c : cases) {
    SetUp();
    VnaState& s = rig->ir.state;
    s.kitLines = {300e6, 2e9, 30e6, 300e6};
    rig->cal->Select(rig->cal->Option10);
    s.plan.StartFreq = c.start;
    s.plan.StopFreq = c.stop;
    rig->others.calls.clear();
    rig->ClearMessages();
    rig->cal->M_Cal_Click();
    std::vector<std::string> expected = c.lines;  // one prompt per line measured
    expected.insert(expected.end(), c.messages.begin(), c.messages.end());
    EXPECT_EQ(rig->Messages(), expected) << c.stop;
    EXPECT_TRUE(rig->others.calls.empty());
    // The flag and the caption are checked apart because they can differ: with the stop at 20 MHz
    // the step counts as done, leaving TRM possible, yet nothing was measured and the button stays
    // "Line" without a star.
    EXPECT_EQ(s.calStep.CalLineDone, c.lineDone) << c.stop;
    EXPECT_EQ(rig->cal->M_Cal.Caption, c.caption) << c.stop;
    EXPECT_EQ(rig->cal->App_Cal.Caption, "Apply Cal");
  }
  // The new rig's kitLines are left untouched, which gives the case of a kit without delay lines.
  SetUp();
  rig->cal->Select(rig->cal->Option10);
  rig->cal->M_Cal_Click();
  EXPECT_EQ(rig->Messages(),
            (std::vector<std::string>{"Current calibration kit has no delay lines. Line step is not available."}));
}

TEST_F(StepButtons, ModuleRoutingAndRefusals) {
  // EcalMode 3 is passed on as "M-F" and 2 as "F-M", while mode 1 is refused for Option5.
  // ConnectEcalWarning is expected in the refused cases too. A null message means the module
  // calibration is called, and the prompts are then not compared.
  struct Case {
    DialogControl C::*option;
    bool loaded;
    int mode;
    std::vector<std::string> calls;
    const char* message;
  } cases[] = {
      {&C::Option3, true, 3, {"ConnectEcalWarning", "Cal_with_Ecal:S11:M-F"}, nullptr},
      {&C::Option5, true, 2, {"ConnectEcalWarning", "Cal_with_Ecal:Insertable:F-M"}, nullptr},
      {&C::Option5, true, 1, {"ConnectEcalWarning"},
       "Electronic cal kit configuration does not match the selected calibration. Check the cal configuration."},
      {&C::Option9, false, 1, {"ConnectEcalWarning"},
       "Electronic cal kit either not connected or has not been loaded. Please check using the calibration kit "
       "facility."},
      {&C::Option6, true, 1, {"ConnectEcalWarning"},
       "This calibration option is not supported with E-Cal. Use onf the other 2 port calibrations instead."},
  };
  for (const Case& c : cases) {
    SetUp();
    VnaState& s = rig->ir.state;
    s.ecal.UseEcal = true;
    s.ecal.EcalLoaded = c.loaded;
    s.ecal.EcalMode = c.mode;
    rig->cal->Select((*rig->cal).*c.option);
    rig->others.calls.clear();
    rig->ClearMessages();
    // Read after Select because the type decides the caption: the same button is "Load" for some
    // types and "Line" for TRL.
    const std::string before = rig->cal->M_Cal.Caption;
    rig->cal->M_Cal_Click();
    EXPECT_EQ(rig->others.calls, c.calls);
    if (c.message) {
      EXPECT_EQ(rig->Messages(), std::vector<std::string>{c.message});
      EXPECT_EQ(rig->cal->M_Cal.Caption, before);  // a refusal leaves the dialog as idle
      EXPECT_FALSE(s.calStep.CalLoadDone);
    }
    EXPECT_EQ(rig->cal->App_Cal.Caption, "Apply Cal");
    EXPECT_TRUE(rig->ir.ts.timer1.Enabled());
  }
}

TEST_F(StepButtons, DemoModeOnlyAnimates) {
  VnaState& s = rig->ir.state;
  rig->cal->Select(rig->cal->Option9);
  s.run.InDemoMode = true;
  // The wait is measured on the rig's own clock. The unsigned difference stays right even if the
  // counter wraps between the two readings.
  const uint32_t t0 = rig->ir.ts.clock.NowMs();
  rig->cal->S_Cal_Click();
  EXPECT_EQ(rig->cal->S_Cal.Caption, "Short/Open *");
  EXPECT_EQ(rig->cal->ProgressBar1.Exact(), 100.0f);
  EXPECT_GE(rig->ir.ts.clock.NowMs() - t0, 500u);
  // The star is only for show: without the done flag and the highlight, a demo step does not pass
  // for a measured one.
  EXPECT_FALSE(s.calStep.CalShortDone);
  EXPECT_EQ(rig->cal->S_Cal.Colour, SchemeColour::Button);
}

}  // namespace
}  // namespace vorn
