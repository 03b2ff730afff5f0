/*
 * Checks the solution of the one-port error terms against terms chosen beforehand. Truth turns the
 * chosen terms into the raw readings a load, short and open would give, and Compute_MixErrTerms
 * has to recover the terms from these readings and the calibration kit. The kit tables and the
 * reflections passed to Truth must describe the same standards, or the solution is rightly
 * different. Expected values are worked out with std::complex, apart from the program's own Cplx
 * arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "mixer/mix_error_terms.h"
#include "mixer/tests/mixer_rig.h"

namespace vorn::test {
namespace {

using C = std::complex<double>;

C Std(Cplx v) { return {v.re, v.im}; }
Cplx Mine(C v) { return {v.real(), v.imag()}; }

// The value is the same in each row, so interpolating between rows gives it back at any frequency
// within the table. Values are stored as float; 0, -1 and 1 survive that exactly.
void FillTable(StandardDataTable& t, C value) {
  for (int i = 0; i < kKitTableRows; ++i) {
    t.Freq[static_cast<std::size_t>(i)] = static_cast<float>(1e6 + i * 50e6);
    t.Re[static_cast<std::size_t>(i)] = static_cast<float>(value.real());
    t.Im[static_cast<std::size_t>(i)] = static_cast<float>(value.imag());
  }
}

// The flags matter as much as the data: without them the standards come from the kit's model and
// the tables are left alone.
void KitTables(CalKitDef& k, C load, C shortStd, C open) {
  k.LoadDataAvail = k.LoadDataRead = true;
  k.ShortOpenByData = k.ShortOpenDataAvail = true;
  FillTable(k.LoadData, load);
  FillTable(k.ShortData, shortStd);
  FillTable(k.OpenData, open);
}

// Chosen terms per point, and the raw readings the one-port model makes of each standard.
struct Truth {
  // The terms change from point to point, so that a solution stored at the wrong index does not
  // pass.
  std::vector<C> e11, e22, e121;
  std::vector<double> f;
  MixComplexArray load, shortStd, open;
  explicit Truth(int n, C gl, C gs, C go) {
    for (int k = 0; k < n; ++k) {
      // From 10 MHz in steps of 40 MHz; 51 points end at 2010 MHz.
      f.push_back(10e6 + k * 40e6);
      e11.push_back(std::polar(0.05 + 0.001 * k, 0.3 * k));
      e22.push_back(std::polar(0.1 + 0.002 * k, -0.2 * k));
      e121.push_back(std::polar(0.9 - 0.001 * k, 0.5 + 0.1 * k));
      // A load with g = 0 reads e11 itself. Short and open then supply two more equations for e22
      // and e121, which is why three standards are needed.
      auto model = [&](C g) { return e11[k] + e121[k] * g / (1.0 - e22[k] * g); };
      load.Set(k, Mine(model(gl)));
      shortStd.Set(k, Mine(model(gs)));
      open.Set(k, Mine(model(go)));
    }
  }
  // Hands out addresses of the members, so the Truth object must outlive the readings.
  MixStandardReadings Readings() const { return {&load, &shortStd, &open}; }
};

TEST(MixErrorTerms, CramerSolveRecoversChosenTerms) {
  VnaState state;
  KitTables(state.kit.P1(), 0.0, -1.0, 1.0);
  ScriptedPrompter prompter;
  const int n = 51;
  Truth t(n, 0.0, -1.0, 1.0);
  MixTermSet got;
  // The third argument picks the kit side: 0 for port 1, 1 for port 2.
  ASSERT_EQ(Compute_MixErrTerms(state, prompter, 0, t.f.data(), n, t.Readings(), got), "OK");
  for (int k = 0; k < n; ++k) {
    EXPECT_NEAR(std::abs(Std(got.e11.At(k)) - t.e11[k]), 0, 1e-6) << k;
    EXPECT_NEAR(std::abs(Std(got.e22.At(k)) - t.e22[k]), 0, 1e-6) << k;
    EXPECT_NEAR(std::abs(Std(got.e121.At(k)) - t.e121[k]), 0, 1e-6) << k;
    // Any reading corrected with them gives back its true reflection.
    for (C g : {C(0.3, -0.4), C(-0.7, 0.1), C(0.0, 0.95)}) {
      // The forward model again, now for reflections that are not standards; the correction has to
      // invert it.
      const C m = t.e11[k] + t.e121[k] * g / (1.0 - t.e22[k] * g);
      const C back = Std(Compute_Corr_SingleRefl(Mine(m), got.e11.At(k), got.e22.At(k), got.e121.At(k)));
      EXPECT_NEAR(std::abs(back - g), 0, 1e-6);
    }
  }
}

// Neutral terms are e11 = 0, e22 = 0 and e121 = 1, with a loss of 0 dB and a gain of 1. A
// correction with them returns the reading unchanged, which the last line demands exactly.
TEST(MixErrorTerms, NeutralTermsAndReset) {
  MixErrTerms t;
  t.SpareA1.Set(3, {7, 7});
  t.SpareA2.Set(3, {7, 7});
  // Index 200 is the last point of a 201-point sweep, so the reset must reach that far.
  t.P1RF.e11.Set(200, {1, 2});
  t.MixConvLossDB[5] = -6.5;
  Init_ErrTerms(t);
  EXPECT_EQ(t.P1RF.e11.At(200), (Cplx{0, 0}));
  EXPECT_EQ(t.P2IF.e121.At(0), (Cplx{1, 0}));
  EXPECT_EQ(t.SpareA1.At(3), (Cplx{7, 7}));  // the "1" spares are kept
  EXPECT_EQ(t.SpareA2.At(3), (Cplx{0, 0}));
  EXPECT_EQ(t.MixConvLossDB[5], 0.0);
  EXPECT_EQ(t.MixIFRxGain[200], 1.0);
  const Cplx m{0.123, -0.456};
  EXPECT_EQ(Compute_Corr_SingleRefl(m, t.P1IF.e11.At(9), t.P1IF.e22.At(9), t.P1IF.e121.At(9)), m);
}

TEST(MixErrorTerms, ModelsIdealLoadAndPortTwoTables) {
  ScriptedPrompter prompter;
  const int n = 11;
  // No tables, a kit of C = 0 (held at the floor), L = 0, no offsets: nearly ideal.
  VnaState ideal;
  CalKitDef& k = ideal.kit.P1();
  k.C0 = k.C1 = k.C2 = k.C3 = 0.0;
  k.LoadData.Re.fill(0.5f);  // not in use: the load is ideal
  Truth t(n, 0.0, -1.0, 1.0);
  MixTermSet got;
  ASSERT_EQ(Compute_MixErrTerms(ideal, prompter, 0, t.f.data(), n, t.Readings(), got), "OK");
  for (int i = 0; i < n; ++i) EXPECT_NEAR(std::abs(Std(got.e121.At(i)) - t.e121[i]), 0, 1e-6);

  // Port-2 tables that differ give different port-2 terms; the same tables the same.
  VnaState s;
  KitTables(s.kit.P1(), 0.0, -1.0, 1.0);
  KitTables(s.kit.P2(), 0.0, -0.9, 0.95);
  MixTermSet p1, p2;
  Compute_MixErrTerms(s, prompter, 0, t.f.data(), n, t.Readings(), p1);
  Compute_MixErrTerms(s, prompter, 1, t.f.data(), n, t.Readings(), p2);
  // Both runs use the same raw readings, so the difference can only come from the kit side chosen.
  EXPECT_GT(std::abs(Std(p1.e121.At(4)) - Std(p2.e121.At(4))), 1e-3);
  s.kit.P2() = s.kit.P1();
  Compute_MixErrTerms(s, prompter, 1, t.f.data(), n, t.Readings(), p2);
  // Equal inputs go through the same arithmetic, so exact equality is expected.
  EXPECT_EQ(p1.e121.At(4), p2.e121.At(4));
}

}  // namespace
}  // namespace vorn::test
