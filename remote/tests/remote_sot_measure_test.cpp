// A triggered capture through the library's own measurement: SOTMeasure arms the
// capture, the engine starts it on the analyser ("f" with the count), records the
// triggered sweeps, replays them through the corrected processor and counts each into
// the capture set; a copied sweep then reads back as what was connected at its trigger.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "remote/remote_call.h"
#include "remote/remote_sot.h"
#include "remote/tests/remote_measure_rig.h"
#include "sim/rf_models.h"

namespace vorn::remote::test {
namespace {

// Sweep n of a capture sees an attenuator of n dB; the analyser answers the capture
// command with `deliver` triggered sweeps (all of them when negative).
struct TriggeredRig : MeasureRig {
  TriggeredRig() : MeasureRig(100, 10, 51, 1000) {
    // The ideal analyser, so the unit terms below are its calibration.
    sweep.renderer.errorModel = [](double) { return sim::SwitchTermsOnly(0.0, 0.0); };
    sim.AddCommand({"f", 2, {}, [this](AnalyserSim& a, std::string_view args) {
                      const int n = static_cast<int>(AnalyserSim::BigEndian(args));
                      for (int sw = 1; sw <= n && (deliver < 0 || sw <= deliver); ++sw) {
                        sweep.renderer.connection =
                            sim::ConnectDevice([sw](double) { return sim::Attenuator(sw); });
                        a.Reply(sweep.ForwardSweep());
                      }
                    }});
    ErrorTermSet& e = st().err;
    for (int k = 0; k < st().plan.NumPoints; ++k) {
      SetPair(e.ErrDfRe, e.ErrDfIm, k, 0.0);
      SetPair(e.ErrRfRe, e.ErrRfIm, k, 1.0);
      SetPair(e.ErrSfRe, e.ErrSfIm, k, 0.0);
      SetPair(e.ErrIfRe, e.ErrIfIm, k, 0.0);
      SetPair(e.ErrTfRe, e.ErrTfIm, k, 1.0);
    }
    st().cal.CalOn = st().cal.CalS11S21 = true;
  }
  int deliver = -1;
};

TEST(RemoteSotMeasure, SixteenTriggersAreCapturedThroughTheLibrarysMeasurement) {
  TriggeredRig r;
  SetRemoteMeasure(nullptr);  // the library's own Measure
  r.st().plan.NumAverages = 3;  // overridden for the capture, back afterwards
  ASSERT_EQ(Call(r.s(), "SOTMeasure", {D(16), T("POS"), T("S11+S21"), D(2000)}), "16");
  EXPECT_EQ(r.st().plan.NumAverages, 3);
  const auto starts = r.Received('f');
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args, std::string("\x00\x10", 2));
  EXPECT_TRUE(r.Received('F').empty()) << "the triggered sweeps come without a sweep command";
  // Each captured sweep copied to the live trace reads back as its trigger's attenuator.
  for (int sw : {1, 7, 16}) {
    ASSERT_EQ(Call(r.s(), "SOT_CopySweep", {D(sw), T("LIVE")}), "OK");
    const PointData& d = r.st().data;
    for (int k : {0, 25, 50}) {
      const double db = 20 * std::log10(std::abs(std::complex<double>(d.CorrS21Re[k], d.CorrS21Im[k])));
      EXPECT_NEAR(db, -sw, 1e-3) << "sweep " << sw << " point " << k;
    }
  }
}

TEST(RemoteSotMeasure, TriggersThatNeverComeLeaveTheSettingsAsTheyWere) {
  TriggeredRig r;
  SetRemoteMeasure(nullptr);
  r.deliver = 5;
  r.st().plan.NumAverages = 2;
  const std::string answer = Call(r.s(), "SOTMeasure", {D(16), T("NEG"), T("S11+S21"), D(500)});
  EXPECT_NE(answer, "16");
  EXPECT_EQ(r.st().plan.NumAverages, 2);
  EXPECT_NE(r.st().sot.SaveOnTrigArmed, 1);
  // The next ordinary measurement runs on the live link again.
  EXPECT_EQ(r.Measure("S11+S21"), "OK");
}

}  // namespace
}  // namespace vorn::remote::test
