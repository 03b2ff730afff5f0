// The step dialogs: each measure button runs its acquisition on the simulated analyser
// and marks itself, the close buttons ask when a connection is unmeasured, and the
// unknown-thru dialog starts from its estimates.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "calibration/cal_types.h"
#include "calibration/step_dialogs.h"
#include "calibration/tests/cal_rig.h"
#include "calibration/tests/step_dialog_user.h"

namespace vorn {
namespace {

using cal_test::CalRig;
using C = CalibrationController;

// Each test gets a fresh rig with a sweep plan and a StepDialogsController built on that rig's
// CalibrationController and prompter. Tests that walk a table call SetUp() again for each row, so
// that the marks, measured positions and messages of one row cannot satisfy or spoil the checks of
// the next.
class StepDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    rig = cal_test::RigWithPlan();
    rig->ir.state.kit.ThruDataAvail = true;
    rig->cal->Select(rig->cal->Option7);
    dialogs = std::make_unique<StepDialogsController>(*rig->cal, &rig->ir.ts.prompter);
    // Emptied last, so that the list holds only what the test's own clicks show; the exact
    // comparisons of messages depend on it.
    rig->ClearMessages();
  }
  std::unique_ptr<CalRig> rig;
  // Declared after rig and so destroyed before it, while the controller and prompter it was given
  // still exist.
  std::unique_ptr<StepDialogsController> dialogs;
};

// Each row clicks one button of a fresh dialog, so exactly one of its two positions is measured:
// that one must count, the other must not, and the dialog as a whole is not complete.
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
    EXPECT_TRUE(dialogs->Measured(c.d, c.button));
    // 3 - button is the other position: 3 - 1 = 2 and 3 - 2 = 1.
    EXPECT_FALSE(dialogs->Measured(c.d, 3 - c.button));
    EXPECT_FALSE(dialogs->Complete(c.d));
    // A measured button stays enabled, so the connection can be measured again.
    EXPECT_TRUE(btn.Enabled);
    // Comparing the whole list also fails on an extra message, not only on a wrong text.
    EXPECT_EQ(rig->Messages(), std::vector<std::string>{c.prompt});
  }
}

TEST_F(StepDialogs, AnAbortedMeasurementIsNotMarked) {
  for (StepDialog d : {StepDialog::OpenCal, StepDialog::ShortCal, StepDialog::MatchCal}) {
    SCOPED_TRACE(dialogs->Caption(d));
    SetUp();
    dialogs->Show(d);
    // The hook runs when the acquisition yields, so the abort arrives in the middle of Click(). It
    // is installed after Show() and removed straight after the click, so that it acts on the
    // measurement alone.
    rig->onYield = [&](long) { rig->ir.state.calStep.AbortCal = true; };
    dialogs->Click(d, 1);
    rig->onYield = nullptr;
    EXPECT_EQ(dialogs->Buttons(d).Command1.Caption.find('*'), std::string::npos);
    EXPECT_NE(dialogs->Buttons(d).Command1.Colour, SchemeColour::ButtonOn);
    EXPECT_FALSE(dialogs->Measured(d, 1));
    // The abort must not leave the button disabled, or the position could not be measured again.
    EXPECT_TRUE(dialogs->Buttons(d).Command1.Enabled);
  }
  // The library's dialogs alike.
  for (StepDialog d : {StepDialog::OpenCal, StepDialog::ShortCal, StepDialog::MatchCal}) {
    SCOPED_TRACE(std::string("library ") + dialogs->Caption(d));
    // The fixture's rig is built without naming a variant, so the library case needs a rig and
    // dialogs of its own, set up in the same order as in SetUp().
    auto lib = cal_test::RigWithPlan(BuildVariant::Library);
    lib->ir.state.kit.ThruDataAvail = true;
    lib->cal->Select(lib->cal->Option7);
    StepDialogsController steps(*lib->cal, &lib->ir.ts.prompter);
    steps.Show(d);
    lib->onYield = [&](long) { lib->ir.state.calStep.AbortCal = true; };
    steps.Click(d, 1);
    lib->onYield = nullptr;
    EXPECT_EQ(steps.Buttons(d).Command1.Caption.find('*'), std::string::npos);
    EXPECT_FALSE(steps.Measured(d, 1));
    EXPECT_FALSE(steps.Complete(d));
  }
}

// Every restart of the step dialogs (a dialog's load, a type chosen, the buttons a file's
// read sets, Apply Cal) clears the positions measured together with the marks of their
// captions, so that no caption shows a position the dialog no longer counts.
TEST_F(StepDialogs, EveryRestartClearsTheMarksWithTheCaptions) {
  using D = StepDialog;
  struct Case {
    const char* name;
    // The lambdas reach rig and dialogs through the fixture when they are called, so they act on
    // the pair the latest SetUp() made, although the table is built only once.
    std::function<void()> restart;
    // The dialogs this restart has to clear. The others are measured too but not checked: a file's
    // buttons, for instance, are only held to ShortCal.
    std::vector<D> restarted;
  };
  const Case cases[] = {
      {"the dialogs' load", [&] { for (D d : {D::OpenCal, D::ShortCal, D::MatchCal}) dialogs->Form_Load(d); },
       {D::OpenCal, D::ShortCal, D::MatchCal}},
      {"a type chosen", [&] { rig->cal->SetCalTypeButtons(); }, {D::ShortCal, D::MatchCal}},
      {"a file's buttons", [&] { rig->cal->SetCalButtons(); }, {D::ShortCal}},
      {"Apply Cal",
       [&] {
         CalStepState& f = rig->ir.state.calStep;
         // The dialogs are clicked directly here and not through the step buttons, so the test
         // sets the four done flags itself before applying.
         f.CalLoadDone = f.CalShortDone = f.CalOpenDone = f.CalThruStepDone = true;
         rig->cal->App_Cal_Click();
         // One computation shows that Apply Cal went through and did not stop at an incomplete
         // step. A failure here leaves only the lambda; the checks after the restart still run.
         ASSERT_EQ(rig->terms.calls.size(), 1u);
       },
       {D::OpenCal, D::ShortCal, D::MatchCal}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (D d : {D::OpenCal, D::ShortCal, D::MatchCal}) {
      dialogs->Show(d);
      dialogs->Click(d, 1);
      dialogs->Click(d, 2);
      // Without both marks in place first, the checks after the restart could pass with nothing to
      // clear.
      ASSERT_TRUE(dialogs->Complete(d));
    }
    c.restart();
    for (D d : c.restarted) {
      SCOPED_TRACE(dialogs->Caption(d));
      const StepDialogButtons& b = dialogs->Buttons(d);
      EXPECT_FALSE(dialogs->Measured(d, 1));
      EXPECT_FALSE(dialogs->Measured(d, 2));
      EXPECT_EQ(b.Command1.Caption.find('*'), std::string::npos) << b.Command1.Caption;
      EXPECT_EQ(b.Command2.Caption.find('*'), std::string::npos) << b.Command2.Caption;
    }
  }
}

// Each row measures position 1 only and then clicks button 3, the close button. The scripted
// answer decides what follows: No keeps the dialog open, Yes closes it with position 2 still
// unmeasured.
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
    // Drops the prompt of the measurement, so that the single message counted below is the closing
    // question.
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
  // Nothing has been measured in this dialog, so its close button would have had to ask; the close
  // box goes through Form_QueryUnload and closes without a message.
  dialogs->Form_QueryUnload(StepDialog::ShortCal);
  EXPECT_TRUE(rig->Messages().empty());
  EXPECT_FALSE(dialogs->Visible(StepDialog::ShortCal));
}

TEST_F(StepDialogs, TheUnknownThruStartsFromItsEstimates) {
  VnaState& s = rig->ir.state;
  rig->cal->Select(rig->cal->Option9);
  EXPECT_EQ(rig->cal->ThruCalForm.Command1.Caption, "Through");
  // Values unlike the estimates, so the later checks for 16.0 and 1.0 pass only if the dialog has
  // overwritten them.
  s.ut.UTLength = 42.0;
  s.ut.UTEpsEff = 2.3;
  dialogs->Show(StepDialog::ThruCalForm);
  // The same button carries two captions: "Through" once the type is selected, "Measure" once the
  // dialog is shown. The mark is then added to the second.
  EXPECT_EQ(rig->cal->ThruCalForm.Command1.Caption, "Measure");
  dialogs->Click(StepDialog::ThruCalForm, 1);
  EXPECT_EQ(s.ut.UTLength, 16.0);
  EXPECT_EQ(s.ut.UTEpsEff, 1.0);
  EXPECT_TRUE(s.calStep.ThruCalDone);
  EXPECT_EQ(rig->cal->ThruCalForm.Command1.Caption, "Measure *");
  EXPECT_EQ(rig->cal->ThruCalForm.Command1.Colour, SchemeColour::ButtonOn);
  // This dialog closes with button 2; the pair dialogs use 3.
  dialogs->Click(StepDialog::ThruCalForm, 2);
  EXPECT_FALSE(dialogs->Visible(StepDialog::ThruCalForm));
}

// A pair dialog closed with a position unmeasured asks before it closes, leaves its step
// undone, and Apply Cal asks for it; measured afterwards, the step is done and Apply Cal goes on. For every
// type whose steps use the pair dialogs, in the program and in the library (whose
// dialogs label their positions differently), on a first calibration and on a second
// one (Apply Cal relabels the dialogs' positions). Before, the step learned it from the
// captions and took both of the latter for measured.
TEST(StepDialogsInUse, ADialogLeftUnmeasuredLeavesItsStepUndone) {
  // Ties together, through member pointers, a step's button and click handler on the controller
  // with its entry and route in a CalTypeRow. The entry's done is a member pointer as well, into
  // CalStepState, which is why the flag is read as f.*(t.*step.row).done.
  struct Step {
    DialogControl C::*button;
    void (C::*click)();
    CalStepButton CalTypeRow::*row;
    CalStepRoute CalTypeRow::*route;
  };
  const Step steps[] = {{&C::M_Cal, &C::M_Cal_Click, &CalTypeRow::load, &CalTypeRow::loadRoute},
                        {&C::S_Cal, &C::S_Cal_Click, &CalTypeRow::shortStep, &CalTypeRow::shortRoute},
                        {&C::O_Cal, &C::O_Cal_Click, &CalTypeRow::open, &CalTypeRow::openRoute}};
  // Records which type and step pairs were really exercised, since the route test below skips the
  // rest silently.
  std::vector<std::string> covered;
  for (BuildVariant variant : {BuildVariant::Program, BuildVariant::Library})
    for (const CalTypeRow& t : CalTypes())
      for (const Step& step : steps) {
        if (!(t.*step.route).bothPairs) continue;
        covered.push_back(std::string(t.keyword) + " " + (t.*step.row).caption);
        // Six runs for each pair: first or second calibration, times no position, only 1 or only 2
        // measured. With the eight entries expected at the end that makes 48 runs, each on a new
        // rig.
        for (bool second : {false, true})
          for (const std::vector<int>& left : {std::vector<int>{}, {1}, {2}}) {
            SCOPED_TRACE(std::string(variant == BuildVariant::Library ? "library " : "program ") + t.keyword + " " +
                         (t.*step.row).caption + (second ? ", second calibration" : ", first calibration") +
                         ", positions measured: " + std::to_string(left.size() == 1 ? left[0] : 0));
            auto rig = cal_test::RigWithPlan(variant);
            rig->ir.state.kit.ThruDataAvail = true;
            cal_test::StepDialogUser user(*rig->cal, &rig->ir.ts.prompter);
            // Dialogs opened by the step buttons now go to this scripted user, which measures the
            // positions listed in user.measure. The list must therefore be set before each click.
            rig->others.dialogs = &user;
            C& cal = *rig->cal;
            cal.Select(cal.*t.option);
            // A reference, so each later check reads the flags as they are at that moment.
            const CalStepState& f = rig->ir.state.calStep;
            // Every step the type offers, each dialog position measured.
            auto others = [&](const Step* except) {
              user.measure = {1, 2};
              // Disabled buttons are passed over because not every type offers every step. The
              // thru has no row in the table and is clicked separately; a null except leaves no
              // step out.
              for (const Step& o : steps)
                if (&o != except && (cal.*o.button).Enabled) (cal.*o.click)();
              if (cal.Thru_Cal.Enabled) cal.Thru_Cal_Click();
            };
            if (second) {
              others(nullptr);
              cal.App_Cal_Click();
              ASSERT_EQ(rig->terms.calls.size(), 1u);
            }
            // 0 in a first calibration, 1 in a second; the later checks count from here and so
            // serve both.
            const std::size_t computed = rig->terms.calls.size();
            user.measure = left;
            rig->ClearMessages();
            (cal.*step.click)();
            const auto asked = rig->Messages();
            EXPECT_NE(std::find(asked.begin(), asked.end(),
                                step.click == &C::M_Cal_Click ? "Match load cal not complete. Exit anyway?"
                                                              : "Open/Short cal not complete. Exit anyway?"),
                      asked.end());
            // With everything else measured, the step under test is the only reason left for Apply
            // Cal to refuse.
            others(&step);
            // In the second calibration this step was already done once, so a flag or mark
            // surviving from the first would be caught here.
            EXPECT_FALSE(f.*(t.*step.row).done);
            EXPECT_EQ((cal.*step.button).Caption, (t.*step.row).caption);
            rig->ClearMessages();
            cal.App_Cal_Click();
            // An unchanged count means that nothing was computed; the message checked next shows
            // that the refusal was for the incomplete step.
            EXPECT_EQ(rig->terms.calls.size(), computed);
            const auto msgs = rig->Messages();
            EXPECT_NE(std::find(msgs.begin(), msgs.end(), t.incomplete), msgs.end());
            // Measured now: the step is done and the calibration applies.
            user.measure = {1, 2};
            (cal.*step.click)();
            EXPECT_TRUE(f.*(t.*step.row).done);
            EXPECT_EQ((cal.*step.button).Caption, std::string((t.*step.row).caption) + " *");
            cal.App_Cal_Click();
            EXPECT_EQ(rig->terms.calls.size(), computed + 1);
          }
      }
  const std::vector<std::string> expected = {"ALLN Load", "ALLN Short/Open", "ALLUT Load", "ALLUT Short/Open",
                                             "ALLN Load", "ALLN Short/Open", "ALLUT Load", "ALLUT Short/Open"};
  // Guards against an empty pass: if no route had bothPairs set, the loops would check nothing and
  // still succeed. The four pairs appear twice, first for the program, then for the library.
  EXPECT_EQ(covered, expected);
}

}  // namespace
}  // namespace vorn
