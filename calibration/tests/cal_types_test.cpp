// The table of the seven calibration types: one row per type in the order of CalKind,
// each row's option button selects its type, the library keywords are distinct, and the
// flags a row leaves name exactly one calibration in force.

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <string>

#include "calibration/cal_types.h"
#include "calibration/step_dialogs.h"
#include "calibration/tests/cal_rig.h"

namespace vorn {
namespace {

using cal_test::CalRig;

constexpr CalKind kKinds[] = {CalKind::S11,    CalKind::S21,         CalKind::S11S21, CalKind::TwoKit,
                              CalKind::OneKit, CalKind::UnknownThru, CalKind::TRL};

TEST(CalTypes, OneRowPerTypeInTheOrderOfTheKinds) {
  ASSERT_EQ(CalTypes().size(), std::size(kKinds));
  for (CalKind k : kKinds) EXPECT_EQ(CalTypeOf(k).kind, k);
}

TEST(CalTypes, EachRowHasItsOwnOptionButton) {
  const auto rows = CalTypes();
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      EXPECT_NE(rows[i].option, rows[j].option) << rows[i].keyword << " " << rows[j].keyword;
      EXPECT_NE(rows[i].click, rows[j].click) << rows[i].keyword << " " << rows[j].keyword;
    }
}

TEST(CalTypes, EachRowsOptionSelectsItsType) {
  for (BuildVariant v : {BuildVariant::Program, BuildVariant::Library}) {
    for (const CalTypeRow& t : CalTypes()) {
      CalRig rig(v);
      rig.ir.state.kit.ThruDataAvail = true;  // the one-kit type needs a calibrated thru
      DialogControl& option = (*rig.cal).*t.option;
      // Start from another type, so that the selection is a change.
      rig.cal->Select(t.kind == CalKind::S11 ? rig.cal->Option4 : rig.cal->Option3);
      rig.cal->Select(option);
      EXPECT_EQ(rig.cal->SelectedKind(), t.kind) << t.keyword;
      int set = 0;
      for (const CalTypeRow& o : CalTypes()) set += ((*rig.cal).*o.option).Value ? 1 : 0;
      EXPECT_EQ(set, 1) << t.keyword;
    }
  }
}

TEST(CalTypes, KeywordsAreDistinctAndFindTheirRow) {
  std::set<std::string> keywords;
  for (const CalTypeRow& t : CalTypes()) {
    EXPECT_TRUE(keywords.insert(t.keyword).second) << t.keyword;
    EXPECT_EQ(CalTypeOfKeyword(t.keyword), &t);
  }
  EXPECT_EQ(CalTypeOfKeyword("TRL"), nullptr);  // measures, applies nothing
}

TEST(CalTypes, EachTypeLeavesExactlyOneCalibrationInForce) {
  for (const CalTypeRow& t : CalTypes()) {
    const CalTypeFlags& f = t.flags;
    EXPECT_EQ(f.CalS11 + f.CalS21 + f.CalS11S21 + f.Cal12Term, 1) << t.keyword;
    if (f.CalTRL || f.CalUTFromTerms) {
      EXPECT_TRUE(f.Cal12Term) << t.keyword;
    }
    EXPECT_FALSE(f.CalTRL && f.CalUTFromTerms) << t.keyword;
    // The flags left by a previous type do not survive.
    CalFlags c;
    c.CalS11 = c.CalS21 = c.CalS11S21 = c.Cal12Term = c.CalUT = c.CalTRL = true;
    SetCalTypeFlags(c, t);
    EXPECT_EQ(c.CalS11, f.CalS11) << t.keyword;
    EXPECT_EQ(c.CalS21, f.CalS21) << t.keyword;
    EXPECT_EQ(c.CalS11S21, f.CalS11S21) << t.keyword;
    EXPECT_EQ(c.Cal12Term, f.Cal12Term) << t.keyword;
    EXPECT_EQ(c.CalTRL, f.CalTRL) << t.keyword;
    EXPECT_EQ(c.CalUT, f.CalUTFromTerms) << t.keyword;
  }
}

TEST(CalTypes, EveryStepButtonHasACaptionATipAndADoneFlag) {
  for (const CalTypeRow& t : CalTypes())
    for (const CalStepButton* b : {&t.load, &t.shortStep, &t.open}) {
      EXPECT_NE(b->caption, nullptr) << t.keyword;
      EXPECT_NE(b->tip, nullptr) << t.keyword;
      EXPECT_NE(b->done, nullptr) << t.keyword;
      EXPECT_NE(b->done, b->alsoDone) << t.keyword;
    }
}

bool Measures(const CalStepRoute& r) { return r.acquire || r.dialog || r.linesByBand || r.byModule; }

TEST(CalTypes, EveryButtonATypeOffersMeasuresSomething) {
  for (const CalTypeRow& t : CalTypes()) {
    const std::pair<bool, const CalStepRoute*> steps[] = {
        {t.loadEnabled, &t.loadRoute},
        {t.shortEnabled, &t.shortRoute},
        {t.openEnabled, &t.openRoute},
        {t.thruEnabled, &t.thruRoute},
        {t.isolation != IsolationButton::Never, &t.isoRoute}};
    bool byModule = false;
    for (const auto& [enabled, route] : steps) {
      if (enabled) {
        EXPECT_TRUE(Measures(*route)) << t.keyword;
      }
      byModule = byModule || route->byModule;
    }
    // A type that the module measures, or refuses, has a step that asks the module.
    EXPECT_EQ(byModule, t.module != CalModule::None) << t.keyword;
  }
}

// The stored flags choose the type; the chosen two-kit type then offers "Through" with
// "Isolation" locked until a type is chosen again, the one-port type neither.
TEST(CalTypes, FormLoadLeavesTheStepButtonsOfTheTypeTheFlagsChose) {
  struct Case {
    void (*flag)(CalFlags&);
    CalKind kind;
    bool thru, iso;
  } cases[] = {
      {[](CalFlags& c) { c.CalS11 = true; }, CalKind::S11, false, false},
      {[](CalFlags& c) { c.Cal12Term = true; }, CalKind::TwoKit, true, false},
      {[](CalFlags& c) { c.CalS11S21 = true; }, CalKind::S11S21, true, false},
      {[](CalFlags& c) { c.Cal12Term = c.CalUT = true; }, CalKind::TwoKit, true, false},
  };
  for (const Case& c : cases) {
    CalRig rig;
    rig.ir.state.cal.CalType = "";
    c.flag(rig.ir.state.cal);
    rig.cal->Form_Load();
    EXPECT_EQ(rig.cal->SelectedKind(), c.kind);
    EXPECT_EQ(rig.cal->Thru_Cal.Enabled, c.thru) << CalTypeOf(c.kind).keyword;
    EXPECT_EQ(rig.cal->Iso_Cal.Enabled, c.iso) << CalTypeOf(c.kind).keyword;
  }
}

// "Enhanced isolation" where the user can click it: for the two-port types, and for
// S11+S21 once a calibration file has set the buttons. Unticking it frees "Isolation";
// ticking it locks "Isolation" for the one-kit pair and leaves it as it was otherwise.
TEST(CalTypes, TheEnhancedIsolationBoxFreesOrLocksIsolation) {
  struct Case {
    CalKind kind;
    bool afterFile;
    bool isoTicked, isoUnticked;
  } cases[] = {
      {CalKind::TwoKit, false, true, true},      {CalKind::OneKit, false, false, true},
      {CalKind::UnknownThru, false, false, true}, {CalKind::S11S21, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CalTypeOf(c.kind).keyword);
    CalRig rig;
    rig.ir.state.kit.ThruDataAvail = true;
    rig.cal->Select(c.kind == CalKind::S11 ? rig.cal->Option4 : rig.cal->Option3);
    rig.cal->Select((*rig.cal).*CalTypeOf(c.kind).option);
    if (c.afterFile) rig.cal->SetCalButtons();
    ASSERT_TRUE(rig.cal->Check3.Enabled);
    rig.cal->SetCheck(rig.cal->Check3, false);
    rig.cal->SetCheck(rig.cal->Check3, true);
    EXPECT_EQ(rig.cal->Iso_Cal.Enabled, c.isoTicked);
    rig.cal->SetCheck(rig.cal->Check3, false);
    EXPECT_EQ(rig.cal->Iso_Cal.Enabled, c.isoUnticked);
  }
}

// A TRL calibration file leaves the buttons as the type's choice set them: the program
// measures no TRL isolation, and "Enhanced isolation" stays locked.
TEST(CalTypes, ATrlFileLeavesTheStepButtonsAsTheyAre) {
  CalRig rig;
  rig.cal->Select(rig.cal->Option10);
  ASSERT_FALSE(rig.cal->Iso_Cal.Enabled);
  rig.cal->SetCalButtons();
  EXPECT_FALSE(rig.cal->Iso_Cal.Enabled);
  EXPECT_FALSE(rig.cal->Check3.Enabled);
  EXPECT_EQ(rig.cal->M_Cal.Caption, "Line");
}

// The step dialogs of the one-kit pair measure each position with the type's own
// acquisition; they differ in whether they ask for the standards while the electronic
// module is in use and loaded. The library's dialogs measure as the one-kit type does.
TEST(CalTypes, TheStepDialogsMeasureThePairsWithTheTypesAcquisitions) {
  struct Case {
    BuildVariant variant;
    CalKind kind;
    StepDialog dialog;
    bool asks;
  } cases[] = {
      {BuildVariant::Program, CalKind::OneKit, StepDialog::MatchCal, true},
      {BuildVariant::Program, CalKind::OneKit, StepDialog::ShortCal, true},
      {BuildVariant::Program, CalKind::UnknownThru, StepDialog::MatchCal, false},
      {BuildVariant::Program, CalKind::UnknownThru, StepDialog::ShortCal, false},
      {BuildVariant::Library, CalKind::OneKit, StepDialog::MatchCal, true},
      {BuildVariant::Library, CalKind::UnknownThru, StepDialog::MatchCal, true},
      {BuildVariant::Library, CalKind::UnknownThru, StepDialog::ShortCal, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant == BuildVariant::Library ? "library " : "program ") +
                 CalTypeOf(c.kind).keyword + (c.dialog == StepDialog::MatchCal ? " load/short" : " short/open"));
    auto rig = cal_test::RigWithPlan(c.variant);
    rig->ir.state.kit.ThruDataAvail = true;
    rig->cal->Select((*rig->cal).*CalTypeOf(c.kind).option);
    rig->ir.state.ecal.UseEcal = rig->ir.state.ecal.EcalLoaded = true;
    StepDialogsController dialogs(*rig->cal, &rig->ir.ts.prompter);
    dialogs.Show(c.dialog);
    rig->ClearMessages();
    dialogs.Click(c.dialog, 1);
    EXPECT_EQ(!rig->Messages().empty(), c.asks);
    EXPECT_NE(dialogs.Buttons(c.dialog).Command1.Caption.find('*'), std::string::npos);
    EXPECT_TRUE(dialogs.Measured(c.dialog, 1));
  }
}

}  // namespace
}  // namespace vorn
