// A 10001-point natural cubic spline: building it and reading it at 10001 frequencies.
#include <benchmark/benchmark.h>

#include <cmath>

#include "instrument/cubic_spline.h"
#include "platform/prompter.h"

namespace {

constexpr int kPoints = 10001;
constexpr double kStart = 300e3;
constexpr double kStop = 8.5e9;

// Starts with init because the build benchmark passes the same object in again on every iteration.
void Fill(vorn::CSplineObject& s) {
  s.init();
  // Divides by the 10000 intervals, not the 10001 points, so the step is 849.97 kHz and the last
  // point falls on kStop.
  const double step = (kStop - kStart) / (kPoints - 1);
  for (int i = 0; i < kPoints; ++i) {
    const double f = kStart + i * step;
    s.XYAdd(f, std::sin(f * 1e-9) * 0.1 + 0.01 * i / kPoints);
  }
}

void BM_SplineEvaluate10001(benchmark::State& state) {
  vorn::HeadlessPrompter prompter;
  vorn::CSplineObject s(prompter);
  Fill(s);
  s.DoCoeffs();
  // Read at a plan of 10001 points offset from the table's own frequencies.
  const double step = (kStop - kStart - 1e6) / (kPoints - 1);
  for (auto _ : state) {
    double acc = 0;
    // The reads run from 800 kHz to 8.4995 GHz, inside the table at both ends. Their step is 100
    // Hz shorter than the table's, so read i lies 500 kHz - i * 100 Hz above table point i:
    // halfway between points needs no special case, and at i = 5000 the two coincide.
    for (int i = 0; i < kPoints; ++i) acc += s.GetY(kStart + 0.5e6 + i * step).value;
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_SplineEvaluate10001)->Unit(benchmark::kMicrosecond);

void BM_SplineBuild10001(benchmark::State& state) {
  vorn::HeadlessPrompter prompter;
  vorn::CSplineObject s(prompter);
  for (auto _ : state) {
    // The refill is timed together with DoCoeffs, so the figure includes the 10001 XYAdd calls and
    // their sines.
    Fill(s);
    benchmark::DoNotOptimize(s.DoCoeffs());
  }
}
BENCHMARK(BM_SplineBuild10001)->Unit(benchmark::kMicrosecond);

}  // namespace
