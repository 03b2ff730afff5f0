// A TRL calibration made in the program's calibration dialog on a simulated analyser
// with -95 dB of crosstalk, then START: the sweep is corrected with the crosstalk the
// TRL computation took from the reflect step, not with the isolation base terms an
// earlier calibration (or the start-up) left, so a device of 60 dB loss comes back to
// its truth.

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <string>
#include <vector>

#include "simulated_program.h"

namespace vorn::test {
namespace {

using C = std::complex<double>;

// 60 dB of loss behind a mismatched line.
sim::SMatrix Device(double f) {
  sim::LineSpec ls;
  ls.lengthM = 0.04;
  ls.impedance = 35.0;
  ls.velocityFactor = 0.7;
  return sim::Cascade(sim::Line(ls, f), sim::Attenuator(60.0));
}

// The TRL line: matched, 125 ps (18 degrees at 400 MHz, 90 at 2 GHz).
sim::SMatrix LineStandard(double f) {
  sim::LineSpec ls;
  ls.lengthM = 125e-12 * sim::kLightSpeed;
  return sim::Line(ls, f);
}

constexpr double kCrosstalk = 1.7783e-5;  // -95 dB

struct TrlProgram : SimulatedProgram {
  TrlProgram() : SimulatedProgram("vorn_trl_program_") {}

  void SetUp() override {
    SimulatedProgram::SetUp();
    // Both boxes and crosstalk both ways; no switch terms, which TRL's model leaves out.
    sweep.renderer.errorModel = [](double f) {
      sim::ErrorModel m = sim::TypicalErrorModel()(f);
      m.isolationFwd = std::polar(kCrosstalk, 0.7 + f * 1e-9);
      m.isolationRev = std::polar(kCrosstalk, -1.9 + f * 2e-9);
      m.switchFwd = m.switchRev = 0.0;
      return m;
    };
  }

  void Connect(const sim::OneportStandard& both) { sweep.renderer.connection = sim::ConnectStandards(both, both); }

  // 51 points from 50 MHz to 2 GHz; line 1 above 400 MHz, the matched loads below.
  void CalibrateTrl(Program& p) {
    VnaState& s = p.State();
    CalibrationController& cal = Cal(p).Controller();
    cal.Show();
    // A narrow bandwidth: the receivers' counts resolve the crosstalk finely.
    s.plan.BandwidthIndexNew = 8;
    cal.Text1.Caption = "50";
    cal.Text2.Caption = "2000";
    cal.SelectPoints(0);
    cal.Command1_Click();
    ASSERT_EQ(s.plan.NumPoints, 51);
    s.kitLines = {400e6, 2.5e9, 0.0, 0.0};
    cal.Select(cal.Option10);
    sweep.renderer.connection = sim::ConnectDevice([](double) { return sim::Thru(); });
    cal.Thru_Cal_Click();
    sweep.renderer.connection = sim::ConnectDevice(LineStandard);
    cal.M_Cal_Click();  // "Line"
    Connect(sim::IdealLoad());
    cal.O_Cal_Click();  // "Load": the matched loads
    Connect(sim::IdealShort());
    cal.S_Cal_Click();  // "Reflect"
    Apply(cal);
    EXPECT_TRUE(s.cal.CalOn && s.cal.CalTRL);
    cal.Cls_Cal_Click();
  }
};

TEST_F(TrlProgram, TheSweepIsCorrectedWithTheCrosstalkOfTheTrlCalibration) {
  auto p = StartProgram();
  VnaState& s = p->State();
  CalibrateTrl(*p);
  ASSERT_FALSE(HasFailure());
  // The isolation base terms hold what the start-up left (zero); with enhanced isolation
  // off and not measured, a 12-term sweep would take them for the crosstalk.
  ASSERT_FALSE(s.cal.EnhIsoMeasured);
  ASSERT_NE(s.cal.EnhancedIso, 1);
  for (int k = 0; k < s.plan.NumPoints; ++k) {
    ASSERT_EQ(C(s.err.ErrIf0Re[k], s.err.ErrIf0Im[k]), C(0.0)) << k;
    ASSERT_GT(std::abs(C(s.err.ErrIfRe[k], s.err.ErrIfIm[k])), 0.5 * kCrosstalk) << k;
  }
  Measure(*p, Device);
  // About 4e-8 from the receivers' counts; the base terms in place of the TRL's own
  // crosstalk would leave 1.8e-5 / |tracking| (2.7e-5) on a transmission of 1e-3.
  EXPECT_LT(WorstError(s, Device, false), 1e-6);
}

}  // namespace
}  // namespace vorn::test
