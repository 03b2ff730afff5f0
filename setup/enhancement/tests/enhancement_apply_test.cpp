// Apply of the enhancement dialog against the simulated analyser: the box limits, the
// commands an idle Apply sends, and what it holds back while a sweep runs.

#include <gtest/gtest.h>

#include <algorithm>

#include "instrument/tests/instrument_rig.h"
#include "setup/enhancement/enhancement_dialog.h"

namespace vorn {
namespace {

using Strings = std::vector<std::string>;

// Types values into the enhancement dialog's boxes, presses Apply and compares the boxes, the
// state, the status panels and the commands that reach the simulated analyser. The dialog reaches
// the analyser through its links, which SetUp connects to the real settings commands, while the
// notices and the level text are only recorded. With the measurement idle an Apply sends at once;
// with a sweep running it leaves pending flags and sends nothing. Sent hands out the commands
// since the last call, so a test can look at one Apply at a time.
struct EnhanceApply : ::testing::Test {
  InstrumentRig rig;
  EnhancementController dlg{rig.state, rig.svc};
  std::vector<bool> updating, updating2;
  std::vector<std::string> levelBox;

  void SetUp() override {
    rig.StartUp();
    rig.state.run.SweepSet = true;
    LinkSettingsCommands(dlg.Links(), *rig.settings, rig.state);
    RegisterEnhancementBoxes(rig.fields, dlg);
    dlg.Links().ShowUpdating = [this](bool on) { updating.push_back(on); };
    dlg.Links().ShowUpdating2 = [this](bool on) { updating2.push_back(on); };
    dlg.Links().CalibrationLevelText = [this](const std::string& t) { levelBox.push_back(t); };
    dlg.Show();
    dlg.Text1 = "50";
    // Drops what the start-up and the first showing sent, so that a test sees only its own
    // commands.
    rig.TakeCommands();
  }
  Strings Sent() {
    Strings out;
    // Taking the commands also empties the list. "Q" and "V" are left out so that the expected
    // lists need not count them.
    for (auto& c : rig.TakeCommands())
      if (c != "Q" && c != "V") out.push_back(c);
    return out;
  }
};

TEST_F(EnhanceApply, BoxesAreLimitedAndWrittenBackInTheirForms) {
  struct Case {
    const char* box;   // which box
    const char* typed;
    const char* shown;
  };
  // The ranges are 1 to 255 for averages, -20 to 10 for the level, 0 to 10 for smoothing and 0 to
  // 255 for settling. Averages and level round a half to the even digit (12.5 gives 12, 13.5 gives
  // 14, 2.25 gives 2.2), while smoothing and settling are cut (2.9 gives 2, 7.9 gives 7). Empty or
  // unreadable text ends at the lower limit.
  const Case cases[] = {
      {"avg", "0", "1"},       {"avg", "", "1"},        {"avg", "abc", "1"},   {"avg", "300", "255"},
      {"avg", "12.5", "12"},   {"avg", "13.5", "14"},   {"avg", "1e9", "255"}, {"avg", "-1e9", "1"},
      {"lev", "-25", "-20.0"}, {"lev", "8", "8.0"},     {"lev", "12", "10.0"}, {"lev", "2.25", "2.2"},
      {"smo", "10", "10"},     {"smo", "12", "10"},     {"smo", "-3", "0"},    {"smo", "2.9", "2"},
      {"set", "300", "255"},   {"set", "-4", "0"},      {"set", "7.9", "7"},
  };
  for (const Case& c : cases) {
    std::string& box = std::string(c.box) == "avg"   ? dlg.InputAverages
                       : std::string(c.box) == "lev" ? dlg.Text2
                       : std::string(c.box) == "smo" ? dlg.InputSmoothing
                                                     : dlg.Text5;
    rig.state.plan.Port1Level = 99;  // every level entry differs from the one in force
    box = c.typed;
    dlg.ApplyEnhance_Click();
    EXPECT_EQ(box, c.shown) << c.box << " " << c.typed;
  }
  EXPECT_EQ(rig.state.settings.ExtraSynthSettling, 7);
  EXPECT_EQ(dlg.Text5, "7") << "written back by the bandwidth command";
  // An Apply reads all the boxes, not just the one typed into. The smoothing and settling cases
  // set the level to 99 again, and the "2.2" still in the level box brings it back.
  EXPECT_EQ(rig.state.plan.Port1Level, 2.2f);
  EXPECT_EQ(rig.ts.status.Panel(4), "P1 Level: 2.2dBm");
  EXPECT_EQ(levelBox.back(), "2.2");
}

TEST_F(EnhanceApply, LevelAboveSixIsCutOnlyForASweepStartingAboveSixGigahertz) {
  dlg.Text2 = "8";
  dlg.ApplyEnhance_Click();
  EXPECT_EQ(rig.state.plan.Port1Level, 8.0);
  // The box's own range goes up to 10, so 8 passes until the sweep starts above 6 GHz, where the
  // limit becomes 6.
  rig.state.plan.StartFreq = 6.5e9;
  dlg.Text2 = "8";
  dlg.ApplyEnhance_Click();
  EXPECT_EQ(rig.state.plan.Port1Level, 6.0);
}

TEST_F(EnhanceApply, SmoothingApertureFollowsThePointCount) {
  struct Case {
    int points;
    const char* percent;
    const char* aperture;
  };
  // 10% of 101 points is 10.1 and shows 9, 1% of 401 is 4.01 and shows 3, 5% of 1001 is 50.05 and
  // shows 49. At the small end 2.02 points show 2, and no smoothing shows 1.
  const Case cases[] = {{101, "10", "9"}, {101, "2", "2"}, {101, "0", "1"}, {401, "1", "3"}, {1001, "5", "49"}};
  for (const Case& c : cases) {
    rig.state.plan.NumPoints = c.points;
    dlg.InputSmoothing = c.percent;
    dlg.ApplyEnhance_Click();
    EXPECT_EQ(dlg.SmoothAper, c.aperture) << c.points << " " << c.percent;
  }
}

TEST_F(EnhanceApply, EveryIdleApplySendsTheBandwidthAndChangedSettingsAtOnce) {
  dlg.ApplyEnhance_Click();
  EXPECT_EQ(Sent(), (Strings{"YW", "W", "Yd"})) << "bandwidth, segment table, settling";
  dlg.ApplyEnhance_Click();
  EXPECT_EQ(Sent(), (Strings{"YW", "W", "Yd"})) << "no change still sends the bandwidth";

  rig.state.settings.AveragingOn = true;
  dlg.InputAverages = "8";
  dlg.ListDwell = 6;
  dlg.Text2 = "-5";
  dlg.ApplyEnhance_Click();
  // Kept in a local because a second call would return an empty list.
  const Strings sent = Sent();
  // The bandwidth goes out ahead of the level plan, whatever else has changed.
  EXPECT_EQ(sent.front(), "YW");
  EXPECT_NE(std::find(sent.begin(), sent.end(), "N"), sent.end()) << "the level plan";
  EXPECT_EQ(rig.state.plan.BandwidthIndex, 6);
  EXPECT_EQ(rig.state.plan.NumAverages, 8);
  EXPECT_EQ(rig.ts.status.Panel(9), "Averages: 8");
  EXPECT_EQ(rig.ts.status.Panel(8), "BW: 1kHz");
  EXPECT_FALSE(rig.state.settings.BandwidthChangePending || rig.state.settings.LevelChangePending ||
               rig.state.settings.AverChangePending);
  EXPECT_TRUE(updating.empty() && updating2.empty());
}

TEST_F(EnhanceApply, CwTimeIsSentOnlyInCwModeAndWhenChanged) {
  // 0.1 is below the lower limit of 0.5, so finding it unchanged shows that the box was passed
  // over.
  dlg.Text3 = "0.1";
  dlg.ApplyEnhance_Click();
  EXPECT_EQ(dlg.Text3, "0.1") << "not a CW sweep: the box is not read";
  rig.state.plan.CWMode = true;
  rig.state.plan.CWTime = 10;
  struct Case {
    const char* typed;
    const char* shown;
    double time;
  };
  // The limits are 0.5 and 60, and 12.25 rounds to the even digit. The time is held in single
  // precision, hence 12.2f, which differs from the double 12.2 in about the eighth digit.
  const Case cases[] = {{"0.1", "0.5", 0.5}, {"75", "60", 60}, {"12.25", "12.2", 12.2f}};
  for (const Case& c : cases) {
    dlg.Text3 = c.typed;
    dlg.ApplyEnhance_Click();
    EXPECT_EQ(dlg.Text3, c.shown);
    EXPECT_DOUBLE_EQ(rig.state.plan.CWTime, c.time);
    const Strings sent = Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "Y6"), sent.end()) << c.typed;
  }
  // The same text as the time in force must compare as equal despite the single-precision storage,
  // or "Y6" would go out again.
  dlg.Text3 = "12.2";
  dlg.ApplyEnhance_Click();
  const Strings sent = Sent();
  EXPECT_EQ(std::find(sent.begin(), sent.end(), "Y6"), sent.end()) << "unchanged";
}

TEST_F(EnhanceApply, WhileMeasuringTheInstrumentSettingsWaitAsPendingChanges) {
  // This flag alone decides between sending and waiting; no sweep actually runs in this test.
  rig.state.run.MeasIdle = false;
  rig.state.settings.AveragingOn = true;
  dlg.InputAverages = "4";
  dlg.Text2 = "-3";
  dlg.ListDwell = 3;
  dlg.ApplyEnhance_Click();
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(rig.state.settings.AverChangePending);
  EXPECT_TRUE(rig.state.settings.LevelChangePending);
  EXPECT_TRUE(rig.state.settings.BandwidthChangePending);
  // The chosen bandwidth waits in a field of its own, so the running sweep keeps the index it
  // started with.
  EXPECT_EQ(rig.state.plan.BandwidthIndexNew, 3);
  // The dialog only switches this notice on. Taking it down again is left to whoever sends the
  // pending settings.
  EXPECT_EQ(updating, (std::vector<bool>{true})) << "Updating at end of sweep";
  EXPECT_TRUE(updating2.empty());

  // With more than 2000 points the other notice shows for the Apply only.
  rig.state.plan.NumPoints = 4001;
  dlg.ApplyEnhance_Click();
  EXPECT_EQ(updating2, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace vorn
