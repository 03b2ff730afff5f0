// The error-term computations at 10001 points from standards measured through the
// calibration bench: the two-kit 12-term, unknown-thru and TRL computations (without
// enhanced isolation), and the enhanced-isolation variants with their refinement
// running at every point above 100 MHz (a crosstalk that the linear model cannot fit
// exactly, so the cost stays above its goal).
//
// scikit-rf's SOLT.run on the same kind of data at 10001 points is timed by
//     /usr/bin/python3 calibration/tests/oracle/time_solt.py

#include <benchmark/benchmark.h>

#include <complex>

#include "calibration/enhanced_isolation.h"
#include "calibration/error_term_computations.h"
#include "calibration/standard_models.h"
#include "sim/cal_bench.h"

namespace vorn {
namespace {

constexpr int kPoints = 10001;

CalKitDef Kit(double scale) {
  CalKitDef k;
  k.ShortL = 12e-12 * scale;
  k.OpenDelay = 31e-12 * scale;
  k.ShortDelay = 27e-12 * scale;
  k.OpenLoss = 1.3;
  k.ShortLoss = 1.1;
  return k;
}

// A state with every standard of the two-kit and the one-kit types measured.
struct Measured {
  explicit Measured(bool enhanced) : bench(Options(enhanced)) {
    vna.kit.P1() = Kit(1.0);
    vna.kit.P2() = Kit(0.6);
    bench.SetPlan(vna);
    StandardModels models(vna, prompter);
    models.Prepare({0, 1}, false);
    auto truth = [&models](int port, sim::CalStd s, int k, double f) -> std::complex<double> {
      const int kp = port - 1;
      Cplx g = s == sim::CalStd::Open    ? models.Open(kp, k + 1, f, kTwoPortOpenFloor)
               : s == sim::CalStd::Short ? models.Short(kp, k + 1, f)
                                         : models.Load(kp, k + 1, f);
      return {g.re, g.im};
    };
    bench.OneKitSteps(vna, truth);
    bench.TwoKitSteps(vna, truth);
    bench.ThruStep(vna, [](int, double) { return sim::Thru(); }, true, false);
    CalStandards& c = vna.calStd;
    bench.MeasureInto([](int, double) { return sim::Thru(); }, c.TrlThruS11, c.TrlThruS21,
                      c.TrlThruS12, c.TrlThruS22);
    bench.MeasureInto([](int, double) { return sim::SMatrix{0.0, {0.0, -1.0}, {0.0, -1.0}, 0.0}; },
                      c.TrlLine1S11, c.TrlLine1S21, c.TrlLine1S12, c.TrlLine1S22);
    bench.MeasureInto([](int, double) { return sim::SMatrix{-1.0, 0.0, 0.0, -1.0}; }, c.TrlReflS11,
                      c.TrlReflS21, c.TrlReflS12, c.TrlReflS22);
    vna.kitLines.KitLine1FMin = 1e6;
    vna.calStep.CalReflectDone = true;
    if (enhanced) {
      bench.TwoPortIsolationStep(vna, truth, true);
      // Crosstalk the linear model cannot fit: the refinement runs at every point.
      for (int k = 0; k < kPoints; ++k) {
        vna.calStd.CalIsoOOS21.Re[k] += 2e-4;
        vna.calStd.CalIsoOSS21.Im[k] -= 2e-4;
      }
    }
    saved = vna.err;
  }
  static sim::CalBenchOptions Options(bool enhanced) {
    sim::CalBenchOptions o{7, 10e6, 8.5e9, kPoints};
    o.linearCrosstalk = enhanced;
    return o;
  }
  HeadlessPrompter prompter;
  VnaState vna;
  sim::CalBench bench;
  ErrorTermSet saved;  // the thru and isolation readings the computation consumes
};

void BM_TwoKitTerms(benchmark::State& st) {
  Measured m(false);
  for (auto _ : st) {
    st.PauseTiming();
    m.vna.err = m.saved;
    st.ResumeTiming();
    benchmark::DoNotOptimize(Compute_TwoKitTerms(m.vna, m.prompter));
  }
}
BENCHMARK(BM_TwoKitTerms)->Unit(benchmark::kMillisecond);

void BM_UnknownThruTerms(benchmark::State& st) {
  Measured m(false);
  for (auto _ : st) {
    st.PauseTiming();
    m.vna.err = m.saved;
    st.ResumeTiming();
    // The length question is answered Yes by the headless prompter.
    benchmark::DoNotOptimize(Compute_UnknownThruTerms(m.vna, m.prompter, false));
  }
}
BENCHMARK(BM_UnknownThruTerms)->Unit(benchmark::kMillisecond);

void BM_TrlTerms(benchmark::State& st) {
  Measured m(false);
  for (auto _ : st) benchmark::DoNotOptimize(Compute_TRLTerms(m.vna, m.prompter));
}
BENCHMARK(BM_TrlTerms)->Unit(benchmark::kMillisecond);

void BM_EnhIsoTwoKitRefined(benchmark::State& st) {
  Measured m(true);
  for (auto _ : st) {
    st.PauseTiming();
    m.vna.err = m.saved;
    st.ResumeTiming();
    for (int i = 1; i <= kPoints; ++i) Compute_EnhIsoTwoKit(m.vna, i);
  }
}
BENCHMARK(BM_EnhIsoTwoKitRefined)->Unit(benchmark::kMillisecond);

void BM_EnhIsoOneKitRefined(benchmark::State& st) {
  Measured m(true);
  for (auto _ : st) {
    st.PauseTiming();
    m.vna.err = m.saved;
    st.ResumeTiming();
    for (int i = 1; i <= kPoints; ++i) Compute_EnhIsoOneKit(m.vna, i);
  }
}
BENCHMARK(BM_EnhIsoOneKitRefined)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn
