// The main window's measurement, trigger and display controls on the simulated
// analyser (timed sweeps), with the loops' fake collectors, the real settings commands
// and the shell's shut-down.

#include "app/main_window_controller.h"

#include <gtest/gtest.h>

#include "app/shell_commands.h"
#include "instrument/plan_upload.h"
#include "instrument/settings_commands.h"
#include "instrument/table_reader.h"
#include "instrument/usb_link.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_sim.h"
#include "sim/analyser_sweep_timing.h"
#include "startup_rig.h"
#include "sweep/loop_adapters.h"
#include "sweep/measurement_controller.h"
#include "sweep/tests/loop_fakes.h"
#include "sweep/tests/sim_measurement_rig.h"

namespace vorn::test {
namespace {

// Takes the place of the calibration file store: loading does nothing, and each default save adds
// a line to the test's event list. The line tells whether the driver still had open handles at
// that moment, so a test can check both the order of the save and the state of the link.
class CountingSaves final : public CalFilePort {
public:
  explicit CountingSaves(std::vector<std::string>& events, SimDriver& driver) : events_(events), driver_(driver) {}
  void LoadLastCal(VnaState&) override {}
  void SaveDefaultCal(VnaState&) override {
    events_.push_back(std::string("save, link ") + (driver_.OpenHandles() ? "open" : "closed"));
  }

private:
  // Both are references, so the event list and the driver must outlive this object.
  std::vector<std::string>& events_;
  SimDriver& driver_;
};

// The member order matters: `cal` refers to `events`, the shell is given `cal`, and the controller
// is given the shell. Members are destroyed in reverse, so the controller goes first and no object
// outlives what it was built on.
struct MainControls : ::testing::Test, testing::SimMeasurementRig {
  MeasurementController& measurement = controller;
  std::vector<std::string> events;
  CountingSaves cal{events, drv};
  fs::path dir;
  std::unique_ptr<ShellCommands> shell;
  std::unique_ptr<MainWindowController> c;
  // The arguments of the redraw port in call order, so a test can check both how often a redraw
  // was asked for and with what value.
  std::vector<int16_t> redraws;
  // Stays empty until the port is called, which tells "not shown" from any shown number.
  std::optional<int> targetShown;

  void SetUp() override {
    std::random_device rd;
    // A random suffix keeps runs that overlap from sharing, and on tear-down deleting, the same
    // directory.
    dir = fs::temp_directory_path() / ("vorn_main_" + std::to_string(rd()));
    fs::create_directories(dir / "Diagnostic");
    state.folders.DiagnosticFolder = (dir / "Diagnostic").string();
    state.folders.DiagnosticPath = state.folders.DiagnosticFolder + "/";
    state.id.SerialNumber = 123;
    ASSERT_TRUE(Connect());
    state.cal.Cal12Term = false;
    state.cal.ThruCalDone = true;
    ShellHooks sh;
    // The shell's hooks and the window's ports write to the same list, so the order between the
    // two objects can be compared as one sequence.
    sh.showClosing = [this](bool on) { events.push_back(on ? "closing shown" : "closing hidden"); };
    sh.endProgram = [this] { events.push_back("end"); };
    // A fixed date and time lets the log line written at shut-down be compared character for
    // character.
    shell = std::make_unique<ShellCommands>(state, usb, cal, svc, sh, [] {
      return std::make_pair(std::string("17/12/2026"), std::string("09:41:07"));
    });
    shell->SetStateLoaded(true);
    MainWindowPorts ports;
    ports.redrawGraph = [this](int16_t a) { redraws.push_back(a); };
    ports.showClosing = [this](bool on) { events.push_back(on ? "closing shown" : "closing hidden"); };
    ports.showSaveonTrigTarget = [this](int t) { targetShown = t; };
    c = std::make_unique<MainWindowController>(state, measurement, commands, usb, *shell, svc, ports);
    ts.status.SetPanel(5, "Sweep Off");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Stops the loop once n points were taken.
  void StopAfter(long n) {
    // The start call returns after its loop has ended, so the stop has to come from inside the
    // loop, through the yield hook. The count is looked at when the loop yields, so somewhat more
    // than n points may be taken; the test of `Measuring` keeps Stop from being pressed again once
    // the run is ending.
    onYield = [this, n] {
      if (collectors.pointsTaken >= n && state.run.Measuring) c->StopMeasurement_Click();
    };
  }
  // Sets all four flags each time, so nothing is left over from an earlier case.
  void Calibrate(bool s11, bool s21, bool s11s21, bool twelve) {
    state.cal.CalS11 = s11;
    state.cal.CalS21 = s21;
    state.cal.CalS11S21 = s11s21;
    state.cal.Cal12Term = twelve;
  }
  int Received(const std::string& name) const {
    int n = 0;
    // Each comparison adds 0 or 1; the count covers the commands since the list was last cleared.
    for (const auto& cmd : analyser.Commands()) n += cmd.command == name;
    return n;
  }
};

TEST_F(MainControls, StartRunsTheLoopOfTheCalibrationInForceUntilStop) {
  struct Case {
    const char* name;
    bool s11, s21, s11s21, twelve;
    // The collector that must be created first. The last two cases set several flags at once and
    // so fix the precedence: S21 wins over 12 term, and S11 wins over all the others.
    CollectorKind kind;
  } cases[] = {
      {"S11", true, false, false, false, CollectorKind::S11},
      {"S21", false, true, false, false, CollectorKind::S21},
      {"S11+S21", false, false, true, false, CollectorKind::S11S21},
      {"12 term", false, false, false, true, CollectorKind::All12Term},
      {"S21 before 12 term", false, true, false, true, CollectorKind::S21},
      {"S11 before all", true, true, true, true, CollectorKind::S11},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Calibrate(k.s11, k.s21, k.s11s21, k.twelve);
    collectors.kinds.clear();
    // Without this reset the count of the case before, already at 150 or more, would stop the next
    // run at its first yield.
    collectors.pointsTaken = 0;
    StopAfter(150);
    c->StartMeasurement_Click();
    ASSERT_FALSE(collectors.kinds.empty());
    EXPECT_EQ(collectors.kinds.front(), k.kind);
    EXPECT_TRUE(state.run.MeasIdle);
    EXPECT_FALSE(state.run.Measuring);
    // Back at rest: STOP highlighted, the trigger buttons enabled again.
    EXPECT_EQ(c->StopMeasurement.Colour, SchemeColour::ButtonOn);
    EXPECT_EQ(c->StartMeasurement.Colour, SchemeColour::Button);
    EXPECT_TRUE(c->AutoTrigButon.Enabled);
    EXPECT_TRUE(c->SaveonTrig.Enabled);
  }

  // Without a calibration: the message, and only the redraw timer runs.
  Calibrate(false, false, false, false);
  // Switched off first, so that finding it enabled afterwards shows that the start press did it.
  ts.timer4.SetEnabled(false);
  c->StartMeasurement_Click();
  EXPECT_EQ(ts.prompter.MessageTexts(), (std::vector<std::string>{"No Calibration"}));
  EXPECT_TRUE(ts.timer4.Enabled());
  EXPECT_EQ(ts.timer4.Interval(), 300u);
  EXPECT_TRUE(state.run.MeasIdle);
}

TEST_F(MainControls, WhileMeasuringTheControlsShowTheRunAndTriggerModesAreRefused) {
  Calibrate(false, false, false, true);
  // The hook runs at every yield, but the checks are wanted once. The flag is also tested at the
  // end, since a run that did not reach 50 points would otherwise pass without checking anything.
  bool checked = false;
  onYield = [&] {
    if (checked || collectors.pointsTaken < 50) return;
    checked = true;
    c->SyncMeasurementControls();
    EXPECT_FALSE(c->AutoTrigButon.Enabled);
    EXPECT_FALSE(c->ManTriggerButton.Enabled);
    EXPECT_TRUE(c->TrigButton.Enabled);
    EXPECT_FALSE(c->SaveonTrig.Enabled);
    EXPECT_EQ(c->StartMeasurement.Colour, SchemeColour::ButtonOn);
    // Cleared just before the press, so a count of zero "YT" speaks for this press alone.
    analyser.ClearCommands();
    c->ManTriggerButton_Click();  // refused: a sweep runs
    EXPECT_EQ(state.plan.TrigMode, 0);
    EXPECT_EQ(Received("YT"), 0);
    // Ends the run; the start call below returns once the loop is over.
    c->StopMeasurement_Click();
  };
  c->StartMeasurement_Click();
  EXPECT_TRUE(checked);
}

TEST_F(MainControls, TriggerModesSendTheirByteAndColourTheirButton) {
  struct Case {
    void (MainWindowController::*click)();
    int mode;
    // Pointer to the button that must light up for the mode; the others are checked to be unlit.
    // Auto comes last, after Manual, so its press is a real change from 4 back to 0.
    DialogControl MainWindowController::*on;
  } cases[] = {{&MainWindowController::PosExtTrigButton_Click, 1, &MainWindowController::PosExtTrigButton},
               {&MainWindowController::NegExtTrigButton_Click, 2, &MainWindowController::NegExtTrigButton},
               {&MainWindowController::ManTriggerButton_Click, 4, &MainWindowController::ManTriggerButton},
               {&MainWindowController::AutoTrigButon_Click, 0, &MainWindowController::AutoTrigButon}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    analyser.ClearCommands();
    ((*c).*k.click)();
    ASSERT_EQ(Received("YT"), 1);
    EXPECT_EQ(analyser.Commands().back().command, "YT");
    // The mode travels as a raw byte, not as a digit: mode 4 is the byte 4, not the character "4".
    // The count-and-character constructor is needed for mode 0, which gives a string of one zero
    // byte, where a literal would give an empty string.
    EXPECT_EQ(analyser.Commands().back().args, std::string(1, static_cast<char>(k.mode)));
    EXPECT_EQ(state.plan.TrigModeApplied, k.mode);
    for (DialogControl* b : {&c->AutoTrigButon, &c->PosExtTrigButton, &c->NegExtTrigButton, &c->ManTriggerButton})
      EXPECT_EQ(b->Colour, b == &((*c).*k.on) ? SchemeColour::ButtonOn : SchemeColour::Button);
    EXPECT_EQ(c->TrigButton.Colour, SchemeColour::Button);

    // The Trigger button sends "D" in Manual only.
    analyser.ClearCommands();
    c->TrigButton_Click();
    EXPECT_EQ(Received("D"), k.mode == 4 ? 1 : 0);
  }
}

TEST_F(MainControls, DisplayModes) {
  c->DataMemButton_Click();  // no memory trace
  EXPECT_EQ(ts.prompter.shown.back().title, "Display Memory");
  EXPECT_EQ(state.display.TraceDisplayMode, "Data");
  EXPECT_EQ(c->DataButton.Colour, SchemeColour::ButtonOn);
  c->MemMathButton_Click();
  EXPECT_EQ(ts.prompter.shown.back().title, "Memory Math");
  // Neither refused press may ask for a redraw.
  EXPECT_TRUE(redraws.empty());

  state.display.MemoryPresent = true;
  c->DataMemButton_Click();
  EXPECT_EQ(state.display.TraceDisplayMode, "Data+");
  EXPECT_EQ(c->DataMemButton.Colour, SchemeColour::ButtonOn);
  EXPECT_EQ(c->DataButton.Colour, SchemeColour::Button);
  c->MemMathButton_Click();
  EXPECT_EQ(state.display.TraceDisplayMode, "Memory+");
  EXPECT_EQ(c->MemMathButton.Colour, SchemeColour::ButtonOn);
  c->DataButton_Click();
  EXPECT_EQ(state.display.TraceDisplayMode, "Data");
  // One redraw for each of the three accepted presses, and none from the two refused ones.
  EXPECT_EQ(redraws, (std::vector<int16_t>{-1, -1, -1}));
  // Still the two messages of the refused presses: the accepted ones showed nothing.
  EXPECT_EQ(ts.prompter.shown.size(), 2u);
}

TEST_F(MainControls, AverageDuringASweepIsHeldAndAppliedAfterIt) {
  Calibrate(false, false, false, true);
  state.settings.NumAveragesSet = 4;
  bool pressed = false;
  onYield = [&] {
    // Pressed once, in the middle of the run, at the first yield with 30 points or more.
    if (!pressed && collectors.pointsTaken >= 30) {
      pressed = true;
      c->AverButton_Click();
      EXPECT_TRUE(state.settings.AverChangePending);
      EXPECT_EQ(state.plan.NumAverages, 1);  // not yet
      EXPECT_TRUE(measurement.UpdatingVisible);
    }
    // The run goes on well past the press, so the held change has a sweep end at which it can take
    // effect before Stop.
    if (collectors.pointsTaken >= 250 && state.run.Measuring) c->StopMeasurement_Click();
  };
  c->StartMeasurement_Click();
  EXPECT_EQ(state.plan.NumAverages, 4);  // applied after the sweep
  EXPECT_FALSE(state.settings.AverChangePending);
  EXPECT_EQ(ts.status.Panel(9), "Averages: 4");
  EXPECT_EQ(c->AverButton.Colour, SchemeColour::ButtonOn);
  EXPECT_FALSE(state.settings.AveragingOff);

  // Off again while idle: at once.
  c->AverButton_Click();
  EXPECT_EQ(state.plan.NumAverages, 1);
  EXPECT_TRUE(state.settings.AveragingOff);
  EXPECT_EQ(c->AverButton.Colour, SchemeColour::Button);
}

TEST_F(MainControls, SmoothIsRefusedDuringALongSweepOnly) {
  struct Case {
    int points;
    bool measuring;
    // The limit lies at 2001 points and counts during a measurement alone: 2002 while measuring is
    // refused, 2001 while measuring is accepted, and so is 10001 at rest.
    bool on;
  } cases[] = {{2002, true, false}, {2001, true, true}, {10001, false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.points);
    state.smoothing.SmoothOn = false;
    // The refusal is remembered and silences further messages, so it must be cleared for each case
    // to start afresh.
    c->SmoothRefused = false;
    ts.prompter.shown.clear();
    state.plan.NumPoints = k.points;
    // Set by hand; no loop runs in this test.
    state.run.Measuring = k.measuring;
    c->SmoothButton_Click();
    EXPECT_EQ(state.smoothing.SmoothOn, k.on);
    EXPECT_EQ(c->SmoothRefused, !k.on);
    EXPECT_EQ(ts.prompter.MessageTexts().size(), k.on ? 0u : 1u);
    EXPECT_EQ(c->SmoothButton.Colour, k.on ? SchemeColour::ButtonOn : SchemeColour::Button);
    if (!k.on) {
      c->SmoothButton_Click();  // refused once: a further press changes nothing
      EXPECT_EQ(ts.prompter.shown.size(), 1u);
    }
  }
  // The last case of the table left smoothing on, so this press turns it off.
  c->SmoothButton_Click();  // on: switches off
  EXPECT_FALSE(state.smoothing.SmoothOn);
  state.run.Measuring = false;
}

TEST_F(MainControls, SaveOnTriggerTargetQuestion) {
  struct Case {
    // The answer is rounded and then has to lie in 2 to 1024. "1.6" becomes 2 and "1023.5" becomes
    // 1024; "1.2" becomes 1 and "1024.6" becomes 1025, so both leave the old target of 16. An
    // empty optional stands for Cancel.
    std::optional<std::string> answer;
    int target;
    // A number out of range still counts as asked and the target is shown again; Cancel does not
    // count, yet the capture is armed all the same.
    bool asked;
  } cases[] = {{"1.6", 2, true},        {"1023.5", 1024, true}, {"1024.6", 16, true}, {"1", 16, true},
               {"1.2", 16, true},       {"2", 2, true},         {std::nullopt, 16, false}};
  // An external trigger mode, so the free-run warning stays out of these cases.
  state.plan.TrigMode = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.answer.value_or("Cancel"));
    state.sot.SaveonTrigTarget = 16;
    state.sot.SaveOnTrigArmed = 0;
    c->SaveonTrigTargetAsked = false;
    c->SaveonTrig.Value = false;
    targetShown.reset();
    ts.prompter.inputs = {k.answer};
    // The handler reads the box's value, so the value must change before the click is called.
    c->SaveonTrig.Value = true;  // the user ticks the box
    c->SaveonTrig_Click();
    EXPECT_EQ(state.sot.SaveOnTrigArmed, 1);
    EXPECT_EQ(state.sot.SaveonTrigTarget, k.target);
    EXPECT_EQ(c->SaveonTrigTargetAsked, k.asked);
    EXPECT_EQ(targetShown.has_value(), k.asked);
    EXPECT_EQ(ts.status.Panel(11), "Sweeps captured: 0 ");
    EXPECT_EQ(ts.prompter.shown.back().title, kSotTargetTitle);
    ts.prompter.shown.clear();
    // Unticking disarms and empties the panel; no question.
    c->SaveonTrig.Value = false;
    c->SaveonTrig_Click();
    EXPECT_EQ(state.sot.SaveOnTrigArmed, 0);
    EXPECT_EQ(ts.status.Panel(11), "");
    EXPECT_TRUE(ts.prompter.shown.empty());
  }

  // With averaging: one message, the box unticked again, panel 11 unchanged.
  state.plan.NumAverages = 2;
  ts.status.SetPanel(11, "kept");
  c->SaveonTrig.Value = true;
  c->SaveonTrig_Click();
  EXPECT_FALSE(c->SaveonTrig.Value);
  EXPECT_EQ(state.sot.SaveOnTrigArmed, 0);
  EXPECT_EQ(ts.prompter.MessageTexts(), (std::vector<std::string>{kSotAveragingText}));
  EXPECT_EQ(ts.status.Panel(11), "kept");

  // In free run the arming is accepted with a warning.
  state.plan.NumAverages = 1;
  state.plan.TrigMode = 0;
  // Marks the question as already answered, so the warning is the one thing this arming brings up.
  c->SaveonTrigTargetAsked = true;
  ts.prompter.shown.clear();
  c->SaveonTrig.Value = true;
  c->SaveonTrig_Click();
  EXPECT_EQ(state.sot.SaveOnTrigArmed, 1);
  EXPECT_EQ(ts.prompter.MessageTexts(), (std::vector<std::string>{kSotFreeRunText}));
}

TEST_F(MainControls, ExitDuringASweepShutsDownWhenTheLoopHasReturned) {
  Calibrate(false, false, false, true);
  bool asked = false;
  onYield = [&] {
    if (asked || collectors.pointsTaken < 40) return;
    asked = true;
    // Queued before the exit is pressed, because the confirmation is answered from this list
    // within the call.
    ts.prompter.answers = {MsgResult::Yes};
    shell->Exit_Click();
    // The loop is still on the call stack below this hook, so the link must stay open and the
    // state unsaved until it has returned.
    EXPECT_EQ(events, (std::vector<std::string>{"closing shown"}));  // nothing else yet
  };
  c->StartMeasurement_Click();
  EXPECT_TRUE(state.run.MeasIdle);
  // The loop returned first, then the window was hidden, the link closed, the state
  // saved once and the line appended.
  EXPECT_EQ(events, (std::vector<std::string>{"closing shown", "closing hidden", "save, link closed", "end"}));
  // The serial number 123 is padded to four digits in the file name, and the date and time are
  // those of the fixed clock.
  EXPECT_EQ(ReadText(dir / "Diagnostic" / "0123-logfile.txt"),
            "Shut down. Sweep Off. 17/12/2026          09:41:07\r\n");
  EXPECT_EQ(analyser.Commands().back().command, "YN");  // the loop ended its sweep properly
}

}  // namespace
}  // namespace vorn::test
