// MeasCal and AppCal as a client sees them: the argument checks, which standard each
// call measures and what it marks, failed steps, the TRL line and isolation steps, and
// what AppCal refuses, applies and clears.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <tuple>
#include <string>
#include <vector>

#include "calibration/cal_types.h"
#include "calibration/tests/step_dialog_user.h"
#include "remote/tests/remote_calibration_rig.h"

namespace vorn::remote::test {
namespace {

using Kind = sim::OneportStandard::Kind;

// A kit with calibrated thru data: a flush thru over the analyser's range.
void GiveKitAFlushThru(VnaState& v) {
  KitState& k = v.kit;
  k.ThruDataAvail = true;
  for (int r = 0; r < kKitTableRows; ++r) {
    k.ThruData.Freq[r] = static_cast<float>(300e3 + r * 42.5e6);
    k.ThruData.S21Re[r] = k.ThruData.S12Re[r] = 1.0f;
  }
}

TEST(RemoteCalibration, MeasCalChecksItsArgumentsBeforeMeasuring) {
  struct Case {
    const char* type;
    const char* standard;
    bool connected, module, kitThru;
    const char* result;
    bool measures;
  };
  const Case cases[] = {
      {"S11", "OPEN", false, false, false, "Error", false},
      {"trl", "open", true, false, false, "Invalid Standard for TRL", false},
      {"TRL", "SHORT", true, true, false, "Invalid Standard for TRL", false},
      {"S21", "LOAD", true, false, false, "Invalid request", false},
      {"s21", "short", true, false, false, "Invalid request", false},
      {"S21", "OPEN", true, false, false, "Invalid request", false},
      {"S11", "THRU", true, false, false, "Invalid request", false},
      {"S11", "ISOLATION", true, false, false, "Invalid request", false},
      {"ALL", "OPEN", true, true, false, "ECal only supports ALLut and S11", false},
      {"TRL", "LOAD", true, true, false, "ECal only supports ALLut and S11", false},
      {"ALLUT", "THRU", true, true, false, "OK", true},
      {"s11", "load", true, true, false, "OK", true},
      {"ALL", "ISOLATION", true, false, false, "Error", false},  // ALL takes ISOLATION0 / 1
      {"ALLN", "THRU", true, false, false, "Error", false},      // no calibrated thru in the kit
      {"ALLN", "THRU", true, false, true, "OK", true},
      {"ALLUT", "THRU", true, false, false, "OK", true},
      {"S12", "OPEN", true, false, false, "Error", false},
      {"S11", "MATCH", true, false, false, "Error", false},
      {"TRL", "LOAD", true, false, false, "OK", true},  // the match standard
      {"s11+s21", "isolation", true, false, false, "OK", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " / " + c.standard);
    RemoteCalRig rig;
    if (!c.connected) rig.s().lib().InstrumentFound = 0;
    rig.st().ecal.UseEcal = c.module;
    if (c.kitThru) GiveKitAFlushThru(rig.st());
    rig.Standards(Kind::Load, Kind::Load);
    const int sweeps = rig.sweep.sweeps;
    EXPECT_EQ(rig.MeasCal(c.type, c.standard), c.result);
    EXPECT_EQ(rig.sweep.sweeps > sweeps, c.measures);
  }
}

// With the electronic module in use the unknown thru's standards are the module's: its
// pair steps measure without asking for them. Without the module each position asks.
TEST(RemoteCalibration, TheUnknownThrusPairStepsAskForStandardsOnlyWithoutTheModule) {
  struct Case {
    const char* type;
    const char* standard;
    bool module;
    const char* prompt;  // nullptr: none
  } cases[] = {
      {"ALLUT", "LOADP1SHORTP2", true, nullptr},
      {"ALLUT", "SHORTP1OPENP2", true, nullptr},
      {"ALLUT", "LOADP2SHORTP1", false, "Load Cal: Matched Load on Port 2 / Short on Port 1"},
      {"ALLN", "LOADP1SHORTP2", false, "Load Cal: Matched Load on Port 1 / Short on Port 2"},
      {"ALLN", "OPENP1SHORTP2", false, "Short/Open Cal: Open on Port 1 / Short on Port 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " / " + c.standard);
    RemoteCalRig rig;
    GiveKitAFlushThru(rig.st());
    rig.st().ecal.UseEcal = c.module;
    rig.StandardsFor(c.standard);
    rig.s().prompter().log.clear();
    EXPECT_EQ(rig.MeasCal(c.type, c.standard), "OK");
    const auto& log = rig.s().prompter().log;
    if (c.prompt) {
      EXPECT_NE(std::find(log.begin(), log.end(), c.prompt), log.end());
    } else {
      EXPECT_TRUE(log.empty()) << log.front();
    }
  }
}

// The marks a sequence of MeasCal calls leaves.
struct Marks {
  bool load, shrt, open, iso, thru, line, reflect, match, trlThru;
  bool operator==(const Marks&) const = default;
};

Marks MarksOf(RemoteCalRig& r) {
  const CalStepState& f = r.st().calStep;
  return {f.CalLoadDone, f.CalShortDone, f.CalOpenDone,    f.CalIsoDone,          f.CalThruStepDone,
          f.CalLineDone, f.CalReflectDone, f.CalMatchDone, r.st().calStep.ThruCalDone};
}

std::ostream& operator<<(std::ostream& o, const Marks& m) {
  return o << "load " << m.load << " short " << m.shrt << " open " << m.open << " iso " << m.iso << " thru "
           << m.thru << " line " << m.line << " reflect " << m.reflect << " match " << m.match << " trlThru "
           << m.trlThru;
}

TEST(RemoteCalibration, EachStandardMarksWhatItMeasured) {
  struct Call2 {
    const char* type;
    const char* standard;
  };
  struct Case {
    const char* name;
    std::vector<Call2> calls;
    Marks marks;
  };
  const Case cases[] = {
      {"one-port", {{"S11", "LOAD"}, {"S11", "SHORT"}, {"S11", "OPEN"}}, {1, 1, 1, 0, 0, 0, 0, 0, 0}},
      {"response", {{"S21", "THRU"}, {"S21", "ISOLATION"}}, {0, 0, 0, 1, 1, 0, 0, 0, 1}},
      {"one path", {{"S11+S21", "OPEN"}, {"S11+S21", "THRU"}}, {0, 0, 1, 0, 1, 0, 0, 0, 1}},
      {"two kits", {{"ALL", "SHORT"}, {"ALL", "ISOLATION1"}}, {0, 1, 0, 1, 0, 0, 0, 0, 0}},
      // A pair counts once both of its positions are measured, in either order.
      {"short/open, one position", {{"ALLN", "SHORTP1OPENP2"}}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"short/open, both", {{"ALLUT", "OPENP1SHORTP2"}, {"ALLUT", "SHORTP1OPENP2"}}, {0, 1, 1, 0, 0, 0, 0, 0, 0}},
      {"load/short, one position", {{"ALLUT", "LOADP2SHORTP1"}}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"load/short, both", {{"ALLUT", "LOADP2SHORTP1"}, {"ALLUT", "LOADP1SHORTP2"}}, {1, 0, 0, 1, 0, 0, 0, 0, 0}},
      {"trl", {{"TRL", "REFLECT"}, {"TRL", "LOAD"}, {"TRL", "THRU"}, {"TRL", "ISOLATION"}}, {0, 0, 0, 1, 0, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteCalRig rig;
    GiveKitAFlushThru(rig.st());
    rig.Standards(Kind::Load, Kind::Load);
    for (const Call2& call : c.calls) EXPECT_EQ(rig.MeasCal(call.type, call.standard), "OK") << call.standard;
    EXPECT_EQ(MarksOf(rig), c.marks);
  }
}

TEST(RemoteCalibration, EnhancedIsolationFollowsTheTypeMeasured) {
  struct Case {
    const char* type;
    const char* standard;
    bool check3;
    int enhancedIso;
  };
  const Case cases[] = {{"ALL", "ISOLATION0", false, 0}, {"ALL", "ISOLATION1", true, 1},
                        {"ALLUT", "THRU", true, 1},      {"TRL", "REFLECT", false, 0},
                        {"S11", "OPEN", true, -7},       {"XYZ", "OPEN", true, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " / " + c.standard);
    RemoteCalRig rig;
    CalibrationController& d = rig.s().calibration().Dialog();
    d.SetCheck(d.Check3, !c.check3);
    rig.st().calStep.EnhancedIso = -7;  // untouched by the types without a preparation
    rig.st().cal.EnhancedIso = -5;      // the calibration in force's, never the step's
    rig.MeasCal(c.type, c.standard);
    EXPECT_EQ(d.Check3.Value, c.check3);
    EXPECT_EQ(rig.st().calStep.EnhancedIso, c.enhancedIso);
    EXPECT_EQ(rig.st().cal.EnhancedIso, -5);
  }
}

TEST(RemoteCalibration, TrlLineStepsFollowTheKitsBandsAndTheStopFrequency) {
  struct Case {
    const char* standard;
    double line1Min, line2Min;  // Hz; the plan stops at 1 GHz
    const char* result;
    bool lineDone, measures;
  };
  const Case cases[] = {
      {"LINE1", 0, 0, kNoDelayLines, false, false},
      {"LINE2", 500e6, 0, kNoDelayLines, false, false},
      {"LINE1", 500e6, 0, "OK", true, true},
      {"LINE1", 1e9, 0, "OK", true, true},  // the stop on the band's edge reaches it
      {"LINE2", 2e9, 800e6, "OK", true, true},
      {"LINE1", 2e9, 3e9, kOnlyTrm, true, false},
      // A kit with line 2 only: the missing line 1 (edge 0) is not a band the sweep reaches.
      {"LINE2", 0, 3e9, kOnlyTrm, true, false},
      {"LINE1", 3e9, 0, kOnlyTrm, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.standard << " " << c.line1Min << " " << c.line2Min);
    RemoteCalRig rig;
    KitLineBands& b = rig.st().kitLines;
    b.KitLine1FMin = c.line1Min;
    b.KitLine2FMin = c.line2Min;
    b.KitLine1FMax = b.KitLine2FMax = 8.5e9;
    const int sweeps = rig.sweep.sweeps;
    EXPECT_EQ(rig.MeasCal("TRL", c.standard), c.result);
    EXPECT_EQ(rig.st().calStep.CalLineDone, c.lineDone);
    EXPECT_EQ(rig.sweep.sweeps > sweeps, c.measures);
  }
}

TEST(RemoteCalibration, AFailedStepAnswersItsFailureAndLeavesTheStandardUnmeasured) {
  struct Case {
    const char* name;
    const char* type;
    const char* standard;
    std::function<void(RemoteCalRig&)> fault;
    const char* result;
  };
  const auto silent = [](RemoteCalRig& r) { r.driver.SetSilent(r.sim, true); };
  const auto breaksOff = [](RemoteCalRig& r) { r.dropPoints = 10; };
  const Case cases[] = {
      {"no answer", "S11", "LOAD", silent, "No Response"},
      {"sweep breaks off", "S11", "LOAD", breaksOff, "Comms error, repeat cal step"},
      {"thru breaks off", "ALL", "THRU", breaksOff, "Comms error, repeat cal step"},
      {"pair breaks off", "ALLUT", "LOADP1SHORTP2", breaksOff, "Comms error, repeat cal step"},
      {"trl thru breaks off", "TRL", "THRU", breaksOff, "Comms error, repeat cal step"},
      {"trl isolation, no answer", "TRL", "ISOLATION", silent, "No Response"},
      {"trl isolation breaks off", "TRL", "ISOLATION", breaksOff, "Comms error, repeat cal step"},
      {"no plan", "S11", "OPEN", [](RemoteCalRig& r) { r.st().run.SweepSet = false; }, "Sweep Not Set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteCalRig rig;
    rig.Standards(Kind::Load, Kind::Load);
    // Everything measured before (with the hidden dialog loaded), so that a failure must
    // take the mark back and leave the others.
    PairStepMarks& pairs = rig.s().calibration().Pairs();
    CalStepState& f = rig.st().calStep;
    f.CalLoadDone = f.CalShortDone = f.CalOpenDone = f.CalIsoDone = f.CalThruStepDone = true;
    pairs.LoadP2Done = true;
    rig.st().calStep.ThruCalDone = true;
    const CplxPointArray isolation = rig.st().calStd.TrlReflS21;
    c.fault(rig);
    EXPECT_EQ(rig.MeasCal(c.type, c.standard), c.result);
    const std::string type = c.type, standard = c.standard;
    EXPECT_EQ(f.CalLoadDone, !(standard == "LOAD" || standard == "LOADP1SHORTP2"));
    EXPECT_EQ(f.CalOpenDone, standard != "OPEN");
    EXPECT_EQ(f.CalThruStepDone, !(type == "ALL" && standard == "THRU"));
    EXPECT_EQ(rig.st().calStep.ThruCalDone, !(type == "TRL" && standard == "THRU"));
    if (type == "TRL" && standard == "ISOLATION") {
      EXPECT_FALSE(f.CalIsoDone);
      EXPECT_EQ(rig.st().calStd.TrlReflS21, isolation);  // the step's readings are not kept
    }
    // The failure was shown as the steps show it.
    ASSERT_FALSE(rig.s().prompter().log.empty());
    EXPECT_NE(rig.s().prompter().log.back().find(c.result), std::string::npos);
  }
}

// The dialog's own Isolation button under TRL runs the library's isolation step: a step
// that failed leaves the button unmarked and the isolation not done.
TEST(RemoteCalibration, TheDialogsIsolationButtonMarksOnlyAnIsolationStepThatSucceeded) {
  struct Case {
    const char* name;
    std::function<void(RemoteCalRig&)> fault;
    bool done;
  };
  const Case cases[] = {
      {"measured", [](RemoteCalRig&) {}, true},
      {"no answer", [](RemoteCalRig& r) { r.driver.SetSilent(r.sim, true); }, false},
      {"sweep breaks off", [](RemoteCalRig& r) { r.dropPoints = 10; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteCalRig rig;
    rig.Standards(Kind::Load, Kind::Load);
    CalibrationController& d = rig.s().calibration().Dialog();
    d.Select(d.Option10);
    CalStepState& f = rig.st().calStep;
    f.CalIsoDone = false;
    c.fault(rig);
    d.Iso_Cal_Click();
    EXPECT_EQ(f.CalIsoDone, c.done);
    EXPECT_EQ(d.Iso_Cal.Caption, c.done ? "Isolation *" : "Isolation");
  }
}

TEST(RemoteCalibration, TrlIsolationAveragesItsSweepsIntoTheTransmissionReadings) {
  for (int averages : {1, 4}) {
    SCOPED_TRACE(averages);
    RemoteCalRig rig(TwoBoxErrorModel());
    rig.st().plan.NumAverages = averages;
    // A small, known leakage between the two loads.
    const auto leakage = [](double f) {
      sim::SMatrix m;
      m.s21 = sim::Cplx(2e-4, f * 1e-13);
      m.s12 = sim::Cplx(-1e-4, 3e-5);
      return m;
    };
    rig.Device(leakage);
    rig.sim.ClearCommands();
    EXPECT_EQ(rig.MeasCal("TRL", "ISOLATION"), "OK");
    int sweeps = 0;
    for (const std::string& c : rig.sim.CommandNames()) sweeps += c == "A";
    EXPECT_EQ(sweeps, averages);
    EXPECT_EQ(rig.st().calStep.CalNumAverages, averages);
    const VnaState& v = rig.st();
    // The readings are the raw transmissions of the leakage, point by point, to the
    // receivers' whole counts.
    const double f = v.plan.FreqOfPoint(26);
    const sim::TwelveTerms t = rig.sweep.renderer.errorModel(f).Terms();
    const sim::Cplx raw21 = t.Tf * leakage(f).s21 + t.If, raw12 = t.Tr * leakage(f).s12 + t.Ir;
    EXPECT_NEAR(v.calStd.TrlReflS21.Re[25], raw21.real(), 5e-7);
    EXPECT_NEAR(v.calStd.TrlReflS21.Im[25], raw21.imag(), 5e-7);
    EXPECT_NEAR(v.calStd.TrlReflS12.Re[25], raw12.real(), 5e-7);
    EXPECT_NEAR(v.calStd.TrlReflS12.Im[25], raw12.imag(), 5e-7);
    EXPECT_EQ(v.calStd.TrlReflS21.Re[51], 0.0);  // beyond the plan
    EXPECT_GT(rig.s().calibration().Dialog().ProgressBar1.Exact(), 97.0f);
    EXPECT_EQ(rig.s().prompter().log.back(), "TRL Isolation Cal: Connect termination on ports 1 and 2.");
  }
}

TEST(RemoteCalibration, AppCalRefusesAnIncompleteCalibrationOrAnUnknownKeywordAndChangesNothing) {
  struct Case {
    const char* keyword;
    std::vector<const char*> measured;  // standards of the type measured first
    const char* type;
    const char* result;
  };
  const Case cases[] = {
      {"S11", {"OPEN", "SHORT"}, "S11", kIncompleteCal},
      {"S21", {"ISOLATION"}, "S21", kIncompleteCal},
      {"ALL", {"OPEN", "SHORT", "LOAD"}, "ALL", kIncompleteCal},
      {"ALLUT", {"SHORTP1OPENP2", "OPENP1SHORTP2", "LOADP1SHORTP2", "THRU"}, "ALLUT", kIncompleteCal},
      {"ALLTRL", {"REFLECT", "LOAD"}, "TRL", kIncompleteCal},  // no TRL thru
      {"ALLTRL", {"THRU", "LOAD"}, "TRL", kIncompleteCal},     // no reflect
      {"ALLTRL", {"THRU", "REFLECT"}, "TRL", kIncompleteCal},  // neither line nor match
      {"TRL", {"THRU", "REFLECT", "LOAD"}, "TRL", "Error"},    // the measuring keyword
      {"S22", {"OPEN", "SHORT", "LOAD"}, "S11", "Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    RemoteCalRig rig;
    rig.Standards(Kind::Load, Kind::Load);
    rig.st().calStep.ThruCalDone = false;
    for (const char* m : c.measured) ASSERT_EQ(rig.MeasCal(c.type, m), "OK") << m;
    rig.st().enh.RefPlaneLengthS11 = 0.25;
    const Marks before = MarksOf(rig);
    const CalFlags flags = rig.st().cal;
    const PointArray df = rig.st().err.ErrDfRe;
    EXPECT_EQ(rig.AppCal(c.keyword), c.result);
    EXPECT_EQ(MarksOf(rig), before);
    EXPECT_EQ(rig.st().cal.CalOn, flags.CalOn);
    EXPECT_EQ(rig.st().cal.CalType, flags.CalType);
    EXPECT_EQ(rig.st().err.ErrDfRe, df);
    EXPECT_EQ(rig.st().enh.RefPlaneLengthS11, 0.25);
  }
}

TEST(RemoteCalibration, AppCalAppliesSetsTheFlagsAndStartsTheNextCalibrationAfresh) {
  struct Case {
    const char* keyword;
    const char* type;
    std::vector<const char*> measured;
    bool s11, s21, s11s21, twelve, ut, trl;
    const char* calType;
    bool againOk;  // a second AppCal right away
  };
  const Case cases[] = {
      {"S11", "S11", {"OPEN", "SHORT", "LOAD"}, 1, 0, 0, 0, 0, 0, "S11", false},
      {"S21", "S21", {"THRU"}, 0, 1, 0, 0, 0, 0, "S21", false},  // no isolation needed
      {"S11+S21", "S11+S21", {"OPEN", "SHORT", "LOAD", "THRU"}, 0, 0, 1, 0, 0, 0, "both", false},
      {"ALL", "ALL", {"OPEN", "SHORT", "LOAD", "THRU"}, 0, 0, 0, 1, 0, 0, "All", false},
      {"ALLN", "ALLN", {"SHORTP1OPENP2", "OPENP1SHORTP2", "LOADP1SHORTP2", "LOADP2SHORTP1", "THRU"},
       0, 0, 0, 1, 0, 0, "Alln", false},
      {"allut", "ALLUT", {"SHORTP1OPENP2", "OPENP1SHORTP2", "LOADP1SHORTP2", "LOADP2SHORTP1", "THRU"},
       0, 0, 0, 1, 1, 0, "Alln", false},
      // The TRL marks stay: a second apply succeeds.
      {"ALLTRL", "TRL", {"THRU", "REFLECT", "LOAD"}, 0, 0, 0, 1, 0, 1, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    RemoteCalRig rig;
    GiveKitAFlushThru(rig.st());
    rig.st().cal.CalType = "";
    rig.Standards(Kind::Load, Kind::Load);
    for (const char* m : c.measured) {
      // Something other than nothing in front of the transmission steps.
      if (std::string(m) == "THRU") rig.Device([](double) { return sim::Thru(); });
      else rig.StandardsFor(m);
      ASSERT_EQ(rig.MeasCal(c.type, m), "OK") << m;
      rig.Standards(Kind::Load, Kind::Load);
    }
    EnhancementState& e = rig.st().enh;
    e.RefPlaneLengthS11 = e.RefPlaneDelayS22 = 0.1;
    e.RefPlaneLossS21 = 0.5;
    rig.st().cal.InterpolateCal = true;
    ASSERT_EQ(rig.AppCal(c.keyword), "OK");
    const CalFlags& f = rig.st().cal;
    EXPECT_TRUE(f.CalOn);
    EXPECT_EQ(std::vector<bool>({f.CalS11, f.CalS21, f.CalS11S21, f.Cal12Term, f.CalUT, f.CalTRL}),
              std::vector<bool>({c.s11, c.s21, c.s11s21, c.twelve, c.ut, c.trl}));
    EXPECT_EQ(f.CalType, c.calType);
    EXPECT_EQ(e.RefPlaneLengthS11, 0.0);
    EXPECT_EQ(e.RefPlaneDelayS22, 0.0);
    EXPECT_EQ(e.RefPlaneLossS21, 0.5);  // the losses stay
    EXPECT_FALSE(f.InterpolateCal);
    EXPECT_EQ(rig.st().err.OrigNumPoints, rig.st().plan.NumPoints);  // stored with its plan
    const CalStepState& s = rig.st().calStep;
    EXPECT_FALSE(s.CalLoadDone || s.CalShortDone || s.CalOpenDone || s.CalIsoDone || s.CalThruStepDone);
    EXPECT_EQ(rig.AppCal(c.keyword), c.againOk ? "OK" : kIncompleteCal);
  }
}

TEST(RemoteCalibration, AppCalWithARefusedComputationAnswersTheRefusalAndChangesNothing) {
  // One reading at point 21 (406 MHz) not a number: the refusal in "Error (...)", so that a
  // client testing for "Error" sees it. Before, "S21" and "S11+S21" answered
  // "OK" with the calibration applied, and "ALLUT" left CalUT set.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const char* thru = "Error (Thru reading at 406 MHz is not a number: repeat cal step)";
  const std::vector<const char*> oneKit = {"SHORTP1OPENP2", "OPENP1SHORTP2", "LOADP1SHORTP2", "LOADP2SHORTP1",
                                           "THRU"};
  struct Case {
    const char* keyword;
    const char* type;
    std::vector<const char*> measured;
    std::function<void(VnaState&)> spoil;
    const char* result;
  };
  const Case cases[] = {
      {"S11", "S11", {"OPEN", "SHORT", "LOAD"}, [nan](VnaState& v) { v.calStd.CalOpenP1.Im[20] = nan; },
       "Error (Port 1 Open reading at 406 MHz is not a number: repeat cal step)"},
      {"S21", "S21", {"THRU"}, [nan](VnaState& v) { v.calStd.CalThruS21.Re[20] = nan; }, thru},
      {"S11+S21", "S11+S21", {"OPEN", "SHORT", "LOAD", "THRU"},
       [nan](VnaState& v) { v.calStd.CalThruS11.Re[20] = nan; }, thru},
      {"ALL", "ALL", {"OPEN", "SHORT", "LOAD", "THRU"}, [nan](VnaState& v) { v.calStd.CalThruS12.Im[20] = nan; }, thru},
      {"ALLN", "ALLN", oneKit, [nan](VnaState& v) { v.calStd.CalThruS22.Re[20] = nan; }, thru},
      {"ALLUT", "ALLUT", oneKit, [nan](VnaState& v) { v.calStd.CalThruS11.Im[20] = nan; }, thru},
      {"ALLTRL", "TRL", {"THRU", "REFLECT", "LOAD"}, [nan](VnaState& v) { v.calStd.TrlThruS21.Re[20] = nan; },
       thru},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    RemoteCalRig rig;
    GiveKitAFlushThru(rig.st());
    rig.Standards(Kind::Load, Kind::Load);
    for (const char* m : c.measured) {
      if (std::string(m) == "THRU") rig.Device([](double) { return sim::Thru(); });
      else rig.StandardsFor(m);
      ASSERT_EQ(rig.MeasCal(c.type, m), "OK") << m;
    }
    c.spoil(rig.st());
    VnaState& v = rig.st();
    // A two-kit calibration in force, made without enhanced isolation.
    v.cal.CalOn = v.cal.Cal12Term = true;
    v.cal.CalS21 = v.cal.CalUT = false;
    v.cal.CalType = "All";
    v.cal.EnhancedIso = 1;
    v.enh.RefPlaneLengthS11 = 0.25;
    CalibrationController& d = rig.s().calibration().Dialog();
    d.Check3.Value = false;
    const Marks before = MarksOf(rig);
    const CalFlags flags = v.cal;
    const ErrorTermSet terms = v.err;
    EXPECT_EQ(rig.AppCal(c.keyword), c.result);
    EXPECT_EQ(MarksOf(rig), before);
    EXPECT_EQ(std::tie(v.cal.CalOn, v.cal.CalS11, v.cal.CalS21, v.cal.CalS11S21, v.cal.Cal12Term, v.cal.CalUT,
                       v.cal.CalTRL, v.cal.EnhancedIso, v.cal.CalType, v.cal.InterpolateCal),
              std::tie(flags.CalOn, flags.CalS11, flags.CalS21, flags.CalS11S21, flags.Cal12Term, flags.CalUT,
                       flags.CalTRL, flags.EnhancedIso, flags.CalType, flags.InterpolateCal));
    EXPECT_FALSE(d.Check3.Value);
    for (const TermArrayRef& a : TermArrayOrder)
      for (PointArray ErrorTermSet::*arr : {a.working, a.stored})
        EXPECT_EQ(std::memcmp((v.err.*arr).data(), (terms.*arr).data(), kMaxPoints * sizeof(double)), 0) << a.name;
    EXPECT_EQ(v.enh.RefPlaneLengthS11, 0.25);
  }
}

TEST(RemoteCalibration, EnhancedIsolationOfTheOneKitTypesComesFromTheLastStep) {
  // S11+S21 is always applied with enhanced isolation; ALLN takes the box as the last
  // MeasCal left it (ALL / ISOLATION0 unticks it).
  struct Case {
    const char* keyword;
    const char* type;
    const char* last;  // a last MeasCal of another type, or nothing
    const char* lastType;
    int enhancedIso;
  };
  const Case cases[] = {{"S11+S21", "S11+S21", "ISOLATION0", "ALL", 1},
                        {"ALLN", "ALLN", "ISOLATION0", "ALL", 0},
                        {"ALLN", "ALLN", "REFLECT", "TRL", 0},
                        {"ALLN", "ALLN", nullptr, nullptr, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keyword << " after " << (c.last ? c.last : "nothing"));
    RemoteCalRig rig;
    GiveKitAFlushThru(rig.st());
    rig.Standards(Kind::Load, Kind::Load);
    const std::vector<const char*> steps =
        std::string(c.type) == "ALLN"
            ? std::vector<const char*>{"SHORTP1OPENP2", "OPENP1SHORTP2", "LOADP1SHORTP2", "LOADP2SHORTP1", "THRU"}
            : std::vector<const char*>{"OPEN", "SHORT", "LOAD", "THRU"};
    for (const char* m : steps) {
      rig.StandardsFor(m);
      ASSERT_EQ(rig.MeasCal(c.type, m), "OK");
    }
    if (c.last) rig.MeasCal(c.lastType, c.last);
    ASSERT_EQ(rig.AppCal(c.keyword), "OK");
    EXPECT_EQ(rig.st().cal.EnhancedIso, c.enhancedIso);
  }
}

TEST(RemoteCalibration, TrlWithoutItsIsolationStepTakesNoStaleIsolation) {
  // Through AppCal, and through the hidden dialog's own Apply Cal (asked to go on
  // without the isolation step, the library's prompter answers Yes).
  for (int variant = 0; variant < 4; ++variant) {
    const bool isolationStep = variant & 1, dialog = variant & 2;
    SCOPED_TRACE(testing::Message() << "isolation step " << isolationStep << ", dialog " << dialog);
    RemoteCalRig rig(TwoBoxErrorModel());
    CalibrationController& d = rig.s().calibration().Dialog();
    if (dialog) d.Select(d.Option10);  // TRL / TRM
    rig.st().kitLines.KitLine1FMin = 10e6;
    rig.st().kitLines.KitLine1FMax = 2e9;
    rig.Device([](double) { return sim::Thru(); });
    ASSERT_EQ(rig.MeasCal("TRL", "THRU"), "OK");
    rig.Device([](double) { return sim::SMatrix{0.0, sim::Cplx(0, -1), sim::Cplx(0, -1), 0.0}; });
    ASSERT_EQ(rig.MeasCal("TRL", "LINE1"), "OK");
    rig.Standards(Kind::Short, Kind::Short);
    ASSERT_EQ(rig.MeasCal("TRL", "REFLECT"), "OK");
    rig.Standards(Kind::Load, Kind::Load);
    if (isolationStep) {
      ASSERT_EQ(rig.MeasCal("TRL", "ISOLATION"), "OK");
    }
    // What an earlier calibration left in the isolation readings.
    CalStandards& c = rig.st().calStd;
    if (!isolationStep) c.TrlReflS21.Re.Fill(0.3);
    if (dialog) {
      ASSERT_EQ(rig.MeasCal("TRL", "LOAD"), "OK");  // the dialog asks for the match as well
      rig.st().calStep.CalThruStepDone = true;      // its Through button's mark
      d.App_Cal_Click();
      ASSERT_TRUE(rig.st().cal.CalTRL);
    } else {
      ASSERT_EQ(rig.AppCal("ALLTRL"), "OK");
    }
    const sim::Cplx leak = rig.sweep.renderer.errorModel(rig.st().plan.FreqOfPoint(1)).Terms().If;
    EXPECT_NEAR(rig.st().err.ErrIfRe[0], isolationStep ? leak.real() : 0.0, 1e-7);
    EXPECT_EQ(c.TrlReflS21.Re[60], isolationStep ? 0.0 : 0.3);  // beyond the plan: kept
  }
}

// The shown calibration window: its step dialogs lent to the library's dialog as the shown
// view lends them. A Load or Short/Open dialog closed with a position unmeasured asks
// before it closes, leaves its step undone, and Apply Cal asks for it; on the first
// calibration and after one made with MeasCal and AppCal. Before, the Load step read the
// program's captions, which the library's dialog never shows, and was marked done.
TEST(RemoteCalibration, TheShownWindowsStepDialogsLeftUnmeasuredLeaveTheStepUndone) {
  using C = CalibrationController;
  struct Step {
    DialogControl C::*button;
    void (C::*click)();
    CalStepButton CalTypeRow::*row;
    CalStepRoute CalTypeRow::*route;
    const char* question;
  };
  const Step steps[] = {
      {&C::M_Cal, &C::M_Cal_Click, &CalTypeRow::load, &CalTypeRow::loadRoute,
       "Match Cal: Match load cal not complete. Exit anyway?"},
      {&C::S_Cal, &C::S_Cal_Click, &CalTypeRow::shortStep, &CalTypeRow::shortRoute,
       "Open/Short Cal: Open/Short cal not complete. Exit anyway?"}};
  const std::vector<const char*> pairs = {"SHORTP1OPENP2", "OPENP1SHORTP2", "LOADP1SHORTP2", "LOADP2SHORTP1",
                                          "THRU"};
  int covered = 0;
  for (const CalTypeRow& t : CalTypes())
    for (const Step& step : steps) {
      if (!(t.*step.route).bothPairs) continue;
      ++covered;
      for (bool second : {false, true}) {
        SCOPED_TRACE(std::string(t.keyword) + " " + (t.*step.row).caption + (second ? ", second" : ", first"));
        RemoteCalRig rig(TwoBoxErrorModel());
        GiveKitAFlushThru(rig.st());
        if (second) {
          for (const char* m : pairs) {
            if (std::string(m) == "THRU") rig.Device([](double) { return sim::Thru(); });
            else rig.StandardsFor(m);
            ASSERT_EQ(rig.MeasCal(t.keyword, m), "OK") << m;
          }
          ASSERT_EQ(rig.AppCal(t.keyword), "OK");
        }
        RemoteCalibration& remote = rig.s().calibration();
        C& cal = remote.Dialog();
        cal_test::StepDialogUser user(cal, &rig.s().prompter());
        remote.view.steps = &user;
        cal.Select(cal.*t.option);
        rig.Standards(Kind::Load, Kind::Load);
        user.measure = {};
        rig.s().prompter().log.clear();
        (cal.*step.click)();
        const auto& log = rig.s().prompter().log;
        EXPECT_NE(std::find(log.begin(), log.end(), step.question), log.end());
        // The other steps, each dialog position measured.
        user.measure = {1, 2};
        for (const Step& o : steps)
          if (&o != &step) (cal.*o.click)();
        cal.Thru_Cal_Click();
        const CalStepState& f = rig.st().calStep;
        EXPECT_FALSE(f.*(t.*step.row).done);
        EXPECT_EQ((cal.*step.button).Caption, (t.*step.row).caption);
        const ErrorTermSet terms = rig.st().err;
        rig.s().prompter().log.clear();
        cal.App_Cal_Click();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& m) { return m.ends_with(t.incomplete); }))
            << (log.empty() ? std::string("nothing shown") : log.back());
        for (const TermArrayRef& a : TermArrayOrder)
          EXPECT_EQ(std::memcmp((rig.st().err.*a.working).data(), (terms.*a.working).data(), kMaxPoints * sizeof(double)),
                    0)
              << a.name;
        remote.view = {};
      }
    }
  EXPECT_EQ(covered, 4);  // the load and short/open steps of the one-kit and unknown-thru types
}

}  // namespace
}  // namespace vorn::remote::test
