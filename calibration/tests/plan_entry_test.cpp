// The sweep plan entry: "Apply" checks and rounds the entry, builds the grid (harmonic
// for the time-domain counts), keeps, restores, interpolates or deletes the calibration
// in force, and uploads the plan; the analyser's plan memory is decoded back to the
// point frequencies.

#include <gtest/gtest.h>

#include <deque>
#include <string_view>

#include "calibration/tests/cal_rig.h"
#include "calibration/stored_terms.h"
#include "sim/analyser_service.h"

namespace vorn {
namespace {

using cal_test::CalRig;

constexpr const char* kStepQuestion =
    "The freq step required is too small. Click YES to increase the span or NO to reduce number of sweep "
    "points.";

// The analyser's plan memory holds the plan's points: the record count, the segment and
// the RF frequency of the first, a middle and the last record.
void ExpectUploadedPlan(CalRig& rig, const std::string& label) {
  // The decoded plan is compared with the plan state itself, so this shows that the two agree;
  // whether the state holds the right values is for the caller to check. An ASSERT here ends only
  // this helper, and the calling test goes on to its next row.
  const SweepPlan& p = rig.ir.state.plan;
  const PlanDecoder& d = *rig.ir.side.plan;
  ASSERT_EQ(d.SegmentPoints(), p.NumPoints) << label;
  // In CW mode every record must hold the start frequency, whatever step the state carries.
  const double step = p.CWMode ? 0.0 : p.StepFreq;
  // Records lie 30 apart from 256 on, so for 101 points the indices 0, 50 and 100 are read at 256,
  // 1756 and 3256. The last index is NumPoints - 1; one further would lie past the plan.
  for (int i : {0, p.NumPoints / 2, p.NumPoints - 1}) {
    const PlanRecordBytes* r = d.RecordAt(static_cast<uint32_t>(256 + 30 * i));
    ASSERT_NE(r, nullptr) << label << " record " << i;
    const auto f = sim::PlanRecordRfHz(std::string_view(reinterpret_cast<const char*>(r->data()), r->size()));
    ASSERT_TRUE(f.has_value()) << label;
    // The decoded frequency may differ from the grid by up to 2 Hz; an exact comparison would be
    // too strict here.
    EXPECT_NEAR(*f, p.StartFreq + i * step, 2.0) << label << " point " << i + 1;
  }
}

struct PlanCase {
  const char* label;
  // A pointer to member, because the table is built before any rig exists; each row applies it to
  // its own dialog.
  DialogControl CalibrationController::*unit;
  // When set, text1 is the centre and text2 the span, instead of start and stop.
  bool centreSpan;
  const char* text1;
  const char* text2;
  // Position in the points list, not a count: here 0 gives 51 points, 1 gives 101, 4 gives 512, 7
  // gives 1024 and 8 gives 2001.
  int pointsIndex;
  const char* level;
  bool cw;
  // Replies queued for the questions a row expects; empty where no question should come up.
  std::deque<MsgResult> answers;
  // The resulting plan in Hz, after limits and rounding. Except in CW, where the step is 0 and the
  // stop stays as entered, stop = start + (points - 1) x step: 1 MHz + 100 x 29.99 MHz = 3 GHz.
  double start, stop, step;
  int points;
  double port1Level;
  // Compared as a whole and in order, so an extra message fails the row just as a lacking one
  // does.
  std::vector<std::string> messages;
  const char* panel6;
};

TEST(PlanEntry, ApplyChecksRoundsAndUploadsThePlan) {
  using C = CalibrationController;
  // The 512 and 1024 point rows need start = step, so that point n lies at n x step and the
  // entered stop has no effect: a 5 MHz start ends at 512 x 5 = 2560 MHz. A 20 MHz start is
  // replaced by 6 GHz / 512 = 11.71875 MHz, and for 1024 points 5859375 Hz is cut to 5859370 Hz, a
  // multiple of 10 Hz. For the step question, 10 kHz over 2000 intervals is 5 Hz; Yes keeps 2001
  // points at 10 Hz, a 20 kHz span around the same centre, 100.005 MHz.
  const std::vector<PlanCase> cases = {
      {"MHz start/stop", &C::Option1, false, "1", "3000", 1, "0", false, {},
       1e6, 3e9, 29990000, 101, 0, {}, "29.9900 MHz"},
      {"kHz start below 300 kHz", &C::Option2, false, "299", "1000000", 1, "0", false, {},
       3e6, 3e6 + 100 * 9970000.0, 9970000, 101, 0, {"Start Freq < 300kHz"}, "9.9700 MHz"},
      {"centre/span start below 300 kHz", &C::Option1, true, "1", "10", 1, "0", false, {},
       300000, 6e6, 57000, 101, 0, {"Resulting start Freq < 300KHz"}, "57.0000 kHz"},
      {"centre rounded to 10 Hz above 125 MHz", &C::Option1, true, "3000.00049", "100", 1, "0", false, {},
       2950000490.0, 3050000490.0, 1e6, 101, 0, {}, "1.0000 MHz"},
      {"stop above maximum", &C::Option8, false, "1", "9", 0, "-3.25", false, {},
       1e9, 1e9 + 50 * 150000000.0, 150000000, 51, -3.2, {"Stop Freq > maximum allowed"}, "150.0000 MHz"},
      {"stop below start", &C::Option1, false, "500", "400", 0, "0", false, {},
       5e8, 5e8 + 50 * 160000000.0, 160000000, 51, 0, {"Stop Frequency < Start Frequency"}, "160.0000 MHz"},
      {"512 TDR forced start", &C::Option1, false, "20", "100", 4, "0", false, {},
       11718750, 6e9, 11718750, 512, 0, {}, "11.7188 MHz"},
      {"512 TDR harmonic grid", &C::Option1, false, "5", "100", 4, "0", false, {},
       5e6, 2560e6, 5e6, 512, 0, {}, "5.0000 MHz"},
      {"1024 TD forced start", &C::Option1, false, "10", "100", 7, "0", false, {},
       5859370, 5999994880.0, 5859370, 1024, 0, {}, "5.8594 MHz"},
      {"step too small, No: fewer points", &C::Option1, false, "100", "100.01", 8, "0", false, {MsgResult::No},
       11718750, 6e9, 11718750, 512, 0, {kStepQuestion}, "11.7188 MHz"},
      {"step too small, Yes: wider span", &C::Option1, false, "100", "100.01", 8, "0", false, {MsgResult::Yes},
       99995000, 100015000, 10, 2001, 0, {kStepQuestion}, "0.0100 kHz"},
      {"step 0 answered No widens the span", &C::Option1, false, "8500", "8500", 1, "0", false, {MsgResult::No},
       8499998990.0, 8499999990.0, 10, 101, 0, {"Stop Frequency < Start Frequency", kStepQuestion}, "0.0100 kHz"},
      {"level above +6 dBm, sweep ending above 6 GHz", &C::Option1, false, "0.3", "8500", 1, "8", false, {},
       300000, 300000 + 100 * 84997000.0, 84997000, 101, 8, {"Note! above 6GHz a test level of +6dBm will be used."},
       "84.9970 MHz"},
      {"level above +6 dBm in CW at 7 GHz", &C::Option1, false, "7000", "7100", 0, "8", true, {},
       7e9, 7.1e9, 0, 51, 6, {"Note! above 6GHz a test level of +6dBm will be used."}, " CW"},
      {"level limits", &C::Option1, false, "10", "20", 0, "-30", false, {},
       10e6, 20e6, 200000, 51, -20, {}, "0.2000 MHz"},
      {"level rounded half to even", &C::Option1, false, "10", "20", 0, "2.25", false, {},
       10e6, 20e6, 200000, 51, 2.2, {}, "0.2000 MHz"},
  };
  for (const PlanCase& c : cases) {
    // A new rig for each row, so that no unit, check box or plan carries over from the row before.
    CalRig rig;
    rig.ir.StartUp();
    rig.cal->Form_Load();
    // Unit and centre/span are chosen before the entry is made, because changing either rewrites
    // the text boxes and would overwrite the row's texts.
    rig.cal->Select((*rig.cal).*c.unit);
    rig.cal->SetCheck(rig.cal->Check1, c.centreSpan);
    rig.cal->SetCheck(rig.cal->Check2, c.cw);
    rig.cal->Text6.Caption = c.level;
    rig.ir.ts.prompter.answers = c.answers;
    // Drops whatever start-up and the control changes showed, leaving only the messages of this
    // Apply.
    rig.ClearMessages();
    rig.ApplyPlan(c.text1, c.text2, c.pointsIndex);
    const SweepPlan& p = rig.ir.state.plan;
    EXPECT_EQ(rig.Messages(), c.messages) << c.label;
    EXPECT_DOUBLE_EQ(p.StartFreq, c.start) << c.label;
    EXPECT_DOUBLE_EQ(p.StopFreq, c.stop) << c.label;
    EXPECT_DOUBLE_EQ(p.StepFreq, c.step) << c.label;
    EXPECT_EQ(p.NumPoints, c.points) << c.label;
    EXPECT_NEAR(p.Port1Level, c.port1Level, 1e-6) << c.label;
    EXPECT_EQ(p.CWMode, c.cw) << c.label;
    EXPECT_TRUE(rig.ir.state.run.SweepSet) << c.label;
    EXPECT_EQ(rig.ir.ts.status.Panel(6), c.panel6) << c.label;
    EXPECT_EQ(rig.ir.ts.status.Panel(7), "Pts: " + std::to_string(c.points)) << c.label;
    // Checks the icon only of messages with this title; a row that shows none passes the loop
    // untested.
    for (const auto& s : rig.ir.ts.prompter.shown)
      if (s.title == "Sweep Freq Set") {
        EXPECT_EQ(s.icon, MsgIcon::Exclamation) << c.label;
      }
    ExpectUploadedPlan(rig, c.label);
  }
}

// The boxes follow the unit and the centre/span choice at once, without another Apply. The
// decimals change with the unit: the 29.99 MHz step reads 29.99000 in MHz and 29990.0 in kHz, and
// the 2999 MHz span reads 2.9990 in GHz.
TEST(PlanEntry, BoxesShowThePlanInTheUnitChosen) {
  CalRig rig;
  rig.ir.StartUp();
  rig.cal->Form_Load();
  rig.ApplyPlan("1", "3000", 1);
  EXPECT_EQ(rig.cal->Text1.Caption, "1.00000");
  EXPECT_EQ(rig.cal->Text2.Caption, "3000.00000");
  EXPECT_EQ(rig.cal->Text3.Caption, "29.99000");
  rig.cal->Select(rig.cal->Option8);
  rig.cal->SetCheck(rig.cal->Check1, true);
  EXPECT_EQ(rig.cal->Label1.Caption, "Centre");
  EXPECT_EQ(rig.cal->Text1.Caption, "1.5005");  // centre: point 51 of 101, 1500.5 MHz
  EXPECT_EQ(rig.cal->Text2.Caption, "2.9990");
  rig.cal->Select(rig.cal->Option2);
  EXPECT_EQ(rig.cal->Text3.Caption, "29990.0");
  EXPECT_EQ(rig.ir.ts.status.Panel(4), "P1 Level: 0.0dBm");
  EXPECT_EQ(rig.cal->Text6.Caption, "0.0");
}

// A calibration over 100 to 200 MHz at 101 points is in force and stored.
class PlanWithCal : public ::testing::Test {
protected:
  void SetUp() override {
    rig.ir.StartUp();
    rig.cal->Form_Load();
    rig.ApplyPlan("100", "200", 1);
    VnaState& s = rig.ir.state;
    // A ramp gives each point its own value, so a restored term can be told by its index: point 50
    // holds 0.05. It is filled in before CopyTerms, which stores the terms as they stand at that
    // moment.
    for (int i = 0; i < 101; ++i) s.err.ErrDfRe[static_cast<std::size_t>(i)] = 0.001 * i;
    s.cal.CalOn = s.cal.CalS11 = true;
    CopyTerms(s);
    rig.ClearMessages();
  }
  CalRig rig;
};

// The span limits have some tolerance: a start 50 kHz below or a stop 100 kHz above the
// calibration still interpolates, while 200 kHz below or 300 kHz above restores. A restore also
// brings back the stored plan, so the 200.3 MHz row asks for 51 points and ends with 101.
TEST_F(PlanWithCal, KeepRestoreOrInterpolate) {
  struct Case {
    const char* start;
    const char* stop;
    int pointsIndex;
    MsgResult answer;
    bool calKept, interpolate;
    // Null where the keep question is the only message expected, which includes the silent restore
    // for an unchanged plan.
    const char* restoreMessage;
    double planStart;
    int planPoints;
  } cases[] = {
      {"99.95", "200", 1, MsgResult::Yes, true, true, nullptr, 99.95e6, 101},
      {"99.8", "200", 1, MsgResult::Yes, true, false,
       "Start frequency outside existing calibration span. Calibration values will be restored", 100e6, 101},
      {"100", "200.1", 0, MsgResult::Yes, true, true, nullptr, 100e6, 51},
      {"100", "200.3", 0, MsgResult::Yes, true, false,
       "Stop frequency outside existing calibration span. Calibration values will be restored", 100e6, 101},
      {"100", "200", 1, MsgResult::Yes, true, false, nullptr, 100e6, 101},
      {"100", "200", 1, MsgResult::No, false, false, nullptr, 100e6, 101},
  };
  for (const Case& c : cases) {
    // The framework runs SetUp once per test, so each row calls it again to put the calibration
    // back on the same rig. Messages shown during that rerun are cleared at its end.
    SetUp();
    VnaState& s = rig.ir.state;
    s.cal.CalS11 = true;
    rig.ir.ts.prompter.answers = {c.answer};
    rig.ApplyPlan(c.start, c.stop, c.pointsIndex);
    std::vector<std::string> expected = {"Keep existing Cal (interpolate new points)?"};
    if (c.restoreMessage) expected.push_back(c.restoreMessage);
    EXPECT_EQ(rig.Messages(), expected) << c.start << "-" << c.stop;
    EXPECT_EQ(s.cal.CalS11, c.calKept) << c.start << "-" << c.stop;
    EXPECT_EQ(s.cal.InterpolateCal, c.interpolate) << c.start << "-" << c.stop;
    EXPECT_DOUBLE_EQ(s.plan.StartFreq, c.planStart) << c.start << "-" << c.stop;
    EXPECT_EQ(s.plan.NumPoints, c.planPoints) << c.start << "-" << c.stop;
    if (!c.calKept) {
      EXPECT_EQ(rig.ir.ts.status.Panel(3), "UnCal");
    }
    if (c.calKept && !c.interpolate) {
      EXPECT_DOUBLE_EQ(s.err.ErrDfRe[50], 0.05);  // the stored terms, as measured
    }
    ExpectUploadedPlan(rig, c.start);
  }
}

// A calibration given up for a new plan leaves nothing of itself: before, the unknown-thru
// and TRL marks stayed, and the amplifier tests, the data comparison and a saved file
// took them for a calibration in force.
TEST_F(PlanWithCal, ACalibrationGivenUpLeavesNoMarks) {
  // Each pass marks a 12-term calibration as either unknown-thru or TRL, with the one-port flag
  // off, so the deletion has to clear flags other than the one the fixture sets.
  for (bool trl : {false, true}) {
    SetUp();
    CalFlags& c = rig.ir.state.cal;
    c.CalS11 = false;
    c.Cal12Term = true;
    (trl ? c.CalTRL : c.CalUT) = true;
    rig.ir.ts.prompter.answers = {MsgResult::No};
    rig.ApplyPlan("100", "200", 1);
    EXPECT_FALSE(c.CalS11 || c.CalS21 || c.CalS11S21 || c.Cal12Term || c.CalUT || c.CalTRL) << trl;
    EXPECT_EQ(rig.ir.ts.status.Panel(3), "UnCal");
  }
}

TEST_F(PlanWithCal, ATimeDomainRefusalChangesNothing) {
  VnaState& s = rig.ir.state;
  // The index counts from 0 and the message from 1: element 2 is display #3.
  s.display.DisplayChannels[2].GraphType = "TD";
  // Empties the command record, so the check below sees only what the refused Apply sent, which
  // must be nothing.
  rig.ir.sim.ClearCommands();
  // 201 points with a time-domain display on channel 3: refused before the calibration
  // question, so the calibration stays.
  rig.ApplyPlan("100", "200", 2);
  EXPECT_EQ(rig.Messages(), (std::vector<std::string>{
                                "Invalid number of sweep points for display #3. Use even number when a graph is "
                                "set to time domain or change display type."}));
  EXPECT_TRUE(s.cal.CalS11);
  EXPECT_EQ(s.plan.NumPoints, 101);
  EXPECT_EQ(rig.ir.TakeCommands(), std::vector<std::string>{});
  // A time-domain count above the calibration's, kept: refused, still calibrated.
  rig.ClearMessages();
  rig.ir.ts.prompter.answers = {MsgResult::Yes};
  // 512 is even, so the display check passes and the keep question is reached; the refusal comes
  // after the Yes, because 512 exceeds the calibration's 101 points.
  rig.ApplyPlan("100", "200", 4);
  ASSERT_EQ(rig.Messages().size(), 2u);
  EXPECT_EQ(rig.Messages()[1],
            "Interpolating from a TD calibration (even number of sweep points) to another with a higher number of "
            "points is not supported. Change any TD display and try again. ");
  EXPECT_TRUE(s.cal.CalS11);
  EXPECT_FALSE(s.cal.InterpolateCal);
  EXPECT_EQ(s.plan.NumPoints, 101);
}

TEST_F(PlanWithCal, ChangingTheCWModeDeletesWithoutAsking) {
  rig.cal->SetCheck(rig.cal->Check2, true);  // first click: not armed yet, no warning
  rig.cal->SetCheck(rig.cal->Check2, false);
  rig.cal->SetCheck(rig.cal->Check2, true);
  EXPECT_EQ(rig.Messages(), (std::vector<std::string>{"Warning: Selecting CW mode will delete existing calibration"}));
  rig.ClearMessages();
  // No answer is queued: the change of CW mode alone decides the deletion, and the empty message
  // list proves that nothing was asked.
  rig.ApplyPlan("100", "200", 1);
  EXPECT_EQ(rig.Messages(), std::vector<std::string>{});
  EXPECT_FALSE(rig.ir.state.cal.CalS11);
  EXPECT_TRUE(rig.ir.state.plan.CWMode);
  EXPECT_EQ(rig.ir.ts.status.Panel(6), " CW");
  EXPECT_EQ(rig.ir.state.plan.StepFreq, 0.0);
}

TEST(PlanEntry, DemoModeKeepsThePlan) {
  CalRig rig;
  rig.cal->Form_Load();
  rig.ir.state.run.InDemoMode = true;
  // Index 0 would give 51 points, so the 101 found below shows that the entry was dropped.
  rig.ApplyPlan("1", "2", 0);
  EXPECT_EQ(rig.Messages(),
            (std::vector<std::string>{"This function is not available in demo mode. Using default sweep plan."}));
  EXPECT_EQ(rig.ir.state.plan.NumPoints, 101);
  EXPECT_FALSE(rig.ir.state.run.SweepSet);
}

TEST(PlanEntry, TheLibraryTakes100HzSteps) {
  CalRig rig(BuildVariant::Library);
  rig.ir.StartUp();
  rig.cal->Form_Load();
  // The first Apply asks nothing and leaves this Yes in the queue for the second.
  rig.ir.ts.prompter.answers = {MsgResult::Yes};
  rig.ApplyPlan("100", "100.005", 0);  // 50 points over 5 kHz: 100 Hz, not below
  EXPECT_EQ(rig.Messages(), std::vector<std::string>{});
  rig.ApplyPlan("100", "100.004", 0);  // 80 Hz
  EXPECT_EQ(rig.Messages(), (std::vector<std::string>{kStepQuestion}));
  // Yes raises the 80 Hz step to 100 Hz and widens the span around its centre: 50 x 100 Hz = 5 kHz
  // about 100.002 MHz starts at 99.9995 MHz.
  EXPECT_DOUBLE_EQ(rig.ir.state.plan.StepFreq, 100.0);
  EXPECT_DOUBLE_EQ(rig.ir.state.plan.StartFreq, 99999500.0);
  ExpectUploadedPlan(rig, "library");
  // The library variant runs the same entry without writing to the status bar.
  EXPECT_TRUE(rig.ir.ts.status.writes.empty());
}

}  // namespace
}  // namespace vorn
