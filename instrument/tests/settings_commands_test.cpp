// The settings commands against the simulated analyser: bytes received, replies read,
// what is put in force and shown.
#include "instrument/settings_commands.h"

#include <gtest/gtest.h>

#include "instrument/plan_records.h"
#include "instrument_rig.h"

namespace vorn {
namespace {

std::string B(std::initializer_list<int> b) {
  std::string s;
  for (int x : b) s.push_back(static_cast<char>(x));
  return s;
}

// A rig with tables read and a 101-point plan uploaded.
struct Settings : ::testing::Test {
  // The log is emptied after start-up and plan upload, so the command lists in the tests hold what
  // the settings calls sent. The timer is switched on so that the tests can tell whether a command
  // restores it or leaves it off.
  void SetUp() override {
    rig.StartUp();
    rig.uploader->LoadFreqSweep();
    rig.TakeCommands();
    rig.ts.timer1.SetEnabled(true);
  }
  InstrumentRig rig;
  // Arguments of the last received command with this name.
  std::string Args(const std::string& name) {
    const auto& log = rig.sim.Commands();
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->command == name) return it->args;
    return "<none>";
  }
};

TEST_F(Settings, IdlePointAndCWTimeBytes) {
  rig.settings->SetIdlePoint();
  EXPECT_EQ(Args("YN"), B({0, 67}));
  rig.state.plan.CWMode = true;
  rig.settings->SetIdlePoint();
  EXPECT_EQ(Args("YN"), B({0, 1}));

  struct Case {
    bool on;
    float ms;
    std::string args;
    float cwTime;
    const char* text;
  } cases[] = {{true, 0.2f, B({1, 2, 34}), 0.5f, "0.5"},
               {true, 100.0f, B({1, 255, 222}), 60.0f, "60"},
               {false, 5.0f, B({0, 42, 165}), 10.0f, "10"},
               {true, 0.7f, B({1, 2, 252}), 0.7f, "0.7"}};
  for (const Case& c : cases) {
    // Switched on again for each row, so the check at the end of the loop does not depend on the
    // row before.
    rig.ts.timer1.SetEnabled(true);
    rig.settings->SetCWTime(c.on, c.ms);
    EXPECT_EQ(Args("Y6"), c.args) << c.ms;
    // Compared as floats, because 0.7f widened to double is not the double 0.7.
    EXPECT_FLOAT_EQ(static_cast<float>(rig.state.plan.CWTime), c.cwTime);
    EXPECT_EQ(rig.state.plan.CWTimeNew, rig.state.plan.CWTime);
    EXPECT_EQ(rig.state.plan.CWMode, c.on);
    // The boxes show the time in force and not the one asked for: 100 ms appears as "60".
    EXPECT_EQ(rig.recorded.text7.back(), c.text);
    EXPECT_EQ(rig.recorded.text3.back(), c.text);
    EXPECT_TRUE(rig.ts.timer1.Enabled());  // restored as it was
  }
  // The timer stays off when it was off.
  rig.ts.timer1.SetEnabled(false);
  rig.settings->SetCWTime(true, 2.0f);
  EXPECT_FALSE(rig.ts.timer1.Enabled());
  EXPECT_EQ(rig.EmptyReads(), 0);  // every "*" arrived
}

TEST_F(Settings, CalibrationStepCWTimeIsForcedAndRestored) {
  rig.settings->SetCWTime(true, 12.0f);
  // The forced 0.7 ms must not overwrite the user's 12 ms, which RestoreCWTime has to bring back
  // both in the plan and in the analyser.
  rig.settings->ForceCalCWTime();
  EXPECT_FLOAT_EQ(static_cast<float>(rig.state.plan.CWTime), 0.7f);
  rig.settings->RestoreCWTime();
  EXPECT_FLOAT_EQ(static_cast<float>(rig.state.plan.CWTime), 12.0f);
  EXPECT_EQ(rig.side.settings->cwWord, 13100);  // 12 x 1091.7
  // With CW off there is no time to force, so the call must send nothing at all. The log is
  // emptied first to drop the command sent by this line.
  rig.settings->SetCWTime(false, 0);
  rig.TakeCommands();
  rig.settings->ForceCalCWTime();
  EXPECT_TRUE(rig.TakeCommands().empty());
}

TEST_F(Settings, TriggerModeSentAcknowledgedAndShown) {
  rig.state.plan.TrigMode = 4;
  rig.settings->SetTriggerMode();
  // "Q" asks whether the analyser is alive before the setting itself goes out.
  EXPECT_EQ(rig.TakeCommands(), (std::vector<std::string>{"Q", "YT"}));
  EXPECT_EQ(rig.side.settings->trigMode, 4);
  EXPECT_EQ(rig.state.plan.TrigModeApplied, 4);
  EXPECT_EQ(rig.recorded.trigButtons, 1);
  EXPECT_TRUE(rig.ts.timer1.Enabled());
  // An empty queue shows that the acknowledgement was read; a leftover byte would be taken as the
  // reply to the next command.
  EXPECT_EQ(rig.link->USBQueueCount(), 0);
}

TEST_F(Settings, BandwidthResendsSegmentsAndSettlingByVersion) {
  // BandwidthIndexNew is the request, and BandwidthIndex takes it over once the command has gone
  // out. The segments carry the bandwidth as well, which is why "W" follows "YW" and segment 0 is
  // checked.
  rig.state.plan.BandwidthIndexNew = 8;
  rig.state.settings.ExtraSynthSettling = 5;
  rig.settings->SetIFBandwidth();
  EXPECT_EQ(rig.TakeCommands(), (std::vector<std::string>{"Q", "YW", "W", "V", "Yd"}));
  EXPECT_EQ(rig.state.plan.BandwidthIndex, 8);
  EXPECT_EQ(rig.ts.status.Panel(8), "BW: 100Hz");
  EXPECT_EQ(rig.side.plan->Segments()[0].bandwidthIndex, 8);
  EXPECT_EQ(rig.side.settings->settling, 5);
  EXPECT_EQ(rig.recorded.text5.back(), "5");

  // With version 1.6 the settling command "Yd" is left out after the version query "V". The index
  // 11 separately suppresses "YW", but the segments are still sent again.
  rig.sim.SetVersion("1.6");
  rig.state.plan.BandwidthIndexNew = 11;  // out of range: no "YW"
  rig.settings->SetIFBandwidth();
  EXPECT_EQ(rig.TakeCommands(), (std::vector<std::string>{"Q", "W", "V"}));
  EXPECT_EQ(rig.link->USBQueueCount(), 0);
}

TEST(SettingsLibrary, BandwidthTakesItsIndexAndSendsNoVersionQuery) {
  InstrumentRig rig(21, BuildVariant::Library);
  // The library build sends neither the segments nor the version query, and it leaves the
  // bandwidth panel empty.
  rig.settings->SetIFBandwidth(3);
  EXPECT_EQ(rig.TakeCommands(), (std::vector<std::string>{"Q", "YW"}));
  EXPECT_EQ(rig.ts.status.Panel(8), "");
  // A wrong answer to "Q" ends in a message under the library's own title.
  rig.sim.SetAliveReply('X');
  rig.settings->SetIFBandwidth(3);
  EXPECT_EQ(rig.ts.prompter.shown.back().title, "Bandwidth set");
}

TEST_F(Settings, LevelPlanCapsAboveSixGigahertzWithOneNote) {
  SweepPlan& p = rig.state.plan;
  p.StartFreq = 1e9;
  p.StopFreq = 8e9;
  p.NumPoints = 71;
  p.StepFreq = 1e8;
  // The changed plan is uploaded before the level, so the analyser already expects 71 points from
  // 1 to 8 GHz in 0.1 GHz steps.
  rig.uploader->LoadFreqSweep();
  p.Port1Level = 8;
  rig.settings->SetPort1LevelPlan(rig.state.settings.LevelPlanByte);
  // Twenty of the points, 6.1 to 8 GHz, are capped, yet the user sees a single note.
  EXPECT_EQ(rig.ts.prompter.MessageTexts(), std::vector<std::string>{"Note: Max test power above 6 GHz is +6 dBm"});
  EXPECT_EQ(rig.ts.prompter.shown[0].title, "Port 1 Test Level Set");
  const PlanDecoder& d = *rig.side.plan;
  EXPECT_EQ(d.levelPlanByte, 1);
  ASSERT_EQ(d.levelBytes.size(), 71u);
  // The decoder numbers the points from 1, so point i lies at (i - 1) steps from the start. Point
  // 51 is exactly 6 GHz and keeps +8 dBm; point 52 is the first with +6.
  for (int i = 1; i <= 71; ++i) {
    const double f = (i - 1) * p.StepFreq + p.StartFreq;
    const std::string expect = LevelBytes(rig.state.tables, f, f > 6e9 ? 6.0f : 8.0f);
    const auto& got = d.levelBytes.at(i);
    ASSERT_EQ(std::string(got.begin(), got.end()), expect) << f;
  }
  // Guards the loop above: if both levels gave the same bytes, the cap could be missing without
  // any check failing.
  EXPECT_NE(LevelBytes(rig.state.tables, 7e9, 6.0f), LevelBytes(rig.state.tables, 7e9, 8.0f));
}

TEST_F(Settings, LevelOfOnePointCapsAboveFourGigahertz) {
  SweepPlan& p = rig.state.plan;
  p.StartFreq = 3.9e9;
  p.StepFreq = 0.6e9;
  p.Port1Level = 5;
  // The argument counts from 0 and the decoder's map from 1, so point 1 is found under key 2. Its
  // frequency is 3.9 + 0.6 = 4.5 GHz, where 5 dBm is cut to 3 without a note.
  rig.settings->SetPort1LevelPoint(1);  // 4.5 GHz
  EXPECT_EQ(rig.side.plan->yk1, 1);
  auto got = rig.side.plan->levelBytes.at(2);
  EXPECT_EQ(std::string(got.begin(), got.end()), LevelBytes(rig.state.tables, 4.5e9, 3.0f));
  rig.settings->SetPort1LevelPoint(0);  // 3.9 GHz
  got = rig.side.plan->levelBytes.at(1);
  EXPECT_EQ(std::string(got.begin(), got.end()), LevelBytes(rig.state.tables, 3.9e9, 5.0f));
  EXPECT_TRUE(rig.ts.prompter.shown.empty());
}

TEST_F(Settings, LevelChangeWithUnknownThruCalShowsQuestionMark) {
  rig.state.cal.Cal12Term = true;
  rig.state.cal.CalUT = true;
  // The calibration was made at 0 dBm and the level is now -2, so the panel text gains a question
  // mark.
  rig.state.cal.CalLevel = 0;
  rig.state.plan.Port1Level = -2;
  rig.settings->SetPort1LevelPlan(1);
  EXPECT_EQ(rig.ts.status.Panel(3), "12 Term Cal (U/T)?");
}

TEST_F(Settings, LevelRefusedWithoutPlanOrAnswer) {
  rig.state.run.SweepSet = false;
  // Both routines must refuse before anything is sent, not even the "Q". The title here is "Port1
  // Level Set", while the missing answer below is reported under "Port 1 Level Set"; the two texts
  // differ on purpose of the check.
  rig.settings->SetPort1LevelPlan(1);
  rig.settings->SetPort1LevelPoint(0);
  ASSERT_EQ(rig.ts.prompter.shown.size(), 2u);
  EXPECT_EQ(rig.ts.prompter.shown[0].text, "Sweep Not Set");
  EXPECT_EQ(rig.ts.prompter.shown[0].title, "Port1 Level Set");
  EXPECT_EQ(rig.ts.prompter.shown[0].icon, MsgIcon::Exclamation);
  EXPECT_TRUE(rig.TakeCommands().empty());

  rig.state.run.SweepSet = true;
  rig.sim.SetAliveReply('X');
  rig.settings->SetPort1LevelPlan(1);
  EXPECT_EQ(rig.ts.prompter.shown.back().text, "No Response");
  EXPECT_EQ(rig.ts.prompter.shown.back().title, "Port 1 Level Set");
  // SetUp switched the timer on, so after a missing answer the call leaves it stopped.
  EXPECT_FALSE(rig.ts.timer1.Enabled());
  // Allows for repeated queries, but no level data may follow an unanswered "Q".
  for (const auto& n : rig.TakeCommands()) EXPECT_EQ(n, "Q");
}

TEST_F(Settings, TemperaturePathAndStartUpSetting) {
  rig.side.settings->temperature = 34.8;
  rig.settings->ReadTemperature();
  EXPECT_FLOAT_EQ(rig.state.settings.InstTemperature, 34.8f);
  // A silent analyser leaves the last temperature.
  rig.driver.SetSilent(rig.sim, true);
  rig.settings->ReadTemperature();
  EXPECT_FLOAT_EQ(rig.state.settings.InstTemperature, 34.8f);
  rig.driver.SetSilent(rig.sim, false);

  rig.settings->SetSignalPath("Reverse");
  EXPECT_EQ(rig.side.settings->path, "YM");
  rig.settings->SetSignalPath("ForwardMix");
  EXPECT_EQ(rig.side.settings->path, "YL");
  rig.settings->SendYRSetting();
  EXPECT_EQ(rig.side.settings->yrBytes, B({0, 72, 71, 80, 0, 72, 71, 80}));
}

// Pending settings are sent in a fixed order: bandwidth, level, trigger, CW time,
// averaging.
TEST_F(Settings, PendingSettingsOrderAsATable) {
  // Averaging adds no command of its own, so it shows in the averages column instead: 16 when
  // switched on, 1 when switched off and 4 when untouched. The level change accounts for "Q" and
  // "N", the trigger for "Q" and "YT".
  struct Case {
    bool bw, level, trig, cw, aver, averOn, averOff;
    std::vector<std::string> commands;
    int averages;
  } cases[] = {
      {true, true, true, true, true, true, false, {"Q", "YW", "W", "V", "Yd", "Q", "N", "Q", "YT", "Y6"}, 16},
      {false, true, false, true, false, false, false, {"Q", "N", "Y6"}, 4},
      {false, false, true, false, true, false, true, {"Q", "YT"}, 1},
      {true, false, false, false, false, false, false, {"Q", "YW", "W", "V", "Yd"}, 4},
      {false, false, false, false, false, false, false, {}, 4},
  };
  for (const Case& c : cases) {
    VnaState& s = rig.state;
    // The state is written afresh for each row, because the previous row has changed the averages
    // and the applied values.
    s.plan.NumAverages = 4;
    s.settings.NumAveragesSet = 16;
    s.settings.BandwidthChangePending = c.bw;
    s.plan.BandwidthIndexNew = 7;
    s.settings.LevelChangePending = c.level;
    // Trigger mode and CW time have no pending flag; a difference between the wanted and the
    // applied value is what makes them pending.
    s.plan.TrigModeApplied = 0;
    s.plan.TrigMode = c.trig ? 1 : 0;
    s.plan.CWMode = true;
    s.plan.CWTime = 10.0;
    s.plan.CWTimeNew = c.cw ? 3.0 : 10.0;
    s.settings.AverChangePending = c.aver;
    s.settings.AveragingOn = c.averOn;
    s.settings.AverOffPending = c.averOff;
    rig.TakeCommands();
    rig.settings->ApplyPendingSettings();
    EXPECT_EQ(rig.TakeCommands(), c.commands);
    EXPECT_FALSE(s.settings.BandwidthChangePending);
    EXPECT_FALSE(s.settings.LevelChangePending);
    EXPECT_FALSE(s.settings.AverChangePending);
    EXPECT_FALSE(s.settings.AverOffPending);
    EXPECT_EQ(s.plan.TrigModeApplied, s.plan.TrigMode);
    EXPECT_EQ(s.plan.NumAverages, c.averages);
  }
  // Rows four and five do not touch averaging, so the panel and the counter still show the result
  // of row three.
  EXPECT_EQ(rig.ts.status.Panel(9), "Averages: 1");
  EXPECT_TRUE(rig.state.settings.AveragingOff);
  EXPECT_EQ(rig.recorded.averPlain, 1);
}

TEST_F(Settings, AveragingOnWinsOverAPendingOffAndLeavesItSet) {
  VnaState& s = rig.state;
  // With both requests pending the "on" branch is taken and the "off" flag is not cleared, unlike
  // in the table above, where the flag ends up false.
  s.settings.AverChangePending = true;
  s.settings.AveragingOn = true;
  s.settings.AverOffPending = true;
  s.settings.NumAveragesSet = 8;
  rig.settings->ApplyPendingSettings();
  EXPECT_EQ(s.plan.NumAverages, 8);
  EXPECT_TRUE(s.settings.AverOffPending);
  EXPECT_TRUE(s.settings.AverRestart);
  EXPECT_EQ(rig.ts.status.Panel(9), "Averages: 8");
}

TEST_F(Settings, LibraryCWTimeRangeAndFactor) {
  InstrumentRig lib(21, BuildVariant::Library);
  lib.ts.timer1.SetEnabled(false);
  // The library's upper limit is 220 ms, and 60158.6 rounds to 60159. It writes one of the two
  // time boxes, so text3 stays empty.
  lib.settings->SetCWTime(true, 300.0f);
  EXPECT_EQ(lib.side.settings->cwWord, 60159);
  EXPECT_EQ(lib.recorded.text7.back(), "220");
  EXPECT_TRUE(lib.recorded.text3.empty());
  lib.settings->SetCWTime(false, 1.0f);
  EXPECT_EQ(lib.side.settings->cwWord, 2735);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

TEST(SettingsLibrary, LevelPlanTextsAndLevelBox) {
  InstrumentRig rig(21, BuildVariant::Library);
  // Called before StartUp, when no sweep is set, to get the library's own wording of the refusal.
  rig.settings->SetPort1LevelPlan(1);
  EXPECT_EQ(rig.ts.prompter.MessageTexts(), std::vector<std::string>{"Warning: Sweep Not Set"});
  rig.StartUp();
  rig.uploader->LoadFreqSweep();
  rig.state.plan.Port1Level = 8;
  rig.state.cal.CalS11 = true;
  rig.settings->SetPort1LevelPlan(1);
  EXPECT_EQ(rig.ts.prompter.MessageTexts().back(), "Note: Max test power above 6GHz is +6 dBm");
  EXPECT_EQ(rig.recorded.levelBox.back(), "8.0");
  // Although CalS11 is set, the level change writes nothing to the calibration panel in this
  // build.
  EXPECT_EQ(rig.ts.status.Panel(3), "");
  // The one-point level follows the plan's limit: +6 dBm above 6 GHz only.
  rig.state.plan.StartFreq = 4.5e9;
  // Point 0 is the start frequency, now 4.5 GHz, and keeps its 8 dBm; the program build would cut
  // it to 3.
  rig.settings->SetPort1LevelPoint(0);
  const auto got = rig.side.plan->levelBytes.at(1);
  EXPECT_EQ(std::string(got.begin(), got.end()), LevelBytes(rig.state.tables, 4.5e9, 8.0f));
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// Only the library's plan-level routine words its refusal "Warning: Sweep Not Set"; its
// one-point routine keeps the program's text.
TEST(SettingsLibrary, OnePointLevelRefusalKeepsThePlainText) {
  // The rig is not started, so no sweep is set and the call has to refuse.
  InstrumentRig rig(21, BuildVariant::Library);
  rig.settings->SetPort1LevelPoint(0);
  EXPECT_EQ(rig.ts.prompter.MessageTexts(), std::vector<std::string>{"Sweep Not Set"});
  EXPECT_EQ(rig.ts.prompter.shown[0].title, "Port1 Level Set");
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// The level box takes the "#0.0" picture: halves away from zero, no sign on a zero.
TEST(SettingsLibrary, LevelBoxRoundsHalvesAwayFromZero) {
  InstrumentRig rig(21, BuildVariant::Library);
  rig.StartUp();
  rig.uploader->LoadFreqSweep();
  // -7.25 and 0.25 are exact in binary and so are true halves; rounding to even would give -7.2
  // and 0.2. -0.04 rounds to zero and must lose its sign.
  struct Case {
    double level;
    const char* text;
  } cases[] = {{-7.25, "-7.3"}, {0.25, "0.3"}, {-0.04, "0.0"}, {12.0, "12.0"}};
  for (const Case& c : cases) {
    rig.state.plan.Port1Level = c.level;
    rig.settings->SetPort1LevelPlan(1);
    EXPECT_EQ(rig.recorded.levelBox.back(), c.text) << c.level;
  }
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// The CW time boxes show the time as the general text of a 32-bit value (7 digits).
TEST(SettingsCW, TimeBoxesShowSevenSignificantDigits) {
  InstrumentRig rig;
  // The argument has more digits than a float keeps; seven significant ones give 12.34568.
  rig.settings->SetCWTime(true, 12.3456789f);
  EXPECT_EQ(rig.recorded.text7.back(), "12.34568");
  EXPECT_EQ(rig.recorded.text3.back(), "12.34568");
}

TEST(ProgramWideFields, AFieldRegisteredAfterConstructionIsWritten) {
  // The three command objects are built before the dialogs that own these fields
  // register them; each of them writes the fields it finds at the time of the call.
  InstrumentRig rig;
  // Start-up and plan upload must also work with no field registered, and the recorder made next
  // must stay empty until it is connected.
  rig.fields = DialogFields{};  // nothing registered when the commands were made
  RecordedFields later;
  rig.StartUp();
  rig.uploader->LoadFreqSweep();
  EXPECT_TRUE(later.startup.values.empty());

  rig.fields = later.Get();
  RecordingStatusBar lateStatus;
  // The pointer is replaced after the commands were built, so a command that had kept its own copy
  // would write to the old status bar and leave this one empty.
  rig.svc.status = &lateStatus;  // a status bar that came after the commands, too
  rig.reader->ReadVCOTables();
  rig.uploader->UploadSweepPlan(256, 11, 1e9, 1e6, kPlanIfOffset, 0.0f);
  rig.settings->SetCWTime(true, 2.0f);
  rig.state.plan.TrigMode = 1;
  rig.settings->SetTriggerMode();
  rig.settings->SetIFBandwidth(5);
  // The busy display must be switched on once and off once, so it cannot be left showing after the
  // calls.
  EXPECT_EQ(later.busyOn, 1);
  EXPECT_EQ(later.busyOff, 1);
  ASSERT_FALSE(later.calibration.values.empty());
  EXPECT_EQ(later.calibration.values.front(), 0);
  EXPECT_EQ(later.text7, (std::vector<std::string>{"2"}));
  EXPECT_EQ(later.text3, (std::vector<std::string>{"2"}));
  EXPECT_EQ(later.trigButtons, 1);
  EXPECT_FALSE(lateStatus.Panel(8).empty());
}

}  // namespace
}  // namespace vorn
