// Writing and reading a calibration kit with every table (load, thru, short, open) and
// a TRL block, in the editor's dialect.

#include <benchmark/benchmark.h>

#include <cmath>

#include "calkit/kit_file.h"

namespace {

vorn::KitFileContents FullKit() {
  using namespace vorn;
  KitFileContents c;
  c.kit.Name = "Bench kit";
  c.kit.LoadDataAvail = c.ThruFlag = c.kit.ShortOpenByData = c.HasShortOpenFlag = c.HasTrl = true;
  c.Trl = {0.69e9, 4.31e9, 1e9, 6e9, true};
  for (int i = 0; i < kKitTableRows; ++i) {
    // Computed in double and narrowed once per row, so rounding does not build up down the table.
    // Row 0 is 300 kHz and row 1 is 42.8 MHz.
    const float f = static_cast<float>(300000.0 + i * 42.5e6);
    // A unit vector turning by -0.01 rad a row: row 1 has re of about 0.99995 and im of about
    // -0.01. The thru's transmission terms use it at full length, the three standards at half.
    const float re = static_cast<float>(std::cos(-0.01 * i)), im = static_cast<float>(std::sin(-0.01 * i));
    for (StandardDataTable* t : {&c.kit.LoadData, &c.kit.ShortData, &c.kit.OpenData}) {
      t->Freq[i] = f;
      t->Re[i] = re * 0.5f;
      t->Im[i] = im * 0.5f;
    }
    c.Thru.Freq[i] = f;
    c.Thru.S21Re[i] = c.Thru.S12Re[i] = re;
    c.Thru.S21Im[i] = c.Thru.S12Im[i] = im;
    // Only these two reflection parts are filled, rising by 0.001 a row; S11Im and S22Re keep
    // their initial values.
    c.Thru.S11Re[i] = c.Thru.S22Im[i] = 1e-3f * i;
  }
  return c;
}

void BM_WriteFullKit(benchmark::State& state) {
  const vorn::KitFileContents kit = FullKit();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = vorn::WriteEditorKitFile(kit);
    // Kept from the latest pass for the throughput figure; the kit is constant, so one length
    // serves for all passes.
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteFullKit);

void BM_ReadFullKit(benchmark::State& state) {
  // The input is the writer's own output, so this benchmark depends on the writer and the parser
  // agreeing on the format.
  const std::string text = vorn::WriteEditorKitFile(FullKit());
  for (auto _ : state) {
    // Fresh contents on each pass keep one parse from landing on the results of the last;
    // constructing and destroying them is part of the measured time.
    vorn::KitFileContents c;
    benchmark::DoNotOptimize(vorn::ParseKitFile(text, vorn::KitReaderKind::Port1, c));
    benchmark::DoNotOptimize(c);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadFullKit);

}  // namespace
