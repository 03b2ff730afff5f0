// Touchstone files of 10001 points: writing the ".s2p" export, reading it back, and
// reading it with the interpolation of all four parameters onto the plan.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <memory>

#include "measfiles/load_meas.h"
#include "measfiles/meas_export.h"
#include "measfiles/touchstone_reader.h"

namespace {

// Builds the state that the three benchmarks below share: four synthetic S-parameters over a 300
// kHz to 8.5 GHz plan. The export benchmark times turning that state into text. The two import
// benchmarks make the same text once, before their timed loops, and parse it on every pass. The
// second of them also interpolates, so the difference between their times is the cost of the
// interpolation.
std::unique_ptr<vorn::VnaState> MeasuredState() {
  auto st = std::make_unique<vorn::VnaState>();
  st->plan.StartFreq = 300e3;
  st->plan.StepFreq = (8.5e9 - 300e3) / 10000.0;
  st->plan.NumPoints = 10001;
  vorn::PointArray* arr[4][2] = {{&st->data.CorrS11Re, &st->data.CorrS11Im},
                                 {&st->data.CorrS21Re, &st->data.CorrS21Im},
                                 {&st->data.CorrS12Re, &st->data.CorrS12Im},
                                 {&st->data.CorrS22Re, &st->data.CorrS22Im}};
  for (int i = 1; i <= 10001; ++i)
    for (int p = 0; p < 4; ++p) {
      const double f = st->plan.FreqOfPoint(i);
      // Each parameter is a pure delay with its own magnitude, so no two hold the same data: p = 2
      // (S12) gets 0.5 and 0.8 ns. The phase falls linearly with frequency.
      const auto s = std::polar(0.3 + 0.1 * p, -2.0 * M_PI * f * (0.2e-9 + 0.3e-9 * p));
      (*arr[p][0])[static_cast<size_t>(i - 1)] = s.real();
      (*arr[p][1])[static_cast<size_t>(i - 1)] = s.imag();
    }
  return st;
}

// A fixed date and time keeps the exported text identical from run to run.
std::pair<std::string, std::string> Stamp() { return {"19/12/2026", "05:06:07"}; }

void BM_ExportS2p10001(benchmark::State& state) {
  auto st = MeasuredState();
  vorn::HeadlessPrompter prompter;
  vorn::MeasExportRequest req;
  for (auto _ : state) {
    auto out = vorn::WriteMeasFile(*st, req, prompter, Stamp);
    benchmark::DoNotOptimize(out.text.data());
  }
  state.SetItemsProcessed(state.iterations() * 10001);
}
BENCHMARK(BM_ExportS2p10001)->Unit(benchmark::kMillisecond);

void BM_ImportS2p10001(benchmark::State& state) {
  auto st = MeasuredState();
  vorn::HeadlessPrompter prompter;
  const std::string text = vorn::WriteMeasFile(*st, {}, prompter, Stamp).text;
  for (auto _ : state) {
    auto rd = vorn::TouchstoneReader(text);
    benchmark::DoNotOptimize(rd.table.rows.data());
  }
  state.SetItemsProcessed(state.iterations() * 10001);
}
BENCHMARK(BM_ImportS2p10001)->Unit(benchmark::kMillisecond);

void BM_ImportAndInterpolateS2p10001(benchmark::State& state) {
  auto st = MeasuredState();
  vorn::HeadlessPrompter prompter;
  const std::string text = vorn::WriteMeasFile(*st, {}, prompter, Stamp).text;
  vorn::PlanTrace trace;
  std::string error;
  for (auto _ : state) {
    auto rd = vorn::TouchstoneReader(text);
    // Index of the last row. The cast comes before the subtraction, so an empty table gives -1 and
    // not a wrapped unsigned value.
    const int last = static_cast<int>(rd.table.rows.size()) - 1;
    for (const char* p : {"S11", "S21", "S12", "S22"})
      vorn::InterpolateParameter(rd.table, p, last, st->plan, prompter, trace, error);
    benchmark::DoNotOptimize(trace.re.data());
  }
  // One item is a file point, covering its parsing and its share of all four interpolations.
  state.SetItemsProcessed(state.iterations() * 10001);
}
BENCHMARK(BM_ImportAndInterpolateS2p10001)->Unit(benchmark::kMillisecond);

}  // namespace
