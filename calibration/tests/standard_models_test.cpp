// The calibration standards' models: lumped open and short, the offset line, the
// capacitance floors, CW frequency, the kit tables through splines, and the checks the
// tables get before any point is computed.

#include <gtest/gtest.h>

#include <cmath>

#include "calibration/tests/cal_test_support.h"

namespace vorn::test {
namespace {

double PhaseDegOf(C z) { return std::arg(z) * 180.0 / sim::kPi; }
double WrapDeg(double d) { return std::remainder(d, 360.0); }

struct Fixture {
  VnaState vna;
  ScriptedPrompter prompter;
  StandardModels models{vna, prompter};
  Fixture() {
    vna.plan.StartFreq = 1e9;
    vna.plan.StepFreq = 1e8;
    vna.plan.NumPoints = 41;
  }
};

TEST(StandardModels, ShortAndOpenOfTheLumpedModelAndTheOffsets) {
  // (short inductance, delay): the short's reflection at 1 GHz and 4 GHz, against -1
  // turned by -720 f tau degrees for lossless offsets.
  struct Row {
    double l, tau;
  };
  for (const Row r : {Row{0, 0}, Row{0, 25e-12}, Row{0, 83e-12}}) {
    SCOPED_TRACE(testing::Message() << "tau " << r.tau);
    Fixture fx;
    fx.vna.kit.P1().ShortL = r.l;
    fx.vna.kit.P1().ShortDelay = r.tau;
    ASSERT_EQ(fx.models.Prepare({0}, false), kComputeOk);
    for (int i : {1, 31}) {
      const double f = fx.models.Freq(i);
      const C g = Cx(fx.models.Short(0, i, f));
      EXPECT_NEAR(std::abs(g), 1.0, 1e-12);
      EXPECT_NEAR(WrapDeg(PhaseDegOf(g) - (180.0 - 720.0 * f * r.tau)), 0.0, 1e-10);
      if (r.tau == 0) {
        EXPECT_EQ(g, C(-1.0, 0.0));
      }
    }
  }
}

TEST(StandardModels, TheTwoCapacitanceFloorsOfAnOpenWithoutCapacitance) {
  Fixture fx;
  CalKitDef& k = fx.vna.kit.P1();
  k.C0 = k.C1 = k.C2 = k.C3 = 0.0;
  ASSERT_EQ(fx.models.Prepare({0}, false), kComputeOk);
  const double f = fx.models.Freq(1);  // 1 GHz
  for (double floor : {kOnePortOpenFloor, kTwoPortOpenFloor}) {
    const C g = Cx(fx.models.Open(0, 1, f, floor));
    const double x = -1.0 / (6.283185307 * f * floor);  // about -1.6e13 and -1.6e10 ohms
    EXPECT_LT(std::abs(g - (C(0, x) - 50.0) / (C(0, x) + 50.0)), 1e-15);
    EXPECT_NEAR(std::abs(1.0 - g), 100.0 / std::abs(x), 1e-3 * 100.0 / std::abs(x));
  }
  // A polynomial that goes negative is floored at that point only.
  k.C0 = -1e-15;
  const C floored = Cx(fx.models.Open(0, 1, f, kTwoPortOpenFloor));
  k.C0 = 0.0;
  EXPECT_EQ(floored, Cx(fx.models.Open(0, 1, f, kTwoPortOpenFloor)));
  k.C0 = std::nan("");
  EXPECT_EQ(floored, Cx(fx.models.Open(0, 1, f, kTwoPortOpenFloor)));
}

TEST(StandardModels, BothPortsModelTheExactLossyOffsetLine) {
  // The simulator's standards (the termination behind an exact lossy line) against the
  // kit's models on both ports, 201 points from 300 kHz to 8.5 GHz, and equal kit values
  // give equal standards on both ports. Before the offset was exact the port-1 short at
  // 300 kHz was 2.9e-3 off (|Gamma| 1.0016) and the port-2 standards 4e-3 off.
  for (const double loss : {0.0, 1.2, 2.5}) {
    SCOPED_TRACE(testing::Message() << "loss " << loss);
    Fixture fx;
    fx.vna.plan.StartFreq = 300e3;
    fx.vna.plan.StepFreq = (8.5e9 - 300e3) / 200;
    fx.vna.plan.NumPoints = 201;
    CalKitDef& k = fx.vna.kit.P1();
    k = LossyKit();
    k.OpenLoss = loss;
    k.ShortLoss = 0.9 * loss;
    fx.vna.kit.P2() = k;
    ASSERT_EQ(fx.models.Prepare({0, 1}, false), kComputeOk);
    sim::OneportStandard open{sim::OneportStandard::Kind::Open, k.OpenDelay, k.OpenLoss};
    open.c0 = k.C0, open.c1 = k.C1, open.c2 = k.C2, open.c3 = k.C3;
    sim::OneportStandard shrt{sim::OneportStandard::Kind::Short, k.ShortDelay, k.ShortLoss};
    shrt.l0 = k.ShortL;
    double worst = 0.0;
    for (int i = 1; i <= 201; ++i) {
      const double f = fx.models.Freq(i);
      for (int kp : {0, 1}) {
        const C o = Cx(fx.models.Open(kp, i, f, kTwoPortOpenFloor));
        const C sh = Cx(fx.models.Short(kp, i, f));
        worst = std::max({worst, std::abs(o - sim::StandardGamma(open, f)),
                          std::abs(sh - sim::StandardGamma(shrt, f))});
        EXPECT_LE(std::abs(sh), 1.0 + 1e-15) << f;  // passive
      }
      ASSERT_EQ(Cx(fx.models.Open(0, i, f, kTwoPortOpenFloor)), Cx(fx.models.Open(1, i, f, kTwoPortOpenFloor)));
      ASSERT_EQ(Cx(fx.models.Short(0, i, f)), Cx(fx.models.Short(1, i, f)));
    }
    EXPECT_LT(worst, 1e-9);
  }
}

TEST(StandardModels, CwModeEvaluatesEveryPointAtTheStartFrequency) {
  Fixture fx;
  fx.vna.kit.P1() = LossyKit();
  fx.vna.plan.CWMode = true;
  ASSERT_EQ(fx.models.Prepare({0}, false), kComputeOk);
  EXPECT_EQ(fx.models.Freq(1), 1e9);
  EXPECT_EQ(fx.models.Freq(41), 1e9);
  const C atStart = Cx(fx.models.Open(0, 1, 1e9, kTwoPortOpenFloor));
  EXPECT_EQ(Cx(fx.models.Open(0, 41, fx.models.Freq(41), kTwoPortOpenFloor)),
            atStart);
}

// A table whose values are linear in frequency: the natural spline is that line, also
// beyond the last row (the end interval's cubic extended).
StandardDataTable LinearTable(double f0, double df, double a, double b) {
  StandardDataTable t;
  for (int r = 0; r < kKitTableRows; ++r) {
    const double f = f0 + r * df;
    t.Freq[r] = static_cast<float>(f);
    t.Re[r] = static_cast<float>(a + b * f * 1e-9);
    t.Im[r] = static_cast<float>(-a);
  }
  return t;
}

TEST(StandardModels, TablesInterpolateAndExtrapolateAndNeedTheirReadFlags) {
  Fixture fx;
  CalKitDef& k = fx.vna.kit.P2();
  k.LoadData = LinearTable(1e8, 2.5e7, 0.01, 0.004);  // up to 5.1 GHz
  k.ShortData = LinearTable(1e8, 2.5e7, -0.98, 0.001);
  k.OpenData = LinearTable(1e8, 2.5e7, 0.97, -0.002);
  struct Row {
    bool avail, read, soAvail;
  };
  for (const Row r : {Row{true, true, true}, Row{true, false, false}, Row{false, true, false}}) {
    SCOPED_TRACE(testing::Message() << r.avail << r.read << r.soAvail);
    k.LoadDataAvail = r.avail;
    k.LoadDataRead = r.read;
    k.ShortOpenDataAvail = r.soAvail;
    StandardModels models(fx.vna, fx.prompter);
    ASSERT_EQ(models.Prepare({1}, false), kComputeOk);
    for (double f : {3.3e9, 5.2e9}) {  // inside and beyond the table (5.1 GHz)
      const C load = Cx(models.Load(1, 1, f));
      if (r.avail && r.read) {
        EXPECT_NEAR(load.real(), 0.01 + 0.004 * f * 1e-9, 1e-5);
        EXPECT_NEAR(load.imag(), -0.01, 1e-6);
      } else {
        EXPECT_EQ(load, C(0, 0));  // an ideal load: a tick with no table read is not honoured
      }
      const C s = Cx(models.Short(1, 1, f));
      if (r.soAvail)
        EXPECT_NEAR(s.real(), -0.98 + 0.001 * f * 1e-9, 1e-5);
      else
        EXPECT_NEAR(std::abs(s), 1.0, 1e-6);
    }
  }
  EXPECT_TRUE(fx.prompter.shown.empty());
}

TEST(StandardModels, ABadTableIsReportedOnceAndTheComputationChangesNothing) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    VnaState vna;
    sim::CalBench bench({3, 10e6, 8.5e9, 501});
    bench.SetPlan(vna);
    const ModelTruth truth(vna, {0, 1}, kTwoPortOpenFloor);
    bench.TwoKitSteps(vna, truth.Fn());
    bench.ThruStep(vna, [](int, double) { return sim::Thru(); }, true, false);
    CalKitDef& k = vna.kit.P2();
    k.LoadData = LinearTable(1e8, 2.5e7, 0.01, 0.004);
    k.ShortData = k.OpenData = k.LoadData;
    k.LoadDataAvail = k.LoadDataRead = true;
    k.ShortOpenDataAvail = which > 0;
    // Two rows of the same frequency in the load, the short or the open table.
    auto& bad = which == 0 ? k.LoadData : which == 1 ? k.ShortData : k.OpenData;
    bad.Freq[57] = bad.Freq[56];
    const ErrorTermSet before = vna.err;
    ScriptedPrompter prompter;
    EXPECT_EQ(Compute_TwoKitTerms(vna, prompter), "Cubic Spline Data Error");
    ASSERT_EQ(prompter.MessageTexts(), std::vector<std::string>{"Cubic Spline Data Error"});
    EXPECT_EQ(prompter.shown[0].title, "CS Computation");
    EXPECT_FALSE(vna.cal.CalOn);
    for (const TermArrayRef& a : TermArrayOrder) EXPECT_EQ(vna.err.*a.working, before.*a.working) << a.name;
  }
}

TEST(StandardModels, TheLibraryBuildHoldsOffsetsInSinglePrecision) {
  Fixture fx;
  fx.vna.kit.P1() = LossyKit();
  fx.vna.kit.P1().OpenDelay = 31.123456789e-12;
  ASSERT_EQ(fx.models.Prepare({0}, false), kComputeOk);
  const C program = Cx(fx.models.Open(0, 31, 4e9, kTwoPortOpenFloor));
  fx.vna.Variant = BuildVariant::Library;
  const C library = Cx(fx.models.Open(0, 31, 4e9, kTwoPortOpenFloor));
  fx.vna.Variant = BuildVariant::Program;
  fx.vna.kit.P1().OpenDelay = static_cast<float>(31.123456789e-12);
  fx.vna.kit.P1().OpenLoss = static_cast<float>(fx.vna.kit.P1().OpenLoss);
  EXPECT_NE(program, library);
  EXPECT_EQ(library, Cx(fx.models.Open(0, 31, 4e9, kTwoPortOpenFloor)));
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

TEST(StandardModels, ClampedTablesTakeTheirEndRowsByTheSweptFrequency) {
  // Tables from 1 GHz to 6 GHz; the plan runs from 0.5 GHz in 0.5 GHz steps.
  struct Row {
    int point;
    bool cw;
    double want;  // the real part expected
  };
  const Row rows[] = {
      {1, false, 0.01 + 0.004 * 1.0},   // 0.5 GHz: below the table, the first row
      {3, false, 0.01 + 0.004 * 1.5},   // 1.5 GHz: inside, the spline
      {15, false, 0.01 + 0.004 * 6.0},  // 7.5 GHz: above, the last row
      {15, true, 0.01 + 0.004 * 6.0},   // CW: the swept frequency decides, the point is above
      {5, true, 0.01 + 0.004 * 0.5},    // CW at 2.5 GHz swept: inside, spline at the CW 0.5 GHz
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "point " << r.point << " cw " << r.cw);
    VnaState vna;
    vna.plan.StartFreq = 0.5e9;
    vna.plan.StepFreq = 0.5e9;
    vna.plan.NumPoints = 15;
    vna.plan.CWMode = r.cw;
    CalKitDef& k = vna.kit.P1();
    k.LoadData = LinearTable(1e9, 2.5e7, 0.01, 0.004);
    k.LoadDataAvail = k.LoadDataRead = true;
    ScriptedPrompter prompter;
    StandardModels models(vna, prompter);
    ASSERT_EQ(models.Prepare({0}, false), kComputeOk);
    const double f = models.Freq(r.point);
    const C unclamped = Cx(models.Load(0, r.point, f));
    models.ClampTables(0);
    const C load = Cx(models.Load(0, r.point, f));
    EXPECT_NEAR(load.real(), r.want, 1e-6);
    if (r.point == 3) {
      EXPECT_EQ(load, unclamped);
    }
  }
}

}  // namespace
}  // namespace vorn::test
