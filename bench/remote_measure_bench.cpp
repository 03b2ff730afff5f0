// The remote library's measurement at 10001 points under a 12-term calibration with 4
// averages: Measure and GetData("S21", "LOGMAG", 0) through the simulated analyser and
// link (the simulator renders every sweep), and the processors alone on sweeps held in
// memory (what the library itself spends per sweep).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/sweeping_analyser.h"
#include "instrument/usb_link.h"
#include "platform/clock.h"
#include "platform/usb/sim_driver.h"
#include "remote/remote_connection.h"
#include "remote/remote_data.h"
#include "remote/remote_measure.h"
#include "remote/remote_plan.h"
#include "remote/remote_process.h"
#include "remote/remote_session.h"
#include "sim/analyser_plan_commands.h"
#include "sim/analyser_remote_commands.h"
#include "sim/analyser_sim.h"
#include "sim/analyser_sweep.h"

namespace vorn::remote {
namespace {

constexpr int kPoints = 10001;

// Sweeps held in memory, read again and again.
class LoopReplay final : public ReplaySource {
public:
  std::string bytes;
  size_t pos = 0;
  bool Active() const override { return true; }
  std::string Read(int32_t n) override {
    const size_t take = std::min<size_t>(static_cast<size_t>(std::max(n, 0)), bytes.size() - pos);
    std::string r = bytes.substr(pos, take);
    pos += take;
    return r;
  }
  int32_t Remaining() const override { return static_cast<int32_t>(bytes.size() - pos); }
};

struct Bench : bench::SweepingAnalyser {
  // sweeping: the simulated analyser answers the sweep commands (else they go unanswered
  // and the test reads sweeps from memory).
  explicit Bench(bool sweeping = true)
      : SweepingAnalyser(sweeping, 0.8, kPoints,
                         sim::ConnectDevice([](double f) { return sim::Line({0.35, 6.0, 60.0, 0.69, 50.0}, f); })) {
    VnaState& st = session->state();
    st.factory.MiscCorrOff = true;
    bench::SetModelTerms(st, sweep.renderer.errorModel);
    st.cal.CalOn = st.cal.Cal12Term = true;
    st.plan.NumAverages = 4;
  }
};

// One call: four sweeps rendered, sent, read and corrected, then the S21 trace as text.
void BM_MeasureAndGetDataThroughTheLink(benchmark::State& state) {
  Bench b;
  const VornVariant all = VornVariant::Text("ALL");
  for (auto _ : state) {
    if (Measure(*b.session, all) != "OK") state.SkipWithError("Measure failed");
    benchmark::DoNotOptimize(GetData(*b.session, VornVariant::Text("S21"), VornVariant::Text("LOGMAG"),
                                     VornVariant::Double(0)));
  }
  state.counters["per_sweep"] = benchmark::Counter(4.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MeasureAndGetDataThroughTheLink)->Unit(benchmark::kMillisecond);

// The same with the four sweeps read from memory: the engine, the readers' decoding,
// the averaging, the correction and GetData, without the simulator's rendering and
// driver.
void BM_MeasureAndGetDataFromMemory(benchmark::State& state) {
  Bench b(false);
  LoopReplay replay;
  const std::string sweep = b.sweep.TwoWaySweep();
  for (int i = 0; i < 4; ++i) replay.bytes += sweep;
  b.session->link().SetReplaySource(&replay);
  const VornVariant all = VornVariant::Text("ALL");
  for (auto _ : state) {
    replay.pos = 0;
    if (Measure(*b.session, all) != "OK") state.SkipWithError("Measure failed");
    benchmark::DoNotOptimize(GetData(*b.session, VornVariant::Text("S21"), VornVariant::Text("LOGMAG"),
                                     VornVariant::Double(0)));
  }
  state.counters["per_sweep"] = benchmark::Counter(4.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MeasureAndGetDataFromMemory)->Unit(benchmark::kMillisecond);

// The 12-term processor alone over one sweep in memory, averaging on.
void BM_ProcessPointsAllOneSweep(benchmark::State& state) {
  Bench b(false);
  LoopReplay replay;
  replay.bytes = b.sweep.TwoWaySweep();
  b.session->link().SetReplaySource(&replay);
  VnaState& st = b.session->state();
  MeasureEngine& e = EngineOf(*b.session);
  for (int k = 0; k < 4; ++k) e.Averager(k).init(kPoints, 4);
  for (auto _ : state) {
    replay.pos = 0;
    st.run.PointCountAll = 0;
    while (st.run.PointCountAll < kPoints && ProcessPointsAll(*b.session)) {
    }
  }
}
BENCHMARK(BM_ProcessPointsAllOneSweep)->Unit(benchmark::kMillisecond);

// What emptying the four averagers costs at the start of every measurement.
void BM_AveragersInit(benchmark::State& state) {
  Bench b(false);
  MeasureEngine& e = EngineOf(*b.session);
  for (auto _ : state)
    for (int k = 0; k < 4; ++k) e.Averager(k).init(kPoints, 4);
}
BENCHMARK(BM_AveragersInit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn::remote
