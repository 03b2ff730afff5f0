// The step dialogs: each measure button runs its acquisition on the simulated analyser
// and marks itself, the close buttons ask when a connection is unmeasured, and the
// unknown-thru dialog starts from its estimates.

#include <gtest/gtest.h>

#include "calibration/step_dialogs.h"
#include "calibration/tests/cal_rig.h"

namespace vorn {
namespace {

using cal_test::CalRig;

class StepDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    rig = cal_test::RigWithPlan();
    rig->ir.state.kit.ThruDataAvail = true;
    rig->cal->Select(rig->cal->Option7);
    dialogs = std::make_unique<StepDialogsController>(*rig->cal, &rig->ir.ts.prompter);
    rig->ClearMessages();
  }
  std::unique_ptr<CalRig> rig;
  std::unique_ptr<StepDialogsController> dialogs;
};

TEST_F(StepDialogs, MeasureButtonsRunTheirStepsAndMarkThemselves) {
  struct Case {
    StepDialog d;
    int button;
    const char* done;
    const char* prompt;
  } cases[] = {
      {StepDialog::OpenCal, 1, "Port 1 Open *", "Open Circuit on Port 1  (0.00mm)"},
      {StepDialog::OpenCal, 2, "Port 2 Open *", "Open Circuit on Port 2  (0.00mm)"},
      {StepDialog::ShortCal, 1, "Port 1 Short, Port 2 Open *", "Short on Port 1 / Open on Port 2"},
      {StepDialog::ShortCal, 2, "Port 1 Open, Port 2 Short *", "Open on Port 1 / Short on Port 2"},
      {StepDialog::MatchCal, 1, "Port 1 Load, Port 2 Short *", "Matched Load on Port 1 / Short on Port 2"},
      {StepDialog::MatchCal, 2, "Port 1 Short, Port 2 Load *", "Matched Load on Port 2 / Short on Port 1"},
  };
  for (const Case& c : cases) {
    SetUp();
    dialogs->Show(c.d);
    dialogs->Click(c.d, c.button);
    StepDialogButtons& b = dialogs->Buttons(c.d);
    const DialogControl& btn = c.button == 1 ? b.Command1 : b.Command2;
    EXPECT_EQ(btn.Caption, c.done);
    EXPECT_TRUE(btn.Enabled);
    EXPECT_EQ(rig->Messages(), std::vector<std::string>{c.prompt});
  }
}

TEST_F(StepDialogs, AnAbortedMeasurementIsNotMarked) {
  for (StepDialog d : {StepDialog::ShortCal, StepDialog::MatchCal}) {
    SetUp();
    dialogs->Show(d);
    rig->onYield = [&](long) { rig->ir.state.calStep.AbortCal = true; };
    dialogs->Click(d, 1);
    rig->onYield = nullptr;
    EXPECT_EQ(dialogs->Buttons(d).Command1.Caption.find('*'), std::string::npos);
  }
}

TEST_F(StepDialogs, CloseAsksWhenAConnectionIsUnmeasured) {
  struct Case {
    StepDialog d;
    const char* question;
    const char* title;
    MsgResult answer;
    bool staysOpen;
  } cases[] = {
      {StepDialog::OpenCal, "Open cal not complete. Exit anyway?", "Open Cal", MsgResult::No, true},
      {StepDialog::OpenCal, "Open cal not complete. Exit anyway?", "Open Cal", MsgResult::Yes, false},
      {StepDialog::ShortCal, "Open/Short cal not complete. Exit anyway?", "Open/Short Cal", MsgResult::No, true},
      {StepDialog::MatchCal, "Match load cal not complete. Exit anyway?", "Match Cal", MsgResult::Yes, false},
  };
  for (const Case& c : cases) {
    SetUp();
    dialogs->Show(c.d);
    dialogs->Click(c.d, 1);
    rig->ClearMessages();
    rig->ir.ts.prompter.answers = {c.answer};
    dialogs->Click(c.d, 3);
    ASSERT_EQ(rig->ir.ts.prompter.shown.size(), 1u);
    EXPECT_EQ(rig->ir.ts.prompter.shown[0].text, c.question);
    EXPECT_EQ(rig->ir.ts.prompter.shown[0].title, c.title);
    EXPECT_EQ(dialogs->Visible(c.d), c.staysOpen);
  }
  // Both measured: closes without a question; the close box never asks.
  SetUp();
  dialogs->Show(StepDialog::OpenCal);
  dialogs->Click(StepDialog::OpenCal, 1);
  dialogs->Click(StepDialog::OpenCal, 2);
  rig->ClearMessages();
  dialogs->Click(StepDialog::OpenCal, 3);
  EXPECT_TRUE(rig->Messages().empty());
  EXPECT_FALSE(dialogs->Visible(StepDialog::OpenCal));
  dialogs->Show(StepDialog::ShortCal);
  dialogs->Form_QueryUnload(StepDialog::ShortCal);
  EXPECT_TRUE(rig->Messages().empty());
  EXPECT_FALSE(dialogs->Visible(StepDialog::ShortCal));
}

TEST_F(StepDialogs, TheUnknownThruStartsFromItsEstimates) {
  VnaState& s = rig->ir.state;
  rig->cal->Select(rig->cal->Option9);
  EXPECT_EQ(rig->cal->ThruCalForm.Command1.Caption, "Through");
  s.ut.UTLength = 42.0;
  s.ut.UTEpsEff = 2.3;
  dialogs->Show(StepDialog::ThruCalForm);
  EXPECT_EQ(rig->cal->ThruCalForm.Command1.Caption, "Measure");
  dialogs->Click(StepDialog::ThruCalForm, 1);
  EXPECT_EQ(s.ut.UTLength, 16.0);
  EXPECT_EQ(s.ut.UTEpsEff, 1.0);
  EXPECT_TRUE(s.cal.ThruCalDone);
  EXPECT_EQ(rig->cal->ThruCalForm.Command1.Caption, "Measure *");
  EXPECT_EQ(rig->cal->ThruCalForm.Command1.Colour, SchemeColour::ButtonOn);
  dialogs->Click(StepDialog::ThruCalForm, 2);
  EXPECT_FALSE(dialogs->Visible(StepDialog::ThruCalForm));
}

}  // namespace
}  // namespace vorn
