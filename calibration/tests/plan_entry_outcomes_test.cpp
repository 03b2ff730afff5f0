// The outcomes of the sweep frame's "Apply", one row each: the plan applied, or refused
// with its message; the calibration in force kept and interpolated, restored, or
// deleted. Each row runs through the calibration dialog, where the outcome shows in the
// calibration itself, and through the plan entry alone, with a recording calibration
// port in place of the dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "calibration/plan_entry.h"
#include "calibration/stored_terms.h"
#include "calibration/tests/cal_rig.h"
#include "state/cal_in_force.h"

namespace vorn {
namespace {

using cal_test::CalRig;

constexpr const char* kKeep = "Keep existing Cal (interpolate new points)?";
constexpr const char* kStartOut =
    "Start frequency outside existing calibration span. Calibration values will be restored";
constexpr const char* kStopOut =
    "Stop frequency outside existing calibration span. Calibration values will be restored";
constexpr const char* kTdMore =
    "Interpolating from a TD calibration (even number of sweep points) to another with a higher number of "
    "points is not supported. Change any TD display and try again. ";

// What the Apply did to the calibration and the dialog, in order: "Delete", "Interpolate",
// "Restore" (the calibration), "RestartSteps" (the steps start again), "ShowPlanInForce"
// (the sweep frame refilled in demo mode).
using Calls = std::vector<std::string>;

struct ApplyCase {
  const char* label;
  BuildVariant variant;
  bool calInForce;  // a one-port calibration over 100 to 200 MHz at 101 points, stored
  bool cwBox;       // the CW box ticked (the plan in force is not CW)
  bool demo;
  bool stepRunning;
  int tdChannel;  // the display channel set to the time domain, 0 none
  const char* start;
  const char* stop;
  int pointsIndex;
  std::deque<MsgResult> answers;
  std::vector<std::string> messages;
  Calls calls;
  bool applied;  // the plan uploaded
  int points;
  double startFreq;
};

const std::vector<ApplyCase>& Cases() {
  const auto P = BuildVariant::Program;
  const auto Yes = MsgResult::Yes;
  static const std::vector<ApplyCase> cases = {
      {"no calibration: applied", P, false, false, false, false, 0, "10", "20", 0, {}, {},
       {"RestartSteps"}, true, 51, 10e6},
      {"locked while a step measures", P, true, false, false, true, 0, "10", "20", 0, {}, {}, {}, false, 101, 100e6},
      {"demo mode", P, true, false, true, false, 0, "10", "20", 0, {},
       {"This function is not available in demo mode. Using default sweep plan."}, {"ShowPlanInForce"}, false, 101,
       100e6},
      {"a count the time-domain display cannot take", P, true, false, false, false, 2, "100", "200", 2, {},
       {"Invalid number of sweep points for display #2. Use even number when a graph is set to time domain or "
        "change display type."},
       {}, false, 101, 100e6},
      {"a time-domain calibration onto more points", P, true, false, false, false, 1, "100", "200", 4, {Yes},
       {kKeep, kTdMore}, {}, false, 101, 100e6},
      {"kept and interpolated", P, true, false, false, false, 0, "99.95", "200", 1, {Yes}, {kKeep},
       {"RestartSteps", "Interpolate"}, true, 101, 99.95e6},
      {"kept: the same plan restores", P, true, false, false, false, 0, "100", "200", 1, {Yes}, {kKeep},
       {"RestartSteps", "Restore"}, true, 101, 100e6},
      {"kept: a start outside restores", P, true, false, false, false, 0, "99.8", "200", 0, {Yes},
       {kKeep, kStartOut}, {"RestartSteps", "Restore"}, true, 101, 100e6},
      {"kept: a stop outside restores", P, true, false, false, false, 0, "100", "200.3", 0, {Yes},
       {kKeep, kStopOut}, {"RestartSteps", "Restore"}, true, 101, 100e6},
      // The start's restore puts the stored stop back, so the stop test finds it inside.
      {"kept: start and stop outside restore once", P, true, false, false, false, 0, "99.8", "200.3", 0, {Yes},
       {kKeep, kStartOut}, {"RestartSteps", "Restore"}, true, 101, 100e6},
      {"not kept: deleted", P, true, false, false, false, 0, "100", "150", 0, {MsgResult::No}, {kKeep},
       {"Delete", "RestartSteps"}, true, 51, 100e6},
      {"the CW mode changes: deleted without asking", P, true, true, false, false, 0, "100", "200", 1, {}, {},
       {"Delete", "RestartSteps"}, true, 101, 100e6},
      {"library: no tolerance below the stored start", BuildVariant::Library, true, false, false, false, 0, "99.95",
       "200", 1, {Yes}, {kKeep, kStartOut}, {"RestartSteps", "Restore"}, true, 101, 100e6},
  };
  return cases;
}

// The dialog loaded on the simulated analyser with 100 to 200 MHz at 101 points in force,
// the calibration of the row in force (its stored terms a ramp, its working value at the
// middle point marked so that a restore or an interpolation shows), one step done.
std::unique_ptr<CalRig> RigFor(const ApplyCase& c) {
  auto rig = std::make_unique<CalRig>(c.variant);
  rig->ir.StartUp();
  rig->cal->Form_Load();
  rig->ApplyPlan("100", "200", 1);
  VnaState& s = rig->ir.state;
  if (c.calInForce) {
    for (int i = 0; i < 101; ++i) s.err.ErrDfRe[static_cast<std::size_t>(i)] = 0.001 * i;
    s.cal.CalOn = s.cal.CalS11 = true;
    CopyTerms(s);
    s.err.ErrDfRe[50] = 9.0;
  }
  rig->cal->SetCheck(rig->cal->Check2, c.cwBox);
  if (c.tdChannel) s.display.DisplayChannels[static_cast<std::size_t>(c.tdChannel - 1)].GraphType = "TD";
  s.run.InDemoMode = c.demo;
  s.calStep.CalLoadDone = true;
  s.calStep.CalStepRunning = c.stepRunning;
  rig->cal->Text1.Caption = c.start;
  rig->cal->Text2.Caption = c.stop;
  rig->cal->SelectPoints(c.pointsIndex);
  rig->ir.ts.prompter.answers = c.answers;
  rig->ClearMessages();
  rig->ir.TakeCommands();
  return rig;
}

bool Has(const Calls& calls, const char* what) { return std::find(calls.begin(), calls.end(), what) != calls.end(); }

// What every run shows, whichever way it ran: the messages, the plan, the upload.
void ExpectPlanOutcome(CalRig& rig, const ApplyCase& c) {
  const VnaState& s = rig.ir.state;
  EXPECT_EQ(rig.Messages(), c.messages) << c.label;
  EXPECT_EQ(s.plan.NumPoints, c.points) << c.label;
  EXPECT_DOUBLE_EQ(s.plan.StartFreq, c.startFreq) << c.label;
  EXPECT_EQ(!rig.ir.TakeCommands().empty(), c.applied) << c.label;
  if (c.applied) {
    EXPECT_EQ(rig.ir.side.plan->SegmentPoints(), c.points) << c.label;
  }
  EXPECT_EQ(s.cal.InterpolateCal, Has(c.calls, "Interpolate")) << c.label;
}

TEST(PlanEntryOutcomes, ThroughTheDialogTheCalibrationShowsWhatHappened) {
  for (const ApplyCase& c : Cases()) {
    auto rig = RigFor(c);
    rig->cal->Command1_Click();
    ExpectPlanOutcome(*rig, c);
    const VnaState& s = rig->ir.state;
    EXPECT_EQ(AnyCalInForce(s.cal), c.calInForce && !Has(c.calls, "Delete")) << c.label;
    if (c.variant == BuildVariant::Program && Has(c.calls, "Delete")) {
      EXPECT_EQ(rig->ir.ts.status.Panel(3), "UnCal") << c.label;
    }
    if (c.calInForce && !Has(c.calls, "Delete")) {
      // Restored: the stored value; interpolated: near it; else the working value as it was.
      const double expected = Has(c.calls, "Restore") ? 0.05 : Has(c.calls, "Interpolate") ? 0.05 : 9.0;
      EXPECT_NEAR(s.err.ErrDfRe[50], expected, 1e-3) << c.label;
    }
    EXPECT_EQ(s.calStep.CalLoadDone, !Has(c.calls, "RestartSteps")) << c.label;
    if (Has(c.calls, "ShowPlanInForce")) {
      EXPECT_EQ(rig->cal->Text1.Caption, "100.00000") << c.label;
    }
  }
}

// Records what the plan entry asks of the calibration; a restore puts the stored plan
// back, as the dialog's does, since the entry's later tests read the plan.
struct RecordingCalibration {
  Calls calls;
  PlanCalibrationPort Port(VnaState& s) {
    PlanCalibrationPort port;
    port.Delete = [this] { calls.emplace_back("Delete"); };
    port.Restore = [this, &s] {
      calls.emplace_back("Restore");
      s.plan.StartFreq = s.err.OrigStartFreq;
      s.plan.StopFreq = s.err.OrigStopFreq;
      s.plan.StepFreq = s.err.OrigStepFreq;
      s.plan.NumPoints = s.err.OrigNumPoints;
    };
    port.Interpolate = [this] { calls.emplace_back("Interpolate"); };
    port.RestartSteps = [this] { calls.emplace_back("RestartSteps"); };
    port.ShowPlanInForce = [this] { calls.emplace_back("ShowPlanInForce"); };
    return port;
  }
};

TEST(PlanEntryOutcomes, ThePlanEntryAsksTheCalibrationPortForEachOutcome) {
  for (const ApplyCase& c : Cases()) {
    auto rig = RigFor(c);
    CalibrationController& d = *rig->cal;
    RecordingCalibration recorder;
    PlanEntry entry(rig->ir.state, rig->ir.svc, *rig->inst, d.Hooks(), &rig->graph,
                    {d.Option1, d.Option2, d.Option8, d.Check1, d.Check2, d.Text1, d.Text2, d.Text3, d.Text6,
                     d.Text7, d.PntsComboIndex},
                    recorder.Port(rig->ir.state));
    entry.Apply();
    ExpectPlanOutcome(*rig, c);
    EXPECT_EQ(recorder.calls, c.calls) << c.label;
    // Nothing but the port touches the calibration.
    EXPECT_EQ(AnyCalInForce(rig->ir.state.cal), c.calInForce) << c.label;
  }
}

}  // namespace
}  // namespace vorn
