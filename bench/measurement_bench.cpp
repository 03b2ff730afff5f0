// A 10001-point 12-term measurement through the whole stack: START, the two-port loop,
// the USB link, the point readers, the 12-term collector with its enhancements, the
// trace formatting of four channels, STOP after one sweep. The analyser is replaced by a
// driver that serves a pre-rendered sweep from memory, so the figure is the program's
// own CPU cost per point.
//
//   BM_Measurement_10001        the whole stack
//   BM_MeasurementNoFormat      the same with the formatting left out
//   BM_LinkOnly_10001           what the stack asks of the link for a sweep: per point
//                               one queue query per pass, one for the collector and
//                               two reads of a direction's eight words
//
// Shares: link = LinkOnly; formatting = Measurement - MeasurementNoFormat; collector
// (with the readers and the loop) = the rest.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "measurement_stack.h"
#include "sim/receiver_renderer.h"
#include "sim/rf_models.h"

namespace vorn {
namespace {

constexpr int kPoints = 10001;

// The analyser's side of the wire, from memory: "Q" answers "R", "A" queues the sweep,
// "O" answers "XX"; other bytes are taken and dropped.
class MemoryDriver final : public FtDriver {
public:
  std::string sweep;
  FtStatus OpenEx(const std::string&, uint32_t, FtHandle* h) override {
    *h = 1;
    return FT_OK;
  }
  FtStatus Close(FtHandle) override { return FT_OK; }
  FtStatus Read(FtHandle, uint8_t* buf, uint32_t n, uint32_t* got) override {
    const size_t k = std::min<size_t>(n, out_.size() - pos_);
    std::memcpy(buf, out_.data() + pos_, k);
    pos_ += k;
    *got = static_cast<uint32_t>(k);
    return FT_OK;
  }
  FtStatus Write(FtHandle, const uint8_t* buf, uint32_t n, uint32_t* written) override {
    for (uint32_t i = 0; i < n; ++i) {
      if (buf[i] == 'Q') Queue("R");
      if (buf[i] == 'A') Queue(sweep);
      if (buf[i] == 'O') Queue("XX");
    }
    *written = n;
    return FT_OK;
  }
  FtStatus GetQueueStatus(FtHandle, uint32_t* rx) override {
    *rx = static_cast<uint32_t>(out_.size() - pos_);
    return FT_OK;
  }
  FtStatus Purge(FtHandle, uint32_t mask) override {
    if (mask & FT_PURGE_RX) Clear();
    return FT_OK;
  }
  FtStatus SetTimeouts(FtHandle, uint32_t, uint32_t) override { return FT_OK; }
  FtStatus SetUSBParameters(FtHandle, uint32_t, uint32_t) override { return FT_OK; }
  FtStatus SetLatencyTimer(FtHandle, uint8_t) override { return FT_OK; }
  FtStatus SetFlowControl(FtHandle, uint16_t, uint8_t, uint8_t) override { return FT_OK; }
  FtStatus SetBaudRate(FtHandle, uint32_t) override { return FT_OK; }
  FtStatus CyclePort(FtHandle) override { return FT_OK; }

  void Queue(const std::string& bytes) {
    if (pos_ == out_.size()) Clear();
    out_ += bytes;
  }

private:
  void Clear() {
    out_.clear();
    pos_ = 0;
  }
  std::string out_;
  size_t pos_ = 0;
};

struct Stack {
  ManualClock clock;
  MemoryDriver driver;
  std::unique_ptr<bench::MeasurementStack> m;

  explicit Stack(bool format) {
    // The analyser's sweep of a 6 dB attenuator, rendered once for the plan.
    m = std::make_unique<bench::MeasurementStack>(driver, clock, kPoints, format, [this](VnaState& s) {
      sim::ReceiverRenderer renderer;
      renderer.connection = sim::ConnectDevice([](double) { return sim::Attenuator(6.0); });
      std::vector<double> freqs;
      for (int i = 1; i <= kPoints; ++i) freqs.push_back(s.plan.FreqOfPoint(i));
      driver.sweep = renderer.RenderSweep(freqs, 0, true);
    });
    m->onYield = [this] { clock.Advance(1); };
  }
};

void Report(benchmark::State& st) {
  st.SetItemsProcessed(st.iterations() * kPoints);
  st.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(st.iterations()) * kPoints,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RunMeasurement(benchmark::State& st, bool format) {
  Stack stack(format);
  for (auto _ : st) {
    if (!stack.m->Sweep()) st.SkipWithError("the sweep did not finish");
    benchmark::DoNotOptimize(stack.m->graph.sum);
  }
  Report(st);
}

void BM_Measurement_10001(benchmark::State& st) { RunMeasurement(st, true); }
void BM_MeasurementNoFormat_10001(benchmark::State& st) { RunMeasurement(st, false); }

void BM_LinkOnly_10001(benchmark::State& st) {
  Stack stack(false);
  UsbLink& usb = *stack.m->usb;
  for (auto _ : st) {
    usb.SendUSB("A");
    long bytes = 0;
    for (int p = 0; p < kPoints; ++p) {
      bytes += usb.USBQueueCount();  // the loop's pass
      bytes += usb.USBQueueCount();  // the collector's threshold test
      for (int d = 0; d < 2; ++d) bytes += static_cast<long>(usb.ReadUSB(32).size());
    }
    benchmark::DoNotOptimize(bytes);
  }
  Report(st);
}

BENCHMARK(BM_Measurement_10001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasurementNoFormat_10001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkOnly_10001)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn
