// The unknown-thru computation through the calibration bench: two error boxes, a
// reciprocal thru of unknown length (and loss and mismatch) whose length comes from the
// estimate, and the device given back through the two-box correction.

#include <gtest/gtest.h>

#include "calibration/tests/cal_test_support.h"
#include "calibration/unknown_thru_length.h"

namespace vorn::test {
namespace {

// A reciprocal, lossy, mismatched thru of the given length.
sim::SMatrix ThruOfLength(double lengthM, double f) {
  sim::LineSpec ls;
  ls.lengthM = lengthM;
  ls.lossDbPerMAt1GHz = 3.0;
  ls.impedance = 47.0;
  ls.velocityFactor = 1.0;
  return sim::Line(ls, f);
}

struct UtRun {
  double error = 0.0;
  std::string status;
  double utLength = 0.0;
  std::vector<std::string> messages;
};

UtRun RunUnknownThru(uint32_t seed, double thruLengthM, bool enhanced, int points = 1001) {
  VnaState vna;
  vna.kit.P1() = LossyKit();
  vna.kit.P2() = LossyKit(0.3);  // not read without the module
  sim::CalBenchOptions o{seed, 10e6, 8.5e9, points};
  o.switchTerms = false;  // the two-box model
  o.linearCrosstalk = enhanced;
  sim::CalBench bench(o);
  bench.SetPlan(vna);
  const ModelTruth truth(vna, {0, 0}, kTwoPortOpenFloor);
  bench.OneKitSteps(vna, truth.Fn());
  bench.ThruStep(vna, [&](int, double f) { return ThruOfLength(thruLengthM, f); }, true, true);
  if (!enhanced) bench.TwoPortIsolationStep(vna, truth.Fn(), false);
  ScriptedPrompter prompter;
  prompter.answers = {MsgResult::Yes};
  UtRun r;
  r.status = Compute_UnknownThruTerms(vna, prompter, enhanced);
  r.utLength = vna.ut.UTLength;
  r.messages = prompter.MessageTexts();
  bench.MeasureDevice(vna, [](int, double f) { return Device(f); });
  r.error = TwoBoxRecoveryError(vna, bench);
  return r;
}

TEST(UnknownThruTerms, RecoverTheDeviceWithTheEstimatedThruLength) {
  struct Row {
    uint32_t seed;
    double lengthM;
    bool enhanced;
  };
  // Lengths from a few millimetres to one that turns the thru's phase through many
  // turns over the sweep (the estimate folds steps above 180 degrees: the step of
  // 8.49 MHz keeps them below that up to 17 m).
  for (const Row r : {Row{1, 0.004, false}, Row{2, 0.0165, false}, Row{3, 0.05, true},
                      Row{4, 0.12, false}, Row{5, 0.31, true}}) {
    SCOPED_TRACE(testing::Message() << "seed " << r.seed << " length " << r.lengthM);
    const UtRun run = RunUnknownThru(r.seed, r.lengthM, r.enhanced);
    ASSERT_EQ(run.status, kComputeOk);
    EXPECT_NEAR(run.utLength, r.lengthM * 1000, 0.05 * r.lengthM * 1000 + 0.5);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_LT(run.error, 1e-9);
  }
}

TEST(UnknownThruTerms, TheSignNeverFlipsForThruPhasesAllRoundTheCircle) {
  // At a fixed plan the thru's phase at the top frequency is stepped through a full turn
  // in 15-degree steps: the recovered device never takes the wrong sign.
  for (int step = 0; step < 24; ++step) {
    const double phaseDeg = 15.0 * step;
    const double lengthM = 0.02 + phaseDeg / 360.0 * sim::kLightSpeed / 8.5e9;
    SCOPED_TRACE(phaseDeg);
    const UtRun run = RunUnknownThru(40 + step, lengthM, false, 401);
    ASSERT_EQ(run.status, kComputeOk);
    EXPECT_LT(run.error, 1e-9);
  }
}

TEST(UnknownThruTerms, WithTheModuleAsKitPort2TakesItsOwnKit) {
  // The module as the kit, its data loaded (no question), enhanced isolation with a
  // linear crosstalk: port 2 is calibrated with the port-2 kit (its exact offset model),
  // and above 6 GHz the module variant runs (with zero stored leakage). The library
  // build, which takes the port-1 standards on port 2 for a kit, does so too with the
  // module: its port B standards are not port A's.
  for (BuildVariant build : {BuildVariant::Program, BuildVariant::Library}) {
    SCOPED_TRACE(build == BuildVariant::Library ? "library" : "program");
    VnaState vna;
    vna.Variant = build;
    vna.kit.P1() = LossyKit();
    vna.kit.P2() = LossyKit(0.4);
    vna.ecal.UseEcal = vna.ecal.EcalLoaded = true;
    for (EcalIsoTable* t : {&vna.ecal.EcalIsoSO, &vna.ecal.EcalIsoLL})
      for (int r = 0; r < kKitTableRows; ++r) t->Freq[r] = r * 5e7;
    sim::CalBenchOptions o{17, 10e6, 8.5e9, 501};
    o.switchTerms = false;
    o.linearCrosstalk = true;
    sim::CalBench bench(o);
    bench.SetPlan(vna);
    const ModelTruth truth(vna, {0, 1}, kTwoPortOpenFloor);
    // The one-kit steps with each port's own standards.
    const sim::StandardTruthFn perPort = truth.Fn();
    CalStandards& c = vna.calStd;
    for (int k = 0; k < 501; ++k) {
      const double f = bench.Freq(k);
      const C l1 = perPort(1, sim::CalStd::Load, k, f), s1 = perPort(1, sim::CalStd::Short, k, f),
              o1 = perPort(1, sim::CalStd::Open, k, f), l2 = perPort(2, sim::CalStd::Load, k, f),
              s2 = perPort(2, sim::CalStd::Short, k, f), o2 = perPort(2, sim::CalStd::Open, k, f);
      auto put = [](CplxPointArray& a, int at, C v) { a.Re[at] = v.real(); a.Im[at] = v.imag(); };
      const sim::SMatrix ls = bench.MeasureStandards(k, l1, s2), sl = bench.MeasureStandards(k, s1, l2),
                         so = bench.MeasureStandards(k, s1, o2), os = bench.MeasureStandards(k, o1, s2);
      put(c.CalLoadP1, k, ls.s11), put(c.CalIsoLSS21, k, ls.s21), put(c.CalIsoLSS12, k, ls.s12);
      put(c.CalLoadP2, k, sl.s22), put(c.CalIsoSLS21, k, sl.s21), put(c.CalIsoSLS12, k, sl.s12);
      put(c.CalShortP1, k, so.s11), put(c.CalOpenP2, k, so.s22), put(c.CalIsoSOS21, k, so.s21),
          put(c.CalIsoSOS12, k, so.s12);
      put(c.CalOpenP1, k, os.s11), put(c.CalShortP2, k, os.s22), put(c.CalIsoOSS21, k, os.s21),
          put(c.CalIsoOSS12, k, os.s12);
    }
    bench.ThruStep(vna, [](int, double f) { return ThruOfLength(0.04, f); }, true, true);
    ScriptedPrompter prompter;
    ASSERT_EQ(Compute_UnknownThruTerms(vna, prompter, true), kComputeOk);
    EXPECT_TRUE(prompter.shown.empty());  // the module's data are loaded: no question
    bench.MeasureDevice(vna, [](int, double f) { return Device(f); });
    EXPECT_LT(TwoBoxRecoveryError(vna, bench), 1e-9);
  }
}

TEST(UnknownThruTerms, ACancelledLengthChangesNothing) {
  VnaState vna;
  vna.kit.P1() = LossyKit();
  sim::CalBenchOptions o{9, 10e6, 8.5e9, 201};
  o.switchTerms = false;
  sim::CalBench bench(o);
  bench.SetPlan(vna);
  const ModelTruth truth(vna, {0, 0}, kTwoPortOpenFloor);
  bench.OneKitSteps(vna, truth.Fn());
  bench.ThruStep(vna, [](int, double f) { return ThruOfLength(0.03, f); }, true, true);
  const ErrorTermSet before = vna.err;
  vna.ut.UTLength = 16;
  ScriptedPrompter prompter;
  prompter.answers = {MsgResult::No};  // then the length box is cancelled
  EXPECT_EQ(Compute_UnknownThruTerms(vna, prompter, true), kUnknownThruCancelled);
  EXPECT_FALSE(vna.cal.CalOn);
  EXPECT_EQ(vna.cal.EnhancedIso, 0);
  EXPECT_EQ(vna.ut.UTLength, 16);
  for (const TermArrayRef& a : TermArrayOrder) EXPECT_EQ(vna.err.*a.working, before.*a.working) << a.name;
}

TEST(UnknownThruTerms, LeavesTheLoadMatchAndKeepsTheThruLessIsolation) {
  VnaState vna;
  vna.kit.P1() = LossyKit();
  sim::CalBenchOptions o{10, 10e6, 8.5e9, 201};
  o.switchTerms = false;
  sim::CalBench bench(o);
  bench.SetPlan(vna);
  const ModelTruth truth(vna, {0, 0}, kTwoPortOpenFloor);
  bench.OneKitSteps(vna, truth.Fn());
  bench.ThruStep(vna, [](int, double f) { return ThruOfLength(0.03, f); }, true, true);
  bench.TwoPortIsolationStep(vna, truth.Fn(), false);
  vna.err.ErrLfRe.Fill(0.125);
  vna.err.ErrLrIm.Fill(-0.25);
  const ErrorTermSet measured = vna.err;
  ScriptedPrompter prompter;
  prompter.answers = {MsgResult::Yes};
  ASSERT_EQ(Compute_UnknownThruTerms(vna, prompter, false), kComputeOk);
  EXPECT_EQ(vna.err.ErrLfRe, measured.ErrLfRe);
  EXPECT_EQ(vna.err.ErrLrIm, measured.ErrLrIm);
  for (int k = 0; k < 201; ++k) {
    EXPECT_EQ(vna.err.ErrTfRe[k], measured.ErrTfRe[k] - measured.ErrIfRe[k]);
    EXPECT_EQ(vna.err.ErrTrIm[k], measured.ErrTrIm[k] - measured.ErrIrIm[k]);
  }
  EXPECT_TRUE(vna.cal.CalOn);
}

}  // namespace
}  // namespace vorn::test
