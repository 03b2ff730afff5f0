// A status file carries the display set-up, no calibration: File > "Load Cal and Status"
// of one leaves the calibration in force as it is, its flags and the level it was made
// at included, so its correction and its status text do not change.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/text_file.h"
#include "calfile/cal_file_commands.h"
#include "calfile/cal_file_writer.h"
#include "cal_file_fixtures.h"
#include "state/cal_in_force.h"
#include "sweep/correct_in_force.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// A TRL calibration at 11 points (the terms of the full test state), made at -10 dBm.
std::unique_ptr<VnaState> TrlCalibration() {
  test::FullStateOptions o;
  o.points = 11;
  o.storedPoints = 11;
  auto s = test::FullState(o);
  s->cal.CalOn = true;
  SetCalInForce(s->cal, CalInForce::TRL);
  s->cal.InterpolateCal = false;
  s->cal.CalLevel = -10;
  s->plan.Port1Level = -10;
  s->kitLines.KitLine1FMin = 1e6;
  s->kitLines.KitLine1FMax = 9e9;
  return s;
}

// The correction of a fixed raw point at every plan point.
std::vector<SPoint> Corrections(VnaState& s) {
  std::vector<SPoint> out;
  for (int k = 0; k < s.plan.NumPoints; ++k) {
    SPoint m{{0.3, -0.1}, {0.5, 0.2}, {0.45, 0.25}, {-0.2, 0.1}};
    out.push_back(CorrectInForce(CalInForceOf(s.cal), s, m, k));
  }
  return out;
}

bool Same(const std::vector<SPoint>& a, const std::vector<SPoint>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (auto [x, y] : {std::pair{a[i].s11, b[i].s11}, {a[i].s21, b[i].s21}, {a[i].s12, b[i].s12},
                        {a[i].s22, b[i].s22}})
      if (x.re != y.re || x.im != y.im) return false;
  return true;
}

TEST(StatusFileRead, AStatusFileLeavesTheCalibrationInForceItsLevelAndItsText) {
  struct Case {
    const char* name;
    int writerCalLevel;    // the level of the calibration of the program that saved the status
    double statusLevel;    // the port-1 level the status file carries
    const char* panel3;    // after the status file
  } cases[] = {
      {"same level, another calibration's level in the file", 0, -10, "12 Term Cal (TRL)"},
      {"the file sets another level: the calibration now doubts", -10, 0, "12 Term Cal (TRL)?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = fs::temp_directory_path() / ("vorn_status_read_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    auto state = std::make_unique<VnaState>();
    state->folders.DataFolder = root.string();
    state->folders.DataPath = root.string() + "/";
    TestServices svc;
    test::RecordingHost host;
    CalFileCommands cmd(*state, svc.Get(), host.host);

    ASSERT_TRUE(WriteFileReplacing(root / "DefCal.cal", WriteCalFile(*TrlCalibration())).ok);
    ASSERT_EQ(cmd.LoadLastCal(), "OK");
    // The line is a 40 ohm one: the correction converts from it.
    state->enh.TrlLine1ZOn = true;
    state->enh.TrlLine1ZRe = 40.0;
    ASSERT_EQ(CalInForceOf(state->cal), CalInForce::TRL);
    const std::vector<SPoint> before = Corrections(*state);
    const std::string text = svc.status.Panel(3);
    EXPECT_EQ(text, "12 Term Cal (TRL)");

    // A status file saved by a program with a plain 12-term calibration of its own.
    auto other = TrlCalibration();
    SetCalInForce(other->cal, CalInForce::TwelveTerm);
    other->cal.CalLevel = c.writerCalLevel;
    other->plan.Port1Level = c.statusLevel;
    ASSERT_TRUE(WriteFileReplacing(root / "setup.sta", WriteStatusFile(*other)).ok);
    svc.prompter.files.push_back((root / "setup.sta").string());
    ASSERT_EQ(cmd.LoadCal_Click(), "OK");

    EXPECT_EQ(CalInForceOf(state->cal), CalInForce::TRL);
    EXPECT_TRUE(state->cal.CalOn);
    EXPECT_EQ(state->cal.CalLevel, -10);
    EXPECT_TRUE(Same(Corrections(*state), before)) << "the correction moved";
    EXPECT_EQ(svc.status.Panel(3), c.panel3);
    fs::remove_all(root);
  }
}

}  // namespace
}  // namespace vorn
