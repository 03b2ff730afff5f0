// The program's yield per point: the collectors yield once per point, so a 10001-point
// sweep yields 10001 times. The Qt event loop with nothing pending, directly and through
// the throttle the program uses (at most one pass every 4 ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "platform/qt/qt_event_pump.h"
#include "platform/throttled_event_pump.h"

namespace vorn {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "event_pump_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *app;
}

constexpr int kSweepPoints = 10001;

void BM_QtPumpSweep(benchmark::State& st) {
  App();
  QtEventPump pump;
  for (auto _ : st)
    for (int i = 0; i < kSweepPoints; ++i) pump.ProcessEvents();
  st.counters["ns_per_point"] = benchmark::Counter(static_cast<double>(st.iterations()) * kSweepPoints,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QtPumpSweep)->Unit(benchmark::kMillisecond);

void BM_ThrottledPumpSweep(benchmark::State& st) {
  App();
  QtEventPump qt;
  ThrottledEventPump pump(qt, 4000);
  for (auto _ : st)
    for (int i = 0; i < kSweepPoints; ++i) pump.ProcessEvents();
  st.counters["ns_per_point"] = benchmark::Counter(static_cast<double>(st.iterations()) * kSweepPoints,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ThrottledPumpSweep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn
