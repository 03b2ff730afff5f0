// The signal generator's hot paths on the simulated synthesizer: FND (open, identity
// records and the calibration-table load, about 500 memory reads) and one CW setting
// (two level words and one record write), and a 9001-point frequency plan written.

#include <benchmark/benchmark.h>

#include "platform/clock.h"
#include "platform/usb/sim_driver.h"
#include "siggen/include/synvex01_vorn.h"
#include "siggen/synth_freq_plan.h"
#include "siggen/synth_session.h"
#include "siggen/synth_settings.h"
#include "sim/synth_sim.h"

namespace {

struct Rig {
  vorn::ManualClock clock;
  vorn::SimDriver drv{clock};
  vorn::SynthSim sim;
  vorn::SynthSession session{drv, &clock};
  Synvex_01_vorn synth{session};
  Rig() { drv.Attach(sim); }
  void Forget() {
    drv.ClearCalls();
    sim.ClearCommands();
  }
};

void BM_FND(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.synth.FND());
    rig.synth.CloseSigGen();
    rig.Forget();
  }
}
BENCHMARK(BM_FND)->Unit(benchmark::kMillisecond);

void BM_SetCW(benchmark::State& state) {
  Rig rig;
  rig.synth.FND();
  double f = 300.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vorn::SetCW(rig.session, f, -3.3f));
    f = f < 8000.0 ? f * 1.01 : 300.0;
    rig.Forget();
  }
}
BENCHMARK(BM_SetCW)->Unit(benchmark::kMicrosecond);

void BM_BuildFreqPlan9001(benchmark::State& state) {
  Rig rig;
  rig.synth.FND();
  for (auto _ : state) {
    benchmark::DoNotOptimize(vorn::BuildFreqPlan(rig.session, 100, 0.5, 9001, 100, 0));
    rig.Forget();
  }
}
BENCHMARK(BM_BuildFreqPlan9001)->Unit(benchmark::kMillisecond);

}  // namespace
