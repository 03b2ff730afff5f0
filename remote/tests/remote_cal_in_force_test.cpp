// Calibration files with contradictory flags, written by the project's own writer and
// loaded through the library's LoadCal: GetInfo "CALTYPE", the parameters Measure
// accepts and the parameters its sweep corrects all take the one calibration the flags
// mean.

#include <gtest/gtest.h>

#include <string>

#include "base/text_file.h"
#include "calfile/cal_file_writer.h"
#include "calfile/tests/contradictory_cal_sets.h"
#include "remote/remote_measure.h"
#include "remote/tests/remote_calibration_rig.h"

namespace vorn::remote::test {
namespace {

using vorn::test::ContradictorySet;
using vorn::test::FlagsText;
using vorn::test::kContradictorySets;

constexpr int kPoint = 5;  // the point the checks look at (index)
constexpr double kUntouched = 777.0;

TEST(RemoteCalInForce, LoadedContradictoryFlagsNameMeasureAndSweepOneCalibration) {
  RemoteCalRig rig;
  VnaState& st = rig.st();
  const std::string path = (rig.docs.Path() / "contradictory.cal").string();
  for (const ContradictorySet& c : kContradictorySets) {
    SCOPED_TRACE(c.name);
    c.SetFlags(st.cal);
    ASSERT_TRUE(WriteFileReplacing(path, WriteCalFile(st)).ok);
    SetCalInForce(st.cal, CalInForce::TwelveTerm);
    ASSERT_EQ(Call(rig.s(), "LoadCal", {T(path.c_str())}), "OK");
    EXPECT_EQ(FlagsText(st.cal), FlagsText(c.inForce));
    EXPECT_EQ(Call(rig.s(), "GetInfo", {T("CALTYPE")}), CalInForceText(c.inForce, CalTextStyle::Library));

    const CalMeasures m = MeasuredBy(c.inForce);
    const struct {
      const char* para;
      bool given;
    } requests[] = {{"S11", m.S11}, {"S21", m.S21}, {"S11+S21", m.S11 && m.S21}, {"ALL", m.S22}};
    for (const auto& r : requests) {
      SCOPED_TRACE(r.para);
      PointData& d = st.data;
      for (PointArray* a : {&d.CorrS11Re, &d.CorrS21Re, &d.CorrS12Re, &d.CorrS22Re}) (*a)[kPoint] = kUntouched;
      const std::string result = Call(rig.s(), "Measure", {T(r.para)});
      if (c.inForce == CalInForce::None) {
        EXPECT_EQ(result, std::string(r.para) == "ALL" ? kNoValidCal : kNoCal);
        continue;
      }
      ASSERT_EQ(result, r.given ? "OK" : kNoValidCal);
      if (!r.given) continue;
      // Whatever is asked, the sweep is the calibration's own.
      const CalMeasures written{d.CorrS11Re[kPoint] != kUntouched, d.CorrS21Re[kPoint] != kUntouched,
                                d.CorrS12Re[kPoint] != kUntouched, d.CorrS22Re[kPoint] != kUntouched};
      EXPECT_EQ(written, m);
    }
  }
}

}  // namespace
}  // namespace vorn::remote::test
