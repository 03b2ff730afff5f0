// Save on trigger at its largest: appending the 1024th sweep of 10001 points of all four
// parameters (the worst capture step), and the status and data file of 64 sweeps of
// 10001 points written to and read from memory.
//
//   BM_CaptureSweep_10001      one CaptureSweep, the set already holding 1023 sweeps
//   BM_StatusSave_64x10001     WriteSotStatus (the file's bytes)
//   BM_StatusLoad_64x10001     ReadSotStatus into the staging value

#include <benchmark/benchmark.h>

#include <memory>

#include "trigger_capture/save_on_trigger_controller.h"

namespace vorn {
namespace {

struct Rig {
  std::unique_ptr<VnaState> state = std::make_unique<VnaState>();
  ManualClock clock;
  HeadlessPrompter prompter;
  RecordingStatusBar status;
  Services svc;
  RecordingCaptureGraph graph;
  std::unique_ptr<SaveOnTriggerController> sot;

  Rig(int points, int sweeps) {
    svc.clock = &clock;
    svc.prompter = &prompter;
    svc.status = &status;
    VnaState& s = *state;
    s.plan.NumPoints = points;
    s.cal.Cal12Term = true;
    s.sot.SaveonTrigTarget = 1024;
    s.run.Measuring = true;
    sot = std::make_unique<SaveOnTriggerController>(s, svc, graph, nullptr);
    sot->CaptureSweepInit();
    for (int k = 0; k < points; ++k) s.data.CorrS21Re[static_cast<std::size_t>(k)] = 0.001 * k;
    for (int n = 0; n < sweeps; ++n) sot->CaptureSweep();
  }
};

void BM_CaptureSweep_10001(benchmark::State& st) {
  Rig rig(10001, 1023);
  for (auto _ : st) {
    rig.state->sot.SaveonTrigCount = 1023;
    rig.sot->CaptureSweep();
    if (rig.state->sot.SaveonTrigCount != 1024) st.SkipWithError("not captured");
  }
}

void BM_StatusSave_64x10001(benchmark::State& st) {
  Rig rig(10001, 64);
  std::size_t bytes = 0;
  for (auto _ : st) {
    const std::string file = WriteSotStatus(rig.sot->Set(), 1024, 64, rig.sot->Panel);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  st.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_StatusLoad_64x10001(benchmark::State& st) {
  Rig rig(10001, 64);
  const std::string file = WriteSotStatus(rig.sot->Set(), 1024, 64, rig.sot->Panel);
  for (auto _ : st) {
    SotFileContent c;
    std::string error;
    if (ReadSotStatus(file, c, error) != SotReadResult::Ok) st.SkipWithError("did not read");
    benchmark::DoNotOptimize(c.values.data());
  }
}

BENCHMARK(BM_CaptureSweep_10001)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatusSave_64x10001)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StatusLoad_64x10001)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace vorn
