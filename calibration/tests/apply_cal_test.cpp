// Apply Cal: the completeness checks and their messages, the TRL/TRM match and line
// needs by the kit's line bands, the computation of each type, the flags and texts,
// the calibration log line, and a refused Apply that changes nothing.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <tuple>

#include "base/date_time_text.h"
#include "calibration/tests/cal_rig.h"
#include "calibration/tests/cal_type_table.h"
#include "sim/child_run.h"

namespace vorn {
namespace {

using cal_test::CalRig;
using C = CalibrationController;

// Clicks Apply Cal on a controller whose sweep, step flags and option a test has set, then reads
// the messages, flags, panels and files that result. In the fixture's rig the term computations
// asked for are recorded by name in terms.calls, so these tests need no readings; ApplyCalRefusal
// uses the real ones on bench readings. A completed Apply clears the step flags, so a second one
// needs SetSteps again. Tests that loop over cases call SetUp and TearDown by hand, which gives
// each case a new rig and folder.
struct Steps {
  // Rows give these by position: load, short, open, isolation, thru, line, reflect, match. {true,
  // true, false, false, false} is load and short done, and the flags left out are false.
  bool load = false, shrt = false, open = false, iso = false, thru = false, line = false, reflect = false,
       match = false;
};

// Writes all eight flags, so one left from an earlier click can't linger.
void SetSteps(CalStepState& f, const Steps& s) {
  f.CalLoadDone = s.load;
  f.CalShortDone = s.shrt;
  f.CalOpenDone = s.open;
  f.CalIsoDone = s.iso;
  f.CalThruStepDone = s.thru;
  f.CalLineDone = s.line;
  f.CalReflectDone = s.reflect;
  f.CalMatchDone = s.match;
}

class ApplyCal : public ::testing::Test {
protected:
  void SetUp() override {
    rig = std::make_unique<CalRig>();
    // The process id keeps test processes that run at the same time out of each other's folder;
    // remains of an earlier run are removed below.
    dir = std::filesystem::temp_directory_path() / ("vorn_applycal_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Folders& f = rig->ir.state.folders;
    // The data folder is named but not created; an Apply has to make it before it can write the
    // log.
    f.DataFolder = (dir / "data").string();
    f.DataPath = f.DataFolder + "/";
    // Serial number 7 makes the log's name 0007-log.txt, the name LogText opens.
    rig->ir.state.id.SerialNumber = 7;
    rig->ir.state.run.SweepSet = true;
    rig->ir.ts.status.SetPanel(5, "Sweep Off");
    rig->cal->Form_Load();
  }
  // Runs once more after a loop that called it by hand; remove_all on a path that is already gone
  // is not an error.
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string LogText() const {
    // Binary mode keeps the line ends as written. A missing log gives a text of no characters.
    std::ifstream in(dir / "data" / "0007-log.txt", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::unique_ptr<CalRig> rig;
  std::filesystem::path dir;
};

TEST_F(ApplyCal, CompletenessMessages) {
  struct Case {
    const char* label;
    // A pointer to member, because each case has a new controller and a plain pointer into the one
    // at hand would dangle after the next SetUp.
    DialogControl C::*option;
    Steps steps;
    std::deque<MsgResult> answers;
    std::vector<std::string> messages;
    bool applied;
  };
  const Steps all{true, true, true, true, true, false, false, false};
  const Steps noIso{true, true, true, false, true, false, false, false};
  const std::vector<Case> cases = {
      {"S11 without open", &C::Option3, {true, true, false, false, false}, {}, {"S11 Calibration Not Complete"}, false},
      {"S11 complete", &C::Option3, {true, true, true, false, false}, {}, {}, true},
      {"S11+S21 without thru", &C::Option6, {true, true, true, true, false}, {}, {"Calibration Not Complete"}, false},
      {"S11+S21 without isolation, No", &C::Option6, noIso, {MsgResult::No}, {"Isolation Not Done. Continue?"}, false},
      {"S11+S21 without isolation, Yes", &C::Option6, noIso, {MsgResult::Yes}, {"Isolation Not Done. Continue?"}, true},
      {"S21 without thru", &C::Option4, {false, false, false, true, false}, {}, {"Through Cal Not Done"}, false},
      {"S21 without isolation", &C::Option4, {false, false, false, false, true}, {MsgResult::Yes},
       {"Isolation Not Done. Continue?"}, true},
      {"two kits without short", &C::Option5, {true, false, true, true, true}, {}, {"Calibration Not Complete"}, false},
      {"two kits", &C::Option5, all, {}, {}, true},
      {"unknown thru without isolation: no question", &C::Option9, noIso, {}, {}, true},
      {"TRL without reflect", &C::Option10, {false, false, false, false, true, true, false, true}, {},
       {"Through or Reflect Cal Not Done"}, false},
  };
  for (const Case& c : cases) {
    SetUp();
    rig->ir.state.kit.ThruDataAvail = true;
    rig->cal->Select((*rig->cal).*c.option);
    SetSteps(rig->ir.state.calStep, c.steps);
    rig->ir.ts.prompter.answers = c.answers;
    rig->ClearMessages();
    rig->terms.calls.clear();
    rig->cal->App_Cal_Click();
    EXPECT_EQ(rig->Messages(), c.messages) << c.label;
    EXPECT_EQ(rig->ir.state.cal.CalOn, c.applied) << c.label;
    // The window closes on success and stays open on a refusal, so the missing step can be made.
    EXPECT_EQ(rig->hides, c.applied ? 1 : 0) << c.label;
    for (const auto& s : rig->ir.ts.prompter.shown) {
      EXPECT_EQ(s.title, "Apply Calibration") << c.label;
      // A question has no icon and a refusal has an exclamation mark, so the buttons tell which
      // icon to expect.
      EXPECT_EQ(s.icon, s.buttons == MsgButtons::YesNo ? MsgIcon::None : MsgIcon::Exclamation) << c.label;
    }
    if (!c.applied) {
      EXPECT_TRUE(rig->terms.calls.empty()) << c.label;
    }
    TearDown();
  }
}

TEST_F(ApplyCal, TrlNeedsMatchAndLineByTheKitsBands) {
  struct Case {
    // line1 and line2 are the lower edges of the kit's line bands, 0 for no band. With bands from
    // 1 and 3 GHz, a stop at 2 GHz needs the match and one at 5 GHz the line. With one band from 1
    // GHz, a stop at 0.5 GHz needs the match alone and one at 2 GHz both.
    double line1, line2, stop;
    bool matchNeeded, lineNeeded;
  } cases[] = {
      {1e9, 3e9, 2e9, true, false},
      {1e9, 3e9, 5e9, false, true},
      {1e9, 3e9, 3e9, true, false},  // at the second band's lower edge the match still covers it
      {1e9, 0, 0.5e9, true, false},
      {1e9, 0, 2e9, true, true},
      {0, 0, 5e9, true, false},
  };
  for (const Case& c : cases) {
    // Each needed step missing on its own is refused; with the needed ones it applies.
    for (int missing = 0; missing < 3; ++missing) {
      // Pass 0 has both steps, pass 1 lacks the match and pass 2 the line. A row that does not
      // need the missing step must apply all the same.
      SetUp();
      rig->cal->Select(rig->cal->Option10);
      rig->ir.state.kitLines.KitLine1FMin = c.line1;
      rig->ir.state.kitLines.KitLine1FMax = c.line1 > 0 ? 2.5e9 : 0;
      rig->ir.state.kitLines.KitLine2FMin = c.line2;
      rig->ir.state.kitLines.KitLine2FMax = c.line2 > 0 ? 8e9 : 0;
      rig->ir.state.plan.StopFreq = c.stop;
      const bool match = missing != 1;
      const bool line = missing != 2;
      // Thru and reflect are done in each pass, so that their message can't come in place of the
      // one under test.
      SetSteps(rig->ir.state.calStep, {false, false, false, false, true, line, true, match});
      rig->ClearMessages();
      rig->cal->App_Cal_Click();
      std::vector<std::string> expected;
      if (!match && c.matchNeeded) expected = {"Match Cal Not Done"};
      else if (!line && c.lineNeeded) expected = {"Delay Line Cal Not Done"};
      EXPECT_EQ(rig->Messages(), expected) << c.line1 << " " << c.line2 << " " << c.stop << " missing " << missing;
      EXPECT_EQ(rig->ir.state.cal.CalTRL, expected.empty());
      TearDown();
    }
  }
}

TEST_F(ApplyCal, EachTypeComputesItsTermsAndSetsItsFlags) {
  struct Case {
    DialogControl C::*option;
    // With the module in use, the two-kit option computes the unknown thru's terms and sets CalUT
    // too.
    bool ecal;
    // In the order expected: S11 + S21 first computes the one-port terms, then those of the one
    // path.
    std::vector<std::string> calls;
    const char* calType;
    const char* panel3;
    bool s11, s21, s11s21, twelve, ut, trl;
  } cases[] = {
      {&C::Option3, false, {"OnePort"}, "S11", "S11 Cal", true, false, false, false, false, false},
      {&C::Option4, false, {"Response"}, "S21", "S21 Cal", false, true, false, false, false, false},
      {&C::Option6, false, {"OnePort", "S11S21"}, "both", "S11+S21 Cal", false, false, true, false, false, false},
      {&C::Option5, false, {"TwoKit"}, "All", "12 Term Cal", false, false, false, true, false, false},
      {&C::Option5, true, {"UnknownThru"}, "All", "12 Term Cal (U/T)", false, false, false, true, true, false},
      {&C::Option7, false, {"ThruStd"}, "All", "12 Term Cal", false, false, false, true, false, false},
      {&C::Option9, false, {"UnknownThru"}, "All", "12 Term Cal (U/T)", false, false, false, true, true, false},
      {&C::Option10, false, {"TRL"}, "S11", "12 Term Cal (TRL)", false, false, false, true, false, true},
  };
  for (const Case& c : cases) {
    SetUp();
    VnaState& s = rig->ir.state;
    // An earlier S11 calibration in force.
    s.cal.CalOn = s.cal.CalS11 = true;
    // The S11 calibration must give way: in each other row CalS11 has to end false.
    s.cal.CalType = "S11";
    s.kit.ThruDataAvail = true;
    s.ecal.UseEcal = c.ecal;
    s.ecal.EcalLoaded = c.ecal;
    s.ecal.EcalWarned = true;
    s.enh.RefPlaneLengthS21 = 0.1;
    s.enh.RefPlaneLength = 0.2f;
    // Half way between two whole numbers: the panel shows it as 3 and CalLevel holds 2.
    s.plan.Port1Level = 2.5;
    rig->cal->Select((*rig->cal).*c.option);
    SetSteps(s.calStep, {true, true, true, true, true, true, true, true});
    rig->terms.calls.clear();
    rig->cal->App_Cal_Click();
    EXPECT_EQ(rig->terms.calls, c.calls) << c.panel3;
    EXPECT_EQ(s.cal.CalType, c.calType) << c.panel3;
    EXPECT_EQ(rig->ir.ts.status.Panel(3), c.panel3);
    EXPECT_EQ(rig->ir.ts.status.Panel(4), "P1 Level: 3dBm");
    EXPECT_TRUE(s.cal.CalOn);
    EXPECT_EQ(s.cal.CalS11, c.s11) << c.panel3;
    EXPECT_EQ(s.cal.CalS21, c.s21) << c.panel3;
    EXPECT_EQ(s.cal.CalS11S21, c.s11s21) << c.panel3;
    EXPECT_EQ(s.cal.Cal12Term, c.twelve) << c.panel3;
    EXPECT_EQ(s.cal.CalUT, c.ut) << c.panel3;
    EXPECT_EQ(s.cal.CalTRL, c.trl) << c.panel3;
    EXPECT_EQ(s.cal.CalLevel, 2);  // 2.5 dBm, half to even
    EXPECT_FALSE(s.cal.InterpolateCal);
    // The steps are used up by the Apply, so another one needs them done again.
    EXPECT_FALSE(s.calStep.CalLoadDone || s.calStep.CalThruStepDone || s.calStep.CalMatchDone);
    EXPECT_EQ(s.enh.RefPlaneLengthS21, 0.0);
    EXPECT_EQ(s.enh.RefPlaneLength, 0.0f);
    EXPECT_FALSE(s.ecal.EcalWarned);
    EXPECT_EQ(s.err.OrigNumPoints, s.plan.NumPoints);
    EXPECT_EQ(rig->graph.redraws, std::vector<bool>{true});
    EXPECT_EQ(rig->calButton, std::vector<SchemeColour>{SchemeColour::Button});
    TearDown();
  }
}

TEST(CalLog, LineAndFileName) {
  EXPECT_EQ(CalLogFileName(7), "0007-log.txt");
  EXPECT_EQ(CalLogFileName(123), "0123-log.txt");
  // 35 characters before the date; the date ends at column 45, the time starts at 57.
  EXPECT_EQ(CalLogLine("S21 Cal", "Sweep Off", "19/12/2026", "05:30:09"),
            "Cal complete: S21 Cal - Sweep Off. 19/12/2026           05:30:09\r\n");
}

TEST_F(ApplyCal, AppendsTheLogLineAndRecreatesTheDataFolder) {
  rig->cal->Select(rig->cal->Option4);
  SetSteps(rig->ir.state.calStep, {false, false, false, true, true});
  rig->cal->App_Cal_Click();  // the data folder does not exist yet
  // Just the date is looked up: the clock may tick between the click and this call, so the time
  // isn't compared.
  const auto [date, time] = LocalDateTime();
  const std::string first = LogText();
  EXPECT_EQ(first.rfind("Cal complete: S21 Cal - Sweep Off. ", 0), 0u) << first;
  EXPECT_EQ(first.substr(first.size() - 2), "\r\n");
  EXPECT_NE(first.find(date), std::string::npos);
  // The first Apply cleared the flags, so without this the second would be refused.
  SetSteps(rig->ir.state.calStep, {false, false, false, true, true});
  rig->cal->App_Cal_Click();
  const std::string both = LogText();
  // The first line must still be there byte for byte: the log is added to, not rewritten.
  EXPECT_EQ(both.substr(0, first.size()), first);
  EXPECT_EQ(std::count(both.begin(), both.end(), '\n'), 2);
}

TEST_F(ApplyCal, AnUnwritableLogStillStoresTheCalibration) {
  // The log's name is taken by a folder: the line cannot be written.
  std::filesystem::create_directories(dir / "data" / "0007-log.txt");
  rig->cal->Select(rig->cal->Option4);
  SetSteps(rig->ir.state.calStep, {false, false, false, true, true});
  rig->cal->App_Cal_Click();
  EXPECT_TRUE(rig->ir.state.cal.CalS21);
  EXPECT_EQ(rig->ir.state.err.OrigNumPoints, rig->ir.state.plan.NumPoints);
  // The failed log is told in a message of its own and does not hold back the calibration or the
  // closing of the window.
  EXPECT_EQ(rig->hides, 1);
  ASSERT_EQ(rig->Messages().size(), 1u);
  EXPECT_EQ(rig->Messages()[0].rfind("Calibration log could not be written", 0), 0u);
}

TEST_F(ApplyCal, APipeAtTheLogsNameDoesNotHoldTheApply) {
  // Nobody reads the pipe: the line is lost at once (no wait for a reader), the user is
  // told, and the calibration is stored. The apply runs in a child that an alarm ends
  // should it block.
  std::filesystem::create_directories(dir / "data");
  ASSERT_EQ(::mkfifo((dir / "data" / "0007-log.txt").c_str(), 0644), 0);
  rig->cal->Select(rig->cal->Option4);
  SetSteps(rig->ir.state.calStep, {false, false, false, true, true});
  // What the child changes in the rig does not reach this process, so the checks run inside it and
  // report as text.
  EXPECT_EQ(test::RunInChild([&]() -> std::string {
              rig->cal->App_Cal_Click();
              if (!rig->ir.state.cal.CalS21) return "not stored";
              if (rig->Messages().size() != 1 || rig->Messages()[0].rfind("Calibration log could not be written", 0) != 0)
                return "not told";
              return "";
            }),
            "");
}

TEST_F(ApplyCal, ARefusedOrInterruptedApplyChangesNothing) {
  VnaState& s = rig->ir.state;
  s.cal.CalOn = s.cal.CalS21 = true;
  s.cal.CalType = "S21";
  rig->cal->Select(rig->cal->Option3);
  // The open is missing, so the S11 calibration is refused.
  SetSteps(s.calStep, {true, true, false, false, false});
  const CalFlags before = s.cal;
  const auto err = s.err.ErrDfRe;
  const auto orig = s.err.OrigNumPoints;
  rig->cal->App_Cal_Click();
  EXPECT_EQ(s.cal.CalS21, before.CalS21);
  EXPECT_EQ(s.cal.CalS11, before.CalS11);
  EXPECT_EQ(s.cal.CalType, before.CalType);
  // The steps made stay done after a refusal; only the missing one has to be measured.
  EXPECT_TRUE(s.calStep.CalLoadDone && s.calStep.CalShortDone);
  EXPECT_EQ(s.err.ErrDfRe, err);
  EXPECT_EQ(s.err.OrigNumPoints, orig);
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "0007-log.txt"));
  // While a step runs the button only asks it to stop.
  rig->ClearMessages();
  s.calStep.CalStepRunning = true;
  // All that S11 needs is now done, so only the running step keeps this click from applying.
  SetSteps(s.calStep, {true, true, true, false, false});
  rig->cal->App_Cal_Click();
  EXPECT_TRUE(s.calStep.AbortCal);
  EXPECT_FALSE(s.cal.CalS11);
  EXPECT_TRUE(rig->Messages().empty());
  // Without the computation the calibration is not applied.
  s.calStep.CalStepRunning = false;
  s.calStep.AbortCal = false;
  // The steps are complete and no step runs, so the absent computation is the one cause of the
  // refusal; the S21 calibration stays in force.
  rig->terms.available = false;
  rig->cal->App_Cal_Click();
  EXPECT_FALSE(s.cal.CalS11);
  EXPECT_TRUE(s.cal.CalS21);
  EXPECT_EQ(rig->Messages().size(), 1u);
}

// Apply Cal with the real computations on a bench's readings, one of them not a number:
// the refusal is shown and nothing is applied, bit for bit. Before, "S21" and
// "S11 + S21" applied a calibration whose computation refused ("S21 Cal" in panel 3,
// the raw thru with its NaN in ErrTf; the one-port terms replaced).
TEST(ApplyCalRefusal, ARefusedComputationAppliesNothing) {
  // Each type with the reading its row spoils, and the one-path terms refused after the
  // one-port terms were computed.
  const std::pair<const char*, DialogControl C::*> options[] = {
      {"one-port", &C::Option3}, {"response", &C::Option4},        {"one-path", &C::Option6},
      {"two-kit", &C::Option5},  {"calibrated thru", &C::Option7}, {"unknown thru", &C::Option9},
      {"TRL / TRM", &C::Option10}};
  struct Case {
    const test::CalType* type;
    DialogControl C::*option;
    // Puts the given value into one reading at the 0-based point.
    std::function<void(VnaState&, int, double)> spoil;
    std::string refusal;
  };
  // Point 100 of 201, counted from 0, is the middle of 300 kHz to 8.5 GHz: (0.0003 + 8.5) / 2 =
  // 4.25015 GHz.
  const std::string at4G = " reading at 4.25015 GHz is not a number: repeat cal step";
  std::vector<Case> cases;
  for (const test::CalType& t : test::CalTypes())
    for (const auto& [name, option] : options)
      if (std::string(name) == t.name) {
        cases.push_back({&t, option, t.spoil, t.spoiltReading + at4G});
        if (std::string(name) == "one-path")
          cases.push_back({&t, option, [](VnaState& v, int k, double x) { v.calStd.CalThruS11.Re[k] = x; },
                           "Thru" + at4G});
      }
  // One case for each of the seven options and a second for the one-path type; a name that matches
  // no option would lower the count.
  ASSERT_EQ(cases.size(), 8u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    CalRig rig(BuildVariant::Program, true);
    VnaState& s = rig.ir.state;
    s.run.SweepSet = true;
    rig.cal->Form_Load();
    s.kit.P1() = s.kit.P2() = test::LossyKit();
    sim::CalBench bench({7, 300e3, 8.5e9, 201});
    bench.SetPlan(s);
    // The steps fill the readings, so the spoiling has to come after them.
    c.type->steps(s, bench, test::PhysicalTruth(s, c.type->kitPorts));
    c.spoil(s, 100, std::numeric_limits<double>::quiet_NaN());
    // An S21 calibration in force.
    s.cal.CalOn = s.cal.CalS21 = true;
    s.cal.CalType = "S21";
    // A computation that took over the box before it refused would turn this 1 into 0.
    s.cal.EnhancedIso = 1;  // the box below is unticked
    rig.ir.ts.status.SetPanel(3, "S21 Cal");
    rig.ir.ts.status.SetPanel(4, "P1 Level: 0dBm");
    rig.cal->Select((*rig.cal).*c.option);
    rig.cal->Check3.Value = false;
    SetSteps(s.calStep, {true, true, true, true, true, true, true, true});
    const CalFlags flags = s.cal;
    const CalStepState steps = s.calStep;
    const ErrorTermSet terms = s.err;
    const std::string panel3 = rig.ir.ts.status.Panel(3), panel4 = rig.ir.ts.status.Panel(4);
    rig.ClearMessages();

    rig.cal->App_Cal_Click();
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{c.refusal});  // the reason, once
    EXPECT_EQ(std::tie(s.cal.CalOn, s.cal.CalS11, s.cal.CalS21, s.cal.CalS11S21, s.cal.Cal12Term, s.cal.CalUT,
                       s.cal.CalTRL, s.cal.EnhancedIso, s.cal.CalType, s.cal.CalLevel, s.cal.InterpolateCal),
              std::tie(flags.CalOn, flags.CalS11, flags.CalS21, flags.CalS11S21, flags.Cal12Term, flags.CalUT,
                       flags.CalTRL, flags.EnhancedIso, flags.CalType, flags.CalLevel, flags.InterpolateCal));
    EXPECT_EQ(rig.ir.ts.status.Panel(3), panel3);
    EXPECT_EQ(rig.ir.ts.status.Panel(4), panel4);
    EXPECT_FALSE(rig.cal->Check3.Value);
    // The steps stay done, so the user has to repeat just the one named in the message.
    EXPECT_TRUE(s.calStep.CalLoadDone && s.calStep.CalThruStepDone && s.calStep.CalReflectDone);
    EXPECT_EQ(s.calStep.CalZoWarnPending, steps.CalZoWarnPending);
    // Bit for bit: a spoilt reading in a term array is not equal to itself.
    for (const TermArrayRef& a : TermArrayOrder)
      for (PointArray ErrorTermSet::*arr : {a.working, a.stored}) {
        // The member pointer picks the same array from the live terms and from the copy.
        const PointArray &x = s.err.*arr, &y = terms.*arr;
        EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * sizeof(double)), 0) << a.name;
      }
    EXPECT_EQ(s.err.OrigNumPoints, terms.OrigNumPoints);
    EXPECT_TRUE(rig.graph.redraws.empty());
    EXPECT_EQ(rig.hides, 0);
  }
}

TEST_F(ApplyCal, LibraryBuildDifferences) {
  CalRig lib(BuildVariant::Library);
  VnaState& s = lib.ir.state;
  s.run.SweepSet = true;
  // A folder that does not exist: it must still be missing after the Apply, which shows that the
  // library build writes no log.
  s.folders.DataPath = (dir / "nowhere/").string();
  lib.cal->Form_Load();
  lib.cal->Select(lib.cal->Option9);
  SetSteps(s.calStep, {true, true, true, true, true, true, true, true});
  lib.cal->App_Cal_Click();
  EXPECT_EQ(s.cal.CalType, "Alln");
  EXPECT_TRUE(lib.ir.ts.status.writes.empty());
  EXPECT_TRUE(lib.graph.redraws.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
  // TRL asks about the isolation.
  lib.cal->Select(lib.cal->Option10);
  // The isolation is not done, while thru, line, reflect and match are. The program build applies
  // TRL in this state without asking; here the answer "No" ends it.
  SetSteps(s.calStep, {false, false, false, false, true, true, true, true});
  lib.ir.ts.prompter.answers = {MsgResult::No};
  s.cal.CalTRL = false;
  lib.cal->App_Cal_Click();
  EXPECT_EQ(lib.Messages().back(), "Isolation step not done, continue anyway?");
  EXPECT_FALSE(s.cal.CalTRL);
}

}  // namespace
}  // namespace vorn
