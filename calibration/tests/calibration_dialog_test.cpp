// The calibration dialog's load step, the choice of type and the step buttons each type
// offers, the points list, "Enhanced isolation" and "Close".

#include <gtest/gtest.h>

#include "calibration/tests/cal_rig.h"

namespace vorn {
namespace {

using cal_test::CalRig;

// A count of 0 lands on position 1, the same entry as 101, and a count that the list lacks, such
// as 1500 or 1, gives -1. Each row is checked twice, through the lookup function and through the
// index that Form_Load leaves in the combo box, so the two have to agree.
TEST(CalibrationDialog, PointsChoicesMapCountsToListPositions) {
  struct Case {
    int points, index;
  } cases[] = {{51, 0}, {0, 1}, {101, 1}, {512, 4}, {1024, 7}, {4096, 12}, {10001, 18}, {1500, -1}, {1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(PointsChoiceIndex(c.points), c.index) << c.points;
    CalRig rig;
    rig.ir.state.plan.NumPoints = c.points;
    rig.cal->Form_Load();
    EXPECT_EQ(rig.cal->PntsComboIndex, c.index) << c.points;
    // The list keeps its 19 entries even in the rows where nothing is selected.
    EXPECT_EQ(rig.cal->PntsComboItems.size(), 19u);
  }
  EXPECT_EQ(std::string(kPointsChoiceTexts[1]), "101");
  EXPECT_EQ(std::string(kPointsChoiceTexts[4]), "512 (TDR)");
}

// With no flag set, the CalType text decides, and a text that matches no type ends at S21. A set
// flag wins over the text: "All" with CalS21 gives S21. Among the flags, CalS11 goes before both
// CalS21 and CalS11S21, so changing the order in which the load step tests them breaks these rows.
TEST(CalibrationDialog, LoadStepSelectsTheTypeFromCalTypeThenTheFlags) {
  struct Case {
    const char* calType;
    bool s21, s11, s11s21, twelve;
    CalKind kind;
  } cases[] = {
      {"both", false, false, false, false, CalKind::S11S21},
      {"S21", false, false, false, false, CalKind::S21},
      {"S11", false, false, false, false, CalKind::S11},
      {"All", false, false, false, false, CalKind::TwoKit},
      {"S11", false, false, false, true, CalKind::TwoKit},  // the calibration in force wins
      {"All", true, false, false, false, CalKind::S21},
      {"S21", true, true, false, false, CalKind::S11},
      {"S21", false, false, true, false, CalKind::S11S21},
      {"S21", false, true, true, false, CalKind::S11},  // S11 before S11+S21
      {"Alln", false, false, false, false, CalKind::S21},  // as designed: S21
  };
  for (const Case& c : cases) {
    CalRig rig;
    CalFlags& f = rig.ir.state.cal;
    f.CalType = c.calType;
    f.CalS21 = c.s21;
    f.CalS11 = c.s11;
    f.CalS11S21 = c.s11s21;
    f.Cal12Term = c.twelve;
    rig.cal->Form_Load();
    EXPECT_EQ(rig.cal->SelectedKind(), c.kind) << c.calType << c.s21 << c.s11 << c.s11s21 << c.twelve;
  }
}

TEST(CalibrationDialog, LoadStepShowsThePlanInMegahertz) {
  CalRig rig;
  rig.ir.state.plan.StartFreq = 0.0;
  rig.cal->Select(rig.cal->Option8);  // GHz selected: the load shows MHz all the same
  rig.cal->Form_Load();
  // A plan start of 0 Hz is shown as 0.300 MHz, not as 0.000.
  EXPECT_EQ(rig.cal->Text1.Caption, "0.300");
  EXPECT_EQ(rig.cal->Text2.Caption, "8000.000");
  EXPECT_EQ(rig.cal->Text3.Caption, "29.970");
  CalRig r2;
  r2.ir.state.plan.StartFreq = 1e6;
  r2.ir.state.plan.StopFreq = 3e9;
  r2.ir.state.plan.StepFreq = 29.99e6;
  // CW mode ticks Check2 and enables Text7. The time appears as 2.5, without the three fixed
  // decimals of the frequencies.
  r2.ir.state.plan.CWMode = true;
  r2.ir.state.plan.CWTime = 2.5;
  r2.ir.state.kit.P1().Name = "N-male";
  r2.ir.state.kit.P2().Name = "SMA-f";
  r2.cal->Form_Load();
  EXPECT_EQ(r2.cal->Text1.Caption, "1.000");
  EXPECT_EQ(r2.cal->Text2.Caption, "3000.000");
  EXPECT_EQ(r2.cal->Text3.Caption, "29.990");
  EXPECT_TRUE(r2.cal->Check2.Value);
  EXPECT_TRUE(r2.cal->Text7.Enabled);
  EXPECT_EQ(r2.cal->Text7.Caption, "2.5");
  EXPECT_EQ(r2.cal->Text4.Caption, "N-male");
  EXPECT_EQ(r2.cal->Text5.Caption, "SMA-f");
}

// Enabled step buttons and captions by type: M, S, O, Iso, Thru; "Enhanced isolation"
// value and enabled; Text5 enabled.
struct TypeRow {
  const char* name;
  // A pointer to member lets a row name its option before any rig exists; the loop binds it to the
  // controller of that row's own rig.
  DialogControl CalibrationController::*option;
  bool ecal;
  const char* enabled;  // five letters: M S O I T, '-' disabled
  const char* captions[5];
  bool check3Value, check3Enabled, text5;
  // True where CalLoadDone survives another SetCalTypeButtons. The TRL flag survives too, but the
  // expectation names that type itself, so its row holds false here.
  bool keepsFlags;
};

TEST(CalibrationDialog, EachTypeOffersItsStepButtons) {
  using C = CalibrationController;
  const TypeRow rows[] = {
      {"S11", &C::Option3, false, "MSO--", {"Load", "Short", "Open", "Isolation", "Through"}, false, false, false, false},
      {"S21", &C::Option4, false, "---IT", {"Load", "Short", "Open", "Isolation", "Through"}, false, false, false, false},
      {"S11+S21", &C::Option6, false, "MSO-T", {"Load", "Short", "Open", "Isolation", "Through"}, true, false, false, false},
      {"two kits", &C::Option5, false, "MSOIT", {"Load", "Short", "Open", "Isolation", "Through"}, false, true, true, false},
      {"two kits, module", &C::Option5, true, "MSO-T", {"Load", "Short", "Open", "Isolation", "Through"}, true, false, true, false},
      {"one kit", &C::Option7, false, "MS-IT", {"Load", "Short/Open", "Open", "Isolation", "Through"}, false, true, false, true},
      {"one kit, module", &C::Option7, true, "MS--T", {"Load", "Short/Open", "Open", "Isolation", "Through"}, true, false, false, true},
      {"unknown thru", &C::Option9, false, "MS-IT", {"Load", "Short/Open", "Open", "Isolation", "Through"}, false, true, false, true},
      {"TRL", &C::Option10, false, "MSO-T", {"Line", "Reflect", "Load", "Isolation", "Through"}, false, false, true, false},
  };
  for (const TypeRow& r : rows) {
    CalRig rig;
    // Without thru data the one-kit option would fall back to the two-kit type and its row would
    // check the wrong buttons.
    rig.ir.state.kit.ThruDataAvail = true;
    // Both flags go together: with UseEcal alone, the one-kit option stops at a message and leaves
    // the buttons as the previous type set them.
    rig.ir.state.ecal.UseEcal = r.ecal;
    rig.ir.state.ecal.EcalLoaded = r.ecal;
    rig.cal->Form_Load();
    // From another type, so that the selection is a change.
    rig.cal->Select(r.option == &C::Option3 ? rig.cal->Option4 : rig.cal->Option3);
    CalStepState& f = rig.ir.state.calStep;
    f.CalLoadDone = f.CalShortDone = true;
    // Lowered before the selection, because by the end of the row it must be true again for every
    // type, including those that keep CalLoadDone.
    f.CalZoWarnPending = false;
    // Gives the colour check something to catch: after the selection all five buttons must be back
    // at Button.
    rig.cal->M_Cal.Colour = SchemeColour::ButtonOn;
    rig.cal->Select((*rig.cal).*r.option);
    C& c = *rig.cal;
    DialogControl* b[] = {&c.M_Cal, &c.S_Cal, &c.O_Cal, &c.Iso_Cal, &c.Thru_Cal};
    for (int i = 0; i < 5; ++i) {
      // The position in the string picks the button, and anything but '-' means enabled. "MS--T"
      // thus expects M_Cal, S_Cal and Thru_Cal enabled, O_Cal and Iso_Cal disabled.
      EXPECT_EQ(b[i]->Enabled, r.enabled[i] != '-') << r.name << " button " << i;
      EXPECT_EQ(b[i]->Caption, r.captions[i]) << r.name << " button " << i;
      EXPECT_EQ(b[i]->Colour, SchemeColour::Button) << r.name;
    }
    EXPECT_EQ(c.Check3.Value, r.check3Value) << r.name;
    EXPECT_EQ(c.Check3.Enabled, r.check3Enabled) << r.name;
    EXPECT_EQ(c.Text5.Enabled, r.text5) << r.name;
    // Which types keep the step flags over a relabel.
    f.CalLoadDone = true;
    // The type has not changed since the selection, so this shows what a mere relabel does to a
    // step already measured.
    rig.cal->SetCalTypeButtons();
    EXPECT_EQ(f.CalLoadDone, r.keepsFlags || r.option == &C::Option10) << r.name;
    EXPECT_TRUE(f.CalZoWarnPending) << r.name;
  }
}

TEST(CalibrationDialog, OneKitTypeWithoutThruDataFallsBack) {
  CalRig rig;
  rig.cal->Form_Load();
  // No calibrated thru, no module: the warning, then the two-kit type, every time.
  for (int round = 0; round < 2; ++round) {
    rig.ClearMessages();
    // The first round ends with two kits selected. Going through S11 gives both rounds the same
    // start and makes Option7 a real change each time.
    rig.cal->Select(rig.cal->Option3);
    rig.cal->Select(rig.cal->Option7);
    // ASSERT rather than EXPECT, since the next lines index shown[0], which must not happen on an
    // empty list.
    ASSERT_EQ(rig.ir.ts.prompter.shown.size(), 1u);
    EXPECT_EQ(rig.ir.ts.prompter.shown[0].text, "Cal kit (Port 1/2) does not have calibrated Thru Standard.");
    EXPECT_EQ(rig.ir.ts.prompter.shown[0].title, "Calibration");
    EXPECT_EQ(rig.ir.ts.prompter.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(rig.cal->SelectedKind(), CalKind::TwoKit);
    EXPECT_TRUE(rig.cal->Iso_Cal.Enabled);
  }
  // With the module: its own message, the type stays and the buttons keep their labels.
  rig.ir.state.ecal.UseEcal = true;
  rig.cal->Select(rig.cal->Option3);
  rig.ClearMessages();
  rig.cal->Select(rig.cal->Option7);
  EXPECT_EQ(rig.Messages(), (std::vector<std::string>{
                                "Electronic cal kit either not connected or has not been loaded. Please check "
                                "using the calibration kit facility."}));
  EXPECT_EQ(rig.cal->SelectedKind(), CalKind::OneKit);
  // These are the labels S11 left behind: a completed one-kit selection would read "Short/Open".
  // Iso_Cal is likewise still disabled from S11.
  EXPECT_EQ(rig.cal->S_Cal.Caption, "Short");
  EXPECT_FALSE(rig.cal->Iso_Cal.Enabled);
  // The library's build has no module branch.
  CalRig lib(BuildVariant::Library);
  // UseEcal has no effect on the outcome here: with no thru data, the choice ends at two kits just
  // as it does without a module.
  lib.ir.state.ecal.UseEcal = true;
  lib.cal->Form_Load();
  lib.cal->Select(lib.cal->Option7);
  EXPECT_EQ(lib.cal->SelectedKind(), CalKind::TwoKit);
}

TEST(CalibrationDialog, EnhancedIsolationBoxLocksTheIsolationStep) {
  struct Case {
    DialogControl CalibrationController::*option;
    bool tick;
    bool isoBefore, isoAfter;
  } cases[] = {
      {&CalibrationController::Option5, true, true, true},    // two kits: no change
      {&CalibrationController::Option9, true, true, false},
      {&CalibrationController::Option3, false, false, false}, // S11 stays disabled
  };
  for (const Case& c : cases) {
    CalRig rig;
    rig.cal->Form_Load();
    rig.cal->Select((*rig.cal).*c.option);
    // Starts from the opposite value so that SetCheck is a change. In the Option9 row the box goes
    // from false to true and Iso_Cal from enabled to disabled; in the S11 row unticking must not
    // enable the step.
    rig.cal->Check3.Value = !c.tick;
    // Overrides what the type selection left, so that each row starts from its own isoBefore.
    rig.cal->Iso_Cal.Enabled = c.isoBefore;
    rig.cal->SetCheck(rig.cal->Check3, c.tick);
    EXPECT_EQ(rig.cal->Iso_Cal.Enabled, c.isoAfter);
  }
}

TEST(CalibrationDialog, CloseHidesAndPutsTheMainButtonBack) {
  CalRig rig;
  rig.cal->Show();
  EXPECT_TRUE(rig.cal->Loaded);
  rig.cal->Form_QueryUnload();
  EXPECT_EQ(rig.hides, 1);
  EXPECT_EQ(rig.calButton, std::vector<SchemeColour>{SchemeColour::Button});
  EXPECT_EQ(rig.cal->Cls_Cal.Caption, "Close");
  CalRig lib(BuildVariant::Library);
  EXPECT_EQ(lib.cal->Cls_Cal.Caption, "Close Window");
  lib.cal->Cls_Cal_Click();
  EXPECT_EQ(lib.hides, 1);
  // The library build still hides the dialog once, but no colour is sent for a main button.
  EXPECT_TRUE(lib.calButton.empty());
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// Unlike the load step, which shows MHz with three decimals, the update follows plan.FreqUnit and
// selects the matching unit option. The step of 29.99e6 Hz reads 29.99000 at 1e6, 0.02999 at 1e9
// and 29990.00 at 1e3, where two decimals are used instead of five.
TEST(CalibrationDialog, UpdateCalFreqParametersShowsThePlanInItsUnit) {
  struct Case {
    double unit;
    const char* t1;
    const char* t2;
    const char* t3;
    DialogControl CalibrationController::*option;
  } cases[] = {
      {1e6, "1.00000", "3000.00000", "29.99000", &CalibrationController::Option1},
      {1e9, "0.00100", "3.00000", "0.02999", &CalibrationController::Option8},
      {1e3, "1000.00", "3000000.00", "29990.00", &CalibrationController::Option2},
  };
  for (const Case& c : cases) {
    CalRig rig;
    rig.cal->Form_Load();
    // Ticked so that the update has something to undo: it must leave Check1 clear and Label1
    // reading "Start".
    rig.cal->SetCheck(rig.cal->Check1, true);
    SweepPlan& p = rig.ir.state.plan;
    // The plan is written after Form_Load, so the captions checked below can only come from
    // UpdateCalFreqParameters.
    p.StartFreq = 1e6;
    p.StopFreq = 3e9;
    p.StepFreq = 29.99e6;
    p.NumPoints = 4096;
    p.FreqUnit = c.unit;
    rig.cal->UpdateCalFreqParameters();
    EXPECT_EQ(rig.cal->Text1.Caption, c.t1);
    EXPECT_EQ(rig.cal->Text2.Caption, c.t2);
    EXPECT_EQ(rig.cal->Text3.Caption, c.t3);
    EXPECT_TRUE(((*rig.cal).*c.option).Value);
    EXPECT_FALSE(rig.cal->Check1.Value);
    EXPECT_EQ(rig.cal->Label1.Caption, "Start");
    EXPECT_EQ(rig.cal->PntsComboIndex, 12);
  }
}

TEST(CalibrationDialog, SetCalButtonsAfterAFileKeepsTheOneKitSteps) {
  CalRig rig;
  rig.ir.state.kit.ThruDataAvail = true;
  rig.cal->Form_Load();
  rig.cal->Select(rig.cal->Option7);
  CalStepState& f = rig.ir.state.calStep;
  f.CalLoadDone = true;
  // Together with CalLoadDone this imitates a measured load step; a full relabel would put the
  // plain "Load" back.
  rig.cal->M_Cal.Caption = "Load *";
  f.CalZoWarnPending = false;
  rig.cal->SetCalButtons();
  EXPECT_TRUE(f.CalLoadDone);
  EXPECT_EQ(rig.cal->M_Cal.Caption, "Load *");
  EXPECT_EQ(rig.cal->S_Cal.Caption, "Short/Open");
  // The warning is armed again even though the step flags and captions were kept.
  EXPECT_TRUE(f.CalZoWarnPending);
  rig.cal->Select(rig.cal->Option5);
  // The same call under the two-kit type does clear the finished step, so keeping it depends on
  // the selected type.
  f.CalLoadDone = true;
  rig.cal->SetCalButtons();
  EXPECT_FALSE(f.CalLoadDone);
  EXPECT_TRUE(rig.cal->Iso_Cal.Enabled);
}

}  // namespace
}  // namespace vorn
