// What a long-running client of the remote library holds: FND, LoadCal, Measure and
// GetData in a loop on the simulated analyser (201 points, a 12-term calibration saved
// once), the heap in use after 200 and after 2000 rounds, and their ratio.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/sweeping_analyser.h"
#include "platform/clock.h"
#include "platform/usb/sim_driver.h"
#include "remote/remote_cal_files.h"
#include "remote/remote_connection.h"
#include "remote/remote_data.h"
#include "remote/remote_measure.h"
#include "remote/remote_plan.h"
#include "remote/remote_session.h"
#include "sim/analyser_plan_commands.h"
#include "sim/analyser_remote_commands.h"
#include "sim/analyser_sim.h"
#include "sim/analyser_sweep.h"

namespace vorn::remote {
namespace {

struct Client : bench::SweepingAnalyser {
  Client() : SweepingAnalyser(true, 10.0, 201) {
    VnaState& st = session->state();
    bench::SetModelTerms(st, sweep.renderer.errorModel);
    st.cal.CalOn = st.cal.Cal12Term = true;
    file = (std::filesystem::temp_directory_path() / ("vorn_memory_bench_" + std::to_string(::getpid()) + ".cal"))
               .string();
    saved = SaveCal(*session, file);
  }
  ~Client() {
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
  bool Round() {
    const bool found = FND(*session) != 0;
    const bool loaded = LoadCal(*session, file) == "OK";
    const bool measured = Measure(*session, VornVariant::Text("S21")) == "OK";
    const std::string data = GetData(*session, VornVariant::Text("S21"), VornVariant::Text("LOGMAG"),
                                     VornVariant::Int16(0));
    // The simulator's own logs are no part of the library.
    driver.ClearCalls();
    sim.ClearCommands();
    return found && loaded && measured && data.size() > 1000;
  }

  std::string file, saved;
};

double HeapInUse() { return static_cast<double>(mallinfo2().uordblks); }

void BM_SessionMemory(benchmark::State& state) {
  for (auto _ : state) {
    Client c;
    if (c.saved != "OK") {
      state.SkipWithError(("SaveCal: " + c.saved).c_str());
      return;
    }
    int failed = 0;
    for (int k = 0; k < 200; ++k) failed += c.Round() ? 0 : 1;
    const double after200 = HeapInUse();
    for (int k = 200; k < 2000; ++k) failed += c.Round() ? 0 : 1;
    const double after2000 = HeapInUse();
    state.counters["heap_after_200"] = after200;
    state.counters["heap_after_2000"] = after2000;
    state.counters["growth_pct"] = (after2000 / after200 - 1.0) * 100.0;
    state.counters["failed_rounds"] = failed;
  }
}
BENCHMARK(BM_SessionMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn::remote
