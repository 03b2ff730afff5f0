// The hardware self-test on the simulated analyser, with lock and level faults injected
// into its models.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>

#include "instrument/plan_upload.h"
#include "instrument/point_stream.h"
#include "instrument/self_test_controller.h"
#include "instrument/table_reader.h"
#include "instrument/tests/service_sim_fixture.h"
#include "sim/child_run.h"

namespace vorn {
namespace {

// A prompter that lets a test act when a message appears (the user plugging the cable).
class HookedPrompter final : public Prompter {
public:
  MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons,
                    MsgIcon icon) override {
    // The hook runs before the message is answered, so whatever it changes is in place when the
    // controller carries on.
    if (onMessage) onMessage(text);
    return inner.Message(text, title, buttons, icon);
  }
  std::optional<std::string> Input(const std::string& p, const std::string& t,
                                   const std::string& d) override {
    return inner.Input(p, t, d);
  }
  std::optional<std::string> OpenFile(const FileDialogSpec& s) override { return inner.OpenFile(s); }
  std::optional<std::string> SaveFile(const FileDialogSpec& s) override { return inner.SaveFile(s); }
  ScriptedPrompter inner;
  std::function<void(const std::string&)> onMessage;
};

// Joins the real upload and reading code to the simulated analyser. Members are constructed in the
// order declared, so fields comes before tables and tables before uploader, each being passed to
// the next.
struct SelfTestFixture : test::ServiceSimFixture {
  HookedPrompter prompter;
  UsbLinkStream stream{link};
  DialogFields fields;
  InstrumentTableReader tables{state, link, svc, fields};
  PlanUploader uploader{state, link, tables, svc, fields};
  std::unique_ptr<DiagnosticsTestsController> dialog;

  void SetUp() override {
    ServiceSimFixture::SetUp();
    // Dialog messages go to this prompter from here on, so tests find them in prompter.inner and
    // not in ts.prompter.
    svc.prompter = &prompter;
    // Plays the user: the two cable messages join and open the simulated ports, which the receiver
    // level and crosstalk tests depend on.
    prompter.onMessage = [this](const std::string& text) {
      if (text == "Connect Port1 to Port2 with Low Loss Cable") service.portsJoined = true;
      if (text == "Remove Connection from Port1 to Port2") service.portsJoined = false;
    };
    state.id.SerialNumber = 123;
    ts.status.SetPanel(5, "Ready");
    // The program's own upload and readers; the simulator reads the one-point record back.
    DiagnosticsHooks hooks = MakeDiagnosticsHooks(state, uploader, stream, prompter);
    // A fixed date and time let the healthy run compare the log file as one whole text.
    hooks.dateTime = [] { return std::make_pair(std::string("18/12/2026"), std::string("22:30:00")); };
    hooks.testsFinished = [this] { ++runsFinished; };
    dialog = std::make_unique<DiagnosticsTestsController>(state, link, svc, hooks);
  }
  // Gives the verdicts in the order of the log's lines: synthesiser range, test levels, receiver
  // levels, crosstalk. The first passes as "OK", the others as " OK" with a leading space.
  std::vector<std::string> Verdicts() const {
    return {dialog->Text1.Caption, dialog->Text3.Caption, dialog->Text4.Caption,
            dialog->Text5.Caption};
  }
  void Run() {
    dialog->Show();
    dialog->Command1_Click();
  }
  int runsFinished = 0;
};

TEST_F(SelfTestFixture, AHealthyAnalyserPassesAndTheLogGetsFiveLines) {
  // A level halfway between whole numbers shows the rounding: -2.5 becomes -2, where rounding away
  // from zero would give -3. The second run takes 3.5 to 4, where dropping the fraction would give
  // 3.
  state.plan.Port1Level = -2.5;
  state.planUpload.LowFreqPoint[1] = 1;
  Run();
  EXPECT_EQ(state.planUpload.LowFreqPoint[1], 1);  // kept across the one-point uploads
  EXPECT_TRUE(planSide.plan->RecordAt(523968) != nullptr);
  EXPECT_EQ(planSide.plan->goToAddress, 523968);
  EXPECT_EQ(Verdicts(), (std::vector<std::string>{"OK", " OK", " OK", " OK"}));
  EXPECT_EQ(runsFinished, 1);
  EXPECT_EQ(state.plan.Port1Level, -2.0);  // the user's level, rounded halves to even
  EXPECT_EQ(CommandsNamed("I"), 118);
  EXPECT_EQ(CommandsNamed("T"), 118);
  EXPECT_EQ(ts.beeper.beeps, 2);
  EXPECT_FALSE(ts.timer1.Enabled());
  EXPECT_EQ(dialog->ProgressBar1.Value(), 100);
  // The last tune is the 6 GHz crosstalk point at the user's level.
  EXPECT_NEAR(service.Tuned().rfHz, 6e9, 1.0);
  EXPECT_DOUBLE_EQ(service.Tuned().levelDbm, -2.0);
  EXPECT_EQ(ReadFile(dialog->LogFilePath()),
            "Diagnostics Tests Started. Ready. 18/12/2026" + std::string(12, ' ') +
                "22:30:00\r\n"
                "Synth Range: OK\r\nTest Levels:  OK\r\nRX Levels:  OK\r\nRX xTalk:  OK\r\n");
  // Serial number 123 is padded to four digits in the file name.
  EXPECT_EQ(std::filesystem::path(dialog->LogFilePath()).filename(), "0123-logfile.txt");

  state.plan.Port1Level = 3.5;
  Run();
  EXPECT_EQ(state.plan.Port1Level, 4.0);
}

TEST_F(SelfTestFixture, SynthesiserLockFaults) {
  struct Case {
    int status;
    double fromHz;
    const char* verdict;
    int points;  // tested before the range test stops
  };
  // The point counts include the failing one: for 2350 MHz, (2350 - 150) / 50 + 1 = 45. Statuses
  // 128 and 0 lead to the same verdict.
  const Case cases[] = {
      {2, 2350e6, "2: LO Lock Failure (2350MHz)", 45},
      {5, 150e6, "1: RF Lock Failure (150MHz)", 1},
      {128, 6000e6, "3: RF & LO Lock Failure (6000MHz)", 118},
      {0, 3000e6, "3: RF & LO Lock Failure (3000MHz)", 58},
      {3, 1000e6, "4: RF ALC lock failure (1000MHz)", 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verdict);
    analyser.ClearCommands();
    // Status 7 is the healthy answer. The fault holds from fromHz upwards, so the verdict names
    // the first bad point; the 1 Hz margin allows for a tuned frequency that lands slightly low.
    service.lockStatus = [&](double f) { return f >= c.fromHz - 1.0 ? c.status : 7; };
    Run();
    // A lock failure ends only the range test; the other three still run and pass.
    EXPECT_EQ(Verdicts(), (std::vector<std::string>{c.verdict, " OK", " OK", " OK"}));
    EXPECT_EQ(CommandsNamed("I"), c.points);
  }
}

TEST_F(SelfTestFixture, LevelFaults) {
  using Model = std::function<double(const sim::TunedPoint&)>;
  // Copies taken before a case replaces the models, so that every faulty model adds its offset to
  // the healthy one and not to an earlier fault.
  const Model healthy2 = service.port2Db, healthyRef = service.refDb;
  const auto near = [](double a, double b) { return std::fabs(a - b) < 1e3; };  // within 1 kHz
  struct Case {
    const char* name;
    Model port2, ref;
    std::vector<std::string> verdicts;
  };
  // The level steps from -11 dBm on come out low by `by`: the step to -11 dBm rises
  // 3 - by dB, the others 3 dB.
  const auto stepLow = [&](double by) -> Model {
    // Lowering -11 dBm and the levels above it by the same amount changes only the first rise.
    // With by = 2.6 that rise is 0.4 dB; a negative by makes it larger than 3 dB.
    return [=](const sim::TunedPoint& p) {
      const bool step = near(p.rfHz, 50e6) && p.levelDbm <= -2 && p.levelDbm >= -11;
      return healthy2(p) - (step ? by : 0.0);
    };
  };
  const auto offsetAt = [&](const Model& base, double f, double db) -> Model {
    // The capture copies the model behind base, so the returned function does not depend on the
    // caller's reference.
    return [=](const sim::TunedPoint& p) { return base(p) + (near(p.rfHz, f) ? db : 0.0); };
  };
  // Crosstalk: only with the ports open.
  const auto openAt = [&](double f, double db) -> Model {
    // Captures this so that portsJoined is read at each call: the cable is plugged and removed
    // while the test runs.
    return [=, this](const sim::TunedPoint& p) {
      return healthy2(p) + (!service.portsJoined && near(p.rfHz, f) ? db : 0.0);
    };
  };
  // The widest bandwidth index: readings resolve far below 0.01 dB even at -90 dB.
  state.plan.BandwidthIndex = 10;
  // The simulator gets the same index as the plan. Its decimation factor is 12000, so one count is
  // 8.192 / 262144 / 12000 = 2.6e-9.
  service.bandwidthIndex = 10;
  // The cases bracket the limits from both sides: a rise passes at 0.51 and 5.49 dB and fails at
  // 0.49 and 5.51, which is 3 dB give or take 2.5. Where two frequencies fail, the verdict shows
  // the later one.
  const Case cases[] = {
      {"step 0.4 dB", stepLow(2.6), healthyRef, {"OK", "> Limit (-11dBm)", " OK", " OK"}},
      {"step 0.49 dB", stepLow(2.51), healthyRef, {"OK", "> Limit (-11dBm)", " OK", " OK"}},
      {"step 0.51 dB", stepLow(2.49), healthyRef, {"OK", " OK", " OK", " OK"}},
      {"step 5.51 dB", stepLow(-2.51), healthyRef, {"OK", "> Limit (-11dBm)", " OK", " OK"}},
      {"step 5.49 dB", stepLow(-2.49), healthyRef, {"OK", " OK", " OK", " OK"}},
      {"port 2 at 1 MHz", offsetAt(healthy2, 1e6, 6.02), healthyRef,
       {"OK", " OK", "> Limit (1MHz)", " OK"}},
      {"port 2 at 1 MHz within", offsetAt(healthy2, 1e6, 5.98), healthyRef,
       {"OK", " OK", " OK", " OK"}},
      {"port 2 at 1 GHz low", offsetAt(healthy2, 1e9, -6.02), healthyRef,
       {"OK", " OK", "> Limit (1GHz)", " OK"}},
      {"reference at 3 GHz", healthy2, offsetAt(healthyRef, 3e9, -6.3),
       {"OK", " OK", "> Limit (REF, 3GHz)", " OK"}},
      {"later failure wins", offsetAt(healthy2, 6e9, -7), offsetAt(healthyRef, 1e9, 7),
       {"OK", " OK", "> Limit (6GHz)", " OK"}},
      {"crosstalk at 3 MHz", openAt(3e6, 20.02), healthyRef,
       {"OK", " OK", " OK", "> Limit (3MHz)"}},
      {"crosstalk at 3 MHz within", openAt(3e6, 19.98), healthyRef, {"OK", " OK", " OK", " OK"}},
      {"crosstalk at 1 GHz", openAt(1e9, 20.02), healthyRef,
       {"OK", " OK", " OK", "> Limit (1GHz)"}},
      {"crosstalk at 6 GHz within", openAt(6e9, 29.98), healthyRef,
       {"OK", " OK", " OK", " OK"}},
      {"crosstalk at 6 GHz", openAt(6e9, 30.02), healthyRef,
       {"OK", " OK", " OK", "> Limit (6GHz)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.port2Db = c.port2;
    service.refDb = c.ref;
    Run();
    EXPECT_EQ(Verdicts(), c.verdicts);
  }
}

TEST_F(SelfTestFixture, APipeAtTheLogsNameLeavesTheLogOutWithoutWaiting) {
  // Nobody reads the pipe: the verdicts stay on the dialog and the test ends; it runs in
  // a child that an alarm ends should it block.
  const std::filesystem::path log = dialog->LogFilePath();
  // mkfifo does not create missing folders.
  std::filesystem::create_directories(log.parent_path());
  ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
  // The child works on its own copy of the dialog, so the verdicts are compared there and the
  // result comes back as text, empty for a pass.
  EXPECT_EQ(test::RunInChild([&]() -> std::string {
              Run();
              return Verdicts() == std::vector<std::string>{"OK", " OK", " OK", " OK"} ? "" : "other verdicts";
            }),
            "");
  // The pipe must not have been replaced by an ordinary file.
  EXPECT_TRUE(std::filesystem::is_fifo(log));
}

TEST_F(SelfTestFixture, ASilentAnalyserStopsTheTestWithNoResponse) {
  // A whole number, so rounding cannot change it and the check below shows that the level survives
  // a broken-off run.
  state.plan.Port1Level = -7.0;
  drv.SetSilent(analyser, true);
  Run();
  EXPECT_EQ(Verdicts(), (std::vector<std::string>(4, "No Response")));
  EXPECT_EQ(runsFinished, 0) << "a run the analyser broke off has not finished";
  const auto texts = prompter.inner.MessageTexts();
  // Four tests are marked, but the user sees the message only once.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "No Response"), 1);
  EXPECT_EQ(prompter.inner.shown.back().title, "Synth Test");
  EXPECT_EQ(state.plan.Port1Level, -7.0);
  EXPECT_NE(ReadFile(dialog->LogFilePath()).find("Synth Range: No Response\r\n"), std::string::npos);
}

TEST_F(SelfTestFixture, AnAnalyserFallingSilentLaterMarksTheRemainingTests) {
  struct Case {
    const char* when;  // the message after which the analyser falls silent
    std::vector<std::string> verdicts;
  };
  // Tests finished before the silence keep their verdicts. The cable is connected after the range
  // test and removed before the crosstalk test, so three tests are lost in the first case and one
  // in the second.
  const Case cases[] = {
      {"Connect Port1 to Port2 with Low Loss Cable",
       {"OK", "No Response", "No Response", "No Response"}},
      {"Remove Connection from Port1 to Port2", {"OK", " OK", " OK", "No Response"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    // Undoes the silence left by the previous case.
    drv.SetSilent(analyser, false);
    // A copy of the fixture's hook, put back after the run; otherwise each case would wrap the
    // hook of the case before.
    const auto joined = prompter.onMessage;
    prompter.onMessage = [&, joined](const std::string& text) {
      // The cable changes first, as in a normal run, and only then does the analyser fall silent.
      joined(text);
      if (text == c.when) drv.SetSilent(analyser, true);
    };
    state.plan.Port1Level = 1.0;
    Run();
    prompter.onMessage = joined;
    EXPECT_EQ(Verdicts(), c.verdicts);
    EXPECT_EQ(prompter.inner.shown.back().text, "No Response");
    EXPECT_EQ(prompter.inner.shown.back().title, "Diagnostics");
    EXPECT_EQ(state.plan.Port1Level, 1.0);
  }
}

TEST_F(SelfTestFixture, DemoModeLibraryBuildAndSwitches) {
  state.run.InDemoMode = true;
  analyser.ClearCommands();
  const uint32_t t0 = ts.clock.NowMs();
  Run();
  EXPECT_EQ(Verdicts(), (std::vector<std::string>(4, "OK")));
  // Demo mode lets at least two seconds pass on the test clock but sends the analyser nothing.
  EXPECT_GE(ElapsedMs(t0, ts.clock.NowMs()), 2000u);
  EXPECT_TRUE(analyser.Commands().empty());
  EXPECT_FALSE(std::filesystem::exists(dialog->LogFilePath()));
  state.run.InDemoMode = false;

  // The remote library tests the range up to 8.5 GHz and writes no log.
  state.Variant = BuildVariant::Library;
  // 8000 MHz is not above the threshold, so the first failing 50 MHz step is 8050 MHz, a point
  // beyond the program's 6000 MHz end.
  service.lockStatus = [](double f) { return f > 8e9 ? 2 : 7; };
  Run();
  EXPECT_EQ(dialog->Text1.Caption, "2: LO Lock Failure (8050MHz)");
  EXPECT_FALSE(std::filesystem::exists(dialog->LogFilePath()));
  dialog->Command2_Click();
  EXPECT_FALSE(ts.timer1.Enabled());  // the library's Close only hides
  EXPECT_FALSE(dialog->Form.Visible);
  // Back to the program build, whose Close starts timer1, as the last line checks.
  state.Variant = BuildVariant::Program;

  dialog->Show();
  // Option2 goes first so that Option1 has a set flag to clear; Option3 and Option4 follow the
  // same pattern.
  dialog->Option2_Click();
  EXPECT_TRUE(state.factory.MiscCorrOff);
  dialog->Option1_Click();
  EXPECT_FALSE(state.factory.MiscCorrOff);
  dialog->Option3_Click();
  EXPECT_EQ(state.planUpload.ReturnToStart, 1);
  EXPECT_EQ(prompter.inner.MessageTexts().back(),
            "You will need to generate the sweep plan again for changes to take effect");
  dialog->Option4_Click();
  EXPECT_EQ(state.planUpload.ReturnToStart, 0);
  dialog->Command2_Click();
  EXPECT_TRUE(ts.timer1.Enabled());
}

TEST_F(SelfTestFixture, MenuItemChecks) {
  state.run.SweepSet = false;
  EXPECT_FALSE(MayOpenDiagnostics(state, ts.prompter));
  EXPECT_EQ(ts.prompter.shown.back().text, "Set Sweep First");
  EXPECT_EQ(ts.prompter.shown.back().title, "Diagnostic Tests");
  state.run.SweepSet = true;
  // With the sweep set, only the running measurement can refuse the dialog now, so its message
  // shows the second check at work.
  state.run.Measuring = true;
  EXPECT_FALSE(MayOpenDiagnostics(state, ts.prompter));
  EXPECT_EQ(ts.prompter.shown.back().text, "Stop Measurement First");
  state.run.Measuring = false;
  EXPECT_TRUE(MayOpenDiagnostics(state, ts.prompter));
}

}  // namespace
}  // namespace vorn
