// The mixer calibration's per-Apply computations over a full 201-point plan: the plan
// table and one set of error terms from tabled standards.

#include <benchmark/benchmark.h>

#include <cmath>

#include "mixer/mix_error_terms.h"
#include "mixer/mix_plan.h"

namespace vorn {
namespace {

// Times two separate steps of the mixer calibration, each on inputs prepared before its loop. The
// first turns a dialog-style entry, whose fields are text, into a plan within given limits. The
// second derives error terms from load, short and open readings and a filled kit table. Both write
// to an object that outlives the loop, and the memory clobber keeps those writes from being
// optimised away.
void BM_BuildMixPlan201(benchmark::State& st) {
  MixPlanEntry e;
  e.rfStart = "50";
  e.rfStop = "6000";
  e.ifStart = "10";
  e.loLevel = "10";
  e.points = "201";
  MixPlanLimits lim;
  lim.loFreq = {1e6, 15e9};
  lim.loLevel = {16.0f, -35.0f};
  MixPlanState plan;
  for (auto _ : st) {
    benchmark::DoNotOptimize(BuildMixPlan(e, lim, plan));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildMixPlan201);

void BM_MixErrTerms201(benchmark::State& st) {
  VnaState state;
  CalKitDef& k = state.kit.P1();
  k.LoadDataAvail = k.LoadDataRead = k.ShortOpenDataAvail = true;
  for (int i = 0; i < kKitTableRows; ++i) {
    const auto u = static_cast<std::size_t>(i);
    k.LoadData.Freq[u] = k.ShortData.Freq[u] = k.OpenData.Freq[u] = static_cast<float>(1e6 + i * 45e6);
    k.ShortData.Re[u] = -1.0f;
    k.OpenData.Re[u] = 1.0f;
  }
  HeadlessPrompter prompter;
  std::vector<double> f(kMixMaxPoints);
  MixComplexArray load, sh, op;
  for (int i = 0; i < kMixMaxPoints; ++i) {
    // Steps of 40 MHz from 10 MHz never land on the kit rows, which step by 45 MHz from 1 MHz, so
    // each point lies off the tabled frequencies.
    f[static_cast<std::size_t>(i)] = 10e6 + i * 40e6;
    load.Set(i, {0.05, 0.01 * std::sin(i)});
    sh.Set(i, {-0.9, 0.1});
    op.Set(i, {0.92, -0.12});
  }
  MixTermSet out;
  for (auto _ : st) {
    benchmark::DoNotOptimize(
        Compute_MixErrTerms(state, prompter, 0, f.data(), kMixMaxPoints, {&load, &sh, &op}, out));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MixErrTerms201);

}  // namespace
}  // namespace vorn
