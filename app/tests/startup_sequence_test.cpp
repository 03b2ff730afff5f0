// The start-up sequence against simulated analysers: the bytes each analyser receives,
// the messages, the start-up entry of the log, the files and the resulting state.

#include "app/startup_sequence.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "app/identity.h"
#include "instrument/low_freq_demod.h"
#include "sim/child_run.h"
#include "startup_rig.h"

namespace vorn::test {
namespace {

constexpr const char* kStartupEntry =
    " \r\nSystem Started: Sweep Off.  17/12/2026    09:41:07\r\n";

// An analyser that starts up: attached, identity "VornVNA 506" 00001/00123, version
// "4.8", a factory calibration of 600 bytes in its flash.
struct Startup : StartupRig {
  SimAnalyser a;
  void SetUp() override {
    StartupRig::SetUp();
    a.service.SetFactoryCal(std::string(600, 'f'));
    driver.Attach(a.sim);
  }
  void WriteDemoData(const std::string& block2) { WriteDemoSet(install / "Demo", block2); }
};

TEST_F(Startup, InstrumentFoundRunsEveryStepInOrder) {
  ASSERT_EQ(Run(), StartupOutcome::Ready);

  // Bytes received: three "H" (initialise, acknowledged read, again after the tables),
  // the 15 identity reads and the version, the trigger mode twice and "Yk".
  EXPECT_EQ(Received(a.sim, "H"), 3);
  EXPECT_EQ(Received(a.sim, "YR"), 1);
  EXPECT_EQ(Received(a.sim, "YT"), 2);
  EXPECT_EQ(ArgsOfLast(a.sim, "YT"), std::string(1, '\0'));
  EXPECT_EQ(Received(a.sim, "Yk"), 1);
  EXPECT_EQ(ArgsOfLast(a.sim, "Yk"), std::string(1, '\0'));
  std::vector<std::string> identityReads;
  for (const auto& c : a.sim.Commands())
    if (c.command == "P" && c.args.size() == 3 && static_cast<uint8_t>(c.args[0]) == 11)
      identityReads.push_back(c.args);
  ASSERT_EQ(identityReads.size(), 16u);  // the model check, then blocks 1 to 15
  EXPECT_EQ(identityReads[0], std::string("\x0b\x00\x00", 3));
  EXPECT_EQ(identityReads[15], std::string("\x0b\x00\x9a", 3));  // block 15 at 154

  // The order of the first commands: model check, initialisation, "YR".
  std::vector<std::string> first;
  for (const auto& n : a.sim.CommandNames()) {
    if (n == "YR") break;
    if (n != "P" || first.empty()) first.push_back(n);
  }
  EXPECT_EQ(first, (std::vector<std::string>{"P", "H", "H"}));

  // The state: identity, version, panels, timers.
  EXPECT_TRUE(state.run.InstrumentConnected);
  EXPECT_FALSE(state.run.InDemoMode);
  EXPECT_EQ(state.id.SerialNumber, 123);
  EXPECT_EQ(state.id.SerialText, "00001/00123");
  EXPECT_EQ(state.id.FirmwareVersion, "4.8");
  EXPECT_EQ(ts.status.Panel(1), "00001/00123");
  EXPECT_EQ(ts.status.Panel(2), "USB, 4 Mb/s");
  EXPECT_EQ(ts.status.Panel(5), "Sweep Off");
  EXPECT_TRUE(ts.timer1.Enabled());
  EXPECT_EQ(ts.timer1.Interval(), 10000u);
  EXPECT_FALSE(ts.timer2.Enabled());
  EXPECT_EQ(ts.timer2.Interval(), 5000u);
  EXPECT_FALSE(ts.timer3.Enabled());
  EXPECT_EQ(ts.timer3.Interval(), 2000u);
  EXPECT_TRUE(state.settings.AveragingOff);
  EXPECT_NE(state.rd.LowFreqFIR, LowFreqFilter{});

  // The log entry, the factory calibration and the last calibration.
  EXPECT_EQ(logFile, (DataFolder() / "0123-logfile.txt").string());
  EXPECT_EQ(Log(), kStartupEntry);
  EXPECT_EQ(ReadText(DataFolder() / "FacCal.cal"), std::string(600, 'f'));
  EXPECT_EQ(ts.prompter.MessageTexts(), (std::vector<std::string>{kLastCalNotFoundText}));
  EXPECT_EQ(state.display.ChannelLayout, "one");

  // The window steps in the order of the sequence.
  const std::vector<std::string> expected = {
      "image writer", "scale", "graph picture", "kit form", "save on trigger box", "busy",
      "scheme", "main window", "initialising", "initialising", "initialised",
      // the stand-in load of the last calibration sets the defaults again
      "graph picture", "kit form", "save on trigger box", "markers", "timer1", "pointer"};
  EXPECT_EQ(window.steps, expected);
}

TEST_F(Startup, FoundOnlyThroughTheSecondSlot) {
  // The first device answers the model read with another name; the device of the
  // second slot is the analyser and serves for the rest of the run.
  a.sim.SetIdentityBlock(1, "OtherModel");
  SimAnalyser second;
  second.sim.SetDescriptions({kSecondSlotDescription});
  second.sim.SetBatchAndSerial(7, 4321);
  driver.Attach(second.sim);

  ASSERT_EQ(Run(), StartupOutcome::Ready);
  EXPECT_EQ(Received(a.sim, "H"), 0);
  EXPECT_EQ(Received(second.sim, "H"), 3);
  EXPECT_EQ(Received(second.sim, "Yk"), 1);
  EXPECT_EQ(state.id.SerialNumber, 4321);
  EXPECT_EQ(state.id.SerialText, "00007/04321");
  EXPECT_EQ(ReadText(DataFolder() / "4321-logfile.txt"), kStartupEntry);
  EXPECT_EQ(link.Handle2(), 0u);  // the second slot was handed over
}

TEST_F(Startup, WrongModelNameEndsTheProgram) {
  a.sim.SetIdentityBlock(1, "VornVNA 505");
  EXPECT_EQ(Run(), StartupOutcome::EndProgram);
  EXPECT_EQ(ts.prompter.MessageTexts(), (std::vector<std::string>{kWrongInstrumentText}));
  EXPECT_EQ(driver.OpenHandles(), 0u);  // the link is closed
  EXPECT_EQ(Received(a.sim, "H"), 0);
  EXPECT_EQ(window.Count("main window"), 0);
  EXPECT_FALSE(fs::exists(DataFolder() / "0123-logfile.txt"));
}

TEST_F(Startup, NoSerialNumberEndsTheStartUpWithoutLogOrCalibrations) {
  struct Case {
    const char* name;
    bool silent;  // silent from the main window on, else serial 00000
    std::vector<std::string> messages;
  } cases[] = {
      // the table reads warn of their own short reply first
      {"silent", true, {"Warning: P2 offset string not expected length.", "No Response", kFailedToRespondText}},
      {"serial 0", false, {kFailedToRespondText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home);
    fs::create_directories(home);
    ts.prompter.shown.clear();
    a.sim.ClearCommands();
    link.CloseUSB();
    driver.SetSilent(a.sim, false);
    if (c.silent) {
      window.onShowMain = [&] { driver.SetSilent(a.sim, true); };
      a.sim.SetBatchAndSerial(1, 123);
    } else {
      window.onShowMain = {};
      a.sim.SetBatchAndSerial(1, 0);
    }
    EXPECT_EQ(Run(), StartupOutcome::NoInstrument);
    EXPECT_EQ(ts.prompter.MessageTexts(), c.messages);
    EXPECT_EQ(ts.prompter.shown.back().title, kVnaInitialisationTitle);
    EXPECT_EQ(ts.prompter.shown.back().icon, MsgIcon::Critical);
    EXPECT_EQ(state.id.SerialNumber, 0);
    EXPECT_EQ(ts.status.Panel(2), "No Instrument!");
    EXPECT_TRUE(ts.timer1.Enabled());
    EXPECT_FALSE(fs::exists(DataFolder() / "0000-logfile.txt"));
    EXPECT_FALSE(fs::exists(DataFolder() / "FacCal.cal"));
    EXPECT_FALSE(Shown(kLastCalNotFoundText));
    EXPECT_EQ(Received(a.sim, "Yk"), 0);
    EXPECT_EQ(Received(a.sim, "YT"), 0);
    EXPECT_EQ(window.steps.back(), "initialised");
  }
}

TEST_F(Startup, AbortEndsTheProgramWithNothingSentOrWritten) {
  driver.Detach(a.sim);
  ts.prompter.answers = {MsgResult::Abort};
  EXPECT_EQ(Run(), StartupOutcome::EndProgram);
  ASSERT_EQ(ts.prompter.shown.size(), 1u);
  EXPECT_EQ(ts.prompter.shown[0].text, kNoInstrumentText);
  EXPECT_EQ(ts.prompter.shown[0].title, kVnaControlTitle);
  EXPECT_EQ(ts.prompter.shown[0].buttons, MsgButtons::AbortRetryIgnore);
  ExpectNoTransfers();
  EXPECT_FALSE(state.run.InstrumentConnected);
  EXPECT_EQ(FilesBelowDataFolder(), 0);
  EXPECT_EQ(window.Count("main window"), 0);
}

TEST_F(Startup, RetrySearchesAgainUntilTheAnalyserIsPluggedIn) {
  driver.Unplug(a.sim);
  ts.prompter.answers = {MsgResult::Retry, MsgResult::Retry};
  // The analyser is plugged in while the search after the second Retry lets messages
  // run (the first yield is the defaults').
  ts.pump.onYield = [&](long n) {
    if (n == 4) driver.Plug(a.sim);
  };
  ASSERT_EQ(Run(), StartupOutcome::Ready);
  EXPECT_EQ(ts.prompter.MessageTexts(),
            (std::vector<std::string>{kNoInstrumentText, kNoInstrumentText, kLastCalNotFoundText}));
  EXPECT_FALSE(state.run.InDemoMode);
  EXPECT_EQ(Received(a.sim, "H"), 3);
  EXPECT_EQ(Log(), kStartupEntry);
}

TEST_F(Startup, IgnoreGoesIntoDemoMode) {
  driver.Detach(a.sim);
  WriteDemoData("0000200456 ");
  struct Case {
    std::optional<int> choice;  // nothing: the window closed without a choice
    int demoNumber;
  } cases[] = {{std::nullopt, 2}, {3, 3}, {7, 2}, {0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.demoNumber);
    ts.prompter.shown.clear();
    ts.prompter.answers = {MsgResult::Ignore};
    window.demoChoice = c.choice;
    fs::remove_all(home);
    fs::create_directories(home);
    driver.ClearCalls();
    ASSERT_EQ(Run(), StartupOutcome::Ready);
    EXPECT_EQ(ts.prompter.MessageTexts(),
              (std::vector<std::string>{kNoInstrumentText, kGoingDemoText, kLastCalNotFoundText}));
    EXPECT_TRUE(state.run.InDemoMode);
    EXPECT_TRUE(state.run.InstrumentConnected);
    EXPECT_EQ(state.demo.DemoNumber, c.demoNumber);
    // Identity and version come from the demo set; the log uses its serial number.
    EXPECT_EQ(state.id.SerialNumber, 456);
    EXPECT_EQ(state.id.SerialText, "00002/00456");
    EXPECT_EQ(state.id.FirmwareVersion, "4.8");
    EXPECT_NE(window.hardwareText.find(" S/N: \t\t00002/00456\r\n"), std::string::npos);
    EXPECT_EQ(Log(456), kStartupEntry);
    // Nothing reached a driver after the failed opens, no factory calibration.
    ExpectNoTransfers();
    EXPECT_FALSE(fs::exists(DataFolder() / "FacCal.cal"));
    EXPECT_EQ(endRequests, 0);
  }
}

TEST_F(Startup, DemoModeWithoutDemoDataEndsTheProgram) {
  driver.Detach(a.sim);
  ts.prompter.answers = {MsgResult::Ignore};
  EXPECT_EQ(Run(), StartupOutcome::EndProgram);
  EXPECT_EQ(endRequests, 1);
  EXPECT_EQ(ts.prompter.MessageTexts().back(), DemoFailureMessage(state.folders.DemoPath));
}

TEST_F(Startup, VersionGatesOfTheFactoryCalibrationAndYk) {
  struct Case {
    const char* version;
    bool facCal, yk;
  } cases[] = {{"2.9", false, false}, {"3.0", true, false}, {"4.7", true, false},
               {"4.8", true, true},   {"5.0", true, true},  {"0.0", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    fs::remove_all(home);
    fs::create_directories(home);
    a.sim.ClearCommands();
    link.CloseUSB();
    a.sim.SetAliveReply('R');
    a.sim.SetVersion(c.version);
    if (std::string(c.version) == "0.0") {
      // The analyser stops answering the alive test right after the identity reads, so
      // the version request finds it silent.
      a.sim.AddCommand({"V", 0, {}, [](AnalyserSim& s, std::string_view) {
                          s.Reply("5.0");
                          s.SetAliveReply('X');
                        }});
    }
    ASSERT_EQ(Run(), StartupOutcome::Ready);
    EXPECT_EQ(state.id.FirmwareVersion, c.version);
    EXPECT_EQ(fs::exists(DataFolder() / "FacCal.cal"), c.facCal);
    EXPECT_EQ(Received(a.sim, "Yk"), c.yk ? 1 : 0);
  }
}

TEST_F(Startup, FactoryCalibrationIsCopiedOnlyWhileTheFileIsMissing) {
  ASSERT_EQ(Run(), StartupOutcome::Ready);
  const auto flashReads = [&] {
    int n = 0;
    for (const auto& c : a.sim.Commands())
      n += c.command == "p" && c.args.size() == 4 && AnalyserSim::BigEndian(c.args.substr(1)) >= 65536;
    return n;
  };
  EXPECT_GT(flashReads(), 0);
  a.sim.ClearCommands();
  link.CloseUSB();
  state.run.Restarting = true;
  ASSERT_EQ(Run(), StartupOutcome::Ready);
  EXPECT_EQ(flashReads(), 0);
  // Re-Start: no second scaling, a second start-up entry in the log.
  EXPECT_EQ(window.Count("scale"), 1);
  EXPECT_EQ(Log(), std::string(kStartupEntry) + kStartupEntry);
}

TEST_F(Startup, LogThatCannotBeWrittenIsLeftOutAfterOneRetry) {
  // A folder in the place of the log file: the entry fails, the data folder is made
  // and the steps run again; the second failure leaves the log out and goes on.
  fs::create_directories(DataFolder() / "0123-logfile.txt");
  ASSERT_EQ(Run(), StartupOutcome::Ready);
  EXPECT_TRUE(fs::is_directory(DataFolder() / "0123-logfile.txt"));
  EXPECT_EQ(ts.prompter.MessageTexts(), (std::vector<std::string>{kLastCalNotFoundText}));
  EXPECT_EQ(Received(a.sim, "Yk"), 1);
  EXPECT_EQ(window.Count("markers"), 1);
}

// Files another program can put in the place of the user-dirs file and of the log: the
// start-up into demo mode neither waits on a pipe nor reads a device without end. Each
// start runs in a child that an alarm ends should it block.
TEST_F(Startup, PipesAndDevicesAtTheUserDirsFileAndTheLogDoNotStopDemoMode) {
  driver.Detach(a.sim);
  WriteDemoData("0000201234 ");
  const fs::path userDirs = root / "config" / "user-dirs.dirs";
  const fs::path log = DataFolder() / "1234-logfile.txt";
  struct Case {
    const char* what;
    std::function<void()> place;
  };
  const Case cases[] = {
      {"a pipe nobody writes at user-dirs.dirs", [&] { ::mkfifo(userDirs.c_str(), 0644); }},
      {"a link to /dev/zero at user-dirs.dirs", [&] { fs::create_symlink("/dev/zero", userDirs); }},
      {"a pipe nobody reads at the log", [&] { ::mkfifo(log.c_str(), 0644); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home);
    fs::remove_all(root / "config");
    fs::create_directories(DataFolder());
    fs::create_directories(root / "config");
    c.place();
    ts.prompter.answers = {MsgResult::Ignore};
    EXPECT_EQ(RunInChild([&]() -> std::string {
                if (Run() != StartupOutcome::Ready) return "not ready";
                if (!state.run.InDemoMode) return "not in demo mode";
                if (state.folders.DataFolder != DataFolder().string()) return "data folder " + state.folders.DataFolder;
                if (ts.prompter.MessageTexts() !=
                    std::vector<std::string>{kNoInstrumentText, kGoingDemoText, kLastCalNotFoundText})
                  return "other messages";
                return "";
              }),
              "");
  }
}

TEST_F(Startup, FolderThatCannotBeMadeAbortsTheLoad) {
  // A file where the documents folder should be.
  std::ofstream(home / "Documents") << "x";
  EXPECT_EQ(Run(), StartupOutcome::EndProgram);
  ASSERT_EQ(ts.prompter.shown.size(), 1u);
  EXPECT_EQ(ts.prompter.shown[0].title, kAbortingLoadTitle);
  EXPECT_EQ(ts.prompter.shown[0].icon, MsgIcon::Exclamation);
  EXPECT_TRUE(driver.Calls().empty());
}

}  // namespace
}  // namespace vorn::test
