// One sweep of the per-point moving average: 10001 points at the largest window.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "sweep/moving_average.h"

namespace {

constexpr int kPoints = 10001;

// Samples of one sweep, made up front so only the averaging is timed.
struct SweepData {
  std::vector<double> re, im;
  SweepData() : re(kPoints + 1), im(kPoints + 1) {
    for (int i = 1; i <= kPoints; ++i) {
      re[i] = std::sin(i * 1e-3);
      im[i] = std::cos(i * 1e-3);
    }
  }
};

void Sweep(vorn::MovingAver& avg, const SweepData& d, int sweep, double& acc) {
  const double drift = (sweep % 7) * 1e-6;
  for (int i = 1; i <= kPoints; ++i) {
    double re, im;
    avg.AverData(i, d.re[i] + drift, d.im[i], re, im);
    acc += re + im;
  }
}

// Window full: every call adds one sample and drops the oldest.
void BM_MovingAverFullWindow255(benchmark::State& state) {
  vorn::MovingAver avg;
  avg.init(kPoints, 255);
  const SweepData data;
  double acc = 0;
  for (int s = 0; s < 256; ++s) Sweep(avg, data, s, acc);
  int sweep = 256;
  for (auto _ : state) {
    Sweep(avg, data, sweep++, acc);
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_MovingAverFullWindow255)->Unit(benchmark::kMicrosecond);

// Restart of the averaging at 10001 points (allocates and clears about 41 MB).
void BM_MovingAverInit10001(benchmark::State& state) {
  vorn::MovingAver avg;
  for (auto _ : state) benchmark::DoNotOptimize(avg.init(kPoints, 255));
}
BENCHMARK(BM_MovingAverInit10001)->Unit(benchmark::kMillisecond);

}  // namespace
