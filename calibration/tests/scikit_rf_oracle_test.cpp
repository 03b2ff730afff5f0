// The one-port, two-kit 12-term and one-path terms against scikit-rf's OnePort, SOLT and
// EnhancedResponse on the same raw readings.
//
// The fixture is calibration/tests/data/calibration_oracle_fixture.txt, written by
//     /usr/bin/python3 calibration/tests/oracle/make_calibration_fixture.py calibration/tests/data
// (Debian's python3-scikit-rf); the script's header describes the columns and the kit.
// The tests only read the committed file.

#include <gtest/gtest.h>

#include "calibration/tests/cal_test_support.h"
#include "sweep/tests/fixture_reader.h"

namespace vorn::test {
namespace {

constexpr int kColumns = 1 + 2 * 36;

std::vector<std::vector<double>> ReadFixture() {
  return test::ReadFixture("calibration_oracle_fixture.txt", kColumns);
}

enum Column {
  L1, S1, O1, L2, S2, O2, LL21, LL12, SS21, SS12, OO21, OO12, T11, T21, T12, T22,
  oDf, oSf, oRf,
  Df, Sf, Rf, Lf, Tf, If, Dr, Sr, Rr, Lr, Tr, Ir,
  eDf, eSf, eRf, eTf, eIf
};

// The fixture's plan, kit and raw readings in a state.
void Load(VnaState& vna, const std::vector<std::vector<double>>& rows) {
  vna.plan.NumPoints = static_cast<int>(rows.size());
  vna.plan.StartFreq = 10e6;
  vna.plan.StepFreq = (6e9 - 10e6) / 1000;
  CalKitDef& k1 = vna.kit.P1();
  k1.C0 = 2.5e-15, k1.C1 = 2.9e-25, k1.C2 = -1e-35, k1.C3 = 2.4e-46;
  k1.ShortL = 30e-12, k1.OpenDelay = 35e-12, k1.ShortDelay = 28e-12;
  k1.OpenLoss = k1.ShortLoss = 0.0;
  // Port 2: short and open from the kit's tables (constant -1 and +1).
  CalKitDef& k2 = vna.kit.P2();
  k2.ShortOpenDataAvail = true;
  for (int r = 0; r < kKitTableRows; ++r) {
    k2.ShortData.Freq[r] = k2.OpenData.Freq[r] = static_cast<float>(r * 50e6);
    k2.ShortData.Re[r] = -1.0f;
    k2.OpenData.Re[r] = 1.0f;
  }
  CalStandards& c = vna.calStd;
  ErrorTermSet& e = vna.err;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const auto& r = rows[k];
    auto put = [k](CplxPointArray& a, C v) { a.Re[k] = v.real(); a.Im[k] = v.imag(); };
    auto term = [k](PointArray& re, PointArray& im, C v) { re[k] = v.real(); im[k] = v.imag(); };
    put(c.CalLoadP1, Col(r, L1));
    put(c.CalShortP1, Col(r, S1));
    put(c.CalOpenP1, Col(r, O1));
    put(c.CalLoadP2, Col(r, L2));
    put(c.CalShortP2, Col(r, S2));
    put(c.CalOpenP2, Col(r, O2));
    put(c.CalThruS11, Col(r, T11));
    put(c.CalThruS22, Col(r, T22));
    term(e.ErrTfRe, e.ErrTfIm, Col(r, T21));
    term(e.ErrTrRe, e.ErrTrIm, Col(r, T12));
    term(e.ErrIf0Re, e.ErrIf0Im, Col(r, LL21));
    term(e.ErrIr0Re, e.ErrIr0Im, Col(r, LL12));
  }
  vna.cal.EnhancedIso = 0;
  vna.cal.EnhIsoMeasured = false;
}

TEST(ScikitRfOracle, OnePortAndTwoKitTermsEqualOnePortAndSolt) {
  const auto rows = ReadFixture();
  ASSERT_EQ(rows.size(), 1001u);
  VnaState vna;
  Load(vna, rows);
  HeadlessPrompter prompter;
  ASSERT_EQ(Compute_OnePortTerms(vna, prompter), kComputeOk);
  double onePort = 0.0;
  for (int k = 0; k < 1001; ++k) {
    const TwelveTerms t = TwelveTermsAt(vna.err, k);
    onePort = std::max({onePort, std::abs(Cx(t.Df) - Col(rows[k], oDf)),
                        std::abs(Cx(t.Sf) - Col(rows[k], oSf)),
                        std::abs(Cx(t.Rf) - Col(rows[k], oRf))});
  }
  EXPECT_LT(onePort, 1e-9);

  ASSERT_EQ(Compute_TwoKitTerms(vna, prompter), kComputeOk);
  double twelve = 0.0;
  for (int k = 0; k < 1001; ++k) {
    const TwelveTerms t = TwelveTermsAt(vna.err, k);
    const auto& r = rows[k];
    for (auto [a, col] : {std::pair{t.Df, Df}, {t.Sf, Sf}, {t.Rf, Rf}, {t.Lf, Lf}, {t.Tf, Tf},
                          {t.If, If}, {t.Dr, Dr}, {t.Sr, Sr}, {t.Rr, Rr}, {t.Lr, Lr},
                          {t.Tr, Tr}, {t.Ir, Ir}})
      twelve = std::max(twelve, std::abs(Cx(a) - Col(r, col)));
  }
  EXPECT_LT(twelve, 1e-9);
}

// The one-path tracking multiplies the thru less the isolation by (1 - Sf EL), EL the
// thru's corrected reflection, as the enhanced response does (dividing by (1 + Sf EL),
// as before, left the factor 1 - (Sf EL)^2 between the two).
TEST(ScikitRfOracle, OnePathTermsEqualEnhancedResponse) {
  const auto rows = ReadFixture();
  ASSERT_EQ(rows.size(), 1001u);
  VnaState vna;
  Load(vna, rows);
  HeadlessPrompter prompter;
  ASSERT_EQ(Compute_OnePortTerms(vna, prompter), kComputeOk);
  ASSERT_EQ(Compute_S11S21Terms(vna, false), kComputeOk);
  double terms = 0.0;
  for (int k = 0; k < 1001; ++k) {
    const TwelveTerms t = TwelveTermsAt(vna.err, k);
    const auto& r = rows[k];
    for (auto [a, col] : {std::pair{t.Df, eDf}, {t.Sf, eSf}, {t.Rf, eRf}, {t.If, eIf}, {t.Tf, eTf}})
      terms = std::max(terms, std::abs(Cx(a) - Col(r, col)));
  }
  EXPECT_LT(terms, 1e-9);
}

}  // namespace
}  // namespace vorn::test
