// The capture of triggered sweeps: the measurement loops with recording fakes and the
// analyser's sweep timing in a triggered mode, the capture controller as their save-on-
// trigger port. Every captured value encodes its sweep and point, so a misplaced copy
// shows.

#include <gtest/gtest.h>

#include <memory>

#include "sweep/tests/loop_fakes.h"
#include "trigger_capture/save_on_trigger_controller.h"

namespace vorn {
namespace {

using Strings = std::vector<std::string>;

// A value that names parameter part q, sweep s and point p.
double Code(int q, int s, int p) { return q * 1e8 + s * 1e5 + p; }

// Joins the measurement controller and the capture controller over one LoopWorld that starts fully
// calibrated, in trigger mode 1 and armed. The two refer to each other: `controller` hands its
// sweeps to `sot` as the save-on-trigger port, and `sot` ends the run by pressing STOP on
// `controller`.
struct CaptureRig {
  explicit CaptureRig(int points = 21) : w(points) {
    w.Calibrate(SweepLoopKind::All);
    w.Trigger(1);
    w.state.sot.SaveOnTrigArmed = 1;
  }
  // Fills the live corrected data of sweep s the way the collectors would.
  void FillSweep(int s) {
    // The order of the eight arrays has to match the values of CaptPart, because Holds casts the
    // same q to it: S11, S21, S12, S22, each real part before its imaginary part. Points count
    // from 1 and the arrays from 0, so point 7 lies at index 6.
    PointData& d = w.state.data;
    PointArray* arrays[8] = {&d.CorrS11Re, &d.CorrS11Im, &d.CorrS21Re, &d.CorrS21Im,
                             &d.CorrS12Re, &d.CorrS12Im, &d.CorrS22Re, &d.CorrS22Im};
    for (int q = 0; q < 8; ++q)
      for (int p = 1; p <= w.state.plan.NumPoints; ++p)
        (*arrays[q])[static_cast<std::size_t>(p - 1)] = Code(q, s, p);
  }
  // An armed measurement: the trigger fires whenever a sweep waits for it, and the
  // sweep's data is set as it begins; STOP after `stopAfter` sweeps.
  void Run(int stopAfter = 1 << 30, std::function<void(int)> afterSweep = nullptr) {
    // The hook below counts in this local, so StartMeasurement_Click has to carry the whole run
    // before it returns; the tests also read their results directly after Run.
    int sweeps = 0;
    w.onYield = [this, stopAfter, afterSweep, &sweeps](loop_test::LoopWorld& x) {
      if (!x.timing.WaitingForTrigger()) return;
      // A sweep that waits again means the previous one is finished, so the callback gets the
      // number of finished sweeps and is skipped before the first.
      if (afterSweep && sweeps > 0) afterSweep(sweeps);
      // The callback may have ended the run, as the lowered target does further down, so Measuring
      // is read again before another trigger is fired.
      if (!x.state.run.Measuring) return;
      if (sweeps == stopAfter) {
        if (x.state.run.Measuring) controller.StopMeasurement_Click();
        return;
      }
      ++sweeps;
      // Filled before the trigger fires, so the live arrays already hold this sweep's codes once
      // it runs. Counting up first makes the first sweep number 1.
      FillSweep(sweeps);
      x.timing.FireTrigger();
    };
    controller.StartMeasurement_Click();
  }
  // Compares exactly, since the codes should be copied and never computed with. A parameter left
  // out of `params` must read 0.0, which no code of sweep 1 or later equals, so a parameter
  // captured by mistake fails as well.
  bool Holds(int s, const CaptParams& params) const {
    const bool take[8] = {params.s11, params.s11, params.s21, params.s21,
                          params.s12, params.s12, params.s22, params.s22};
    for (int q = 0; q < 8; ++q)
      for (int p = 1; p <= w.state.plan.NumPoints; ++p)
        if (sot.Set().At(static_cast<CaptPart>(q), p, s) != (take[q] ? Code(q, s, p) : 0.0)) return false;
    return true;
  }

  // Members are built in this order: `sot` needs `w` and `graph`, and `controller` needs `sot`.
  // The lambda may name `controller` early because it uses it only when called.
  loop_test::LoopWorld w;
  RecordingCaptureGraph graph;
  SaveOnTriggerController sot{w.state, w.svc, graph, [this] { controller.StopMeasurement_Click(); }};
  MeasurementController controller{
      w.state, MeasurementPorts{w.link, w.collectors, w.averagers, w.settings, w.graph, sot}, w.svc,
      w.hooks};
};

TEST(Capture, FiveTriggeredSweepsAreCapturedThenTheRunStopsItself) {
  CaptureRig rig;
  rig.w.state.sot.SaveonTrigTarget = 5;
  rig.Run();
  EXPECT_TRUE(rig.w.Idle());
  EXPECT_EQ(rig.w.state.sot.SaveonTrigCount, 5);
  // The run ends as soon as the count reaches the target, so no sixth sweep is begun.
  EXPECT_EQ(rig.w.timing.sweepsBegun, 5);
  for (int s = 1; s <= 5; ++s) EXPECT_TRUE(rig.Holds(s, {true, true, true, true})) << s;
  EXPECT_EQ(rig.sot.Set().At(CaptPart::S11Re, 1, 6), 0.0);
  EXPECT_TRUE(rig.sot.Set().CalAllSet);
  EXPECT_FALSE(rig.sot.Set().CalS11Set || rig.sot.Set().CalS21Set || rig.sot.Set().CalS121Set);
  EXPECT_EQ(rig.sot.Text2.Caption, "5");
  EXPECT_EQ(rig.w.ts.status.Panel(11), "Sweeps captured: 5 ");
  EXPECT_EQ(rig.sot.Set().CaptNumPoints, 21);
  EXPECT_EQ(rig.sot.Set().CaptStartFreq, rig.w.state.plan.StartFreq);
  EXPECT_TRUE(rig.w.ts.prompter.shown.empty());
}

TEST(Capture, StopAfterThreeKeepsThreeAndTheNextStartBeginsAgain) {
  CaptureRig rig;
  // Far above three, so that only the STOP pressed by the hook can end this run.
  rig.w.state.sot.SaveonTrigTarget = 16;
  rig.Run(3);
  EXPECT_TRUE(rig.w.Idle());
  EXPECT_EQ(rig.w.state.sot.SaveonTrigCount, 3);
  EXPECT_EQ(rig.w.ts.status.Panel(11), "Sweeps captured: 3 ");
  EXPECT_EQ(rig.sot.Text2.Caption, "3");
  for (int s = 1; s <= 3; ++s) EXPECT_TRUE(rig.Holds(s, {true, true, true, true}));

  // The next armed START begins at sweep 1; what lay beyond stays until overwritten.
  rig.Run(1);
  EXPECT_EQ(rig.w.state.sot.SaveonTrigCount, 1);
  EXPECT_TRUE(rig.Holds(1, {true, true, true, true}));
  EXPECT_TRUE(rig.Holds(3, {true, true, true, true})) << "never cleared";
}

TEST(Capture, TheCalibrationInForceChoosesWhatIsCaptured) {
  // The four flags after the name are the calibration in force, `captured` is what must be stored,
  // and the last three are the flags kept with the capture. S11+S21 and S21 alone leave the same
  // flags; only the stored S11 values tell them apart.
  const struct {
    const char* name;
    bool s11, s21, s11s21, all;
    CaptParams captured;
    bool allSet, s11Set, s21Set;
  } cases[] = {
      {"12-term", false, false, false, true, {true, true, true, true}, true, false, false},
      {"S11+S21", false, false, true, false, {true, true, false, false}, false, false, true},
      {"S21", false, true, false, false, {false, true, false, false}, false, false, true},
      {"S11", true, false, false, false, {true, false, false, false}, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureRig rig;
    // The rig starts with everything calibrated, so each case writes all four flags, the false
    // ones included.
    rig.w.state.cal.CalS11 = c.s11;
    rig.w.state.cal.CalS21 = c.s21;
    rig.w.state.cal.CalS11S21 = c.s11s21;
    rig.w.state.cal.Cal12Term = c.all;
    rig.w.state.sot.SaveonTrigTarget = 2;
    rig.Run();
    EXPECT_EQ(rig.w.state.sot.SaveonTrigCount, 2);
    EXPECT_TRUE(rig.Holds(1, c.captured));
    EXPECT_TRUE(rig.Holds(2, c.captured));
    EXPECT_EQ(rig.sot.Set().CalAllSet, c.allSet);
    EXPECT_EQ(rig.sot.Set().CalS11Set, c.s11Set);
    EXPECT_EQ(rig.sot.Set().CalS21Set, c.s21Set);
    EXPECT_FALSE(rig.sot.Set().CalS121Set);
  }
}

TEST(Capture, NeverMoreThan1024SweepsNorPastTheTarget) {
  // The main window's question can leave 1025: the 1025th sweep is not taken and the
  // run ends.
  CaptureRig rig(3);
  rig.w.state.sot.SaveonTrigTarget = 1025;
  rig.Run();
  EXPECT_TRUE(rig.w.Idle());
  EXPECT_EQ(rig.w.state.sot.SaveonTrigCount, 1024);
  // The count stops at 1024 and cannot reach 1025, so one more sweep is begun, is not stored, and
  // ends the run.
  EXPECT_EQ(rig.w.timing.sweepsBegun, 1025);
  EXPECT_TRUE(rig.Holds(1024, {true, true, true, true}));
  // The block is also limited to 1024 sweeps: 8 parts x 3 points x 1024 sweeps x 8 bytes = 196608
  // bytes.
  EXPECT_EQ(rig.sot.Set().ReservedBytes(), 8u * 3u * 1024u * sizeof(double)) << "three points of 1024 sweeps";

  // Lowering the target to the count while the run goes on ends it at once.
  CaptureRig low;
  low.w.state.sot.SaveonTrigTarget = 16;
  low.Run(1 << 30, [&low](int sweeps) {
    // Four sweeps are stored when the target drops to 3. The count is already past it, so the run
    // ends without a fifth trigger and the four sweeps stay counted.
    if (sweeps == 4 && low.w.state.run.Measuring) {
      low.sot.Text1.Caption = "3";
      low.sot.Command3_Click();
    }
  });
  EXPECT_TRUE(low.w.Idle());
  EXPECT_EQ(low.w.state.sot.SaveonTrigCount, 4);
  EXPECT_EQ(low.w.state.sot.SaveonTrigTarget, 3);
  EXPECT_EQ(low.w.timing.sweepsBegun, 4);
}

TEST(Capture, ApplyTargetHoldsItBetween2And1024) {
  // Halves round to the even number: 2.5 gives 2 and 3.5 gives 4. The limits apply after rounding,
  // which is why 1024.5 becomes 1024 without a message. Text with no number ends at the lower
  // limit, and trailing words after a number are ignored.
  const struct {
    const char* typed;
    int target;
    bool message;
  } cases[] = {{"1", 2, true},        {"0", 2, true},       {"abc", 2, true},  {"-7", 2, true},
               {"5000", 1024, true},  {"100000", 1024, true}, {"1e300", 1024, true},
               {"2.5", 2, false},     {"3.5", 4, false},    {" 16 sweeps", 16, false},
               {"1024", 1024, false}, {"1024.5", 1024, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CaptureRig rig;
    rig.sot.Show();
    rig.sot.Text1.Caption = c.typed;
    rig.sot.Command3_Click();
    EXPECT_EQ(rig.w.state.sot.SaveonTrigTarget, c.target);
    EXPECT_EQ(rig.sot.Text1.Caption, std::to_string(c.target));
    EXPECT_EQ(rig.w.ts.prompter.MessageTexts(),
              c.message ? Strings{kInvalidTargetText} : Strings{});
  }
  CaptureRig rig;
  const struct {
    double answer;
    int target;
  } answers[] = {{1025.0, 1024}, {1e12, 1024}, {-5.0, 2}, {0.0, 2}, {1024.4, 1024}};
  for (const auto& a : answers) {
    rig.sot.SetTargetFromQuestion(a.answer);
    EXPECT_EQ(rig.w.state.sot.SaveonTrigTarget, a.target) << a.answer;
  }
  rig.sot.SetTargetFromQuestion(7.5);
  EXPECT_EQ(rig.w.state.sot.SaveonTrigTarget, 8);
  EXPECT_EQ(rig.sot.Text1.Caption, "8");
}

TEST(Capture, CopySweepBackChecksTheSweepAndThePlan) {
  CaptureRig rig;
  rig.w.state.sot.SaveonTrigTarget = 3;
  rig.Run();
  ASSERT_EQ(rig.w.state.sot.SaveonTrigCount, 3);
  // Valid sweeps run from 1 to the count, so 4 is the first one past the three captured here.
  for (int bad : {0, -1, 4, 1025, 30000}) EXPECT_EQ(rig.sot.Copy_Sweep(bad), "Invalid sweep") << bad;

  EXPECT_EQ(rig.sot.Copy_Sweep(2), "OK");
  EXPECT_EQ(rig.w.state.data.CorrS12Im[6], Code(5, 2, 7));
  EXPECT_EQ(rig.w.state.data.CorrS22Re[20], Code(6, 2, 21));

  // Only the calibration's parameters come back.
  rig.FillSweep(9);
  rig.w.state.cal.Cal12Term = false;
  rig.w.state.cal.CalS21 = true;
  EXPECT_EQ(rig.sot.Copy_Sweep(1), "OK");
  // Sweep 9 was never captured, so its codes mark live data: 200100001 here is sweep 1 copied
  // back, while 200900001 would mean nothing was copied.
  EXPECT_EQ(rig.w.state.data.CorrS21Re[0], Code(2, 1, 1));
  EXPECT_EQ(rig.w.state.data.CorrS11Re[0], Code(0, 9, 1)) << "untouched";

  const struct {
    const char* what;
    std::function<void(SweepPlan&)> change;
  } plans[] = {{"points", [](SweepPlan& p) { p.NumPoints = 20; }},
               {"start", [](SweepPlan& p) { p.StartFreq += 1.0; }},
               {"stop", [](SweepPlan& p) { p.StopFreq -= 1.0; }}};
  for (const auto& c : plans) {
    SCOPED_TRACE(c.what);
    // Restored after each case, so that each one differs from the captured plan in a single field.
    const SweepPlan kept = rig.w.state.plan;
    c.change(rig.w.state.plan);
    rig.FillSweep(9);
    EXPECT_EQ(rig.sot.Copy_Sweep(1), "Sweep plans do not match");
    EXPECT_EQ(rig.w.state.data.CorrS21Re[0], Code(2, 9, 1)) << "nothing copied";
    rig.w.state.plan = kept;
  }
}

TEST(Capture, TheDialogOpensOnceAndKeepsItsState) {
  CaptureRig rig;
  rig.w.state.plan.StartFreq = 1.005e6;
  rig.w.state.plan.StopFreq = 3.0e9;
  rig.sot.Show();
  EXPECT_TRUE(rig.sot.Form.Visible);
  EXPECT_EQ(rig.sot.Form.Caption, "Save on trigger utility");
  EXPECT_EQ(rig.sot.Text1.Caption, "16");
  EXPECT_EQ(rig.sot.Text2.Caption, "0");
  EXPECT_EQ(rig.sot.Y1_axis, (Strings{"LogMag", "Phase", "LinMag", "Real", "Imag"}));
  // Frequencies are in MHz; the start of 1.005 MHz is expected as 1.0.
  EXPECT_EQ(rig.graph.range, (std::vector<double>{1.0, 3000.0, -40.0, 10.0}));
  EXPECT_EQ(rig.graph.calls, (Strings{"clear", "clear", "grid 10 10", "captions Freq (MHz) | (dB)", "range"}));
  // Closing hides the form and keeps its contents, so the second Show below neither refills the
  // text box nor draws the graph again.
  EXPECT_TRUE(rig.sot.QueryUnload());
  EXPECT_FALSE(rig.sot.Form.Visible);
  rig.sot.Text1.Caption = "typed";
  rig.sot.Show();
  EXPECT_EQ(rig.sot.Text1.Caption, "typed") << "shown again as it was";
  EXPECT_EQ(rig.graph.calls.size(), 5u);
}

TEST(CaptureSetTest, GrowsKeepingEveryValueAndReadsZeroBeyond) {
  CaptureSet set;
  EXPECT_EQ(set.At(CaptPart::S21Re, 1, 1), 0.0);
  for (int p = 1; p <= 3; ++p)
    for (int s = 1; s <= 2; ++s) ASSERT_TRUE(set.Put(CaptPart::S21Re, p, s, Code(1, s, p), 3, 2));
  EXPECT_EQ(set.ReservedBytes(), 3u * 2u * sizeof(double));
  // The last two arguments are the points and sweeps to reserve. Growing from 3 x 2 to 5 x 4
  // changes both dimensions, so the earlier values must still be found under their own point and
  // sweep.
  ASSERT_TRUE(set.Put(CaptPart::S21Re, 5, 4, -1.0, 5, 4));  // a larger capture
  for (int p = 1; p <= 3; ++p)
    for (int s = 1; s <= 2; ++s) EXPECT_EQ(set.At(CaptPart::S21Re, p, s), Code(1, s, p)) << p << " " << s;
  EXPECT_EQ(set.At(CaptPart::S21Re, 4, 3), 0.0);
  EXPECT_EQ(set.At(CaptPart::S21Re, 5, 4), -1.0);
  EXPECT_EQ(set.At(CaptPart::S21Re, 6, 1), 0.0) << "beyond the block";
  EXPECT_EQ(set.At(CaptPart::S11Re, 1, 1), 0.0) << "another part, never reserved";
  // Each pair is just outside the limits of 1 to 10001 points and 1 to 1024 sweeps.
  for (const auto& [p, s] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{10002, 1}, std::pair{1, 1025}})
    EXPECT_FALSE(set.Put(CaptPart::S21Re, p, s, 1.0, 1, 1));
  // Five sweeps of 10001 points of all four parameters.
  CaptureSet five;
  // One Put per part is enough to reserve its whole block.
  for (int q = 0; q < kCaptParts; ++q) five.Put(static_cast<CaptPart>(q), 1, 1, 0.0, 10001, 5);
  EXPECT_EQ(five.ReservedBytes(), 8u * 10001u * 5u * sizeof(double));  // 3.2 MB
}

}  // namespace
}  // namespace vorn
