// A calibration file and a status file written by a small generator of their own
// (tests/data/gen_cal_file.py, from the format tables, with the number forms ".5" and
// "1.5E-07" of other writers) read into the expected state.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/text_file.h"
#include "calfile/cal_file_reader.h"
#include "state/cal_in_force.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// The generator's code for per-point values.
double Coded(int line, int item, int point) {
  return (line * 100 + item * 10 + point) * (point % 2 ? 1e-9 : 1e-3);
}

// The tolerance is relative, about 1e-15 of the expected value, so codes near 1e-7 are checked as
// strictly as those near 1. A fixed tolerance would be too loose for one or too tight for the
// other. The line, item and point arguments are expanded twice, so they must have no side effects.
#define EXPECT_CODED(value, line, item, point) \
  EXPECT_NEAR(value, Coded(line, item, point), 1e-15 * std::fabs(Coded(line, item, point))) << #value

// Runs the generator once for the suite; the tests then read its two files from the shared
// directory and each parses into a state of its own.
class IndependentFileTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("vorn_gen_cal_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // VORN_TEST_DATA_DIR has to be a string literal, since it is joined to its neighbours at
    // compile time. The output paths are in single quotes so that a space in the temporary path
    // does not split them in the shell.
    const std::string cmd = "/usr/bin/python3 " VORN_TEST_DATA_DIR "/gen_cal_file.py '" + (dir_ / "g.cal").string() +
                            "' '" + (dir_ / "g.sta").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  static std::string Bytes(const char* name) {
    std::string b;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns a string.
    EXPECT_TRUE(ReadWholeFile(dir_ / name, b).ok);
    return b;
  }
  static inline fs::path dir_;
};

TEST_F(IndependentFileTest, CalibrationFileReadsIntoTheExpectedState) {
  auto st = std::make_unique<VnaState>();
  VnaState& s = *st;
  CalParseResult r = ParseCalFile(Bytes("g.cal"), s);
  ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
  EXPECT_FALSE(r.pointCountWarning);

  EXPECT_EQ(s.plan.NumPoints, 3);
  EXPECT_EQ(s.plan.FreqUnit, 1000);
  EXPECT_EQ(s.plan.NumAverages, 8);
  EXPECT_EQ(s.plan.StartFreq, 1e9);
  EXPECT_EQ(s.plan.StopFreq, 2e9);
  EXPECT_EQ(s.plan.StepFreq, 5e8);
  EXPECT_TRUE(s.run.SweepSet);
  // The file sets CalUT and CalTRL with Cal12Term: the unknown thru is in force, and the
  // TRL section is read all the same.
  EXPECT_TRUE(s.cal.CalOn && s.cal.Cal12Term && s.cal.CalUT);
  // The file sets CalTRL, so it is false here because the read cleared it.
  EXPECT_FALSE(s.cal.CalS11 || s.cal.CalS21 || s.cal.CalS11S21 || s.cal.CalTRL);
  EXPECT_EQ(CalInForceOf(s.cal), CalInForce::UnknownThru);

  EXPECT_EQ(s.plan.BandwidthIndex, 5);
  EXPECT_EQ(s.plan.TrigModeApplied, 1);
  EXPECT_EQ(s.plan.TrigMode, 2);
  EXPECT_EQ(s.plan.CWTime, 2.5);
  EXPECT_EQ(s.cal.CalType, "both");
  EXPECT_EQ(s.display.TraceDisplayMode, "Memory+");
  EXPECT_EQ(s.display.MemoryMathOp, "Subtract");
  EXPECT_EQ(s.plan.Port1Level, -2.5);
  EXPECT_EQ(s.cal.EnhFileInt1, 3);
  EXPECT_EQ(s.cal.CalLevel, -3);
  EXPECT_EQ(s.calStep.CalNumAverages, 16);
  EXPECT_EQ(s.smoothing.SmoothingPercent, 4);
  EXPECT_EQ(s.enh.RefPlaneUnits, "cm");
  // Float literals stand where the value is held in single precision: 0.015f widened to double is
  // not 0.015, so the suffix decides whether an exact comparison passes. RefPlaneLengthS22 below
  // is compared with a plain double.
  EXPECT_EQ(s.enh.RefPlaneLength, 0.015f);
  EXPECT_EQ(s.enh.RefPlaneDelayS12, 1e-12);
  EXPECT_EQ(s.enh.RefPlaneLengthS22, 0.02);
  EXPECT_EQ(s.display.ChannelLayout, "three-four");
  EXPECT_EQ(s.enh.EffDielectric, 2.1f);

  EXPECT_TRUE(s.enh.EnhancedRefPlane);
  EXPECT_EQ(s.enh.RefPlaneLossDb, 0.5);
  EXPECT_EQ(s.enh.RefPlaneLossS21, 0.75);
  EXPECT_EQ(s.enh.RefPlaneLossS22, 1.5);
  EXPECT_EQ(s.settings.ExtraSynthSettling, 9);
  EXPECT_EQ(s.enh.SystemZo, 75.0f);
  EXPECT_EQ(s.td.TDWindow, "RaisedCos");
  EXPECT_EQ(s.td.TDTermOhms, 75.0f);
  EXPECT_EQ(s.td.TDTermination, "Short");
  EXPECT_EQ(s.td.KaiserOrder, 4);
  EXPECT_EQ(s.td.TDStartNs, -2);
  EXPECT_EQ(s.td.TDStopNs, 18.5);

  for (int i = 1; i <= 3; ++i) {
    const size_t x = static_cast<size_t>(i - 1);
    EXPECT_CODED(s.enh.EnRefPlaneLen[x], 1, 0, i);
    EXPECT_CODED(s.enh.EnRefPlaneDelayS12[x], 5, 1, i);
    EXPECT_CODED(s.enh.EnRefPlaneLoss[x], 6, 0, i);
    EXPECT_CODED(s.enh.EnRefPlaneLossS22[x], 8, 1, i);
    EXPECT_CODED(s.mem.MemS12Re[x], 2, 0, i);
    EXPECT_CODED(s.mem.MemS21Im[x], 3, 1, i);
    EXPECT_CODED(s.err.ErrDfRe[x], 1, 0, i);
    EXPECT_CODED(s.err.ErrTfIm[x], 5, 1, i);
    EXPECT_CODED(s.data.CorrS22Re[x], 7, 0, i);
    EXPECT_CODED(s.data.CorrS12Im[x], 9, 1, i);
    EXPECT_CODED(s.err.ErrDrRe[x], 1, 0, i);
    EXPECT_CODED(s.err.ErrLrIm[x], 7, 1, i);
    EXPECT_CODED(s.err.ErrIr0Re[x], 9, 0, i);
    EXPECT_CODED(s.err.ErrIrP2Im[x], 13, 1, i);
    EXPECT_CODED(s.err.ErrBoxA12Re[x], 1, 2, i);
    EXPECT_CODED(s.err.ErrBoxB21Im[x], 2, 5, i);
    EXPECT_CODED(s.err.ErrBoxKIm[x], 1, 1, i);
  }
  // The stored terms have a point count of their own, two here against three in the sweep.
  for (int i = 1; i <= 2; ++i) {
    const size_t x = static_cast<size_t>(i - 1);
    EXPECT_CODED(s.err.OrigErrDfRe[x], 1, 0, i);
    EXPECT_CODED(s.err.OrigErrTrRe[x], 10, 0, i);
    EXPECT_CODED(s.err.OrigErrIfP1Im[x], 15, 1, i);
    EXPECT_CODED(s.err.OrigErrIrP2Im[x], 18, 1, i);
    EXPECT_CODED(s.err.OrigErrBoxA22Im[x], 1, 7, i);
    EXPECT_CODED(s.err.OrigErrBoxKRe[x], 1, 0, i);
  }
  EXPECT_TRUE(s.cal.InterpolateCal);
  EXPECT_EQ(s.err.OrigStartFreq, 1.5e7);
  EXPECT_EQ(s.err.OrigStopFreq, 3.2e9);
  EXPECT_EQ(s.err.OrigNumPoints, 2);
  // One step spans the two stored points: 3.2e9 - 1.5e7 = 3.185e9.
  EXPECT_EQ(s.err.OrigStepFreq, 3.185e9);

  const char* units[] = {"dB", "deg", "U", "mU"};
  for (int c = 1; c <= 4; ++c) {
    const DisplayChannel& d = s.display.DisplayChannels[static_cast<size_t>(c - 1)];
    EXPECT_EQ(d.Units, units[c - 1]);
    EXPECT_EQ(d.RefValue, -c * 0.5);
    EXPECT_EQ(d.RefPosition, c);
    EXPECT_EQ(d.ScalePerDiv, c * 2.5);
    EXPECT_EQ(d.IsActive, c == 3);
    EXPECT_EQ(d.MemoryStored, c == 1);
    EXPECT_EQ(d.MemoryParameter, "S11");
    EXPECT_EQ(d.LimitsShown, c == 2);
    for (int i = 1; i <= 3; ++i) {
      // Quarters are exact in binary, so equality holds; multiples of 1e-7 are not, hence the
      // small tolerance on the next line.
      EXPECT_EQ(s.arrays.PlottedValues(c, i, 0), c + i * 0.25);
      EXPECT_NEAR(s.arrays.MemoryTrace(c, i, 1), -c * 1e-7 * i, 1e-20);
      // Channel 4, point 3 gives 40 + 3 + 0.5 = 43.5 as the upper limit and -43.5 as the lower.
      EXPECT_EQ(s.arrays.LimitValues(c, i, 0), static_cast<float>(c * 10 + i + 0.5));
      EXPECT_EQ(s.arrays.LimitValues(c, i, 1), -static_cast<float>(c * 10 + i + 0.5));
      EXPECT_EQ(s.arrays.TraceValuesSingle(c, i, 1), static_cast<float>(c - i * 0.125));
      EXPECT_EQ(s.arrays.TraceValuesSpare(c, i, 0), static_cast<float>(i * 0.5));
    }
  }
  for (int m = 1; m <= 8; ++m) {
    const MarkerSetupEntry& e = s.markers.MarkerSetup[static_cast<size_t>(m - 1)];
    EXPECT_EQ(e.Shown, m <= 2);
    EXPECT_EQ(e.Reference, m == 2);
    EXPECT_EQ(e.Active, m == 1);
    // Markers 4 to 8 keep points beyond the three-point sweep: reading does not limit the set-up
    // points to it.
    EXPECT_EQ(e.Point, m);
  }
  EXPECT_TRUE(s.markers.MarkersOn);
  EXPECT_TRUE(s.limits.LimitsActive);
  EXPECT_EQ(s.limits.Carried.Seg1Upper, -3);
  // 13 * 1.25 - 3 = 13.25, by the same rule that gives -3 for Seg1Upper at 0.
  EXPECT_EQ(s.limits.Carried.Seg4Lower, 13 * 1.25 - 3);
  EXPECT_EQ(s.limits.ShowLimitsCheck, (std::array<int16_t, 4>{1, 0, 1, 0}));
  EXPECT_EQ(s.limits.AlarmCheck, 1);
  EXPECT_EQ(s.limits.EnableLimitsCheck, 1);
  EXPECT_EQ(s.limits.Carried.Seg2Ch4, 2);
  EXPECT_EQ(s.limits.Carried.Seg4Ch4, 10 % 3);
  EXPECT_EQ(s.display.ActiveChannel, 3);
  EXPECT_EQ(s.colours.GraphBackColour, 1000);
  EXPECT_EQ(s.colours.LimitLineColour, 1006);
  EXPECT_EQ(s.label.LabelText, "Label X");
  EXPECT_EQ(s.label.LabelOptions, (std::array<int16_t, 3>{1, 0, 1}));
  EXPECT_EQ(s.label.LabelHistory[1], "Old");
  EXPECT_TRUE(s.display.ShowGraphValues);
  EXPECT_EQ(s.colours.BackColour, 123);
  EXPECT_EQ(s.colours.ButtonColour, 456);
  EXPECT_EQ(s.colours.ButtonOnColour, 789);

  const CalKitDef& p1 = s.kit.P1();
  const CalKitDef& p2 = s.kit.P2();
  EXPECT_EQ(p1.Name, "Kit 1");
  EXPECT_EQ(p2.Name, "Kit 2");
  EXPECT_TRUE(p1.Male);
  EXPECT_FALSE(p2.Male);
  EXPECT_EQ(p2.ShortOffset, 0.005f);
  EXPECT_EQ(p2.OpenOffset, 0.004f);
  EXPECT_EQ(p2.C3, 2.4e-46);
  EXPECT_EQ(p2.ShortL, 1.5e-12);
  EXPECT_EQ(p2.ShortLoss, 0.5);
  EXPECT_EQ(p2.OpenLoss, 0.25);
  EXPECT_TRUE(p2.LoadDataRead && p2.LoadDataAvail);
  EXPECT_FALSE(p1.LoadDataAvail);
  EXPECT_EQ(p2.LoadData.Freq[0], 201e6f);
  EXPECT_EQ(p2.LoadData.Im[200], 0.701f);
  EXPECT_TRUE(s.kit.ThruDataAvail);
  EXPECT_EQ(s.kit.ThruData.Freq[200], 501e6f);
  EXPECT_EQ(s.kit.ThruData.S22Im[9], 0.01f + 3.5f);
  EXPECT_EQ(s.cal.EnhancedIso, 1);
  // Port 1's measured short and open replace its model.
  EXPECT_TRUE(p1.ShortOpenByData && p1.ShortOpenDataAvail);
  EXPECT_FALSE(p2.ShortOpenDataAvail);
  EXPECT_EQ(p1.ShortData.Freq[0], 501e6f);
  EXPECT_EQ(p1.OpenData.Re[4], 0.005f);
  EXPECT_EQ(p1.C0, 0);
  EXPECT_EQ(p1.ShortLoss, 0);
  // The offset is worked out from the measured tables, so the test asks for a finite value that
  // differs from 0.005 instead of an exact number.
  EXPECT_TRUE(std::isfinite(p1.ShortOffset) && p1.ShortOffset != 0.005f);
  EXPECT_TRUE(s.ecal.UseEcal);
  EXPECT_EQ(s.ecal.EcalMode, 3);
  EXPECT_EQ(s.kitLines.KitLine1FMax, 4e9);
  EXPECT_EQ(s.kit.TRLReflectType, "Short");
}

TEST_F(IndependentFileTest, StatusFileReadsIntoTheExpectedState) {
  auto st = std::make_unique<VnaState>();
  VnaState& s = *st;
  // The point count has to be in place before the read, because the file brings no plan to set it
  // and its per-point rows are for three points.
  s.plan.NumPoints = 3;
  const double step = s.plan.StepFreq;
  CalParseResult r = ParseCalFile(Bytes("g.sta"), s);
  ASSERT_EQ(r.outcome, CalReadOutcome::Read) << r.error;
  EXPECT_TRUE(r.statusFile);
  EXPECT_FALSE(r.pointCountWarning);
  EXPECT_EQ(s.plan.StepFreq, step) << "a status file carries no plan";
  EXPECT_EQ(s.display.DisplayChannels[3].GraphType, "TD");
  EXPECT_FALSE(s.display.DisplayChannels[0].MemoryStored) << "the short form has no memory flags";
  EXPECT_EQ(s.arrays.LimitValues(4, 3, 0), 43.5f);
  // The calibration file gives 1.25 at this place; after a status file the plotted value is 0.
  EXPECT_EQ(s.arrays.PlottedValues(1, 1, 0), 0.0);
  EXPECT_EQ(s.markers.MarkerSetup[1].Point, 2);
  EXPECT_EQ(s.colours.ButtonOnColour, 789);
  EXPECT_EQ(s.td.TDStopNs, 18.5);
}

}  // namespace
}  // namespace vorn
