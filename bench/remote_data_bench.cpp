// The remote library's data access at 10001 points: every point of a trace as text
// with smoothing off, at 5 % and at 10 %, and the peak and -3 dB searches with smoothing off
// and at 5 %.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/clock.h"
#include "platform/usb/sim_driver.h"
#include "remote/remote_data.h"
#include "remote/remote_format.h"
#include "remote/remote_session.h"
#include "sim/analyser_sim.h"

namespace vorn::remote {
namespace {

struct Bench {
  Bench() : driver(clock) {
    driver.Attach(sim);
    session = std::make_unique<Session>(driver, clock);
    VnaState& st = session->state();
    st.plan.StartFreq = 1e6;
    st.plan.StepFreq = 0.5e6;
    st.plan.NumPoints = 10001;
    session->lib().MinFreq = 300000.0;
    session->lib().MaxFreq = 8.5e9;
    for (int i = 0; i < 10001; ++i) {
      const double x = (i - 5000) / 300.0;
      const double mag = 0.05 + 1.0 / (1.0 + x * x);
      st.data.CorrS21Re[static_cast<size_t>(i)] = mag * std::cos(i * 0.01);
      st.data.CorrS21Im[static_cast<size_t>(i)] = mag * std::sin(i * 0.01);
    }
  }
  ManualClock clock;
  AnalyserSim sim;
  SimDriver driver;
  std::unique_ptr<Session> session;
};

void BM_GetDataAllPoints(benchmark::State& state) {
  Bench b;
  VnaState& st = b.session->state();
  st.smoothing.SmoothingPercent = static_cast<int>(state.range(0));
  st.smoothing.SmoothOn = st.smoothing.SmoothingPercent > 0;
  for (auto _ : state) benchmark::DoNotOptimize(FormatTrace(st, b.session->traces(), "S21", "LOGMAG", 0));
}
BENCHMARK(BM_GetDataAllPoints)->Arg(0)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

// Arguments: the search (0 peak, 1 -3 dB), the smoothing percentage.
void BM_FindPoint(benchmark::State& state) {
  Bench b;
  const char* func = state.range(0) == 0 ? "PK" : "-3DB";
  VnaState& st = b.session->state();
  st.smoothing.SmoothingPercent = static_cast<int>(state.range(1));
  st.smoothing.SmoothOn = st.smoothing.SmoothingPercent > 0;
  for (auto _ : state) benchmark::DoNotOptimize(FindPoint(*b.session, 2000.0f, "S21", "LOGMAG", func));
}
BENCHMARK(BM_FindPoint)->Args({0, 0})->Args({1, 0})->Args({0, 5})->Args({1, 5})->Unit(benchmark::kMillisecond);


}  // namespace
}  // namespace vorn::remote
