// The unknown-thru and TRL computations against scikit-rf's UnknownThru and TRL on the
// same raw readings, and a TRL line of 40 ohms referred back to 50 ohms by the
// line-impedance conversion against a device built with scikit-rf's media lines.
//
// The fixture is calibration/tests/data/two_box_oracle_fixture.txt, written by
//     /usr/bin/python3 calibration/tests/oracle/make_two_box_fixture.py calibration/tests/data
// (Debian's python3-scikit-rf); the script's header describes the columns. The tests
// only read the committed file.

#include <gtest/gtest.h>

#include "calibration/tests/cal_test_support.h"
#include "sweep/tests/fixture_reader.h"
#include "sweep/trl_convert.h"

namespace vorn::test {
namespace {

enum Column {
  L1, S1, O1, L2, S2, O2,
  T11, T21, T12, T22, U11, U21, U12, U22, N11, N21, N12, N22, R1, R2,
  Z11, Z21, Z12, Z22, D11, D21, D12, D22, X11, X21, X12, X22,
  uDf, uSf, uRf, uDr, uSr, uRr, UC11, UC21, UC12, UC22, TC11, TC21, TC12, TC22,
  kCount
};

using Rows = std::vector<std::vector<double>>;

Rows Fixture() { return ReadFixture("two_box_oracle_fixture.txt", 1 + 2 * kCount); }

void PutAt(CplxPointArray& a, int k, C v) {
  a.Re[k] = v.real();
  a.Im[k] = v.imag();
}

// The plan and the kit of the fixture.
void PlanAndKit(VnaState& vna, const Rows& rows) {
  vna.plan.NumPoints = static_cast<int>(rows.size());
  vna.plan.StartFreq = 1e9;
  vna.plan.StepFreq = 3e9 / 300;
  CalKitDef& k1 = vna.kit.P1();
  k1.C0 = 2.5e-15, k1.C1 = 2.9e-25, k1.C2 = -1e-35, k1.C3 = 2.4e-46;
  k1.ShortL = 30e-12, k1.OpenDelay = 35e-12, k1.ShortDelay = 28e-12;
  k1.OpenLoss = k1.ShortLoss = 0.0;
}

// The device's raw point k and a corrected one against the fixture's columns from c11.
SPoint Raw(const std::vector<double>& r) {
  return {P(Col(r, D11)), P(Col(r, D12)), P(Col(r, D21)), P(Col(r, D22))};
}
double Dist(const SPoint& s, const std::vector<double>& r, int c11) {
  return std::max({std::abs(Cx(s.s11) - Col(r, c11)), std::abs(Cx(s.s21) - Col(r, c11 + 1)),
                   std::abs(Cx(s.s12) - Col(r, c11 + 2)), std::abs(Cx(s.s22) - Col(r, c11 + 3))});
}

TEST(TwoBoxOracle, UnknownThruAgreesWithScikitRf) {
  const Rows rows = Fixture();
  ASSERT_EQ(rows.size(), 301u);
  VnaState vna;
  PlanAndKit(vna, rows);
  CalStandards& c = vna.calStd;
  ErrorTermSet& e = vna.err;
  for (int k = 0; k < 301; ++k) {
    const auto& r = rows[k];
    PutAt(c.CalLoadP1, k, Col(r, L1));
    PutAt(c.CalShortP1, k, Col(r, S1));
    PutAt(c.CalOpenP1, k, Col(r, O1));
    PutAt(c.CalLoadP2, k, Col(r, L2));
    PutAt(c.CalShortP2, k, Col(r, S2));
    PutAt(c.CalOpenP2, k, Col(r, O2));
    PutAt(c.CalThruS11, k, Col(r, U11));
    PutAt(c.CalThruS22, k, Col(r, U22));
    e.ErrTfRe[k] = Col(r, U21).real(), e.ErrTfIm[k] = Col(r, U21).imag();
    e.ErrTrRe[k] = Col(r, U12).real(), e.ErrTrIm[k] = Col(r, U12).imag();
  }
  ScriptedPrompter prompter;
  prompter.answers = {MsgResult::Yes};
  ASSERT_EQ(Compute_UnknownThruTerms(vna, prompter, false), kComputeOk);
  EXPECT_NEAR(vna.ut.UTLength, 61.0 / 0.8, 1.0);  // the lossy thru's velocity factor is 0.8
  double terms = 0.0, device = 0.0;
  for (int k = 0; k < 301; ++k) {
    const auto& r = rows[k];
    const TwelveTerms t = TwelveTermsAt(e, k);
    for (auto [a, col] : {std::pair{t.Df, uDf}, {t.Sf, uSf}, {t.Rf, uRf}, {t.Dr, uDr}, {t.Sr, uSr},
                          {t.Rr, uRr}})
      terms = std::max(terms, std::abs(Cx(a) - Col(r, col)));
    SPoint m = Raw(r);
    device = std::max(device, Dist(CorrectUnknownThru(m, t.If, t.Ir, BoxTermsAt(e, k)), r, UC11));
    device = std::max(device, Dist(CorrectUnknownThru(m = Raw(r), t.If, t.Ir, BoxTermsAt(e, k)), r, X11));
  }
  EXPECT_LT(terms, 1e-9);
  EXPECT_LT(device, 1e-9);
}

// TRL from the fixture's flush thru and reflect and the given line; the device
// corrected by the TRL correction with the given line impedance conversion.
double TrlDeviceError(const Rows& rows, int lineCol, double lineZ, int wantCol) {
  VnaState vna;
  PlanAndKit(vna, rows);
  vna.kit.P1().ShortL = vna.kit.P1().ShortDelay = 0.0;  // the reflect's model: an ideal short
  vna.kitLines.KitLine1FMin = 1e9;
  vna.kitLines.KitLine1FMax = 4e9;
  CalStandards& c = vna.calStd;
  for (int k = 0; k < 301; ++k) {
    const auto& r = rows[k];
    PutAt(c.TrlThruS11, k, Col(r, T11));
    PutAt(c.TrlThruS21, k, Col(r, T21));
    PutAt(c.TrlThruS12, k, Col(r, T12));
    PutAt(c.TrlThruS22, k, Col(r, T22));
    PutAt(c.TrlLine1S11, k, Col(r, lineCol));
    PutAt(c.TrlLine1S21, k, Col(r, lineCol + 1));
    PutAt(c.TrlLine1S12, k, Col(r, lineCol + 2));
    PutAt(c.TrlLine1S22, k, Col(r, lineCol + 3));
    PutAt(c.TrlReflS11, k, Col(r, R1));
    PutAt(c.TrlReflS22, k, Col(r, R2));
  }
  vna.calStep.CalReflectDone = true;
  HeadlessPrompter prompter;
  EXPECT_EQ(Compute_TRLTerms(vna, prompter), kComputeOk);
  const TrlLine line1{-1, lineZ, 0.0, 1e9, 4e9};
  double worst = 0.0;
  for (int k = 0; k < 301; ++k) {
    const double f = vna.plan.FreqOfPoint(k + 1);
    const SPoint s = CorrectTRL(Raw(rows[k]), TwelveTermsAt(vna.err, k), f, line1, TrlLine{}, 50.0);
    worst = std::max(worst, Dist(s, rows[k], wantCol));
  }
  return worst;
}

TEST(TwoBoxOracle, TrlAgreesWithScikitRf) {
  const Rows rows = Fixture();
  ASSERT_EQ(rows.size(), 301u);
  EXPECT_LT(TrlDeviceError(rows, N11, 50.0, TC11), 1e-9);
  EXPECT_LT(TrlDeviceError(rows, N11, 50.0, X11), 1e-9);
}

TEST(TwoBoxOracle, AFortyOhmLineReferredBackTo50OhmsGivesTheMediaDevice) {
  const Rows rows = Fixture();
  ASSERT_EQ(rows.size(), 301u);
  // Without the conversion the device is referred to the line's 40 ohms: far off.
  EXPECT_GT(TrlDeviceError(rows, Z11, 50.0, X11), 1e-2);
  EXPECT_LT(TrlDeviceError(rows, Z11, 40.0, X11), 1e-9);
}

}  // namespace
}  // namespace vorn::test
