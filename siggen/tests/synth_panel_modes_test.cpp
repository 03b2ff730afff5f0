/*
 * Works the panel as an operator would: texts are put into boxes, buttons and ticks are clicked,
 * and the results are read from the boxes, the messages and the simulator. The first tests cover
 * the level sweep and the three hops, where some bad entries are corrected in the box and others
 * are refused with a message. The last test loads plans from files through the tick boxes, with
 * the file dialog's answers scripted. Its steps build on each other, as ticking a box loads a plan
 * that a later Start runs and unticking drops it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "siggen/tests/synth_fixture.h"

namespace vorn::test {
namespace {

using PanelModes = PanelFixture;

TEST_F(PanelModes, LevelSweepFromTheFrame) {
  FindAndLoad();
  struct Case {
    const char *start, *stop, *step, *dwell;
    const char* message;
    int points;
    int dwellField;
    const char* shownStart;
    const char* shownStep;
  };
  // Levels are rounded to tenths and limited before the points are counted. 10 / 3 gives 3 whole
  // steps and so 4 points, a step of 0.04 is raised to 0.1, and a start of 20 becomes 17, leaving
  // 18 points down to 0. -3.04 rounds to -3.0, the same as the start. The dwell field is the dwell
  // less 26, so 26 us is sent as 0.
  const Case cases[] = {
      {"0.0", "-10.0", "1.0", "100", nullptr, 11, 74, "0.0", "1.0"},
      {"0", "-10", "3", "100", nullptr, 4, 74, "0.0", "3.0"},
      {"0", "-1", "0.04", "26", nullptr, 11, 0, "0.0", "0.1"},
      {"20", "0", "1", "100", nullptr, 18, 74, "17.0", "1.0"},
      {"0", "0.1", "1", "100", "Too few sweep points. Check values.", 0, 0, "0.0", "1.0"},
      {"-3", "-3.04", "1", "100", "Stop and start levels cannot be the same.", 0, 0, "-3.0", "1.0"},
      {"0", "-10", "1", "25", "Dwell time must be between 26 and 65500 us.", 0, 0, "0.0", "1.0"},
      // The stop level is held within -25..17: 17 against a start of 17 is refused.
      {"17", "30", "1", "100", "Stop and start levels cannot be the same.", 0, 0, "17.0", "1.0"},
  };
  for (const Case& c : cases) {
    Forget();
    p.Text20 = c.start;
    p.Text21 = c.stop;
    p.Text22 = c.step;
    p.Text23 = c.dwell;
    p.Command19_Click();
    // Tested ahead of the message branch, because the start box is rewritten even when the sweep
    // is refused.
    EXPECT_EQ(p.Text20, c.shownStart) << c.start << " " << c.stop;
    if (c.message) {
      EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{c.message})) << c.stop;
      continue;
    }
    EXPECT_EQ(p.Text22, c.shownStep);
    EXPECT_EQ(sim.LastListRun().prefix, "X");
    EXPECT_EQ(sim.LastListRun().count, c.points) << c.stop;
    EXPECT_EQ(sim.LastListRun().dwell, c.dwellField);
    EXPECT_EQ(sim.ListMode(), 0x0F);
    EXPECT_EQ(p.Status[1], "Status: Level sweep");
  }
  // 0, -3, -6, -9 for the second case's levels, decoded by the synthesizer.
  p.Text20 = "0";
  p.Text21 = "-10";
  p.Text22 = "3";
  p.Text23 = "100";
  p.Command19_Click();
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(sim.PointAt(1024 + 14 * i).level1Dbm, -3.0 * i, 0.05);

  // A CW change while the level sweep runs starts it again.
  p.Text1 = "500";
  // The records carry the frequency too, so they must be written again at 500 MHz; otherwise the
  // sweep would stay on the old carrier.
  p.CwButton_Click(1);
  EXPECT_EQ(p.Status[1], "Status: Level sweep");
  EXPECT_NEAR(sim.PointAt(1024).f1Hz, 500e6, 5.0);

  p.Command20_Click();
  EXPECT_EQ(sim.ListMode(), 0);
  EXPECT_EQ(p.Status[1], "Status: CW");
  EXPECT_FALSE(p.Command20.Bold);
}

TEST_F(PanelModes, PhaseHopIsBroughtIntoRange) {
  FindAndLoad();
  struct Case {
    const char *phase, *step, *dwell;
    const char* sent;
    const char* shownStep;
    const char* shownDwell;
  };
  // Phase and step are sent as 16384 parts of a turn: 90 degrees is 4096 (10 00), 350 is 15929 (3E
  // 39) and 0.1 rounds to 5. The dwell goes out less 7 us, so 100 is 5D. Steps outside 0.1 to 350
  // and dwells outside 25 to 65000 are moved to the nearest limit and shown so in the boxes, not
  // refused.
  const Case cases[] = {{"0", "90", "100", "59 52 00 00 10 00 00 5D", "90.00", "100"},
                        {"0", "355", "10", "59 52 00 00 3E 39 00 12", "350.00", "25"},
                        {"0", "0", "70000", "59 52 00 00 00 05 FD E1", "0.10", "65000"}};
  for (const Case& c : cases) {
    Forget();
    p.Text3 = c.phase;
    p.Text15 = c.step;
    p.Text16 = c.dwell;
    p.Command15_Click();
    EXPECT_EQ(Received().back(), c.sent);
    EXPECT_EQ(p.Text15, c.shownStep);
    EXPECT_EQ(p.Text16, c.shownDwell);
    EXPECT_EQ(p.Status[1], "Status: Phase hop");
  }
  Forget();
  p.Command16_Click();  // the phase hop's Stop: the alive test only
  EXPECT_EQ(sim.CommandNames(), (std::vector<std::string>{"Q"}));
  EXPECT_EQ(p.Status[1], "Status: CW");
}

TEST_F(PanelModes, FrequencyAndLevelHopsRefuseBadBoxes) {
  FindAndLoad();
  struct Case {
    int start;
    // A pointer to a member picks the one box to spoil, and start tells which button to press: 13
    // for the frequency hop, 17 for the level hop.
    std::string SynthPanelController::*box;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {13, &SynthPanelController::Text12, "0.2", "Invalid Frequency 1 value."},
      {13, &SynthPanelController::Text13, "999", "Invalid Frequency 2 value."},
      {13, &SynthPanelController::Text14, "25", "Dwell time must be between 26 and 65500 us."},
      {17, &SynthPanelController::Text1, "9000", "Invalid set frequency value."},
      {17, &SynthPanelController::Text19, "70000", "Dwell time must be between 26 and 65500 us."},
  };
  for (const Case& c : cases) {
    // A new rig for every case keeps the other boxes at their defaults, so the message can only
    // come from the spoiled box. It also makes the empty prefix below mean that no list has run.
    PanelRig r;
    r.FindAndLoad();
    r.p.*c.box = c.value;
    if (c.start == 13)
      r.p.Command13_Click();
    else
      r.p.Command17_Click();
    EXPECT_EQ(r.prompter.MessageTexts(), (std::vector<std::string>{c.message})) << c.value;
    EXPECT_EQ(r.sim.LastListRun().prefix, "") << c.value;
  }
  p.Text5 = "-7.25";
  p.Command13_Click();
  EXPECT_EQ(p.Text12, "1000.00000");
  // -7.25 lies halfway between two tenths and is shown as the even one, -7.2.
  EXPECT_EQ(p.Text5, "-7.2");
  EXPECT_EQ(sim.LastListRun().count, 2);
  EXPECT_NEAR(sim.PointAt(1038).f1Hz, 1010e6, 5.0);
  EXPECT_TRUE(p.Command14.Bold);
  p.Command14_Click();
  EXPECT_EQ(p.Status[1], "Status: CW");
  // Stop leaves the output on the carrier and not on the second hop frequency.
  EXPECT_NEAR(sim.Output().f1Hz, 1000e6, 5.0);

  p.Text1 = "100";
  p.Text17 = "20";
  p.Text18 = "-30";
  p.Command17_Click();
  // The hop levels are limited to 17 and -25 and the hop runs, whereas a bad frequency or dwell
  // above stopped it.
  EXPECT_EQ(p.Text17, "17.0");
  EXPECT_EQ(p.Text18, "-25.0");
  EXPECT_NEAR(sim.PointAt(1038).level1Dbm, -25.0, 0.05);
  EXPECT_EQ(p.Status[1], "Status: Level hop");
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

using PlanBoxes = PlanFolderFixture;

TEST_F(PlanBoxes, GetPlanFromFileBoxes) {
  FindAndLoad();
  // Frequency sweep: the plan is read and shown, written only by Start.
  prompter.files = {Write("f.dat", "[FREQUENCYSWEEP]\n[LEVEL]\n-5\n[DWELL]\n200\n[PLAN]\n1, 100\n2, 150\n3, 400\n")};
  // The count is taken after loading the panel, so an equal count later proves that ticking the
  // box wrote no point records.
  const size_t writes = sim.PointWrites();
  p.UserClickCheck(1);
  EXPECT_TRUE(p.CheckValue(1));
  EXPECT_EQ(p.Text8, "100.000");
  EXPECT_EQ(p.Text9, "400.000");
  // The points 100, 150 and 400 have no common step, so the step box shows a dash and the stop box
  // is locked.
  EXPECT_EQ(p.Text10, "-");
  EXPECT_EQ(p.Text11, "200");
  EXPECT_FALSE(p.Text9Box.Enabled);
  EXPECT_EQ(sim.PointWrites(), writes);
  p.Text5 = "-5";
  p.Command11_Click();
  EXPECT_EQ(sim.LastListRun().count, 3);
  // 1024 + 28 is the third record, two records of 14 bytes further on.
  EXPECT_NEAR(sim.PointAt(1024 + 28).f1Hz, 400e6, 1.0);
  // Unticked: the defaults and a stop.
  p.UserClickCheck(1);
  EXPECT_EQ(p.Text8, "1000.000");
  EXPECT_TRUE(p.Text9Box.Enabled);
  // Unticking also stops the sweep that was started from the file.
  EXPECT_EQ(sim.ListMode(), 0);

  // A cancelled dialog leaves the box unticked, with the reader's message.
  prompter.files = {std::nullopt};
  // Emptied here because the whole list of messages is compared below.
  prompter.shown.clear();
  p.UserClickCheck(1);
  EXPECT_FALSE(p.CheckValue(1));
  EXPECT_EQ(prompter.MessageTexts(), (std::vector<std::string>{"Error reading freq sweep plan."}));

  // Level sweep.
  prompter.files = {Write("l.dat", "[LEVELSWEEP]\n[FREQUENCY]\n750\n[DWELL]\n300\n[PLAN]\n1, -1\n2, -2\n3, -4\n")};
  p.UserClickCheck(2);
  // The boxes take the first and last level of the file, -1 and -4, though the steps between are
  // uneven.
  EXPECT_EQ(p.Text20, "-1.0");
  EXPECT_EQ(p.Text21, "-4.0");
  EXPECT_EQ(p.Text1, "750.0000");
  EXPECT_EQ(p.Text23, "300");
  EXPECT_TRUE(s.state.LevelPlanFromFile);
  p.Command19_Click();
  EXPECT_EQ(sim.LastListRun().count, 3);
  EXPECT_NEAR(sim.PointAt(1024 + 28).level1Dbm, -4.0, 0.05);
  p.UserClickCheck(2);
  // The default text ends in two spaces, and the comparison is exact.
  EXPECT_EQ(p.Text21, "-10.0  ");
  EXPECT_FALSE(s.state.LevelPlanFromFile);

  // Complex sweep: the box loads the plan, Start runs it.
  p.Command21_Click();
  // Only the last message is checked, as the one from the cancelled dialog is still in the list.
  EXPECT_EQ(prompter.MessageTexts().back(), "Please load plan by clicking on 'Get plan from file'");
  prompter.files = {Write("c.dat", "[COMPLEXSWEEP]\n[FREQUENCY]\n100\n[DWELL]\n100\n[PLAN]\n1, 90, 0\n2, 0, -3\n")};
  p.UserClickCheck(3);
  // Ticking only loads this plan; the "YD" run comes with the Start click after it.
  EXPECT_TRUE(s.state.ComplexPlanLoaded);
  p.Command21_Click();
  EXPECT_EQ(sim.LastListRun().prefix, "YD");
  EXPECT_EQ(p.Status[1], "Status: CPLX");
  // Starting a frequency sweep unticks it and so unloads the plan.
  p.Command11_Click();
  EXPECT_FALSE(p.CheckValue(3));
  EXPECT_FALSE(s.state.ComplexPlanLoaded);
}

}  // namespace
}  // namespace vorn::test
