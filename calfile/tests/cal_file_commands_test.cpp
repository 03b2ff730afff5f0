/*
 * Runs the load, save, start-up and exit commands for calibration and status files against a
 * scratch folder, with a scripted prompter and a recording host in place of the user and the
 * program. A typical test writes a file from a made-up state, starts a fresh program, runs a
 * command and then checks the state, the status panels, the messages and the host calls. Other
 * tests skip the commands and check the parsing, the demonstration states or the values derived
 * after a read directly. Tests that need a failure make it with real files, folders and pipes, or
 * with the write fault hook.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "base/text_file.h"
#include "calfile/after_read.h"
#include "calfile/cal_file_commands.h"
#include "calfile/cal_file_writer.h"
#include "calfile/tools/demo_cal_sets.h"
#include "sim/child_run.h"
#include "sim/demo_devices.h"
#include "cal_file_fixtures.h"
#include "cal_file_text.h"
#include "contradictory_cal_sets.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder tree and a program made of state, services, host and commands. The
// commands work on the state the fixture holds, so a test may change state_ between two commands
// and the next one sees it.
class CalFileCommandsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name together keep test processes running side by side out of each
    // other's folders.
    root_ = fs::temp_directory_path() /
            ("vorn_calcmd_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed may have left a folder of the same name, and its files would be found
    // by the start-up tests.
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "demo");
    NewProgram();
  }
  void TearDown() override {
    // The hook outlives the fixture. Clearing it here keeps a test that stops early at an ASSERT
    // from passing its faults on to the next one.
    SetWriteFaultHookForTests(nullptr);
    fs::remove_all(root_);
  }

  // A fresh run of the program: default state with its folders.
  void NewProgram() {
    // The four objects are replaced together, as the commands are built on the other three. The
    // old cmd_ remains until the last line, so nothing may call it in between. Settings such as
    // the firmware version are lost and must be set after this call.
    state_ = std::make_unique<VnaState>();
    auto& f = state_->folders;
    f.DataFolder = (root_ / "data").string();
    f.DataPath = f.DataFolder + "/";
    f.DemoFolder = (root_ / "demo").string();
    f.DemoPath = f.DemoFolder + "/";
    svc_ = std::make_unique<TestServices>();
    host_ = std::make_unique<test::RecordingHost>();
    cmd_ = std::make_unique<CalFileCommands>(*state_, svc_->Get(), host_->host);
  }
  // Names are relative to root_. A failed ASSERT leaves only this helper, so the calling test goes
  // on with the failure recorded.
  void Put(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFileReplacing(root_ / name, bytes).ok);
  }
  // The read's result is not checked; callers find a missing file by comparing the contents.
  std::string Get(const std::string& name) {
    std::string b;
    ReadWholeFile(root_ / name, b);
    return b;
  }
  // Each text ends with a bar, so comparing with one text plus "|" also proves that no second
  // message was shown.
  std::string Messages() const {
    std::string t;
    for (const auto& m : svc_->prompter.MessageTexts()) t += m + "|";
    return t;
  }

  // Destroyed in reverse order, so cmd_ goes before the state, services and host it was built on.
  fs::path root_;
  std::unique_ptr<VnaState> state_;
  std::unique_ptr<TestServices> svc_;
  std::unique_ptr<test::RecordingHost> host_;
  std::unique_ptr<CalFileCommands> cmd_;
};

// The stop frequency serves as a mark that tells which file was loaded. The step is not
// recomputed, so the plan in such a file need not be consistent.
std::string FileWithStop(double stop) {
  test::FullStateOptions o;
  o.points = 11;
  o.storedPoints = 11;
  auto s = test::FullState(o);
  s->plan.StopFreq = stop;
  return WriteCalFile(*s);
}

// "DefCal.cal" wins even when both files exist. "FacCal.cal" also depends on the firmware version
// compared as text: "10.0" is refused like "1.9", because the character '1' sorts before '2'.
TEST_F(CalFileCommandsTest, StartUpPicksDefCalThenFacCalByTheFirmwareRuleElseDefaults) {
  struct Case {
    const char* name;
    bool defCal, facCal;
    const char* firmware;
    bool readsFile;
    double stop;  // of the file read
  };
  const Case cases[] = {
      {"DefCal present", true, true, "3.0", true, 2e9},
      {"FacCal with 3.0", false, true, "3.0", true, 4e9},
      {"FacCal not with 1.9", false, true, "1.9", false, 0},
      {"10.0 compares below 2.0", false, true, "10.0", false, 0},
      {"nothing at all", false, false, "2.0", false, 0},
  };
  for (const Case& c : cases) {
    // Emptied for each case, or a file placed for an earlier one would still be picked up.
    fs::remove_all(root_ / "data");
    fs::create_directories(root_ / "data");
    if (c.defCal) Put("data/DefCal.cal", FileWithStop(2e9));
    if (c.facCal) Put("data/FacCal.cal", FileWithStop(4e9));
    NewProgram();
    state_->id.FirmwareVersion = c.firmware;
    const std::string r = cmd_->LoadLastCal();
    if (c.readsFile) {
      EXPECT_EQ(r, "OK") << c.name;
      // 2e9 proves that DefCal was read, 4e9 that FacCal was.
      EXPECT_EQ(state_->plan.StopFreq, c.stop) << c.name;
      EXPECT_TRUE(host_->Called("LoadFreqSweep")) << c.name;
      EXPECT_TRUE(host_->Called("SetIdlePoint")) << c.name;
      EXPECT_EQ(svc_->status.Panel(3), "12 Term Cal?") << c.name << ": interpolated";
      EXPECT_EQ(svc_->status.Panel(4), "P1 Level: -10dBm") << c.name;
      EXPECT_EQ(svc_->status.Panel(6), "299.9000 MHz") << c.name;
    } else {
      EXPECT_EQ(r, kLastCalNotFound) << c.name;
      EXPECT_EQ(Messages(), std::string(kLastCalNotFound) + "|") << c.name;
      EXPECT_EQ(svc_->prompter.shown.at(0).title, "VNA Initialisation");
      EXPECT_TRUE(host_->Called("SetDefaultVariables")) << c.name;
      EXPECT_EQ(state_->display.ChannelLayout, "one") << c.name;
      EXPECT_TRUE(state_->display.DisplayChannels[0].IsActive) << c.name;
      // Stops the test before back() is called on an empty list. The redraw has to be the last
      // call, after the defaults are in place.
      ASSERT_FALSE(host_->calls.empty());
      EXPECT_EQ(host_->calls.back(), "RedrawGraph:-1") << c.name;
    }
  }
}

TEST_F(CalFileCommandsTest, DemoModeLoadsItsOwnSetsAndEndsWithoutThem) {
  ASSERT_EQ(WriteDemoCalFiles((root_ / "demo").string()), "OK");
  state_->run.InDemoMode = true;
  state_->demo.DemoNumber = 3;
  EXPECT_EQ(cmd_->LoadLastCal(), "OK");
  EXPECT_EQ(state_->plan.NumPoints, sim::DemoSetInfo(3).points) << "set 3, the low-pass filter";

  // Load in demo mode with set 4 running: the dialog is shown, then set 1 is loaded.
  state_->demo.DemoNumber = 4;
  // This path does not exist, yet the load succeeds: in demo mode the choice only confirms the
  // dialog, and the set after the running one is loaded, with 4 going round to 1.
  svc_->prompter.files.push_back("/anything/picked.cal");
  EXPECT_EQ(cmd_->LoadCal_Click(), "OK");
  EXPECT_EQ(state_->demo.DemoNumber, 1);
  EXPECT_EQ(state_->plan.NumPoints, sim::DemoSetInfo(1).points);
  EXPECT_EQ(state_->plan.StopFreq, 8.5e9);
  EXPECT_TRUE(host_->Called("Demo_CloseFiles"));
  EXPECT_NE(Messages().find("Currently running in demo mode, so alternative demo will be loaded."), std::string::npos);

  // Cancelling the dialog loads nothing.
  host_->calls.clear();
  // No file is queued now, which the scripted prompter answers as a cancelled dialog.
  EXPECT_EQ(cmd_->LoadCal_Click(), "Cancelled");
  EXPECT_EQ(state_->demo.DemoNumber, 1);
  EXPECT_TRUE(host_->calls.empty());

  // Without its demo files the program cannot go on, so the start-up asks the host to end it
  // instead of falling back to the defaults.
  fs::remove_all(root_ / "demo");
  NewProgram();
  state_->run.InDemoMode = true;
  state_->demo.DemoNumber = 2;
  cmd_->LoadLastCal();
  EXPECT_TRUE(host_->Called("EndProgram"));
  // rfind with position 0 tests only whether the text starts with these words.
  EXPECT_EQ(svc_->prompter.MessageTexts().at(0).rfind("No demo mode '", 0), 0u);
}

TEST_F(CalFileCommandsTest, DemoCalibrationsOfTheBuildReadAndShowTheirDevices) {
  for (int set = 1; set <= 4; ++set) {
    auto expected = std::make_unique<VnaState>();
    MakeDemoCalState(set, *expected);
    auto read = std::make_unique<VnaState>();
    // Writes the state and parses it into an untouched one, so whatever is checked below must have
    // come through the file.
    CalParseResult r = ParseCalFile(WriteCalFile(*expected), *read);
    ASSERT_EQ(r.outcome, CalReadOutcome::Read) << set;
    EXPECT_TRUE(read->cal.CalOn && read->cal.Cal12Term) << set;
    EXPECT_TRUE(read->run.SweepSet) << set;
    EXPECT_EQ(read->err.OrigNumPoints, read->plan.NumPoints) << set;
  }
  // The build has written the same four files into its share folder.
  for (int set = 1; set <= 4; ++set) {
    auto expected = std::make_unique<VnaState>();
    MakeDemoCalState(set, *expected);
    std::string built;
    ASSERT_TRUE(ReadWholeFile(fs::path(VORN_BUILD_SHARE_DIR) / "Demo" / DemoCalFileName(set), built).ok) << set;
    // Compared byte for byte inside EXPECT_TRUE, so that a mismatch does not print two whole
    // files. A change to the writer or to the demo states needs the share folder built again.
    EXPECT_TRUE(built == WriteCalFile(*expected)) << set;
  }
  auto s4 = std::make_unique<VnaState>();
  MakeDemoCalState(4, *s4);
  EXPECT_EQ(s4->display.DisplayChannels[0].GraphType, "TD");
  EXPECT_EQ(s4->plan.NumPoints, 512);
  EXPECT_EQ(s4->plan.StartFreq, s4->plan.StepFreq) << "a harmonic grid for the transform";
  auto s1 = std::make_unique<VnaState>();
  MakeDemoCalState(1, *s1);
  // The data shown before the first sweep are the demonstration's own device.
  for (int set = 1; set <= 4; ++set) {
    auto s = std::make_unique<VnaState>();
    MakeDemoCalState(set, *s);
    const sim::DemoSet& d = sim::DemoSetInfo(set);
    EXPECT_EQ(s->plan.NumPoints, d.points) << set;
    EXPECT_DOUBLE_EQ(s->plan.StartFreq, d.startHz) << set;
    EXPECT_DOUBLE_EQ(s->plan.StopFreq, d.stopHz) << set;
    // Takes a point near the middle of the sweep. Points count from 1 and the array from 0, so for
    // 401 points this is point 200 and element 199.
    const sim::SMatrix m = d.device(s->plan.FreqOfPoint(d.points / 2));
    EXPECT_DOUBLE_EQ(s->data.CorrS21Re[static_cast<size_t>(d.points / 2 - 1)], m.s21.real()) << set;
  }
}

TEST_F(CalFileCommandsTest, LoadCommandRefusesDuringAMeasurementAndReportsUnreadableFiles) {
  // The refusal has to come before the file dialog, so the message is the only thing shown.
  state_->run.Measuring = true;
  EXPECT_EQ(cmd_->LoadCal_Click(), "Stop sweep first");
  EXPECT_EQ(svc_->prompter.shown.at(0).title, "Load Cal");
  EXPECT_TRUE(svc_->prompter.shown.size() == 1) << "no dialog";

  state_->run.Measuring = false;
  svc_->prompter.files.push_back((root_ / "missing.cal").string());
  EXPECT_EQ(cmd_->LoadCal_Click(), "Path not found");
  // The list still holds the refusal from above at 0; the dialog is at 1 and its error message at
  // 2.
  const auto& shown = svc_->prompter.shown;
  EXPECT_EQ(shown.at(1).kind, ScriptedPrompter::Shown::Kind::OpenFile);
  EXPECT_EQ(shown.at(1).file.filter, "All Files (*.*)|*.*|cal_files(*.cal)|*.cal|sta_files(*.sta)|*.sta|");
  EXPECT_EQ(shown.at(1).file.filterIndex, 2);
  EXPECT_EQ(shown.at(2).text, "Path not found");
  EXPECT_EQ(shown.at(2).title, "Load Cal");
  ASSERT_FALSE(host_->calls.empty());
  // The busy pointer must be switched off on the failing path too, as the last call to the host.
  EXPECT_EQ(host_->calls.back(), "BusyPointer:off");
}

// A device or a pipe chosen as the file is refused at once, before anything is read.
TEST_F(CalFileCommandsTest, LoadCommandRefusesDevicesAndPipes) {
  // Opening a pipe for reading normally blocks until a writer appears, and "/dev/zero" never ends,
  // so a command that simply read its file would hang or run on here.
  ASSERT_EQ(::mkfifo((root_ / "pipe.cal").c_str(), 0644), 0);  // nobody writes to it
  const auto plan = state_->plan;
  for (const std::string& file : {std::string("/dev/zero"), (root_ / "pipe.cal").string()}) {
    SCOPED_TRACE(file);
    // Cleared for each file, so that exactly one message is expected in both rounds.
    svc_->prompter.shown.clear();
    svc_->prompter.files.push_back(file);
    EXPECT_EQ(cmd_->LoadCal_Click(), "Path/File access error");
    EXPECT_EQ(svc_->prompter.MessageTexts(), std::vector<std::string>{"Path/File access error"});
    EXPECT_EQ(state_->plan.NumPoints, plan.NumPoints);
  }
}

TEST_F(CalFileCommandsTest, StatusTextsAfterALoad) {
  struct Case {
    const char* name;
    double step;
    bool cw;
    bool s11, s21, s11s21, t12, ut, trl;
    int calLevel;
    double level;
    bool interpolate;
    const char* panel3;
    const char* panel6;
  };
  // A "?" in panel 3 has two separate causes here: levels that differ (-10 against 0 in the second
  // case) and interpolation (the CW case, where the levels agree). A step of 100000 Hz is still
  // shown in kHz, while 100001 Hz changes to MHz and rounds to 0.1000. Unknown thru is named
  // before TRL when both flags are set.
  const Case cases[] = {
      {"step 100 kHz", 100000, false, false, true, false, false, false, false, -10, -10, false, "S21 Cal",
       "100.0000 kHz"},
      {"step 100001 Hz", 100001, false, false, true, false, false, false, false, -10, 0, false, "S21 Cal?",
       "0.1000 MHz"},
      {"CW", 0, true, true, false, false, false, false, false, 0, 0, true, "S11 Cal?", " CW"},
      {"U/T over TRL", 1e6, false, false, false, false, true, true, true, 0, 0, false, "12 Term Cal (U/T)",
       "1.0000 MHz"},
      {"TRL", 1e6, false, false, false, false, true, false, true, 0, 0, false, "12 Term Cal (TRL)", "1.0000 MHz"},
  };
  for (const Case& c : cases) {
    test::FullStateOptions o;
    o.points = 11;
    auto s = test::FullState(o);
    s->plan.StepFreq = c.step;
    s->plan.CWMode = c.cw;
    s->cal.CalS11 = c.s11;
    s->cal.CalS21 = c.s21;
    s->cal.CalS11S21 = c.s11s21;
    s->cal.Cal12Term = c.t12;
    s->cal.CalUT = c.ut;
    s->cal.CalTRL = c.trl;
    s->cal.CalLevel = c.calLevel;
    s->plan.Port1Level = c.level;
    s->cal.InterpolateCal = c.interpolate;
    Put("data/DefCal.cal", WriteCalFile(*s));
    // The file is written from a separate state and loaded into a new program, so the panels can
    // show nothing left over from the previous case.
    NewProgram();
    ASSERT_EQ(cmd_->LoadLastCal(), "OK") << c.name;
    EXPECT_EQ(svc_->status.Panel(3), c.panel3) << c.name;
    EXPECT_EQ(svc_->status.Panel(6), c.panel6) << c.name;
  }
}

TEST_F(CalFileCommandsTest, SaveCommandsWriteWhatIsInForceWhereTheUserChose) {
  // Cancel: no file, no message.
  EXPECT_EQ(cmd_->SaveCal_Click(), "Cancelled");
  // Counts the entries of the folder; none may appear after a cancel, not even a temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "data"), fs::directory_iterator()), 0);
  EXPECT_EQ(svc_->prompter.MessageTexts().size(), 0u);
  const auto& dlg = svc_->prompter.shown.at(0).file;
  EXPECT_EQ(dlg.filter, "All Files (*.*)|*.*|cal_files(*.cal)|*.cal|");
  // The filter has two pairs, so the index counts from one and selects "*.cal".
  EXPECT_EQ(dlg.filterIndex, 2);
  EXPECT_TRUE(dlg.overwritePrompt);
  EXPECT_EQ(dlg.initialDir, state_->folders.DataFolder);

  // A name without extension is saved as typed; the state saved reads back.
  svc_->prompter.files.push_back((root_ / "data" / "bench1").string());
  EXPECT_EQ(cmd_->SaveCal_Click(), "OK");
  // The tag must be the very first bytes, in quotes and ended by CR LF.
  EXPECT_EQ(Get("data/bench1").rfind("\"calfile04\"\r\n", 0), 0u);
  svc_->prompter.files.push_back((root_ / "data" / "setup.sta").string());
  EXPECT_EQ(cmd_->SaveStatus_Click(), "OK");
  EXPECT_EQ(Get("data/setup.sta").rfind("\"statusfile04\"\r\n", 0), 0u);
  EXPECT_EQ(svc_->prompter.shown.back().file.filter, "All Files (*.*)|*.*|sta_files(*.sta)|*.sta|");
  EXPECT_EQ(svc_->prompter.shown.back().file.fileName, (root_ / "data" / "bench1").string())
      << "the shared dialog starts with the last name chosen";

  // Replacing an existing, longer file leaves exactly the new file.
  Put("data/old.sta", std::string(2000000, 'x'));
  // The old file is far longer than the new one, so writing over it in place without cutting it
  // would leave a tail of 'x' and fail the comparison.
  svc_->prompter.files.push_back((root_ / "data" / "old.sta").string());
  EXPECT_EQ(cmd_->SaveStatus_Click(), "OK");
  EXPECT_TRUE(Get("data/old.sta") == WriteStatusFile(*state_));

  // A path that cannot be written: the message under the command's title, nothing left.
  svc_->prompter.files.push_back((root_ / "no" / "folder.sta").string());
  EXPECT_EQ(cmd_->SaveStatus_Click(), "Path not found");
  EXPECT_EQ(svc_->prompter.shown.back().title, "Save Status");
  EXPECT_EQ(svc_->prompter.shown.back().icon, MsgIcon::Exclamation);
  // Unlike the autosave, a save to a chosen path does not create the missing folder.
  EXPECT_FALSE(fs::exists(root_ / "no"));
}

// A "DefCal.cal" that is there but cannot be read is the user's file: the start-up says
// why it could not be read and goes on with the defaults, and the exit leaves it as it
// is. Each case runs as a user that file modes apply to (a child of root drops to
// "nobody"), who places the file; an alarm ends the child should a read block.
TEST_F(CalFileCommandsTest, ADefCalThatCannotBeReadIsReportedAndKeptAtExit) {
  // The child may run as another user, who must be able to create, replace and remove files in
  // these folders.
  fs::permissions(root_, fs::perms::all);
  fs::permissions(root_ / "data", fs::perms::all);
  const fs::path def = root_ / "data" / "DefCal.cal";
  const std::string mine = "my own cal file\r\n";  // 17 bytes
  auto writeMine = [&] { std::ofstream(def, std::ios::binary) << mine; };
  // "place" puts the obstacle at the name, "reason" is the error text expected in the start-up
  // message, and "kept" tells after the exit whether the obstacle is still as it was placed.
  struct Case {
    const char* what;
    std::function<void()> place;
    const char* reason;
    std::function<bool()> kept;
  };
  const Case cases[] = {
      {"no read permission (mode 0200)",
       [&] {
         writeMine();
         fs::permissions(def, fs::perms::owner_write);
       },
       "Permission denied",
       [&] {
         // The owner must get read permission back before the contents can be compared.
         fs::permissions(def, fs::perms::owner_read | fs::perms::owner_write);
         return Get("data/DefCal.cal") == mine;
       }},
      {"larger than any calibration file",
       [&] {
         writeMine();
         // One byte over the limit. The file keeps its first 17 bytes and is extended with zeros,
         // so no large write is needed.
         fs::resize_file(def, kMaxUserFileBytes + 1);
       },
       "File too large", [&] { return fs::file_size(def) == kMaxUserFileBytes + 1; }},
      {"a folder at the name", [&] { fs::create_directory(def); }, "Path/File access error",
       [&] { return fs::is_directory(def); }},
      {"a pipe at the name", [&] { ::mkfifo(def.c_str(), 0644); }, "Path/File access error",
       [&] { return fs::is_fifo(def); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases use the same name, and a folder or a pipe left there would get in the way of the
    // next one.
    fs::remove_all(def);
    // The checks return a text instead of using EXPECT, because a failure recorded in the child
    // process would not reach this one. The first check that fails names itself; an empty text
    // means that all held.
    EXPECT_EQ(test::RunInChild(
                  [&]() -> std::string {
                    c.place();
                    NewProgram();
                    state_->id.FirmwareVersion = "3.0";
                    const std::string r = cmd_->LoadLastCal();
                    if (r != LastCalUnreadableText(def.string(), c.reason)) return "start-up said: " + r;
                    if (Messages() != r + "|" || svc_->prompter.shown[0].icon != MsgIcon::Exclamation)
                      return "shown: " + Messages();
                    if (!host_->Called("SetDefaultVariables")) return "no defaults";
                    // The exit must not replace a file the start-up could not read, since the
                    // state now holds defaults and would overwrite the user's data.
                    if (cmd_->SaveDefaultCal() == "OK") return "the exit wrote DefCal.cal";
                    // Still the one message from the start-up: the exit keeps quiet about leaving
                    // the file alone.
                    if (svc_->prompter.shown.size() != 1) return "the exit said more: " + Messages();
                    if (std::distance(fs::directory_iterator(root_ / "data"), fs::directory_iterator()) != 1)
                      return "another file beside it";
                    return c.kept() ? "" : "DefCal.cal changed";
                  },
                  5, true),
              "");
  }
}

TEST_F(CalFileCommandsTest, AutosaveRecreatesTheDataFolderAndReportsASecondFailure) {
  fs::remove_all(root_ / "data");
  // A missing data folder is repaired without any message.
  EXPECT_EQ(cmd_->SaveDefaultCal(), "OK");
  EXPECT_TRUE(fs::exists(root_ / "data" / "DefCal.cal"));
  EXPECT_TRUE(svc_->prompter.shown.empty());

  // The folder cannot be made (a file stands in its place): reported and handed back.
  fs::remove_all(root_ / "data");
  Put("data", "not a folder");
  // The exact error is left open; what counts is that it is not "OK" and that the user is told.
  const std::string r = cmd_->SaveDefaultCal();
  EXPECT_NE(r, "OK");
  EXPECT_EQ(svc_->prompter.shown.back().title, "Save Cal");
}

// Every system call of the autosave fails in turn: "DefCal.cal" is always the old file
// or the new one, whole, and it loads.
TEST_F(CalFileCommandsTest, InterruptedAutosaveLeavesAWholeDefCal) {
  test::FullStateOptions o;
  o.points = 401;
  o.storedPoints = 401;
  auto oldState = test::FullState(o, 1);
  const std::string oldFile = WriteCalFile(*oldState);
  test::FullStateOptions n = o;
  n.unknownThru = true;
  auto newState = test::FullState(n, 2);
  // Without the test's folders the saver would not write to the "DefCal.cal" examined below.
  newState->folders = state_->folders;
  const std::string newFile = WriteCalFile(*newState);
  ASSERT_GT(newFile.size(), 4 * kWriteChunk) << "several write calls";
  CalFileCommands saver(*newState, svc_->Get(), host_->host);

  // Static because the hook is a plain function pointer, which the "+" makes of the lambda; such a
  // lambda cannot capture local variables.
  static int failAt = 0;
  static int calls = 0;
  int outcomes[2] = {0, 0};
  // Moves the fault one call further each round. If a save took 8 calls, numbered 0 to 7, rounds 0
  // to 7 would fail and round 8 would run without a fault; there failAt has reached the number of
  // calls counted, and the loop ends.
  for (failAt = 0;; ++failAt) {
    // Each round starts from the old file. Put goes through the same writing function as the
    // autosave, so the hook must be off at this point.
    Put("data/DefCal.cal", oldFile);
    calls = 0;
    // Both attempts of the autosave fail at the same call number.
    SetWriteFaultHookForTests(+[](int call) {
      ++calls;
      return call == failAt ? EIO : 0;
    });
    const std::string r = saver.SaveDefaultCal();
    SetWriteFaultHookForTests(nullptr);
    const std::string now = Get("data/DefCal.cal");
    ASSERT_TRUE(now == oldFile || now == newFile) << "fault at call " << failAt;
    // The comparison is the index: 0 counts rounds that kept the old file, 1 those that ended with
    // the new one.
    ++outcomes[now == newFile];
    EXPECT_EQ(r == "OK", now == newFile);
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "data"), fs::directory_iterator()), 1)
        << "no temporary file is left";
    auto loaded = std::make_unique<VnaState>();
    ASSERT_EQ(ParseCalFile(now, *loaded).outcome, CalReadOutcome::Read);
    if (failAt >= calls) break;
  }
  // More than five failing rounds show that the hook really reached the separate steps of the
  // save.
  EXPECT_GT(outcomes[0], 5);
  EXPECT_EQ(outcomes[1], 1) << "only the run without a fault writes the new file";
}

// File > Exit writes "DefCal.cal"; the next start-up comes back in the same state.
TEST_F(CalFileCommandsTest, ExitThenStartUpRestoresTheSameState) {
  test::FullStateOptions o;
  o.points = 201;
  // Fewer stored points than sweep points, so the start-up has to interpolate the factory terms to
  // 201 points.
  o.storedPoints = 101;
  o.unknownThru = true;
  o.enhancedRefPlane = true;
  o.shortOpenP2 = true;
  auto before = test::FullState(o, 11);
  before->folders = state_->folders;
  before->run.SweepStatusText = "SWEEP ON";
  {
    auto firstRead = std::make_unique<VnaState>();  // measured short/open set the offsets
    ASSERT_EQ(ParseCalFile(WriteCalFile(*before), *firstRead).outcome, CalReadOutcome::Read);
    // The parsed state has no knowledge of the test's folders, and the autosave below writes to
    // them.
    firstRead->folders = before->folders;
    test::PlaceMarkers(*firstRead);
    before = std::move(firstRead);
  }
  // Brings the delays into line with the offsets left by the first read. The test compares whole
  // files, so a delay that disagreed with its offset could show up as a difference.
  for (CalKitDef& k : before->kit.Port) {
    k.ShortDelay = k.ShortOffset / kSpeedOfLight;
    k.OpenDelay = k.OpenOffset / kSpeedOfLight;
  }
  // The shut-down: "Sweep Off", then the autosave.
  before->run.SweepStatusText = "Sweep Off";
  CalFileCommands exitCmd(*before, svc_->Get(), host_->host);
  ASSERT_EQ(exitCmd.SaveDefaultCal(), "OK");
  const std::string saved = Get("data/DefCal.cal");
  EXPECT_NE(saved.find("\"Sweep Off\""), std::string::npos);

  NewProgram();
  ASSERT_EQ(cmd_->LoadLastCal(), "OK");
  // Writing takes the marker set-up points from channel 1's markers, so these must be placed
  // first, as they were before the save, for the two files to match.
  test::PlaceMarkers(*state_);  // the start-up's placing redraw
  const std::string again = WriteCalFile(*state_);
  EXPECT_TRUE(again == saved) << test::FirstDifference(saved, again);
  ASSERT_FALSE(host_->calls.empty());
  EXPECT_EQ(host_->calls.front(), "InterpolateFactoryTerms:201");
  EXPECT_TRUE(host_->Called("SetCalButtons"));
}

TEST(AfterRead, DerivedValuesAndDialogTexts) {
  struct Aperture {
    int percent, points, expected;
  };
  // The result is not a plain rounding: 4% of 101 points is 4.04 but gives 3, and 10% of 1001 is
  // 100.1 but gives 99. At 0% one point remains.
  for (Aperture a : {Aperture{5, 101, 5}, {4, 101, 3}, {2, 101, 2}, {0, 101, 1}, {10, 1001, 99}})
    EXPECT_EQ(SmoothAperture(a.percent, a.points), a.expected) << a.percent << "% of " << a.points;

  struct Zo {
    float in, out;
    bool conversion;
    const char* text;
  };
  // 75 and 200 are kept and switch the conversion on. 9, 50.5 and 250 are replaced by 50, which
  // needs no conversion, and the dialog shows the value after the replacement.
  for (Zo z : {Zo{75, 75, true, "75"}, {50.5f, 50, false, "50"}, {9, 50, false, "50"}, {250, 50, false, "50"},
               {50, 50, false, "50"}, {200, 200, true, "200"}}) {
    auto s = std::make_unique<VnaState>();
    s->enh.SystemZo = z.in;
    TestServices svc;
    CalFileHost host;
    LoadedControls shown;
    // Keeps a copy of what the dialogs would be given, for the checks after the call.
    host.ShowLoadedControls = [&](const LoadedControls& c) { shown = c; };
    AfterCalFileRead(*s, host, svc.Get(), false);
    EXPECT_EQ(s->enh.SystemZo, z.out) << z.in;
    EXPECT_EQ(s->enh.ZoConversionOn, z.conversion) << z.in;
    EXPECT_EQ(shown.SystemZoText, z.text) << z.in;
    EXPECT_EQ(shown.ConvertZoCheck, z.conversion) << z.in;
  }

  struct Unit {
    double unit;
    bool filled;
    const char* start;
    const char* step;
  };
  // 1 GHz is 1000000.0 in kHz with one decimal and 1000.0000 in MHz with four. For a unit of 1e9
  // the texts stay empty, which leaves the boxes as they were.
  for (Unit u : {Unit{1000, true, "1000000.0", "29990.0"}, {1e6, true, "1000.0000", "29.9900"}, {1e9, false, "", ""}}) {
    auto s = std::make_unique<VnaState>();
    s->plan.StartFreq = 1e9;
    s->plan.StopFreq = 3.999e9;
    s->plan.StepFreq = 29.99e6;
    s->plan.FreqUnit = u.unit;
    const LoadedControls c = ComputeLoadedControls(*s);
    // Must stop the test on a mismatch, since the optional is dereferenced below.
    ASSERT_EQ(c.FreqTexts.has_value(), u.filled) << u.unit;
    if (u.filled) {
      EXPECT_EQ((*c.FreqTexts)[0], u.start);
      EXPECT_EQ((*c.FreqTexts)[2], u.step);
    }
  }

  auto s = std::make_unique<VnaState>();
  // Neither name has an option button, so both options stay empty and the dialog keeps its choice.
  s->td.TDTermination = "Res";
  s->td.TDWindow = "Blackman";
  LoadedControls c = ComputeLoadedControls(*s);
  EXPECT_FALSE(c.TDTerminationOption.has_value());
  EXPECT_FALSE(c.TDWindowOption.has_value());
  s->td.TDTermination = "Open";
  s->td.TDWindow = "KaiserB";
  s->td.KaiserOrder = 7;
  s->display.DisplayChannels[2].RefPosition = 11;
  s->display.DisplayChannels[2].RefValue = -2.5;
  s->display.DisplayChannels[3].ScalePerDiv = 0.5;
  s->enh.RefPlaneUnits = "mm";
  s->enh.RefPlaneLength = 0.025f;
  s->enh.EffDielectric = 4.0f;
  s->plan.NumPoints = 1024;
  c = ComputeLoadedControls(*s);
  EXPECT_EQ(c.TDTerminationOption, 7);
  EXPECT_EQ(c.TDWindowOption, 3);
  EXPECT_EQ(c.KaiserOrderText, "7");
  EXPECT_EQ(c.ChannelLists[2].RefPositionIndex, 9) << "a dragged reference keeps its place";
  EXPECT_EQ(c.ChannelLists[2].RefText, "-2.5");
  // A value that is not negative gets a leading blank and no zero before the point, so 0.5 becomes
  // " .5", while -2.5 has its sign in that place.
  EXPECT_EQ(c.ChannelLists[3].ScaleText, " .5");
  EXPECT_EQ(c.RefPlaneUnitsIndex, 1);
  // 0.025 m is 25 mm, divided by the square root of 4.
  EXPECT_EQ(c.RefPlaneValueText, "12.5") << "25 mm shown through a dielectric of 4";
  EXPECT_EQ(c.PointsListIndex, 7);
  EXPECT_EQ(c.ChannelLists[0].LayoutOption, 1);

  // One point, start equal to stop: the old derived values stay and the update ends.
  s->plan.NumPoints = 1;
  s->plan.StartFreq = s->plan.StopFreq = 1e9;
  s->td.TDMaxSpanNs = 12.5f;
  s->td.TDStepNs = 0.25;
  TestServices svc;
  CalFileHost host;
  AfterCalFileRead(*s, host, svc.Get(), false);
  EXPECT_EQ(s->td.TDMaxSpanNs, 12.5f);
  EXPECT_EQ(s->td.TDStepNs, 0.25);
  EXPECT_EQ(s->plan.SpanFreq, 0);
  EXPECT_EQ(svc.status.Panel(7), "Pts: 1");
  EXPECT_FALSE(s->smoothing.SmoothOn);
}

// A file whose flags contradict each other loads as the one calibration the precedence
// picks: the flags in force are that calibration's alone, status panel 3 names it and
// the calibration dialog is given its type once.
TEST_F(CalFileCommandsTest, ContradictoryFlagsLoadAsTheCalibrationInForce) {
  for (const test::ContradictorySet& c : test::kContradictorySets) {
    SCOPED_TRACE(c.name);
    test::FullStateOptions o;
    o.points = 11;
    o.storedPoints = 11;
    // The unknown-thru flag also decides how the state is made up, so the file has the matching
    // data when the flag is set.
    o.unknownThru = c.ut;
    auto s = test::FullState(o);
    c.SetFlags(s->cal);
    // Interpolation off and equal levels keep the "?" out of panel 3, so its text is the bare name
    // of the calibration.
    s->cal.InterpolateCal = false;
    s->cal.CalLevel = 0;
    s->plan.Port1Level = 0;
    Put("data/DefCal.cal", WriteCalFile(*s));
    NewProgram();
    ASSERT_EQ(cmd_->LoadLastCal(), "OK");
    // Compares the complete set of flags, so one left standing beside the chosen calibration fails
    // the test.
    EXPECT_EQ(test::FlagsText(state_->cal), test::FlagsText(c.inForce));
    std::vector<std::string> options;
    for (const std::string& call : host_->calls)
      if (call.rfind("Option", 0) == 0) options.push_back(call);
    if (c.inForce == CalInForce::None) {
      EXPECT_EQ(options, std::vector<std::string>{});
    } else {
      EXPECT_EQ(svc_->status.Panel(3), CalInForceText(c.inForce, CalTextStyle::StatusPanel));
      EXPECT_EQ(options.back(), "Option" + std::to_string(CalTypeOptionOf(c.inForce)));
      // Every option call recorded must equal the last one, so no type of a flag that lost may
      // have been chosen on the way. The cast matches the signed result of count.
      EXPECT_EQ(std::count(options.begin(), options.end(), options.back()), static_cast<long>(options.size()));
    }
  }
}

}  // namespace
}  // namespace vorn
