// The one-port, response and one-path computations through the calibration bench.

#include <gtest/gtest.h>

#include "calibration/tests/cal_test_support.h"

namespace vorn::test {
namespace {

// A one-port device: a resonant load behind a line.
C OnePortDut(double f) {
  return std::polar(0.3 + 0.2 * std::sin(f / 1.3e9), -2 * sim::kPi * f * 0.17e-9);
}

// The standards as an independent model gives them (the simulator's, exact line
// physics): lossless offsets, so the kit's full model must agree with it.
sim::StandardTruthFn IndependentLosslessTruth(const CalKitDef& k) {
  return [k](int, sim::CalStd s, int, double f) -> C {
    sim::OneportStandard st;
    switch (s) {
      case sim::CalStd::Open:
        st.kind = sim::OneportStandard::Kind::Open;
        st.c0 = k.C0, st.c1 = k.C1, st.c2 = k.C2, st.c3 = k.C3, st.delay = k.OpenDelay;
        break;
      case sim::CalStd::Short:
        st.kind = sim::OneportStandard::Kind::Short;
        st.l0 = k.ShortL, st.delay = k.ShortDelay;
        break;
      case sim::CalStd::Load: return 0.0;
    }
    return sim::StandardGamma(st, f);
  };
}

TEST(OnePortTerms, RecoverAOnePortDeviceForSeveralBoxesAndKits) {
  struct Row {
    uint32_t seed;
    bool lossy;  // lossy kit: truth from the kit's model; lossless: an independent model
  };
  for (const Row r : {Row{1, true}, Row{2, true}, Row{3, false}, Row{4, false}}) {
    SCOPED_TRACE(testing::Message() << "seed " << r.seed << " lossy " << r.lossy);
    VnaState vna;
    vna.kit.P1() = LossyKit();
    if (!r.lossy) vna.kit.P1().OpenLoss = vna.kit.P1().ShortLoss = 0.0;
    sim::CalBench bench({r.seed, 10e6, 8.5e9, 1001});
    bench.SetPlan(vna);
    const ModelTruth model(vna, {0, 1}, kOnePortOpenFloor);
    bench.OnePortSteps(vna, r.lossy ? model.Fn() : IndependentLosslessTruth(vna.kit.P1()));
    const ErrorTermSet before = vna.err;
    HeadlessPrompter prompter;
    ASSERT_EQ(Compute_OnePortTerms(vna, prompter), kComputeOk);
    EXPECT_TRUE(vna.cal.CalOn);
    double worst = 0.0, termWorst = 0.0;
    for (int k = 0; k < 1001; ++k) {
      const sim::TwelveTerms t = bench.Errors(k).Terms();
      const TwelveTerms c = TwelveTermsAt(vna.err, k);
      termWorst = std::max({termWorst, std::abs(Cx(c.Df) - t.Df), std::abs(Cx(c.Sf) - t.Sf),
                            std::abs(Cx(c.Rf) - t.Rf)});
      const C m = bench.MeasureStandards(k, OnePortDut(bench.Freq(k)), 0.0).s11;
      const Cplx s = CorrectOnePort(P(m), c.Df, c.Rf, c.Sf);
      worst = std::max(worst, std::abs(Cx(s) - OnePortDut(bench.Freq(k))));
    }
    EXPECT_LT(termWorst, 1e-9);
    EXPECT_LT(worst, 1e-9);
    // Port 2 and the transmission terms are left alone.
    EXPECT_EQ(vna.err.ErrDrRe, before.ErrDrRe);
    EXPECT_EQ(vna.err.ErrTfRe, before.ErrTfRe);
  }
}

TEST(OnePortTerms, IdealReadingsGiveTheIdentityBoxAndAMissingMeasurementIsRefused) {
  // Ideal readings give the identity box; the same reading for all three standards
  // (a missing measurement) is refused (it gave zero terms and "OK" before).
  VnaState vna;
  vna.plan.NumPoints = 2;
  vna.plan.StartFreq = 1e9;
  vna.plan.StepFreq = 1e9;
  const ModelTruth model(vna, {0, 1}, kOnePortOpenFloor);
  const auto fn = model.Fn();
  CalStandards& c = vna.calStd;
  for (int k = 0; k < 2; ++k) {
    const double f = vna.plan.FreqOfPoint(k + 1);
    auto put = [k](CplxPointArray& a, C v) { a.Re[k] = v.real(); a.Im[k] = v.imag(); };
    put(c.CalLoadP1, fn(1, sim::CalStd::Load, k, f));
    put(c.CalShortP1, fn(1, sim::CalStd::Short, k, f));
    put(c.CalOpenP1, fn(1, sim::CalStd::Open, k, f));
  }
  HeadlessPrompter prompter;
  ASSERT_EQ(Compute_OnePortTerms(vna, prompter), kComputeOk);
  for (int k = 0; k < 2; ++k) {
    const TwelveTerms t = TwelveTermsAt(vna.err, k);
    EXPECT_LT(std::abs(Cx(t.Df)), 1e-13);
    EXPECT_LT(std::abs(Cx(t.Sf)), 1e-13);
    EXPECT_LT(std::abs(Cx(t.Rf) - 1.0), 1e-13);
  }
  // Point 3: all readings 0.
  vna.plan.NumPoints = 3;
  vna.cal.CalOn = false;
  const ErrorTermSet before = vna.err;
  EXPECT_EQ(Compute_OnePortTerms(vna, prompter),
            "Port 1 Load and Short read the same at 3 GHz: the standards cannot be told apart, nothing applied");
  EXPECT_FALSE(vna.cal.CalOn);
  for (const TermArrayRef& a : TermArrayOrder) EXPECT_EQ(vna.err.*a.working, before.*a.working) << a.name;
}

TEST(ResponseTerms, TrackingIsTheThruLessTheIsolationOrTheThruAlone) {
  for (bool isolationStep : {false, true}) {
    SCOPED_TRACE(isolationStep);
    VnaState vna;
    sim::CalBench bench({7, 10e6, 8.5e9, 1001});
    bench.SetPlan(vna);
    const ModelTruth model(vna, {0, 1}, kOnePortOpenFloor);
    vna.err.ErrIfRe.Fill(0.5);  // an earlier calibration's isolation
    bench.ThruStep(vna, [](int, double) { return sim::Thru(); }, false, true);
    if (isolationStep) bench.ResponseIsolationStep(vna, model.Fn());
    const ErrorTermSet measured = vna.err;
    ASSERT_EQ(Compute_ResponseTerms(vna), kComputeOk);
    for (int k = 0; k < 1001; ++k) {
      const C iso = isolationStep ? C(measured.ErrIfRe[k], measured.ErrIfIm[k]) : C(0, 0);
      EXPECT_EQ(C(vna.err.ErrIfRe[k], vna.err.ErrIfIm[k]), iso);
      EXPECT_EQ(C(vna.err.ErrTfRe[k], vna.err.ErrTfIm[k]),
                C(measured.ErrTfRe[k], measured.ErrTfIm[k]) - iso);
      // The thru reads back as a unit transmission.
      const Cplx s = CorrectResponse({measured.ErrTfRe[k], measured.ErrTfIm[k]},
                                     TwelveTermsAt(vna.err, k).If, TwelveTermsAt(vna.err, k).Tf);
      EXPECT_LT(std::abs(Cx(s) - 1.0), 1e-12);
    }
  }
}

// The one-path calibration of a unilateral, output-matched device (S12 = S22 = 0): S11
// and S21 come back exactly (the earlier division by 1 + Sf x S11 left them at
// S21 (1 - (Sf Lf)^2) / (1 - (Sf S11)^2), Sf, Lf the bench's true source and load match).
// The thru reads back S21 = 1.
TEST(S11S21Terms, OnePathGivesTheThruAndADeviceBackExactly) {
  struct Row {
    uint32_t seed;
    bool enhanced;
  };
  for (const Row r : {Row{1, false}, Row{2, true}, Row{3, true}}) {
    SCOPED_TRACE(testing::Message() << "seed " << r.seed << " enhanced " << r.enhanced);
    VnaState vna;
    vna.kit.P1() = LossyKit();
    sim::CalBenchOptions o{r.seed, 10e6, 8.5e9, 1001};
    o.linearCrosstalk = r.enhanced;
    o.port2Crosstalk = false;  // the one-path model has no port-2 term
    sim::CalBench bench(o);
    bench.SetPlan(vna);
    const ModelTruth model(vna, {0, 1}, kOnePortOpenFloor);
    bench.OnePathSteps(vna, model.Fn());
    bench.ThruStep(vna, [](int, double) { return sim::Thru(); }, false, true);
    const ErrorTermSet measuredThru = vna.err;
    const CalStandards raw = vna.calStd;
    HeadlessPrompter prompter;
    ASSERT_EQ(Compute_OnePortTerms(vna, prompter), kComputeOk);
    vna.cal.EnhancedIso = 1;  // as Apply Cal leaves it: the check box decides
    ASSERT_EQ(Compute_S11S21Terms(vna, r.enhanced), kComputeOk);
    EXPECT_EQ(vna.cal.EnhancedIso, r.enhanced ? 1 : 0);

    auto dut = [](double f) {
      return sim::SMatrix{std::polar(0.25, -f * 1.1e-10), 0.0,
                          std::polar(0.7, -2 * sim::kPi * f * 0.4e-9), 0.0};
    };
    double thruErr = 0.0, s11Err = 0.0, s21Err = 0.0;
    for (int k = 0; k < 1001; ++k) {
      const int i = k + 1;
      const TwelveTerms t0 = TwelveTermsAt(vna.err, k);
      // The thru as measured.
      const Cplx mt11{raw.CalThruS11.Re[k], raw.CalThruS11.Im[k]};
      UpdateIsolation1Path(vna.err, vna.cal.EnhancedIso, mt11.re, mt11.im, i);
      const Cplx thru11 = CorrectOnePort(mt11, t0.Df, t0.Rf, t0.Sf);
      const Cplx thru21 = CorrectOnePath({measuredThru.ErrTfRe[k], measuredThru.ErrTfIm[k]},
                                         thru11, TwelveTermsAt(vna.err, k).If, t0.Sf, t0.Tf);
      thruErr = std::max(thruErr, std::abs(Cx(thru21) - 1.0));
      // The device.
      const sim::SMatrix d = dut(bench.Freq(k));
      const sim::SMatrix m = bench.Measure(k, d);
      UpdateIsolation1Path(vna.err, vna.cal.EnhancedIso, m.s11.real(), m.s11.imag(), i);
      const Cplx s11 = CorrectOnePort(P(m.s11), t0.Df, t0.Rf, t0.Sf);
      const Cplx s21 = CorrectOnePath(P(m.s21), s11, TwelveTermsAt(vna.err, k).If, t0.Sf, t0.Tf);
      s11Err = std::max(s11Err, std::abs(Cx(s11) - d.s11));
      s21Err = std::max(s21Err, std::abs(Cx(s21) - d.s21));
    }
    EXPECT_LT(thruErr, 1e-9);
    EXPECT_LT(s11Err, 1e-9);
    EXPECT_LT(s21Err, 1e-9);
  }
}

TEST(S11S21Terms, WithTheBoxClearTheLoadStepCrosstalkIsTheIsolation) {
  VnaState vna;
  vna.kit.P1() = LossyKit();
  sim::CalBench bench({9, 10e6, 8.5e9, 101});
  bench.SetPlan(vna);
  const ModelTruth model(vna, {0, 1}, kOnePortOpenFloor);
  bench.OnePathSteps(vna, model.Fn());
  bench.ThruStep(vna, [](int, double) { return sim::Thru(); }, false, true);
  vna.err.ErrIfRe.Fill(0.25);  // an isolation step's reading: not used
  const ErrorTermSet before = vna.err;
  HeadlessPrompter prompter;
  ASSERT_EQ(Compute_OnePortTerms(vna, prompter), kComputeOk);
  ASSERT_EQ(Compute_S11S21Terms(vna, false), kComputeOk);
  for (int k = 0; k < 101; ++k) {
    EXPECT_EQ(vna.err.ErrIfRe[k], before.ErrIf0Re[k]);
    EXPECT_EQ(vna.err.ErrIfIm[k], before.ErrIf0Im[k]);
  }
}

TEST(Computations, APlanThatDoesNotFitIsRefused) {
  for (int n : {0, -3, kMaxPoints + 1}) {
    VnaState vna;
    vna.plan.NumPoints = n;
    vna.kit.ThruDataAvail = true;
    HeadlessPrompter p;
    EXPECT_EQ(Compute_OnePortTerms(vna, p), "Sweep Not Set");
    EXPECT_EQ(Compute_ResponseTerms(vna), "Sweep Not Set");
    EXPECT_EQ(Compute_S11S21Terms(vna, true), "Sweep Not Set");
    EXPECT_EQ(Compute_TwoKitTerms(vna, p), "Sweep Not Set");
    EXPECT_EQ(Compute_ThruStdTerms(vna, p, true), "Sweep Not Set");
    EXPECT_FALSE(vna.cal.CalOn);
  }
}

}  // namespace
}  // namespace vorn::test
