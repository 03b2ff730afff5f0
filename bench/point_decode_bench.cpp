// Reading a 10001-point two-direction sweep from memory: decoding of the sixteen receiver
// words per point and the switch-term removal with the factory terms, as the unknown-thru
// and TRL collectors call it.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "instrument/low_freq_demod.h"
#include "instrument/point_stream.h"
#include "platform/services.h"
#include "sim/receiver_renderer.h"
#include "state/vna_state.h"
#include "sweep/point_readers.h"

namespace {

using namespace vorn;

void BM_ReadPointBoth10001(benchmark::State& bs) {
  constexpr int kPoints = 10001;
  sim::ReceiverRenderer ren;
  ren.connection = sim::ConnectDevice([](double f) { return sim::Line({0.3, 5.0, 55.0, 0.7, 50.0}, f); });
  ren.errorModel = sim::TypicalErrorModel();
  std::vector<double> freqs;
  for (int i = 0; i < kPoints; ++i) freqs.push_back(1e6 + i * 850e3);  // no low-frequency point
  const std::string bytes = ren.RenderSweep(freqs, 6, true);

  auto state = std::make_unique<VnaState>();
  InitLowFreqFilter(state->rd.LowFreqFIR);
  TestServices svc;
  MemoryPointStream stream(bytes);
  PointReaders readers(*state, stream, svc.Get());
  double s[8];
  for (auto _ : bs) {
    stream.Rewind();
    for (int p = 1; p <= kPoints; ++p) {
      const bool ok = readers.ReadPointBoth(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], 6, 0, p);
      benchmark::DoNotOptimize(ok);
      benchmark::DoNotOptimize(s);
    }
  }
  // Points per second inverted: the time per point (shown in ns as "n").
  bs.counters["per_point"] = benchmark::Counter(static_cast<double>(bs.iterations()) * kPoints,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadPointBoth10001)->Unit(benchmark::kMillisecond);

}  // namespace
