// The remote library's triggered capture: recording 16 sweeps of 1001 points in both
// directions (1 MB) from the simulated analyser into the replay buffer, serving them back
// in point-sized reads, and writing a capture of 16 sweeps of 1001 points of all four
// parameters sorted by sweep.
//
//   BM_RecordCapture_16x1001     BuffData "ALL" over the link
//   BM_ReplayCapture_16x1001     the recorded bytes read back in 64-byte reads
//   BM_ExportBySweep_16x1001     SaveSortbySweep_Remote, "LogMag", S11,S21,S12,S22

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/usb/sim_driver.h"
#include "remote/remote_capture.h"
#include "remote/remote_sot.h"
#include "sim/analyser_plan_commands.h"
#include "sim/analyser_sim.h"

namespace vorn::remote {
namespace {

constexpr int kSweeps = 16;
constexpr int kPoints = 1001;

struct Rig {
  Rig() : driver(clock) {
    InstallPlanCommands(sim);
    driver.Attach(sim);
    session = std::make_unique<Session>(driver, clock);
    session->link().OpenUSB("VornVNA Series Analyzer");
    VnaState& st = session->state();
    st.plan.StartFreq = 10e6;
    st.plan.StepFreq = 1e6;
    st.plan.NumPoints = kPoints;
    st.plan.StopFreq = st.plan.FreqOfPoint(kPoints);
    st.settings.TriggerTimeoutMs = 1000;
    bytes.assign(static_cast<std::size_t>(kSweeps) * kPoints * 64, '\x5a');
  }
  ManualClock clock;
  AnalyserSim sim;
  SimDriver driver;
  std::unique_ptr<Session> session;
  std::string bytes;
};

void BM_RecordCapture_16x1001(benchmark::State& state) {
  Rig r;
  for (auto _ : state) {
    r.sim.Reply(r.bytes);
    benchmark::DoNotOptimize(r.session->capture().BuffData(*r.session, "ALL", kSweeps));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(r.bytes.size()));
}
BENCHMARK(BM_RecordCapture_16x1001)->Unit(benchmark::kMillisecond);

void BM_ReplayCapture_16x1001(benchmark::State& state) {
  Rig r;
  RemoteCapture& c = r.session->capture();
  for (auto _ : state) {
    state.PauseTiming();
    r.sim.Reply(r.bytes);
    c.BuffData(*r.session, "ALL", kSweeps);
    state.ResumeTiming();
    while (c.Buff_Qlength() > 0) benchmark::DoNotOptimize(r.session->link().ReadUSB(64));
  }
}
BENCHMARK(BM_ReplayCapture_16x1001)->Unit(benchmark::kMillisecond);

void BM_ExportBySweep_16x1001(benchmark::State& state) {
  Rig r;
  VnaState& st = r.session->state();
  SaveOnTriggerController& d = r.session->capture().Dialog();
  d.CaptureSweepInit();
  st.cal.Cal12Term = true;
  st.sot.SaveonTrigTarget = kSweeps;
  for (int k = 0; k < kPoints; ++k) st.data.CorrS21Re[static_cast<std::size_t>(k)] = 0.001 * (k + 1);
  for (int s = 0; s < kSweeps; ++s) d.CaptureSweep();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn_remote_capture_bench";
  std::filesystem::create_directories(dir);
  for (auto _ : state)
    benchmark::DoNotOptimize(SaveSortbySweep_Remote(*r.session, (dir / "b.dat").string(), "S11,S21,S12,S22", "LogMag", 0.0));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ExportBySweep_16x1001)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn::remote
