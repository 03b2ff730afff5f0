// Exit, shut-down, Re-Start and closing on the simulated analyser.

#include "app/shell_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/main_timers.h"
#include "sim/child_run.h"
#include "startup_rig.h"

namespace vorn::test {
namespace {

// The date ends at column 32, the time starts in the zone at column 43.
constexpr const char* kShutdownLine = "Shut down. Sweep Off. 17/12/2026          09:41:07\r\n";

// Counts the saves of "DefCal.cal".
class CountingCalFiles final : public CalFilePort {
public:
  // Both overrides only count and touch no file, so a test can read how often a save was asked
  // for, and at what moment.
  void LoadLastCal(VnaState&) override { ++loads; }
  void SaveDefaultCal(VnaState&) override { ++saves; }
  int loads = 0, saves = 0;
};

// The members are built in the order they are declared: the driver needs the clock in ts, and the
// link needs state, driver and svc. The shell is made last, in SetUp, and is destroyed first, so
// what it was built from outlives it.
struct Shell : ::testing::Test {
  TestServices ts;
  VnaState state;
  AnalyserSim sim;
  SimDriver driver{ts.clock};
  Services svc = ts.Get();
  UsbLink link{state, driver, svc};
  CountingCalFiles cal;
  std::vector<std::string> events;
  fs::path dir;
  std::unique_ptr<ShellCommands> shell;

  void SetUp() override {
    std::random_device rd;
    // A random suffix for each test keeps runs side by side out of each other's folder, which
    // TearDown removes whole.
    dir = fs::temp_directory_path() / ("vorn_shell_" + std::to_string(rd()));
    fs::create_directories(dir);
    state.folders.DataFolder = dir.string();
    state.folders.DataPath = dir.string() + "/";
    state.folders.DiagnosticFolder = (dir / "Diagnostic").string();
    state.folders.DiagnosticPath = (dir / "Diagnostic").string() + "/";
    // The log's name is the serial number padded to four digits: 678 gives "0678-logfile.txt", the
    // default name in ShutdownLog.
    state.id.SerialNumber = 678;
    ts.status.SetPanel(5, "Sweep Off");
    driver.Attach(sim);
    ASSERT_EQ(link.OpenUSB("VornVNA Series Analyzer"), kUsbOk);
    ShellHooks hooks;
    hooks.stopMeasurement = [this] { events.push_back("stop"); };
    hooks.showClosing = [this](bool on) { events.push_back(on ? "closing" : "closed"); };
    hooks.hideUpdating = [this] { events.push_back("updating hidden"); };
    hooks.rerunStartup = [this] { events.push_back("startup"); };
    // Instead of ending the process, the hook records the link and the saves as they are at that
    // moment. One string such as "end, link closed, saves 1" therefore also proves that the close
    // and the save came before the end.
    hooks.endProgram = [this] {
      events.push_back(std::string("end, link ") + (driver.OpenHandles() ? "open" : "closed") +
                       ", saves " + std::to_string(cal.saves));
    };
    // The clock function returns a fixed date and time, so the log line can be compared byte for
    // byte with kShutdownLine.
    shell = std::make_unique<ShellCommands>(
        state, link, cal, svc, hooks, [] { return std::make_pair(std::string("17/12/2026"), std::string("09:41:07")); });
    shell->SetStateLoaded(true);
    ts.timer1.SetEnabled(true);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string ShutdownLog(const char* name = "0678-logfile.txt") const {
    return ReadText(dir / "Diagnostic" / name);
  }
};

TEST_F(Shell, ExitNoRestartsTheTemperatureTimerOnly) {
  ts.prompter.answers = {MsgResult::No};
  shell->Exit_Click();
  EXPECT_EQ(ts.prompter.shown[0].text, kExitQuestion);
  EXPECT_EQ(ts.prompter.shown[0].title, kExitTitle);
  EXPECT_TRUE(ts.timer1.Enabled());
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(state.run.ExitRequested);
}

// Each case goes through the same question and the same hooks; only the closing of the link and
// the save depend on the two flags.
TEST_F(Shell, ExitWhenIdleClosesTheLinkSavesOnceAndLogs) {
  struct Case {
    bool demo, loaded;
    const char* end;
  } cases[] = {{false, true, "end, link closed, saves 1"},
               {true, true, "end, link open, saves 0"},      // demo: no close, no save
               {false, false, "end, link closed, saves 0"}};  // no state loaded: the file is kept
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    // The log is appended to, so a line left by the case before would break the comparison with a
    // single line.
    fs::remove_all(dir / "Diagnostic");  // made at the first shut-down
    events.clear();
    cal.saves = 0;
    // The first case closes the link, so the second opens it again; the demo case leaves it open,
    // and the third goes on with that handle.
    if (!driver.OpenHandles()) link.OpenUSB("VornVNA Series Analyzer");
    state.run.InDemoMode = c.demo;
    shell->SetStateLoaded(c.loaded);
    ts.prompter.answers = {MsgResult::Yes};
    shell->Exit_Click();
    EXPECT_EQ(events, (std::vector<std::string>{"updating hidden", "closing", c.end}));
    EXPECT_EQ(ShutdownLog(), kShutdownLine);
    EXPECT_TRUE(state.run.ExitRequested);
  }
}

// Exit only clears Measuring and sets ExitRequested here. The link stays open and nothing is saved
// until ShutDownProgram is called after the loop, which the test does itself.
TEST_F(Shell, ExitDuringASweepLeavesTheShutDownToTheLoop) {
  state.run.Measuring = true;
  state.run.MeasIdle = false;
  state.run.SweepStatusText = "SWEEP ON";
  ts.prompter.answers = {MsgResult::Yes};
  shell->Exit_Click();
  EXPECT_FALSE(state.run.Measuring);
  EXPECT_TRUE(state.run.ExitRequested);
  EXPECT_EQ(events, (std::vector<std::string>{"updating hidden", "closing"}));
  EXPECT_EQ(cal.saves, 0);
  EXPECT_EQ(driver.OpenHandles(), 1u);
  // The loop has returned: START completes it.
  shell->ShutDownProgram();
  EXPECT_EQ(state.run.SweepStatusText, "Sweep Off");
  EXPECT_EQ(events.back(), "end, link closed, saves 1");
}

TEST_F(Shell, ShutDownWithoutSerialNumberLogsUnder0000) {
  state.id.SerialNumber = 0;
  fs::create_directories(dir / "Diagnostic");
  // The unnamed stream is closed at the end of this statement, so the earlier line is on disk
  // before the shut-down appends to the file.
  std::ofstream(dir / "Diagnostic" / "0000-logfile.txt", std::ios::binary) << "earlier\r\n";
  shell->ShutDownProgram();
  EXPECT_EQ(ShutdownLog("0000-logfile.txt"), std::string("earlier\r\n") + kShutdownLine);
}

// A pipe at the shut-down log's name (nobody reads it) loses the line and the program
// still ends, without waiting for a reader; the run is a child that an alarm ends
// should it block.
TEST_F(Shell, APipeAtTheShutDownLogStillEndsTheProgram) {
  fs::create_directories(dir / "Diagnostic");
  ASSERT_EQ(::mkfifo((dir / "Diagnostic" / "0678-logfile.txt").c_str(), 0644), 0);
  // The events are checked inside the child because its changes do not reach the parent's memory.
  // An empty string means success, and the prefix match leaves the number of saves open.
  EXPECT_EQ(RunInChild([&]() -> std::string {
              shell->ShutDownProgram();
              return events.size() == 1 && events[0].rfind("end, link closed", 0) == 0 ? "" : "did not end";
            }),
            "");
  EXPECT_TRUE(fs::is_fifo(dir / "Diagnostic" / "0678-logfile.txt"));
}

// Unlike Exit, closing the window closes the link in demo mode as well, and writes neither a
// calibration nor a shut-down line.
TEST_F(Shell, ClosingTheWindowAsksOnlyOutsideDemoModeAndSavesNothing) {
  struct Case {
    bool demo;
    // No value means that no question may be asked; the number of messages shown is checked
    // against this.
    std::optional<MsgResult> answer;
    bool closes;
  } cases[] = {{false, MsgResult::No, false}, {false, MsgResult::Yes, true}, {true, std::nullopt, true}};
  for (const Case& c : cases) {
    ts.prompter.shown.clear();
    if (!driver.OpenHandles()) link.OpenUSB("VornVNA Series Analyzer");
    state.run.InDemoMode = c.demo;
    if (c.answer) ts.prompter.answers = {*c.answer};
    EXPECT_EQ(shell->QueryUnload(), c.closes);
    EXPECT_EQ(ts.prompter.shown.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(ts.prompter.shown[0].text, kCloseQuestion);
    }
    EXPECT_EQ(driver.OpenHandles(), c.closes ? 0u : 1u);
  }
  EXPECT_EQ(cal.saves, 0);
  EXPECT_FALSE(fs::exists(dir / "Diagnostic"));
}

TEST_F(Shell, ReStart) {
  struct Case {
    const char* name;
    bool demo;
    std::deque<MsgResult> answers;
    std::vector<std::string> events;
    bool timersOn;
  } cases[] = {
      {"demo", true, {}, {}, true},
      {"no", false, {MsgResult::No}, {}, true},
      {"cancel", false, {MsgResult::Yes, MsgResult::Cancel}, {}, true},
      {"ok", false, {MsgResult::Yes, MsgResult::OK}, {"stop", "startup"}, false},
  };
  // The "ok" case has to stay last: it closes the link and nothing in the loop opens it again,
  // which the check after the loop relies on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    ts.prompter.shown.clear();
    state.run.InDemoMode = c.demo;
    state.run.Restarting = false;
    ts.timer1.SetEnabled(true);
    // Turned off beforehand, so that finding it on after "cancel" shows that ReStart_Click itself
    // enabled it.
    ts.timer2.SetEnabled(false);
    ts.prompter.answers = c.answers;
    shell->ReStart_Click();
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(state.run.Restarting, !c.events.empty());
    EXPECT_EQ(ts.timer1.Enabled(), c.timersOn);
    if (std::string(c.name) == "cancel") {
      EXPECT_TRUE(ts.timer2.Enabled());
    }
    if (c.demo) {
      EXPECT_EQ(ts.prompter.MessageTexts(), (std::vector<std::string>{kNotInDemoText}));
    }
  }
  EXPECT_EQ(driver.OpenHandles(), 0u);
  EXPECT_FALSE(fs::exists(dir / "Diagnostic"));  // no shut-down line
}

TEST(MainTimers, TemperatureScheduleAndOverloadText) {
  TestServices ts;
  VnaState s;
  Services svc = ts.Get();
  s.run.InDemoMode = true;
  s.run.InstrumentConnected = true;
  SimDriver driver(ts.clock);
  UsbLink link(s, driver, svc);
  // The fields are a named object declared before the reader, the uploader and the settings, which
  // are built from it and so are destroyed before it.
  DialogFields fields;
  InstrumentTableReader reader(s, link, svc, fields);
  PlanUploader uploader(s, link, reader, svc, fields);
  SettingsCommands settings(s, link, reader, uploader, svc, fields);
  ts.timer1.SetInterval(10000);
  // Ticks 1..59 at 10 s; the 60th sets 60 s; later ticks change nothing.
  for (int tick = 1; tick <= 62; ++tick) {
    // The handler is called directly, without waiting for the interval. Calls 61 and 62 show that
    // the counter stops at 60 and the interval stays at 60000.
    Timer1_Timer(s, settings, svc);
    EXPECT_EQ(ts.timer1.Interval(), tick < 60 ? 10000u : 60000u) << tick;
  }
  EXPECT_EQ(s.run.TimerTicks, 60);
  EXPECT_EQ(ts.status.Panel(10), "35.0 degC");
  // During an acquisition the panel keeps its text.
  ts.status.SetPanel(10, "31.2 degC");
  s.run.MeasIdle = false;
  Timer1_Timer(s, settings, svc);
  EXPECT_EQ(ts.status.Panel(10), "31.2 degC");

  // The rows fix the precedence: S11 wins over S21 and over S11+S21 when several are set, and U/T
  // or TRL shows only with the 12-term flag. Interpolation appends "?", and the text is compared
  // exactly, including the space after "(TRL)".
  struct Case {
    bool s11, s21, s11s21, twelve, ut, trl, interp;
    const char* text;
  } cases[] = {
      {false, false, false, false, false, false, false, "UNCAL"},
      {false, true, false, false, false, false, false, "S21 Cal"},
      {true, true, false, false, false, false, false, "S11 Cal"},
      {false, false, false, true, false, false, false, "12 Term Cal"},
      {false, false, false, true, false, true, false, "12 Term Cal (TRL) "},
      {false, false, false, true, true, false, false, "12 Term Cal (U/T)"},
      {true, false, false, false, true, false, false, "S11 Cal"},  // U/T without 12-term
      {false, false, true, false, false, false, true, "S11+S21 Cal?"},
      {true, true, true, false, false, false, true, "S11 Cal?"},  // the calibration in force
  };
  for (const Case& c : cases) {
    VnaState level;  // the level in force and the calibration's both 0 dBm
    CalFlags& f = level.cal;
    f.CalS11 = c.s11;
    f.CalS21 = c.s21;
    f.CalS11S21 = c.s11s21;
    f.Cal12Term = c.twelve;
    f.CalUT = c.ut;
    f.CalTRL = c.trl;
    f.InterpolateCal = c.interp;
    EXPECT_EQ(OverloadResetText(level), c.text);
  }
  // A single tick writes the calibration text to panel 3 and turns the timer off again; with all
  // flags cleared the text is that of the first row.
  ts.timer2.SetEnabled(true);
  s.cal = CalFlags{};
  Timer2_Timer(s, svc);
  EXPECT_EQ(ts.status.Panel(3), "UNCAL");
  EXPECT_FALSE(ts.timer2.Enabled());
}

TEST(GraphInput, ButtonsGoToTheMarkerAndScaleHandlers) {
  struct Port final : GraphInputPort {
    void PickGraphObject(int16_t x, int16_t y) override { calls.push_back("pick " + std::to_string(x) + "," + std::to_string(y)); }
    void DragGraphObject(int16_t x, int16_t y) override { calls.push_back("drag " + std::to_string(x) + "," + std::to_string(y)); }
    void EndGraphDrag() override { calls.push_back("end"); }
    // The result decides what a right press does next: false lets the scale edit follow, true ends
    // the press there. The test makes one press with each.
    bool ShowTraceMarkers(float, float) override {
      calls.push_back("trace markers");
      return onMarker;
    }
    void EditScaleOnGraph(float, float) override { calls.push_back("edit scale"); }
    std::vector<std::string> calls;
    bool onMarker = false;
  } port;
  GraphInput in(port);
  // 10.5 becomes 10 and 11.5 becomes 12; in the move below, 12.5 becomes 12 and 2.4 becomes 2.
  // Rounding halves up would give 11 and 13 instead.
  in.MouseDown(1, 10.5f, 11.5f);  // halves to even
  in.MouseMove(1, 12.5f, 2.4f);
  in.MouseUp(1, 0, 0);
  in.MouseDown(2, 5, 5);
  port.onMarker = true;
  in.MouseDown(2, 5, 5);
  // Neither this press of another button nor the release of the right one reaches the port, so the
  // expected list ends with the second "trace markers".
  in.MouseDown(4, 5, 5);
  in.MouseUp(2, 0, 0);
  in.KeyPress('7');
  in.KeyDown(13);
  EXPECT_EQ(in.GraphKeyAscii, '7');
  EXPECT_EQ(in.GraphKeyCode, 13);
  int phases[3];
  // The phase flips between 0 and 1 at each tick, starting from 0, hence 1, 0, 1.
  for (int& p : phases) {
    in.CaretTick();
    p = in.EntryCaretPhase;
  }
  EXPECT_EQ(std::vector<int>(phases, phases + 3), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(port.calls, (std::vector<std::string>{"pick 10,12", "drag 12,2", "end", "trace markers", "edit scale",
                                                  "trace markers"}));
}

}  // namespace
}  // namespace vorn::test
