// The two-kit and calibrated-thru 12-term computations: through the calibration bench
// (random error boxes, kit standards, a lossy mismatched thru, crosstalk) every
// calibration must give back the device through the sweep engine's 12-term correction,
// and the terms must equal the ones the bench's error model stands for.

#include <gtest/gtest.h>

#include "calibration/tests/cal_test_support.h"

namespace vorn::test {
namespace {

// Ideal thru at every point; the unused index and frequency let it be passed to ThruStep as its
// model function.
sim::SMatrix Flush(int, double) { return sim::Thru(); }

// In the two-kit runs None skips the isolation step, Plain runs it with its last argument false,
// and Enhanced runs it with true. In the one-kit runs None and Plain take the same path: both run
// the plain isolation step.
enum class Iso { None, Plain, Enhanced };

struct Case {
  uint32_t seed;
  bool switchTerms;
  Iso iso;
};

const Case kCases[] = {
    {1, true, Iso::None},      {2, true, Iso::Plain},     {3, true, Iso::Enhanced},
    {4, false, Iso::None},     {5, false, Iso::Enhanced}, {6, true, Iso::Enhanced},
};

// The largest distance between the computed terms and the error model's at every point
// (isolation and load/transmission terms only where the model defines them exactly).
double TermError(const VnaState& vna, const sim::CalBench& bench, bool withIsolation) {
  double worst = 0.0;
  for (int k = 0; k < vna.plan.NumPoints; ++k) {
    const sim::TwelveTerms t = bench.Errors(k).Terms();
    const TwelveTerms c = TwelveTermsAt(vna.err, k);
    // Spelling out the first std::pair fixes the list's element type, so the other braces convert
    // to it. The left value is the program's own complex type and needs Cx; the right one is
    // already a C.
    for (auto [a, b] : {std::pair{c.Df, t.Df}, {c.Sf, t.Sf}, {c.Rf, t.Rf}, {c.Lf, t.Lf},
                        {c.Tf, t.Tf}, {c.Dr, t.Dr}, {c.Sr, t.Sr}, {c.Rr, t.Rr}, {c.Lr, t.Lr},
                        {c.Tr, t.Tr}})
      worst = std::max(worst, std::abs(Cx(a) - b));
    // Callers pass false for enhanced isolation: the crosstalk then depends on the reflections at
    // the ports, so the comparison with f0 and r0 is left out and the device recovery check covers
    // it.
    if (withIsolation) {
      const sim::CrosstalkTruth x = bench.Crosstalk(k);
      worst = std::max({worst, std::abs(Cx(c.If) - x.f0), std::abs(Cx(c.Ir) - x.r0)});
    }
  }
  return worst;
}

TEST(TwoKitTerms, RecoverTheDeviceThroughRandomErrorBoxes) {
  for (const Case& cs : kCases) {
    SCOPED_TRACE(testing::Message() << "seed " << cs.seed << " switch " << cs.switchTerms
                                    << " iso " << int(cs.iso));
    VnaState vna;
    // The two kits differ on purpose: a computation that used port 1's standards on port 2 would
    // miss the 1e-9 limits.
    vna.kit.P1() = LossyKit(1.0);
    vna.kit.P2() = LossyKit(0.6);
    // The last flag makes the crosstalk linear in the reflections. It is on for the enhanced cases
    // alone, because plain isolation subtracts one constant per direction and could not follow it.
    sim::CalBench bench({cs.seed, 10e6, 8.5e9, 1001, cs.switchTerms, cs.iso == Iso::Enhanced});
    bench.SetPlan(vna);
    // The pair names the kit behind each port: {0, 1} gives port 1 the first kit and port 2 the
    // second, while {0, 0} in the one-kit tests puts the first on both.
    const ModelTruth truth(vna, {0, 1}, kTwoPortOpenFloor);
    bench.TwoKitSteps(vna, truth.Fn());
    bench.ThruStep(vna, Flush, true, false);
    // Without this step the isolation terms come from the crosstalk read during the load step, so
    // TermError can check them for Iso::None as well.
    if (cs.iso != Iso::None) bench.TwoPortIsolationStep(vna, truth.Fn(), cs.iso == Iso::Enhanced);

    HeadlessPrompter prompter;
    ASSERT_EQ(Compute_TwoKitTerms(vna, prompter), kComputeOk);
    EXPECT_TRUE(vna.cal.CalOn);
    EXPECT_LT(TermError(vna, bench, cs.iso != Iso::Enhanced), 1e-9);

    // The device is measured after the computation, so the terms cannot depend on its readings;
    // correcting these readings must return the model of Device.
    bench.MeasureDevice(vna, [](int, double f) { return Device(f); });
    EXPECT_LT(TwelveTermRecoveryError(vna, Device, bench), 1e-9);
  }
}

TEST(TwoKitTerms, TheLibrarysIsolationModelRecoversTheDeviceToo) {
  // The remote library evaluates the isolation model on the reflections less the load
  // readings; its constant terms are the load-state crosstalk. Both builds give the
  // device back under a linear crosstalk.
  for (BuildVariant build : {BuildVariant::Program, BuildVariant::Library}) {
    for (bool oneKit : {false, true}) {
      SCOPED_TRACE(testing::Message() << (build == BuildVariant::Library ? "library" : "program")
                                      << (oneKit ? " one kit" : " two kits"));
      VnaState vna;
      vna.Variant = build;
      vna.kit.P1() = LossyKit(1.0);
      vna.kit.P2() = LossyKit(0.6);
      // Only the one-kit computation needs the thru table; it refuses a kit that has none.
      if (oneKit) FillThruTable(vna.kit);
      sim::CalBench bench({31, 10e6, 8.5e9, 401, true, true});
      bench.SetPlan(vna);
      const ModelTruth truth(vna, {0, oneKit ? 0 : 1}, kTwoPortOpenFloor);
      HeadlessPrompter prompter;
      if (oneKit) {
        bench.OneKitSteps(vna, truth.Fn());
        const StandardModels& models = truth.Models();
        // The bench measures the same thru the kit's table describes, because the computation
        // removes that model from the readings. A flush thru here would leave its loss and
        // mismatch in the terms.
        bench.ThruStep(vna, [&](int, double f) {
              const ThruSParams t = models.Thru(f);
              return sim::SMatrix{Cx(t.s11), Cx(t.s12), Cx(t.s21), Cx(t.s22)};
            }, true, true);
        ASSERT_EQ(Compute_ThruStdTerms(vna, prompter, true), kComputeOk);
      } else {
        bench.TwoKitSteps(vna, truth.Fn());
        bench.ThruStep(vna, Flush, true, false);
        bench.TwoPortIsolationStep(vna, truth.Fn(), true);
        ASSERT_EQ(Compute_TwoKitTerms(vna, prompter), kComputeOk);
      }
      bench.MeasureDevice(vna, [](int, double f) { return Device(f); });
      // The check is on the corrected device rather than on the isolation constants, whose meaning
      // depends on the build.
      EXPECT_LT(TwelveTermRecoveryError(vna, Device, bench), 1e-9);
    }
  }
}

TEST(ThruStdTerms, RecoverTheDeviceThroughTheKitsLossyMismatchedThru) {
  for (const Case& cs : kCases) {
    SCOPED_TRACE(testing::Message() << "seed " << cs.seed << " switch " << cs.switchTerms
                                    << " iso " << int(cs.iso));
    VnaState vna;
    vna.kit.P1() = LossyKit(1.0);
    vna.kit.P2() = LossyKit(0.3);  // not used: both ports take the port-1 kit
    FillThruTable(vna.kit);
    sim::CalBench bench({cs.seed, 10e6, 8.5e9, 1001, cs.switchTerms, cs.iso == Iso::Enhanced});
    bench.SetPlan(vna);
    const ModelTruth truth(vna, {0, 0}, kTwoPortOpenFloor);
    bench.OneKitSteps(vna, truth.Fn());
    const StandardModels& models = truth.Models();
    bench.ThruStep(vna, [&](int, double f) {
          const ThruSParams t = models.Thru(f);
          return sim::SMatrix{Cx(t.s11), Cx(t.s12), Cx(t.s21), Cx(t.s22)};
        }, true, true);
    // The one-kit type has no load/load step: without enhanced isolation its crosstalk
    // comes from the isolation step.
    if (cs.iso != Iso::Enhanced) bench.TwoPortIsolationStep(vna, truth.Fn(), false);

    HeadlessPrompter prompter;
    ASSERT_EQ(Compute_ThruStdTerms(vna, prompter, cs.iso == Iso::Enhanced), kComputeOk);
    // The flag must follow the argument given to the computation, since the correction has to use
    // the isolation model the terms were made for.
    EXPECT_EQ(vna.cal.EnhancedIso, cs.iso == Iso::Enhanced ? 1 : 0);
    EXPECT_LT(TermError(vna, bench, cs.iso != Iso::Enhanced), 1e-9);

    bench.MeasureDevice(vna, [](int, double f) { return Device(f); });
    EXPECT_LT(TwelveTermRecoveryError(vna, Device, bench), 1e-9);
  }
}

TEST(ThruStdTerms, AnIdealThruTableGivesTheFlushThruTerms) {
  VnaState vna;
  vna.kit.P1() = LossyKit();
  sim::CalBench bench({11, 10e6, 8.5e9, 201});
  bench.SetPlan(vna);
  const ModelTruth truth(vna, {0, 0}, kTwoPortOpenFloor);
  vna.kit.ThruDataAvail = true;
  // Row r lies at r times 50 MHz, so 8.5 GHz corresponds to row 170. Transmission is 1 in each
  // row, so the thru model does not vary with frequency.
  for (int r = 0; r < kKitTableRows; ++r) {
    vna.kit.ThruData.Freq[r] = static_cast<float>(r * 50e6);
    vna.kit.ThruData.S21Re[r] = vna.kit.ThruData.S12Re[r] = 1.0f;
  }
  bench.OneKitSteps(vna, truth.Fn());
  bench.ThruStep(vna, Flush, true, true);
  // The thru step leaves its raw transmission in ErrTf and ErrTr, and the computation overwrites
  // them with the finished terms. The copy must be taken first, or the expected Tf could not be
  // worked out.
  const ErrorTermSet measured = vna.err;
  const CalStandards raw = vna.calStd;
  HeadlessPrompter prompter;
  ASSERT_EQ(Compute_ThruStdTerms(vna, prompter, false), kComputeOk);
  for (int k = 0; k < vna.plan.NumPoints; ++k) {
    const TwelveTerms t = TwelveTermsAt(vna.err, k);
    // Closed form for a flush thru, where port 1 sees the load match directly: reading = Df +
    // Rf*Lf / (1 - Sf*Lf), solved for Lf. With reading 0.15, Df 0.05, Rf 0.98 and Sf 0.2, s11 is
    // 0.1 and Lf = 0.1 / (0.98 + 0.02) = 0.1.
    const C s11 = C(raw.CalThruS11.Re[k], raw.CalThruS11.Im[k]) - Cx(t.Df);
    const C lf = s11 / (Cx(t.Rf) + Cx(t.Sf) * s11);
    EXPECT_LT(std::abs(Cx(t.Lf) - lf), 1e-12);
    // Continuing those numbers, a raw transmission of 0.51 with If 0.01 gives Tf = 0.5 * (1 - 0.2
    // * 0.1) = 0.49. No isolation step ran, so the formula takes If from the computed set.
    const C tf = (C(measured.ErrTfRe[k], measured.ErrTfIm[k]) - Cx(t.If)) * (1.0 - Cx(t.Sf) * lf);
    EXPECT_LT(std::abs(Cx(t.Tf) - tf), 1e-12);
  }
}

TEST(ThruStdTerms, AKitWithoutCalibratedThruIsRefusedAndNothingChanges) {
  VnaState vna;
  sim::CalBench bench({12, 10e6, 8.5e9, 101});
  bench.SetPlan(vna);
  const ModelTruth truth(vna, {0, 0}, kTwoPortOpenFloor);
  bench.OneKitSteps(vna, truth.Fn());
  bench.ThruStep(vna, Flush, true, true);
  // Taken after the thru step, so the copy includes the raw transmission readings that a partly
  // finished computation would destroy.
  const ErrorTermSet before = vna.err;
  ScriptedPrompter prompter;
  // The status is the message text itself and is compared character by character. Enhanced
  // isolation is requested here, so the zero flag below shows that the refusal comes before the
  // flag is set.
  EXPECT_EQ(Compute_ThruStdTerms(vna, prompter, true),
            "Cal kit (Port 1/2) does not have calibrated Thru Standard.");
  EXPECT_FALSE(vna.cal.CalOn);
  EXPECT_EQ(vna.cal.EnhancedIso, 0);
  for (const TermArrayRef& a : TermArrayOrder) EXPECT_EQ(vna.err.*a.working, before.*a.working) << a.name;
}

TEST(TwoKitTerms, NoiseOnTheReadingsStaysAtItsOwnSize) {
  VnaState vna;
  vna.kit.P1() = LossyKit(1.0);
  vna.kit.P2() = LossyKit(0.6);
  sim::CalBenchOptions o{21, 10e6, 8.5e9, 401};
  o.noise = 1e-6;
  sim::CalBench bench(o);
  bench.SetPlan(vna);
  const ModelTruth truth(vna, {0, 1}, kTwoPortOpenFloor);
  bench.TwoKitSteps(vna, truth.Fn());
  bench.ThruStep(vna, Flush, true, false);
  HeadlessPrompter prompter;
  ASSERT_EQ(Compute_TwoKitTerms(vna, prompter), kComputeOk);
  bench.MeasureDevice(vna, [](int, double f) { return Device(f); });
  const double err = TwelveTermRecoveryError(vna, Device, bench);
  // The lower bound shows that the noise really reaches the result, since a noiseless run stays
  // below 1e-9. The upper bound allows the 1e-6 noise to grow a hundredfold through the
  // correction.
  EXPECT_GT(err, 1e-8);
  EXPECT_LT(err, 1e-4);
}

TEST(TwoKitTerms, PerfectStandardsGiveTheIdentityBoxes) {
  // Every reading equals its standard's model value and the thru reads 0 reflection:
  // zero directivity, match and load match, unit tracking, transmission = reading less
  // the load-step crosstalk.
  VnaState vna;
  vna.kit.P1() = LossyKit(1.0);
  vna.kit.P2() = LossyKit(0.5);
  vna.plan.NumPoints = 11;
  vna.plan.StartFreq = 1e8;
  vna.plan.StepFreq = 5e8;
  const ModelTruth truth(vna, {0, 1}, kTwoPortOpenFloor);
  const auto fn = truth.Fn();
  CalStandards& c = vna.calStd;
  for (int k = 0; k < 11; ++k) {
    // Points count from 1 in the plan and from 0 in the arrays: k = 0 is point 1 at 0.1 GHz, k =
    // 10 is point 11 at 5.1 GHz.
    const double f = vna.plan.FreqOfPoint(k + 1);
    auto put = [k](CplxPointArray& a, C v) { a.Re[k] = v.real(); a.Im[k] = v.imag(); };
    put(c.CalLoadP1, fn(1, sim::CalStd::Load, k, f));
    put(c.CalShortP1, fn(1, sim::CalStd::Short, k, f));
    put(c.CalOpenP1, fn(1, sim::CalStd::Open, k, f));
    put(c.CalLoadP2, fn(2, sim::CalStd::Load, k, f));
    put(c.CalShortP2, fn(2, sim::CalStd::Short, k, f));
    put(c.CalOpenP2, fn(2, sim::CalStd::Open, k, f));
    // The forward reading is purely real and the reverse one purely imaginary, so swapped
    // directions or swapped parts would show. Expected are 0.9 - 0.001 = 0.899 and 0.8 - 0.002 =
    // 0.798 on the imaginary axis.
    vna.err.ErrTfRe[k] = 0.9;
    vna.err.ErrTrIm[k] = 0.8;
    vna.err.ErrIf0Re[k] = 1e-3;
    vna.err.ErrIr0Im[k] = 2e-3;
  }
  HeadlessPrompter prompter;
  ASSERT_EQ(Compute_TwoKitTerms(vna, prompter), kComputeOk);
  for (int k = 0; k < 11; ++k) {
    const TwelveTerms t = TwelveTermsAt(vna.err, k);
    for (Cplx z : {t.Df, t.Sf, t.Lf, t.Dr, t.Sr, t.Lr}) EXPECT_LT(std::abs(Cx(z)), 1e-12);
    EXPECT_LT(std::abs(Cx(t.Rf) - 1.0), 1e-12);
    EXPECT_LT(std::abs(Cx(t.Rr) - 1.0), 1e-12);
    EXPECT_LT(std::abs(Cx(t.Tf) - C(0.9 - 1e-3, 0)), 1e-12);
    EXPECT_LT(std::abs(Cx(t.Tr) - C(0, 0.8 - 2e-3)), 1e-12);
    // Compared exactly: with no isolation step the load-step value is carried over without
    // arithmetic, so no rounding is allowed for.
    EXPECT_EQ(Cx(t.If), C(1e-3, 0));
  }
}

}  // namespace
}  // namespace vorn::test
