// Demo-mode sweeps of the four demonstration sets from the built demo data
// ($VORNVNA3_INSTALL_DIR/Demo, else share/vornvna3/Demo beside the benchmark's bin/),
// at bandwidth index 0:
//
//   BM_DemoEmulatorSweep/set     the demo emulator's part of a sweep: "A" through the
//                                link, then the queue queries and the two 32-byte reads
//                                of every point, as the point readers make them
//   BM_DemoMeasurementSweep/set  the same sweep through the whole measurement stack
//                                (START, loop, collector, formatting of four channels)

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "instrument/demo_emulator.h"
#include "measurement_stack.h"
#include "platform/usb/sim_driver.h"
#include "sim/demo_devices.h"

namespace vorn {
namespace {

std::string DemoFolder() {
  namespace fs = std::filesystem;
  if (const char* dir = std::getenv("VORNVNA3_INSTALL_DIR")) return (fs::path(dir) / "Demo").string() + "/";
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "vornvna3" / "Demo")
             .string() +
         "/";
}

void DemoState(VnaState& s, int set) {
  s.run.InDemoMode = true;
  s.demo.DemoNumber = set;
  s.folders.DemoPath = DemoFolder();
  s.plan.BandwidthIndex = 0;
  s.plan.NumPoints = sim::DemoSetInfo(set).points;
}

void BM_DemoEmulatorSweep(benchmark::State& st) {
  const int set = static_cast<int>(st.range(0));
  ManualClock clock;
  SimDriver driver(clock);
  HeadlessPrompter prompter;
  Services svc;
  svc.clock = &clock;
  auto s = std::make_unique<VnaState>();
  DemoState(*s, set);
  DemoEmulator demo(*s, prompter);
  UsbLink link(*s, driver, svc);
  link.SetDemoPort(&demo);
  long bytes = 0;
  for (auto _ : st) {
    link.SendUSB("A");
    for (int p = 0; p < s->plan.NumPoints; ++p) {
      if (link.USBQueueCount() < 64) break;
      for (int d = 0; d < 2; ++d) bytes += static_cast<long>(link.ReadUSB(32).size());
    }
    if (demo.ProgramEndRequested()) st.SkipWithError("the demo data cannot be read");
  }
  benchmark::DoNotOptimize(bytes);
  st.SetItemsProcessed(st.iterations() * s->plan.NumPoints);
}
BENCHMARK(BM_DemoEmulatorSweep)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

void BM_DemoMeasurementSweep(benchmark::State& st) {
  const int set = static_cast<int>(st.range(0));
  ManualClock clock;
  SimDriver driver(clock);
  const int points = sim::DemoSetInfo(set).points;
  bench::MeasurementStack stack(driver, clock, points, true, [set](VnaState& s) { DemoState(s, set); });
  DemoEmulator demo(*stack.state, stack.prompter);
  stack.usb->SetDemoPort(&demo);
  stack.onYield = [&clock] { clock.Advance(1); };
  for (auto _ : st) {
    if (!stack.Sweep()) st.SkipWithError("the sweep did not finish");
    benchmark::DoNotOptimize(stack.graph.sum);
  }
  st.SetItemsProcessed(st.iterations() * points);
}
BENCHMARK(BM_DemoMeasurementSweep)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorn
