// The enhancement dialog's heavy paths: loading a two-port embedding network onto a
// 10001-point plan, and Apply converting live and memory data to another impedance.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "setup/enhancement/deembed_loader.h"
#include "setup/enhancement/enhancement_dialog.h"

namespace vorn {
namespace {

// Builds a two-port Touchstone text in memory: the option line (MHz, real/imaginary pairs, 50
// ohm), then nine columns a row, the frequency followed by S11, S21, S12 and S22. At least 2 rows
// are needed, since the frequency step divides by rows - 1.
std::string NetworkFile(int rows) {
  std::string t = "# MHZ S RI R 50\n";
  char line[256];
  for (int i = 0; i < rows; ++i) {
    // Spans 0.3 to 8500 MHz, the same range as the benchmark's plan. With 201 rows the spacing is
    // 42.4985 MHz, or 50 plan steps; with 10001 rows there is one row for each plan point.
    const double f = 0.3 + i * (8500.0 - 0.3) / (rows - 1);
    std::snprintf(line, sizeof line, "%.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f\n", f, 0.1 + 1e-5 * i, -0.02,
                  0.9, -1e-4 * i, 0.9, -1e-4 * i, 0.05, 0.01);
    t += line;
  }
  return t;
}

void BM_LoadEmbedNetwork(benchmark::State& st) {
  VnaState s;
  s.plan.NumPoints = 10001;
  s.plan.StartFreq = 300000;
  s.plan.StepFreq = (8.5e9 - 300000) / 10000;
  // Built before the loop, so the time covers the load from bytes and not the making of the text.
  const std::string file = NetworkFile(static_cast<int>(st.range(0)));
  std::string error;
  for (auto _ : st) {
    benchmark::DoNotOptimize(LoadEmbedNetworkBytes(s, 0, file, error));
  }
}
BENCHMARK(BM_LoadEmbedNetwork)->Arg(201)->Arg(1001)->Arg(10001)->Unit(benchmark::kMillisecond);

void BM_ApplyZoConversion(benchmark::State& st) {
  TestServices ts;
  VnaState s;
  s.plan.NumPoints = 10001;
  s.cal.Cal12Term = true;
  for (auto& c : s.display.DisplayChannels) c.MemoryStored = true;
  s.display.DisplayChannels[1].Parameter = "S21";
  s.display.DisplayChannels[2].Parameter = "S12";
  s.display.DisplayChannels[3].Parameter = "S22";
  EnhancementController dlg{s, ts.Get()};
  dlg.Show();
  bool to75 = true;
  for (auto _ : st) {
    // Check3 flips on each pass while Text1 stays at 75, so no Apply repeats the setting of the
    // one before. The reported time is therefore an average over both kinds of pass.
    dlg.Check3.Value = to75;
    dlg.Text1 = "75";
    dlg.ApplyEnhance_Click();
    to75 = !to75;
  }
}
BENCHMARK(BM_ApplyZoConversion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn
