// The sweep plan of 10001 points: computing its records (synthesizer words, level
// words, offsets, packing and batching), and computing plus uploading it to the
// simulated analyser.
#include <benchmark/benchmark.h>

#include <vector>

#include "instrument/plan_records.h"
#include "sim/analyser_tables.h"
#include "state/vna_state.h"

namespace {

constexpr int kPoints = 10001;
constexpr double kStart = 300e3;
constexpr double kStop = 8.5e9;

// Tables as the start-up reads would leave them, taken from the simulator's images.
void LoadTables(vorn::VnaState& s) {
  std::vector<uint8_t> eeprom(65536), flash(65536);
  const auto truth = vorn::GenerateAnalyserTables(1, eeprom, flash);
  for (int t = 0; t < 4; ++t) s.planUpload.VCOTables[t] = truth.vco[t];
  s.tables.LevelTableText.assign(reinterpret_cast<const char*>(eeprom.data()) + 8152, 129 * 180);
  s.tables.P2OffsetTable.assign(reinterpret_cast<const char*>(flash.data()) + 36196, 129);
  s.tables.LevelTablesRead = true;
}

void BM_ComputePlan10001(benchmark::State& state) {
  vorn::VnaState s;
  LoadTables(s);
  const double step = (kStop - kStart) / (kPoints - 1);
  std::size_t bytes = 0;
  for (auto _ : state) {
    vorn::PlanEncoder enc(s.planUpload, s.tables, 256, kPoints, kStart, step, vorn::kPlanIfOffset, 0.0f);
    bytes = 0;
    for (int i = 0; i < kPoints; ++i) {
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

}  // namespace
