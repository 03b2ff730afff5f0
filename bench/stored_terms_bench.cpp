// Re-gridding a stored calibration onto a new plan: 54 natural splines of 10001 knots,
// each evaluated at 10001 points.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "calibration/stored_terms.h"

namespace vorn {
namespace {

void BM_AllNewTerms_10001(benchmark::State& st) {
  auto s = std::make_unique<VnaState>();
  HeadlessPrompter prompter;
  s->plan.StartFreq = 300000.0;
  s->plan.StopFreq = 8.5e9;
  s->plan.NumPoints = 10001;
  s->plan.StepFreq = (s->plan.StopFreq - s->plan.StartFreq) / 10000.0;
  for (const TermArrayRef& t : TermArrayOrder)
    for (int i = 0; i < 10001; ++i) (s->err.*t.working)[i] = std::sin(i * 1e-3);
  CopyTerms(*s);
  s->plan.StartFreq = 1e6;  // a slightly different plan of the same size
  s->plan.StepFreq = (8.4e9 - 1e6) / 10000.0;
  for (auto _ : st) {
    AllNewTerms(*s, prompter, nullptr);
    benchmark::DoNotOptimize(s->err.ErrDfRe[5000]);
  }
}
BENCHMARK(BM_AllNewTerms_10001)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn
