// What waiting costs the processor, on the real clock.
//
//   BM_PacedSweep_10001   a 10001-point two-direction sweep through the whole measurement
//                         stack, the analyser's bytes arriving at the link's rate
//                         (1 byte a microsecond, 640 ms a sweep) as the USB chip hands
//                         them over; a read that finds too little blocks without
//                         using the processor, as the driver's does
//   BM_LinkWaitMs/500     one of the start-up's 500 ms waits of the link
//
// Counters: wall_ms and cpu_ms per iteration (the process's processor time) and
// cpu_pct = cpu_ms / wall_ms x 100.

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "measurement_stack.h"
#include "sim/receiver_renderer.h"
#include "sim/rf_models.h"

namespace vorn {
namespace {

constexpr int kPoints = 10001;

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// The analyser on the wire: "Q" answers "R" at once, "A" sends the sweep at
// bytesPerUs, "O" ends it and answers "XX". Writes never block.
class PacedDriver final : public FtDriver {
public:
  std::string sweep;
  double bytesPerUs = 1.0;

  FtStatus OpenEx(const std::string&, uint32_t, FtHandle* h) override {
    *h = 1;
    return FT_OK;
  }
  FtStatus Close(FtHandle) override { return FT_OK; }
  FtStatus Read(FtHandle, uint8_t* buf, uint32_t n, uint32_t* got) override {
    *got = 0;
    const int64_t from = NowUs();
    for (;;) {
      Release();
      const size_t k = std::min<size_t>(n - *got, out_.size() - pos_);
      std::memcpy(buf + *got, out_.data() + pos_, k);
      pos_ += k;
      *got += static_cast<uint32_t>(k);
      const int64_t deadline = from + static_cast<int64_t>(timeoutMs_) * 1000;
      if (*got == n || NowUs() >= deadline) return FT_OK;
      // Blocked in the driver until the missing bytes are due (or the time-out).
      const int64_t due = sending_ ? sweepFrom_ + static_cast<int64_t>((sent_ + (n - *got)) / bytesPerUs) + 1
                                   : deadline;
      std::this_thread::sleep_for(std::chrono::microseconds(std::min(due, deadline) - NowUs()));
    }
  }
  FtStatus Write(FtHandle, const uint8_t* buf, uint32_t n, uint32_t* written) override {
    for (uint32_t i = 0; i < n; ++i) {
      if (buf[i] == 'Q') Queue("R");
      if (buf[i] == 'A') {
        sweepFrom_ = NowUs();
        sent_ = 0;
        sending_ = true;
      }
      if (buf[i] == 'O') {
        sending_ = false;
        Queue("XX");
      }
    }
    *written = n;
    return FT_OK;
  }
  FtStatus GetQueueStatus(FtHandle, uint32_t* rx) override {
    Release();
    *rx = static_cast<uint32_t>(out_.size() - pos_);
    return FT_OK;
  }
  FtStatus Purge(FtHandle, uint32_t mask) override {
    if (mask & FT_PURGE_RX) {
      Release();
      out_.clear();
      pos_ = 0;
    }
    return FT_OK;
  }
  FtStatus SetTimeouts(FtHandle, uint32_t readMs, uint32_t) override {
    timeoutMs_ = readMs;
    return FT_OK;
  }
  FtStatus SetUSBParameters(FtHandle, uint32_t, uint32_t) override { return FT_OK; }
  FtStatus SetLatencyTimer(FtHandle, uint8_t) override { return FT_OK; }
  FtStatus SetFlowControl(FtHandle, uint16_t, uint8_t, uint8_t) override { return FT_OK; }
  FtStatus SetBaudRate(FtHandle, uint32_t) override { return FT_OK; }
  FtStatus CyclePort(FtHandle) override { return FT_OK; }

private:
  void Queue(const std::string& bytes) {
    if (pos_ == out_.size()) {
      out_.clear();
      pos_ = 0;
    }
    out_ += bytes;
  }
  // Moves the sweep's bytes that are due into the receive queue.
  void Release() {
    if (!sending_) return;
    const double due = static_cast<double>(NowUs() - sweepFrom_) * bytesPerUs;
    const size_t upTo = due >= static_cast<double>(sweep.size()) ? sweep.size() : static_cast<size_t>(due);
    if (upTo > sent_) {
      Queue(sweep.substr(sent_, upTo - sent_));
      sent_ = upTo;
    }
    if (sent_ == sweep.size()) sending_ = false;
  }

  std::string out_;
  size_t pos_ = 0;
  bool sending_ = false;
  int64_t sweepFrom_ = 0;
  size_t sent_ = 0;
  uint32_t timeoutMs_ = 0;
};

void Report(benchmark::State& st, double wallMs, double cpuMs) {
  const double n = static_cast<double>(st.iterations());
  st.counters["wall_ms"] = wallMs / n;
  st.counters["cpu_ms"] = cpuMs / n;
  st.counters["cpu_pct"] = wallMs > 0 ? 100.0 * cpuMs / wallMs : 0.0;
}

void BM_PacedSweep_10001(benchmark::State& st) {
  SystemClock clock;
  PacedDriver driver;
  bench::MeasurementStack stack(driver, clock, kPoints, true, [&driver](VnaState& s) {
    sim::ReceiverRenderer renderer;
    renderer.connection = sim::ConnectDevice([](double) { return sim::Attenuator(6.0); });
    std::vector<double> freqs;
    for (int i = 1; i <= kPoints; ++i) freqs.push_back(s.plan.FreqOfPoint(i));
    driver.sweep = renderer.RenderSweep(freqs, 0, true);
  });
  double wall = 0, cpu = 0;
  for (auto _ : st) {
    const int64_t w0 = NowUs();
    const double c0 = ProcessCpuMs();
    if (!stack.Sweep()) st.SkipWithError("the sweep did not finish");
    cpu += ProcessCpuMs() - c0;
    wall += static_cast<double>(NowUs() - w0) * 1e-3;
  }
  Report(st, wall, cpu);
}
BENCHMARK(BM_PacedSweep_10001)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_LinkWaitMs(benchmark::State& st) {
  SystemClock clock;
  PacedDriver driver;
  VnaState s;
  Services svc;
  svc.clock = &clock;
  UsbLink link(s, driver, svc);
  double wall = 0, cpu = 0;
  for (auto _ : st) {
    const int64_t w0 = NowUs();
    const double c0 = ProcessCpuMs();
    link.WaitMs(static_cast<int32_t>(st.range(0)));
    cpu += ProcessCpuMs() - c0;
    wall += static_cast<double>(NowUs() - w0) * 1e-3;
  }
  Report(st, wall, cpu);
}
BENCHMARK(BM_LinkWaitMs)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

}  // namespace
}  // namespace vorn
