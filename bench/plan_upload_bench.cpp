// The sweep plan of 10001 points: computing its records (synthesizer words, level
// words, offsets, packing and batching), and computing plus uploading it to the
// simulated analyser.
#include <benchmark/benchmark.h>

#include <vector>

#include "instrument/plan_records.h"
#include "instrument/plan_upload.h"
#include "instrument/table_reader.h"
#include "instrument/usb_link.h"
#include "platform/services.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_plan_commands.h"
#include "sim/analyser_sim.h"
#include "sim/analyser_tables.h"
#include "state/vna_state.h"

namespace {

// Measures the sweep plan at two depths over the same span and point count. The first benchmark
// drives the encoder alone on tables copied straight from generated memory images. The second
// opens a link to the simulated analyser, reads the tables through it and then uploads. Its byte
// and call counts come from the driver's call log, which has to be emptied between passes.
constexpr int kPoints = 10001;
constexpr double kStart = 300e3;
constexpr double kStop = 8.5e9;

// Tables as the start-up reads would leave them, taken from the simulator's images.
void LoadTables(vorn::VnaState& s) {
  std::vector<uint8_t> eeprom(65536), flash(65536);
  const auto truth = vorn::GenerateAnalyserTables(1, eeprom, flash);
  for (int t = 0; t < 4; ++t) s.planUpload.VCOTables[t] = truth.vco[t];
  // Takes 129 * 180 = 23220 bytes, ending at offset 31372 of the 65536-byte image. The explicit
  // length keeps any zero bytes, where a plain C-string copy would stop at the first.
  s.tables.LevelTableText.assign(reinterpret_cast<const char*>(eeprom.data()) + 8152, 129 * 180);
  s.tables.P2OffsetTable.assign(reinterpret_cast<const char*>(flash.data()) + 36196, 129);
  s.tables.LevelTablesRead = true;
}

void BM_ComputePlan10001(benchmark::State& state) {
  vorn::VnaState s;
  LoadTables(s);
  // 10001 points span 10000 intervals, so the step is 849970 Hz.
  const double step = (kStop - kStart) / (kPoints - 1);
  std::size_t bytes = 0;
  for (auto _ : state) {
    vorn::PlanEncoder enc(s.planUpload, s.tables, 256, kPoints, kStart, step, vorn::kPlanIfOffset, 0.0f);
    bytes = 0;
    for (int i = 0; i < kPoints; ++i) {
      // A true result means a batch is ready. It is counted and then cleared before the next point
      // is added.
      if (enc.AddPoint(i)) {
        bytes += enc.Batch().size();
        enc.ClearBatch();
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes_per_point"] = static_cast<double>(bytes) / kPoints;
}
BENCHMARK(BM_ComputePlan10001)->Unit(benchmark::kMillisecond);

// Computes and uploads the plan through the USB link and the simulator driver to the
// simulated analyser, which decodes every record.
void BM_UploadPlan10001(benchmark::State& state) {
  vorn::TestServices ts;
  vorn::VnaState s;
  vorn::AnalyserSim sim;
  vorn::AnalyserPlanSide side = vorn::InstallPlanCommands(sim);
  vorn::LoadAnalyserTables(sim, 1);
  vorn::SimDriver driver(ts.clock);
  driver.Attach(sim);
  const vorn::Services svc = ts.Get();
  vorn::DialogFields fields;
  vorn::UsbLink link(s, driver, svc);
  vorn::InstrumentTableReader reader(s, link, svc, fields);
  vorn::PlanUploader uploader(s, link, reader, svc, fields);
  link.OpenUSB("VornVNA Series Analyzer");
  s.run.InstrumentConnected = true;
  // The tables come over the link, so it must be open and marked connected first; the uploader
  // works from what these reads leave in the state.
  reader.ReadVCOTables();
  reader.ReadInstrumentTables();
  const double step = (kStop - kStart) / (kPoints - 1);
  std::size_t calls = 0, bytes = 0;
  for (auto _ : state) {
    // On the first pass this drops the calls logged by the opening and the table reads, which
    // would otherwise inflate the counts.
    driver.ClearCalls();
    uploader.UploadSweepPlan(256, kPoints, kStart, step, vorn::kPlanIfOffset, 0.0f);
    calls = driver.Calls().size();
    bytes = 0;
    for (const auto& c : driver.Calls())
      if (c.call == vorn::SimCall::Write) bytes += c.text.size();
    // Emptying the log is kept out of the timing, and leaves the clear at the top of the next pass
    // nothing to do.
    state.PauseTiming();
    driver.ClearCalls();
    state.ResumeTiming();
  }
  state.counters["bytes_per_point"] = static_cast<double>(bytes) / kPoints;
  state.counters["driver_calls_per_point"] = static_cast<double>(calls) / kPoints;
  state.counters["records_decoded"] = static_cast<double>(side.plan->RecordCount());
}
BENCHMARK(BM_UploadPlan10001)->Unit(benchmark::kMillisecond);

}  // namespace
