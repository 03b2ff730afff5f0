// The mark of doubt of the calibration status: every writer of status panel 3 (the plan
// upload and the level routines, the load of a calibration file and the start-up load,
// the limit test's status text, the overload reset) shows "?" exactly when the
// calibration in force was made at another port-1 level than the level in force, or is
// interpolated. The calibration's level is kept in whole dBm, so a calibration applied at
// a level between two whole dBm is one used at another level than it holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/main_timers.h"
#include "base/text_file.h"
#include "calfile/cal_file_commands.h"
#include "calfile/cal_file_writer.h"
#include "instrument/plan_records.h"
#include "state/cal_in_force.h"
#include "sweep/cal_status.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

TEST(CalDoubt, EveryStatusWriterMarksTheSameDoubt) {
  struct Case {
    double level;   // the port-1 level in force
    int calLevel;   // the level the calibration holds (Apply Cal: the level, halves to even)
    bool interpolated;
    bool doubt;
  } cases[] = {
      {-10.4, -10, false, true}, {-9.5, -10, false, true}, {3.7, 4, false, true},  {2.5, 2, false, true},
      {-10.0, -10, false, false}, {0.0, 0, false, false},  {0.0, -10, false, true}, {0.0, 0, true, true},
  };
  const fs::path root = fs::temp_directory_path() / ("vorn_cal_doubt_" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", calibration at " + std::to_string(c.calLevel) +
                 (c.interpolated ? ", interpolated" : ""));
    auto s = std::make_unique<VnaState>();
    s->plan.NumPoints = 11;
    s->plan.StartFreq = 1e6;
    s->plan.StopFreq = 1e9;
    s->plan.StepFreq = (s->plan.StopFreq - s->plan.StartFreq) / 10;
    s->plan.Port1Level = c.level;
    s->cal.CalOn = true;
    SetCalInForce(s->cal, CalInForce::TwelveTerm);
    s->cal.CalLevel = c.calLevel;
    s->cal.InterpolateCal = c.interpolated;
    const auto text = [&](CalTextStyle style) { return CalInForceText(CalInForce::TwelveTerm, style, c.doubt); };

    // The plan upload.
    EXPECT_EQ(PlanStatusText(*s).value_or("none"), text(CalTextStyle::PlanUpload));
    // The limit test's status text and the overload reset.
    TestServices ts;
    const Services svc = ts.Get();
    CalStatusText(*s, svc);
    EXPECT_EQ(ts.status.Panel(3), text(CalTextStyle::StatusPanel));
    Timer2_Timer(*s, svc);
    EXPECT_EQ(ts.status.Panel(3), text(CalTextStyle::OverloadReset));

    // A restart: the file saved at exit read by the start-up load.
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_TRUE(WriteFileReplacing(root / "DefCal.cal", WriteCalFile(*s)).ok);
    auto next = std::make_unique<VnaState>();
    next->folders.DataFolder = root.string();
    next->folders.DataPath = root.string() + "/";
    TestServices nts;
    CalFileHost host;
    CalFileCommands cmd(*next, nts.Get(), host);
    ASSERT_EQ(cmd.LoadLastCal(), "OK");
    EXPECT_EQ(nts.status.Panel(3), text(CalTextStyle::StatusPanel));
    EXPECT_EQ(PlanStatusText(*next).value_or("none"), text(CalTextStyle::PlanUpload));
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace vorn
