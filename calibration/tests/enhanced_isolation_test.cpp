// Enhanced isolation: a crosstalk that is linear in the raw reflections is given back
// exactly by every variant, and the parabolic refinement runs only where and on what it
// should.

#include <gtest/gtest.h>

#include "calibration/enhanced_isolation.h"
#include "calibration/tests/cal_test_support.h"

namespace vorn::test {
namespace {

enum class Variant { TwoKit, OneKit, Module, OnePath };

// A state measured through the bench with a linear crosstalk truth, for the variant's
// calibration type.
struct IsoFixture {
  explicit IsoFixture(Variant v, uint32_t seed = 5, double start = 10e6, double stop = 8.5e9,
                      int points = 201)
      : bench(Options(v, seed, start, stop, points)) {
    vna.kit.P1() = LossyKit(1.0);
    vna.kit.P2() = LossyKit(0.6);
    bench.SetPlan(vna);
    const bool oneKit = v == Variant::OneKit || v == Variant::Module;
    const ModelTruth truth(vna, {0, oneKit ? 0 : 1}, kTwoPortOpenFloor);
    switch (v) {
      case Variant::TwoKit:
        bench.TwoKitSteps(vna, truth.Fn());
        bench.TwoPortIsolationStep(vna, truth.Fn(), true);
        break;
      case Variant::OneKit:
      case Variant::Module:
        bench.OneKitSteps(vna, truth.Fn());
        vna.cal.EnhancedIso = 1;
        break;
      case Variant::OnePath:
        bench.OnePathSteps(vna, truth.Fn());
        vna.cal.EnhancedIso = 1;
        break;
    }
  }
  static sim::CalBenchOptions Options(Variant v, uint32_t seed, double start, double stop, int n) {
    sim::CalBenchOptions o{seed, start, stop, n};
    o.linearCrosstalk = true;
    o.port2Crosstalk = v != Variant::OnePath;
    return o;
  }
  void Run(Variant v, int i) {
    switch (v) {
      case Variant::TwoKit: Compute_EnhIsoTwoKit(vna, i); break;
      case Variant::OneKit: Compute_EnhIsoOneKit(vna, i); break;
      case Variant::Module: Compute_EnhIsoModule(vna, i, {}, {}, {}, {}); break;
      case Variant::OnePath: Compute_EnhIsoOnePath(vna, i); break;
    }
  }
  VnaState vna;
  sim::CalBench bench;
};

C Term(const PointArray& re, const PointArray& im, int k) { return {re[k], im[k]}; }

TEST(EnhancedIsolation, ALinearCrosstalkTruthGivesItsCoefficientsBack) {
  for (Variant v : {Variant::TwoKit, Variant::OneKit, Variant::Module, Variant::OnePath}) {
    SCOPED_TRACE(int(v));
    IsoFixture fx(v);
    const CalStandards c = fx.vna.calStd;
    const C loadStep0 = Term(fx.vna.err.ErrIf0Re, fx.vna.err.ErrIf0Im, 100);
    double worst = 0.0;
    for (int i = 1; i <= fx.vna.plan.NumPoints; ++i) fx.Run(v, i);
    for (int k = 0; k < fx.vna.plan.NumPoints; ++k) {
      const sim::CrosstalkTruth x = fx.bench.Crosstalk(k);
      const ErrorTermSet& e = fx.vna.err;
      worst = std::max({worst, std::abs(Term(e.ErrIf0Re, e.ErrIf0Im, k) - x.f0),
                        std::abs(Term(e.ErrIfP1Re, e.ErrIfP1Im, k) - x.f1)});
      if (v == Variant::OnePath) continue;
      worst = std::max({worst, std::abs(Term(e.ErrIfP2Re, e.ErrIfP2Im, k) - x.f2),
                        std::abs(Term(e.ErrIr0Re, e.ErrIr0Im, k) - x.r0),
                        std::abs(Term(e.ErrIrP1Re, e.ErrIrP1Im, k) - x.r1),
                        std::abs(Term(e.ErrIrP2Re, e.ErrIrP2Im, k) - x.r2)});
    }
    EXPECT_LT(worst, 1e-12);
    if (v == Variant::TwoKit) {
      // The load/load crosstalk as measured is kept, and is not the constant term.
      const C ll(fx.vna.calStd.CalIsoLLS21.Re[100], fx.vna.calStd.CalIsoLLS21.Im[100]);
      EXPECT_EQ(ll, loadStep0);
      EXPECT_GT(std::abs(ll - fx.bench.Crosstalk(100).f0), 1e-6);
    }
    if (v == Variant::OnePath) {
      // IfP2 keeps the load-step crosstalk.
      EXPECT_EQ(Term(fx.vna.err.ErrIfP2Re, fx.vna.err.ErrIfP2Im, 100), loadStep0);
    }
    (void)c;
  }
}

TEST(EnhancedIsolation, TheModuleVariantTakesTheModulesLeakageOff) {
  // The module's own leakage added to the states in which it presents short/open and
  // load/load is taken off again: the terms are the linear truth's. (Below 100 MHz, so
  // that no refinement runs: the refinement compares the model with the states as
  // measured, leakage included.)
  IsoFixture fx(Variant::Module, 5, 1e6, 9e7, 201);
  const C fwdSO(3e-4, -1e-4), fwdLL(-2e-4, 5e-5), revSO(1e-4, 2e-4), revLL(-4e-5, -3e-4);
  CalStandards& c = fx.vna.calStd;
  for (int k = 0; k < fx.vna.plan.NumPoints; ++k) {
    auto add = [k](CplxPointArray& a, C v) { a.Re[k] += v.real(); a.Im[k] += v.imag(); };
    add(c.CalIsoSOS21, fwdSO);
    add(c.CalIsoOSS21, fwdSO);
    add(c.CalIsoLSS21, fwdLL);
    add(c.CalIsoSOS12, revSO);
    add(c.CalIsoLSS12, revLL);
  }
  double worst = 0.0;
  for (int i = 1; i <= fx.vna.plan.NumPoints; ++i) {
    Compute_EnhIsoModule(fx.vna, i, P(fwdSO), P(fwdLL), P(revSO), P(revLL));
    const sim::CrosstalkTruth x = fx.bench.Crosstalk(i - 1);
    const ErrorTermSet& e = fx.vna.err;
    const int k = i - 1;
    worst = std::max({worst, std::abs(Term(e.ErrIf0Re, e.ErrIf0Im, k) - x.f0),
                      std::abs(Term(e.ErrIfP1Re, e.ErrIfP1Im, k) - x.f1),
                      std::abs(Term(e.ErrIfP2Re, e.ErrIfP2Im, k) - x.f2),
                      std::abs(Term(e.ErrIr0Re, e.ErrIr0Im, k) - x.r0),
                      std::abs(Term(e.ErrIrP2Re, e.ErrIrP2Im, k) - x.r2)});
  }
  EXPECT_LT(worst, 1e-12);
}

// The six enhanced-isolation terms of point k.
std::array<C, 6> IsoTerms(const ErrorTermSet& e, int k) {
  return {Term(e.ErrIf0Re, e.ErrIf0Im, k),   Term(e.ErrIfP1Re, e.ErrIfP1Im, k),
          Term(e.ErrIfP2Re, e.ErrIfP2Im, k), Term(e.ErrIr0Re, e.ErrIr0Im, k),
          Term(e.ErrIrP1Re, e.ErrIrP1Im, k), Term(e.ErrIrP2Re, e.ErrIrP2Im, k)};
}

// A two-point plan whose second point lies at fHz, its states those of the bench's
// point 100 with the open/open (two-kit) or open/short (one-kit) crosstalk disturbed
// by d: the terms of the point computed there.
std::array<C, 6> TermsAt(Variant v, double fHz, C d, BuildVariant build = BuildVariant::Program) {
  IsoFixture fx(v);
  VnaState& vna = fx.vna;
  vna.Variant = build;
  CalStandards& c = vna.calStd;
  CplxPointArray& disturbed = v == Variant::TwoKit ? c.CalIsoOOS21 : c.CalIsoOSS21;
  disturbed.Re[100] += d.real();
  disturbed.Im[100] += d.imag();
  vna.plan.StartFreq = fHz - 100 * 1e6;
  vna.plan.StepFreq = 1e6;
  fx.Run(v, 101);
  return IsoTerms(vna.err, 100);
}

TEST(EnhancedIsolation, RefinementRunsOnlyAbove100MHzAndOnlyWhenTheCostIsAboveItsGoal) {
  struct Row {
    Variant v;
    double disturbance;
    double fHz;
    bool changes;  // against the same point computed at 50 MHz (never refined)
  };
  const Row rows[] = {
      {Variant::TwoKit, 1e-3, 1e8, false},      // exactly 100 MHz: not refined
      {Variant::TwoKit, 1e-3, 1e8 + 1, true},   // just above: refined
      {Variant::TwoKit, 1e-6, 5e9, false},      // cost at or below 5e-6: nothing changes
      {Variant::TwoKit, 0.0, 5e9, false},       // the linear truth: nothing to refine
      {Variant::OneKit, 1e-3, 1e8, false},
      {Variant::OneKit, 1e-3, 1e8 + 1, true},
      {Variant::OneKit, 1e-6, 5e9, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << int(r.v) << " d " << r.disturbance << " f " << r.fHz);
    const auto base = TermsAt(r.v, 5e7, C(r.disturbance, 0));
    const auto got = TermsAt(r.v, r.fHz, C(r.disturbance, 0));
    EXPECT_EQ(got != base, r.changes);
  }
}

TEST(EnhancedIsolation, RefinementLowersTheCostAndMovesTheConstantTermsOnlyWhereItMay) {
  struct Row {
    Variant v;
    BuildVariant build;
    bool constantsMove;
  };
  for (const Row r : {Row{Variant::TwoKit, BuildVariant::Program, false},
                      Row{Variant::TwoKit, BuildVariant::Library, true},
                      Row{Variant::OneKit, BuildVariant::Program, true}}) {
    SCOPED_TRACE(testing::Message() << int(r.v) << " library " << (r.build == BuildVariant::Library));
    const C d(2e-3, -1e-3);
    const auto base = TermsAt(r.v, 5e7, d, r.build);
    const auto got = TermsAt(r.v, 3e9, d, r.build);
    EXPECT_NE(got[1], base[1]);  // a coefficient moved
    EXPECT_EQ(got[0] != base[0] || got[3] != base[3], r.constantsMove);

    // The cost before and after.
    IsoFixture fx(r.v);
    fx.vna.Variant = r.build;
    CplxPointArray& disturbed = r.v == Variant::TwoKit ? fx.vna.calStd.CalIsoOOS21 : fx.vna.calStd.CalIsoOSS21;
    disturbed.Re[100] += d.real();
    disturbed.Im[100] += d.imag();
    fx.vna.plan.StartFreq = 5e7 - 100e6;  // point 101 at 50 MHz: not refined
    fx.vna.plan.StepFreq = 1e6;
    fx.Run(r.v, 101);
    const std::string_view sel = r.v == Variant::TwoKit ? kIsoInsertable : kIsoNonInsertable;
    const double before = IsoModelCost(fx.vna, 101, sel);
    OptimiseIsoTerms(fx.vna, 101, sel);
    const double after = IsoModelCost(fx.vna, 101, sel);
    EXPECT_GT(before, kIsoCostGoal);
    EXPECT_LT(after, before);
  }
}

// The refinement step by step as the algorithm states it, with the cost evaluated
// through the sweep engine's UpdateIsolation2Port at every trial: the refinement must
// land on exactly the same terms (it saves the evaluations whose cost is known).
double LiteralCost(VnaState& vna, int i, bool insertable) {
  const int k = i - 1;
  const CalStandards& c = vna.calStd;
  const CalLoadReadings loads{c.CalLoadP1.Re, c.CalLoadP1.Im, c.CalLoadP2.Re, c.CalLoadP2.Im};
  const IsolationSettings s{vna.cal.EnhancedIso, vna.cal.EnhIsoMeasured, vna.Variant, &loads};
  using A = const CplxPointArray*;
  const std::array<std::array<A, 4>, 4> st =
      insertable ? std::array<std::array<A, 4>, 4>{{{&c.CalShortP1, &c.CalShortP2, &c.CalIsoSSS21, &c.CalIsoSSS12},
                                                    {&c.CalOpenP1, &c.CalOpenP2, &c.CalIsoOOS21, &c.CalIsoOOS12},
                                                    {&c.CalLoadP1, &c.CalLoadP2, &c.CalIsoLLS21, &c.CalIsoLLS12},
                                                    {&c.CalShortP1, &c.CalOpenP2, &c.CalIsoSOS21, &c.CalIsoSOS12}}}
                 : std::array<std::array<A, 4>, 4>{{{&c.CalShortP1, &c.CalOpenP2, &c.CalIsoSOS21, &c.CalIsoSOS12},
                                                    {&c.CalOpenP1, &c.CalShortP2, &c.CalIsoOSS21, &c.CalIsoOSS12},
                                                    {&c.CalLoadP1, &c.CalShortP2, &c.CalIsoLSS21, &c.CalIsoLSS12},
                                                    {&c.CalShortP1, &c.CalLoadP2, &c.CalIsoSLS21, &c.CalIsoSLS12}}};
  auto mag = [](double re, double im) { return std::sqrt(re * re + im * im); };
  double sum = 0.0;
  for (const auto& x : st) {
    UpdateIsolation2Port(vna.err, s, x[0]->Re[k], x[0]->Im[k], x[1]->Re[k], x[1]->Im[k], i);
    sum += mag(vna.err.ErrIfRe[k] - x[2]->Re[k], vna.err.ErrIfIm[k] - x[2]->Im[k]);
    sum += mag(vna.err.ErrIrRe[k] - x[3]->Re[k], vna.err.ErrIrIm[k] - x[3]->Im[k]);
  }
  return sum / 8;
}

TEST(EnhancedIsolation, TheRefinementIsTheStepByStepSearch) {
  for (Variant v : {Variant::TwoKit, Variant::OneKit}) {
    for (BuildVariant build : {BuildVariant::Program, BuildVariant::Library}) {
      SCOPED_TRACE(testing::Message() << int(v) << " library " << (build == BuildVariant::Library));
      IsoFixture fx(v);
      fx.vna.Variant = build;
      const bool insertable = v == Variant::TwoKit;
      CplxPointArray& disturbed = insertable ? fx.vna.calStd.CalIsoOOS21 : fx.vna.calStd.CalIsoOSS21;
      disturbed.Re[100] += 2e-3;
      disturbed.Im[100] -= 1e-3;
      fx.vna.plan.StartFreq = 5e7 - 100e6;  // point 101 at 50 MHz: the variant does not refine
      fx.vna.plan.StepFreq = 1e6;
      fx.Run(v, 101);
      VnaState literal = fx.vna;
      OptimiseIsoTerms(fx.vna, 101, insertable ? kIsoInsertable : kIsoNonInsertable);

      ErrorTermSet& e = literal.err;
      const int k = 100;
      std::vector<double*> comps = {&e.ErrIfP1Re[k], &e.ErrIfP1Im[k], &e.ErrIrP2Re[k], &e.ErrIrP2Im[k],
                                    &e.ErrIrP1Re[k], &e.ErrIrP1Im[k], &e.ErrIfP2Re[k], &e.ErrIfP2Im[k]};
      if (!insertable || build == BuildVariant::Library)
        for (double* d : {&e.ErrIr0Re[k], &e.ErrIr0Im[k], &e.ErrIf0Re[k], &e.ErrIf0Im[k]}) comps.push_back(d);
      for (int round = 0; round < 5; ++round) {
        if (LiteralCost(literal, 101, insertable) <= 5e-6) break;
        for (double* t : comps) {
          const double u = *t;
          double x[3], y[3];
          for (int n = 1; n <= 3; ++n) {
            *t = ((n - 2) * u) * 0.5 + u;
            x[n - 1] = *t;
            y[n - 1] = LiteralCost(literal, 101, insertable);
          }
          double xv = 0, yv = 0;
          ParabolaVertex(x[0], x[1], x[2], y[0], y[1], y[2], xv, yv);
          *t = xv;
          if (LiteralCost(literal, 101, insertable) > y[1]) *t = u;
        }
      }
      const auto got = IsoTerms(fx.vna.err, k);
      const auto want = IsoTerms(literal.err, k);
      for (int n = 0; n < 6; ++n) EXPECT_EQ(got[n], want[n]) << n;
      EXPECT_NE(got, IsoTerms(fx.vna.err, 99));  // (a different point: a sanity check)
    }
  }
}

TEST(EnhancedIsolation, ParabolaVertexAndItsFloors) {
  struct Row {
    double x1, x2, x3, y1, y2, y3, xv, yv;
  };
  auto p = [](double x) { return 3 * (x - 0.7) * (x - 0.7) + 2; };
  const Row rows[] = {
      {0, 1, 2, p(0), p(1), p(2), 0.7, 2},
      {-1e-3, 2e-3, 5e-3, p(-1e-3), p(2e-3), p(5e-3), 0.7, 2},
      {1, 1, 1, 4, 4, 4, 0, 4},  // equal trial values: the floors keep it finite
      {0, 0, 0, 0, 0, 0, 0, 0},  // a zero component
  };
  for (const Row& r : rows) {
    double xv = 0, yv = 0;
    ParabolaVertex(r.x1, r.x2, r.x3, r.y1, r.y2, r.y3, xv, yv);
    EXPECT_NEAR(xv, r.xv, 1e-9);
    EXPECT_TRUE(std::isfinite(yv));
    if (r.x1 != r.x2) {
      EXPECT_NEAR(yv, r.yv, 1e-9);
    }
  }
}

TEST(EnhancedIsolation, AZeroComponentStaysZero) {
  IsoFixture fx(Variant::TwoKit);
  fx.vna.calStd.CalIsoOOS21.Re[100] += 1e-3;
  Compute_EnhIsoTwoKit(fx.vna, 101);
  fx.vna.err.ErrIfP1Im[100] = 0.0;
  TryIsoTerm(fx.vna, fx.vna.err.ErrIfP1Im[100], 101, kIsoInsertable);
  EXPECT_EQ(fx.vna.err.ErrIfP1Im[100], 0.0);
}

TEST(EnhancedIsolation, PointsOutsideThePlanChangeNothing) {
  IsoFixture fx(Variant::TwoKit, 5, 10e6, 8.5e9, 11);
  const ErrorTermSet before = fx.vna.err;
  for (int i : {0, -1, 12, kMaxPoints + 1}) {
    Compute_EnhIsoTwoKit(fx.vna, i);
    Compute_EnhIsoOneKit(fx.vna, i);
    Compute_EnhIsoModule(fx.vna, i, {}, {}, {}, {});
    Compute_EnhIsoOnePath(fx.vna, i);
    OptimiseIsoTerms(fx.vna, i, kIsoInsertable);
  }
  for (const TermArrayRef& a : TermArrayOrder) EXPECT_EQ(fx.vna.err.*a.working, before.*a.working) << a.name;
}

}  // namespace
}  // namespace vorn::test
