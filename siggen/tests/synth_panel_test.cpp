/*
 * Drives the panel controller the way a user would and checks the result on both sides of it. The
 * tests put text into the boxes, click a button or an option, then compare the boxes as written
 * back, the status lines and the prompts with what the simulated synthesizer received and puts
 * out. Most start with FindAndLoad for a connected panel. Forget drops the commands and prompts
 * recorded so far, so it has to come just before the step being checked.
 */
#include "siggen/synth_panel_controller.h"

#include <gtest/gtest.h>

#include "siggen/tests/synth_fixture.h"

namespace vorn::test {
namespace {

TEST_F(PanelFixture, LoadAsksRetryOrCancelUntilTheSynthesizerAnswers) {
  drv.FailNext(SimCall::OpenEx, 4);  // the first two opens (two attempts each) fail
  prompter.answers = {MsgResult::Retry, MsgResult::Retry};
  p.Form_Load();
  EXPECT_EQ(prompter.MessageTexts(),
            (std::vector<std::string>{
                "No instrument detected. Check instrument connection and power.",
                "No instrument detected. Check instrument connection and power."}));
  EXPECT_EQ(prompter.shown[0].title, "SigGen Control");
  EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::RetryCancel);
  EXPECT_TRUE(s.state.Connected);
  EXPECT_EQ(s.state.cal.CalTableA, sim.CalTable(1));
  const std::vector<std::string> names = sim.CommandNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "H"), names.end());
  EXPECT_EQ(p.Status[3], "SN: 1234 B0007 ");
  EXPECT_EQ(p.Status[4], "SW: V2.1");
  EXPECT_EQ(p.Status[5], "HW ID: " + sim.IdentityRecord(15));
  EXPECT_EQ(p.Status[6], "UI SW: V0.3 May 14");
  EXPECT_EQ(p.Status[1], "Status: CW");

  // Cancel ends the load at once, without hardware information.
  PanelRig other;
  // With the simulator detached no open can succeed, so the single Cancel is what ends the load,
  // after one prompt.
  other.drv.Detach(other.sim);
  other.prompter.answers = {MsgResult::Cancel};
  other.p.Form_Load();
  EXPECT_FALSE(other.s.state.Connected);
  EXPECT_EQ(other.prompter.shown.size(), 1u);
  EXPECT_EQ(other.p.Status[3], "SN: 0000");
}

TEST_F(PanelFixture, OptionsRunTheirClickOnlyWhenTheyChange) {
  FindAndLoad();
  p.SelectOption(PanelOption::FmOff);  // already selected: nothing
  p.SelectOption(PanelOption::FreqFree);
  // Both options were already selected, so neither click may send anything, not even a query.
  EXPECT_TRUE(sim.Commands().empty());

  p.Text1 = "100";
  p.SelectOption(PanelOption::Fm1k);  // a change: FM starts
  EXPECT_FALSE(p.OptionValue(PanelOption::FmOff));
  EXPECT_TRUE(p.ModulationOn);
  EXPECT_EQ(p.Status[1], "Status: FM 1kHz");
  EXPECT_EQ(sim.LastListRun().prefix, "X");
  // The 1 kHz table has 36 points; the 400 Hz table further down has 72.
  EXPECT_EQ(sim.LastListRun().count, 36);

  Forget();
  p.SelectOption(PanelOption::FmOff);  // FM off: "YA" 00, CW again from the boxes
  EXPECT_EQ(sim.ListMode(), 0);
  EXPECT_FALSE(p.ModulationOn);
  EXPECT_EQ(p.Status[1], "Status: CW");
  EXPECT_NEAR(sim.Output().f1Hz, 100e6, 1.0);
}

TEST_F(PanelFixture, CwBoxesAreCorrectedAndWrittenBack) {
  FindAndLoad();
  struct Case {
    int command;
    const char* text1;
    const char* text2;
    const char* text5;
    const char* text6;
    const char* message;
    const char* shown1;
    const char* shown5;
    const char* shown6;
    double fHz;
    double level;
  };
  // Commands 1 to 3 work on the frequency, 7 to 9 on the level, and each click rewrites the boxes
  // in fixed form. Frequency limits raise a message, as 8191.99 + 10 = 8201.99 becomes 8192; level
  // limits apply silently, as 16.8 + 0.5 = 17.3 becomes 17.0 and -24.75 - 0.5 = -25.25 becomes
  // -25.0. Command 3 lowers 1000 to 999.5 although the step is -0.5. A level step of 30 is itself
  // cut to 17.0. Text after the number is ignored, and -3.25 becomes -3.2.
  const Case cases[] = {
      {1, "0.1", "10", "0", "0.5", "Value < 0.3MHz not allowed", "0.30000", "0.0", "0.5", 300e3, 0},
      {2, "8191.99", "10", "0", "0.5", "Value > 8.192GHz not allowed", "8192.00000", "0.0", "0.5",
       8192e6, 0},
      {3, "1000.000004", "-0.5", "0", "0.5", nullptr, "999.50000", "0.0", "0.5", 999.5e6, 0},
      {8, "1000", "10", "16.8", "0.5", nullptr, "1000.00000", "17.0", "0.5", 1e9, 17},
      {8, "1000", "10", "0", "30", nullptr, "1000.00000", "17.0", "17.0", 1e9, 17},
      {9, "1000", "10", "-24.75", "0.5", nullptr, "1000.00000", "-25.0", "0.5", 1e9, -25},
      {7, "1000", "10", " -3.25 dBm", "0.5", nullptr, "1000.00000", "-3.2", "0.5", 1e9, -3.2},
  };
  for (const Case& c : cases) {
    Forget();
    p.Text1 = c.text1;
    p.Text2 = c.text2;
    p.Text5 = c.text5;
    p.Text6 = c.text6;
    p.CwButton_Click(c.command);
    if (c.message) {
      ASSERT_EQ(prompter.shown.size(), 1u) << c.command;
      EXPECT_EQ(prompter.shown[0].text, c.message);
      EXPECT_EQ(prompter.shown[0].title, "Signal Gen");
      EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Exclamation);
    } else {
      EXPECT_TRUE(prompter.shown.empty()) << c.command;
    }
    EXPECT_EQ(p.Text1, c.shown1) << c.command;
    EXPECT_EQ(p.Text5, c.shown5) << c.command;
    EXPECT_EQ(p.Text6, c.shown6) << c.command;
    EXPECT_NEAR(sim.Output().f1Hz, c.fHz, 10.0) << c.command;
    EXPECT_NEAR(sim.Output().level1Dbm, c.level, 0.05) << c.command;
  }
}

TEST_F(PanelFixture, PhaseButtons) {
  FindAndLoad();
  struct Case {
    int command;
    const char* text1;
    const char* text3;
    const char* text4;
    const char* shown3;
    const char* sent;
  };
  // Commands 5 and 6 add and subtract the step and wrap within the circle: 350 + 20 gives 10, 10 -
  // 20 gives 350. Command 4 takes the box as it is, drops the sign and limits it to 360. The phase
  // is sent in whole degrees, with 16384 for a full turn: 10 degrees is 455, or 01 C7, and 10.4 +
  // 180 goes out as 190, or 21 C7. At 1000 MHz the word is also divided by 50, so 90 degrees gives
  // 4096 / 50 = 82, or 00 52.
  const Case cases[] = {
      {5, "100", "350", "20", "10.00", "59 51 01 C7"},
      {6, "100", "10", "20", "350.00", "59 51 3E 39"},
      {4, "1000", "-90", "10", "90.00", "59 51 00 52"},
      {4, "100", "720", "10", "360.00", "59 51 40 00"},
      {5, "100", "10.4", "500", "190.00", "59 51 21 C7"},  // step limited to 180
  };
  for (const Case& c : cases) {
    Forget();
    p.Text1 = c.text1;
    p.Text3 = c.text3;
    p.Text4 = c.text4;
    p.CwButton_Click(c.command);
    EXPECT_EQ(p.Text3, c.shown3) << c.text3;
    EXPECT_EQ(Received(), (std::vector<std::string>{c.sent})) << c.text3;
  }
  // Relies on the last case being the one with the step of 500; the limited step is written back
  // to its box.
  EXPECT_EQ(p.Text4, "180.00");
}

TEST_F(PanelFixture, ACwChangeRestartsTheRunningModulation) {
  FindAndLoad();
  p.Text1 = "500";
  p.UserClickOption(PanelOption::Fm400);
  ASSERT_EQ(p.Status[1], "Status: FM 400Hz");
  Forget();
  p.Text5 = "-5";
  p.CwButton_Click(7);
  EXPECT_EQ(p.Status[1], "Status: FM 400Hz");
  EXPECT_TRUE(p.OptionValue(PanelOption::Fm400));
  EXPECT_TRUE(p.ModulationOn);
  // The modulation was started again rather than left running: a full 400 Hz table was run after
  // Forget.
  EXPECT_EQ(sim.LastListRun().count, 72);
  EXPECT_NEAR(sim.PointAt(1024).level1Dbm, -5.0, 0.05);  // the table at the new level
  EXPECT_NEAR(sim.PointAt(kSynthCwPoint).level1Dbm, -5.0, 0.05);
}

TEST_F(PanelFixture, RfOffAndBackOn) {
  FindAndLoad();
  p.Command12.Bold = true;
  p.Command23_Click();
  EXPECT_EQ(p.Command23.Caption, "OFF");
  EXPECT_EQ(p.Status[1], "Status: Off");
  EXPECT_FALSE(p.Command12.Bold);
  // RF off parks the output at 193 MHz; Text1 keeps its frequency for the way back.
  EXPECT_NEAR(sim.Output().f1Hz, 193e6, 1.0);
  // Setting the frequency is enough to turn RF on again, without a second click on Command23.
  p.CwButton_Click(1);
  EXPECT_EQ(p.Command23.Caption, "ON");
  EXPECT_EQ(p.Status[1], "Status: CW");
  EXPECT_NEAR(sim.Output().f1Hz, 1e9, 1.0);
}

TEST_F(PanelFixture, LockTexts) {
  struct Case {
    std::optional<int> status;
    double fHz;
    const char* text;
  };
  // Bit 0 stands for the PLL and bit 2 for the AGC. Up to and including 125 MHz a set bit 0 alone
  // still reads as locked. The order matters: the case without a status byte expects the text left
  // by the case before it, so it must stay behind status 5.
  const Case cases[] = {{0, 1e9, "Locked"},          {1, 100e6, "Locked"},
                        {1, 125e6, "Locked"},        {1, 125.1e6, "Unlocked!"},
                        {4, 1e9, "AGC unlocked!"},   {5, 1e9, "PLL and AGC Unlocked!"},
                        {std::nullopt, 1e9, "PLL and AGC Unlocked!"}};  // no byte: unchanged
  for (const Case& c : cases) {
    p.ShowLockStatus(c.status, c.fHz);
    EXPECT_EQ(p.Status[7], c.text);
  }
}

TEST_F(PanelFixture, TriggerOptionsKeepBothFramesInStep) {
  FindAndLoad();
  p.Command12.Bold = true;
  p.UserClickOption(PanelOption::FreqRise);
  // Frequency and level have a frame of options each but share one trigger mode, so a click in
  // either frame must move the other.
  EXPECT_TRUE(p.OptionValue(PanelOption::LevelRise));
  EXPECT_FALSE(p.OptionValue(PanelOption::LevelFree));
  EXPECT_EQ(p.Status[2], "Trig: Ext +edge");
  EXPECT_FALSE(p.Command12.Bold);
  EXPECT_EQ(s.state.TriggerMode, 1);
  std::vector<std::string> names = sim.CommandNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "YT"), 2);  // once per frame's option

  Forget();
  p.UserClickOption(PanelOption::LevelFree);
  EXPECT_TRUE(p.OptionValue(PanelOption::FreqFree));
  EXPECT_EQ(p.Status[2], "Trig: Free run");
  EXPECT_EQ(s.state.TriggerMode, 0);
}

TEST_F(PanelFixture, ExitEndsTheModulationAndHides) {
  FindAndLoad();
  p.Visible = true;
  // The depth box is read when the AM option is clicked, so it has to be filled first.
  p.Text24 = "3";
  p.UserClickOption(PanelOption::Am1k);
  EXPECT_EQ(prompter.MessageTexts(),
            (std::vector<std::string>{"Minimum modulation depth is 5%. Value reset."}));
  EXPECT_EQ(p.Text24, "5.0");
  EXPECT_EQ(p.Status[1], "Status: AM 1kHz");
  // FmOff is deselected while AM runs, although no FM was started.
  EXPECT_FALSE(p.OptionValue(PanelOption::FmOff));

  // An FM start from the panel ends the AM first.
  p.UserClickOption(PanelOption::Fm400);
  EXPECT_TRUE(p.OptionValue(PanelOption::AmOff));
  EXPECT_EQ(p.Status[1], "Status: FM 400Hz");

  Forget();
  p.Command10_Click();
  EXPECT_FALSE(p.Visible);
  EXPECT_FALSE(p.ModulationOn);
  EXPECT_EQ(sim.ListMode(), 0);
  EXPECT_TRUE(p.OptionValue(PanelOption::FmOff));
  EXPECT_TRUE(p.OptionValue(PanelOption::AmOff));
  EXPECT_EQ(p.Status[1], "Status: CW");
  // The first thing Exit sends is the Q query, ahead of the commands that stop the list.
  EXPECT_EQ(sim.CommandNames().front(), "Q");

  // The panel still answers after Exit. A negative depth loses its sign, and 40 is above the 5%
  // minimum, so it is kept.
  p.Text24 = "-40";
  p.UserClickOption(PanelOption::Am400);
  EXPECT_EQ(p.Text24, "40.0");
}

}  // namespace
}  // namespace vorn::test
