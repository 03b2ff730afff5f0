// The whole program, headless: the start-up through the Qt main window with a scripted
// prompter, on the simulator driver with no analyser attached.

#include "app/gui/mixer_tools.h"
#include "app/gui/program.h"
#include "app/system_log.h"

#include <QApplication>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "qt_app.h"

#include "platform/usb/libftdi_driver.h"
#include "sim/analyser_sweep.h"
#include "sim/analyser_sweep_timing.h"
#include "startup_rig.h"

namespace vorn::test {
namespace {


struct ProgramStart : ::testing::Test {
  ScopedEnv env;
  fs::path root;
  ManualClock clock;
  SimDriver driver{clock};
  ScriptedPrompter prompter;

  void SetUp() override {
    App();
    root = ProgramHome(env, "vorn_program");
  }
  void TearDown() override { fs::remove_all(root); }
};

TEST_F(ProgramStart, IgnoreBringsUpTheMainWindowInDemoMode) {
  WriteDemoSet(root / "install" / "Demo", "0000200456 ");
  CopyDemoCalibrations(root / "install" / "Demo");
  prompter.answers = {MsgResult::Ignore};
  Program program(driver, clock, &prompter);
  program.screenTwips = [] { return std::make_pair(1280 * kTwipsPerPixel, 1024 * kTwipsPerPixel); };
  program.selectDemo = [](SelectDemoController& c) {
    c.Option_Click(3);
    c.Command1_Click();
  };
  ASSERT_EQ(program.Start(), StartupOutcome::Ready);
  EXPECT_EQ(prompter.MessageTexts(),
            (std::vector<std::string>{kNoInstrumentText, kGoingDemoText}));
  MainWindow& w = program.Window();
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(program.Initialising().isVisible());
  EXPECT_TRUE(program.State().run.InDemoMode);
  EXPECT_EQ(program.State().demo.DemoNumber, 3);
  EXPECT_EQ(w.Status().Panel(1), "00002/00456");
  EXPECT_EQ(w.Status().Panel(5), "Sweep Off");
  EXPECT_EQ(w.Status().Panel(10), "35.0 degC");  // the first temperature tick in demo mode
  EXPECT_TRUE(program.Svc().timers.Timer1->Enabled());
  // Scaled for 1280 x 1024: 1.25 wide, 1.333 high.
  EXPECT_FLOAT_EQ(program.State().display.ScreenScale[1], 1.25f);
  auto* start = qobject_cast<QPushButton*>(w.Control("StartMeasurement"));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->text(), "START");
  EXPECT_EQ(start->geometry().left(), 20);  // 1.25 x 240 twips

  // The window at rest in demo mode, for the note.
  fs::create_directories("test_output");
  w.grab().save("test_output/main_window_demo.png");

  // Tools > Hardware ID in demo mode shows the start-up's identity text.
  w.MenuItem("HardwareID")->trigger();
  EXPECT_TRUE(program.HardwareInfo().isVisible());

  // File > Exit answered No keeps everything; closing the window in demo mode asks
  // nothing and ends.
  int ends = 0;
  program.endProgram = [&ends] { ++ends; };
  prompter.shown.clear();
  prompter.answers = {MsgResult::No};
  w.MenuItem("Exit")->trigger();
  EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{kExitQuestion}));
  EXPECT_TRUE(program.Svc().timers.Timer1->Enabled());
  EXPECT_EQ(ends, 0);
  prompter.shown.clear();
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(ends, 1);
}

TEST_F(ProgramStart, OnTheRealDriverWithoutAnAnalyserTheSearchAsksFirst) {
  // This machine has no analyser: the first thing the user sees is the search prompt;
  // Abort ends the program before any window is shown.
  SystemClock realClock;
  LibFtdiDriver real(realClock);
  prompter.answers = {MsgResult::Abort};
  Program program(real, realClock, &prompter);
  EXPECT_EQ(program.Start(), StartupOutcome::EndProgram);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, kNoInstrumentText);
  EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::AbortRetryIgnore);
  EXPECT_FALSE(program.Window().isVisible());
}

TEST_F(ProgramStart, AnInstrumentFailureAndWhatTheEventLoopCaughtGoToTheDataFoldersLog) {
  env.Set("VORNVNA3_GPIB_LIBRARY", "/nonexistent/libgpib.so.0");
  SimAnalyser a;
  TimedAnalyserDevice device(a.sim, clock);
  driver.Attach(device);
  Program program(driver, clock, &prompter);
  program.screenTwips = [] { return std::make_pair(1280 * kTwipsPerPixel, 1024 * kTwipsPerPixel); };
  ASSERT_EQ(program.Start(), StartupOutcome::Ready);
  ASSERT_NE(program.Svc().log, nullptr);
  const fs::path file = fs::path(program.State().folders.DataPath) / SystemLogFileName(program.State().id.SerialNumber);
  MixerTools* mixer = nullptr;
  for (const auto& t : program.Tools())
    if (auto* m = dynamic_cast<MixerTools*>(t.get())) mixer = m;
  ASSERT_NE(mixer, nullptr);
  // The instrument window's Apply with the GPIB generator and no bus library.
  ::testing::internal::CaptureStderr();
  SelectInstrumentController& instruments = mixer->Windows().Instruments();
  instruments.LoIndex = 6;
  instruments.MeterIndex = 7;
  prompter.shown.clear();
  instruments.Apply_Click();
  EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{kMsgIoError, "No LO source found. Check selection / connection."}));
  prompter.shown.clear();
  program.ReportUnexpectedError("vector::_M_range_check");
  const std::string err = ::testing::internal::GetCapturedStderr();
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("System Started: "), std::string::npos) << "appended after the start-up entry";
  EXPECT_NE(text.find("LO source on GPIB: GPIB driver not installed (/nonexistent/libgpib.so.0: cannot open"),
            std::string::npos)
      << text;
  EXPECT_NE(err.find("VornVNA3: LO source on GPIB: GPIB driver not installed (/nonexistent/libgpib.so.0"),
            std::string::npos)
      << err;
  EXPECT_NE(text.find("Unexpected error: vector::_M_range_check.  "), std::string::npos) << text;
  EXPECT_NE(err.find("VornVNA3: Unexpected error: vector::_M_range_check\n"), std::string::npos) << err;
  ASSERT_EQ(prompter.MessageTexts().size(), 1u);
  EXPECT_EQ(prompter.MessageTexts()[0],
            "Unexpected error: vector::_M_range_check\nThe operation was stopped; the program goes on.");
  driver.Detach(device);
}

TEST_F(ProgramStart, MeasuringFromTheWindowOnASimulatedAnalyser) {
  SimAnalyser a;
  sim::AnalyserSweep sweep;
  sim::AttachSweep(a.sim, sweep);
  TimedAnalyserDevice device(a.sim, clock);
  device.Timing().points = 101;
  driver.Attach(device);
  Program program(driver, clock, &prompter);
  program.screenTwips = [] { return std::make_pair(1280 * kTwipsPerPixel, 1024 * kTwipsPerPixel); };
  ASSERT_EQ(program.Start(), StartupOutcome::Ready);
  EXPECT_EQ(program.State().id.SerialText, "00001/00123");
  MainWindow& w = program.Window();
  EXPECT_EQ(w.Status().Panel(2), "USB, 4 Mb/s");

  // A 12-term calibration in force and a plan loaded: START from the window.
  VnaState& s = program.State();
  s.cal.CalOn = s.cal.Cal12Term = true;
  s.run.SweepSet = true;
  long yields = 0;
  bool seen = false;
  program.Pump().onYield = [&] {
    clock.Advance(1);
    if (++yields > 3'000'000) throw std::runtime_error("the loop does not end");
    if (seen || yields < 2000) return;
    seen = true;
    // While the sweep runs: START lit, the trigger-mode buttons and the box disabled.
    EXPECT_EQ(w.Status().Panel(5), "SWEEP ON");
    EXPECT_FALSE(w.Control("AutoTrigButon")->isEnabled());
    EXPECT_FALSE(w.Control("SaveonTrig")->isEnabled());
    EXPECT_TRUE(w.Control("TrigButton")->isEnabled());
    w.grab().save("test_output/main_window_sweeping.png");
    qobject_cast<QPushButton*>(w.Control("StopMeasurement"))->click();
  };
  qobject_cast<QPushButton*>(w.Control("StartMeasurement"))->click();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(s.run.MeasIdle);
  EXPECT_EQ(w.Status().Panel(5), "Sweep Off");
  EXPECT_TRUE(w.Control("AutoTrigButon")->isEnabled());
  int sweeps = 0;
  for (const auto& c : a.sim.Commands()) sweeps += c.command == "A";
  EXPECT_GE(sweeps, 1);
  fs::create_directories("test_output");
  w.grab().save("test_output/main_window_at_rest.png");

  // Tools > Hardware ID reads the analyser's identity.
  w.MenuItem("HardwareID")->trigger();
  EXPECT_TRUE(program.HardwareInfo().isVisible());
}

}  // namespace
}  // namespace vorn::test
