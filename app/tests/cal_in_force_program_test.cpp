// Calibration files with contradictory flags, written by the program's own writer and
// loaded through File > Load Cal on a simulated analyser: START, the calibration
// dialog, status panel 3 and save on trigger all take the one calibration the flags
// mean.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_file.h"
#include "calfile/cal_file_writer.h"
#include "calfile/tests/contradictory_cal_sets.h"
#include "sim/rf_models.h"
#include "simulated_program.h"
#include "sweep/cal_status.h"
#include "trigger_capture/save_on_trigger_controller.h"

namespace vorn::test {
namespace {

struct ContradictoryProgram : SimulatedProgram {
  ContradictoryProgram() : SimulatedProgram("vorn_cal_in_force_") {}
};

// The dialog's type for a loaded calibration.
CalKind KindOf(CalInForce k) {
  switch (k) {
    case CalInForce::S11: return CalKind::S11;
    case CalInForce::S21: return CalKind::S21;
    case CalInForce::S11S21: return CalKind::S11S21;
    case CalInForce::UnknownThru: return CalKind::UnknownThru;
    case CalInForce::TRL: return CalKind::TRL;
    default: return CalKind::TwoKit;
  }
}

constexpr int kPoint = 5;  // the point the checks look at (index)
constexpr double kUntouched = 777.0;

// Which corrected parameters hold something other than the mark put there before.
CalMeasures Written(const PointData& d) {
  return {d.CorrS11Re[kPoint] != kUntouched, d.CorrS21Re[kPoint] != kUntouched, d.CorrS12Re[kPoint] != kUntouched,
          d.CorrS22Re[kPoint] != kUntouched};
}

TEST_F(ContradictoryProgram, StartTheDialogThePanelAndSaveOnTriggerTakeTheCalibrationInForce) {
  auto p = StartProgram();
  VnaState& s = p->State();
  CalibrationController& dialog = Cal(*p).Controller();
  SaveOnTriggerController& capture = p->Capture().Capture();
  const std::string path = (folders.DataFolder() / "contradictory.cal").string();
  for (const ContradictorySet& c : kContradictorySets) {
    SCOPED_TRACE(c.name);
    c.SetFlags(s.cal);
    s.cal.InterpolateCal = false;
    ASSERT_TRUE(WriteFileReplacing(path, WriteCalFile(s)).ok);
    SetCalInForce(s.cal, CalInForce::TwelveTerm);

    prompter.files = {path};
    prompter.shown.clear();
    p->OnCommand("LoadCal");
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(FlagsText(s.cal), FlagsText(c.inForce));
    // Status panel 3 after the load and as the limit test writes it.
    const std::string text = CalInForceText(c.inForce, CalTextStyle::StatusPanel);
    if (c.inForce != CalInForce::None) {
      EXPECT_EQ(p->Window().Status().Panel(3), text);
    }
    EXPECT_EQ(CalStatusString(s), text);
    if (c.inForce != CalInForce::None) {
      EXPECT_EQ(dialog.SelectedKind(), KindOf(c.inForce));
    }

    // START: the parameters the sweep corrects.
    PointData& d = s.data;
    for (PointArray* a : {&d.CorrS11Re, &d.CorrS21Re, &d.CorrS12Re, &d.CorrS22Re}) (*a)[kPoint] = kUntouched;
    if (c.inForce == CalInForce::None) {
      p->Controls().StartMeasurement_Click();
      EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{"No Calibration"});
      continue;
    }
    Measure(*p, [](double) { return sim::Attenuator(10.0); });
    EXPECT_EQ(Written(d), MeasuredBy(c.inForce));

    // Save on trigger takes the same parameters of a sweep, and records the type.
    capture.CaptureSweepInit();
    capture.CaptureSweepInit();
    s.sot.SaveonTrigTarget = 2;
    s.sot.SaveonTrigCount = 0;
    capture.CaptureSweep();
    const CaptureSet& set = capture.Set();
    // A parameter taken holds the sweep's value (a parameter not measured holds the mark).
    const auto taken = [&](CaptPart part, const PointArray& live) { return set.At(part, kPoint + 1, 1) == live[kPoint]; };
    const CalMeasures captured{taken(CaptPart::S11Re, d.CorrS11Re), taken(CaptPart::S21Re, d.CorrS21Re),
                               taken(CaptPart::S12Re, d.CorrS12Re), taken(CaptPart::S22Re, d.CorrS22Re)};
    EXPECT_EQ(captured, MeasuredBy(c.inForce));
    EXPECT_EQ(set.CalAllSet, IsTwoPort(c.inForce));
    EXPECT_EQ(set.CalS11Set, c.inForce == CalInForce::S11);
  }
}

}  // namespace
}  // namespace vorn::test
