// A simulated sweep read back point by point from its byte stream in memory.

#include <gtest/gtest.h>

#include <vector>

#include "instrument/low_freq_demod.h"
#include "sim/receiver_renderer.h"
#include "sweep/point_readers.h"
#include "sweep/tests/sweep_check.h"

namespace vorn {
namespace {

void CheckSweep(int points, double start, double step, int bw, const testing::DeviceCase& dev) {
  sim::ReceiverRenderer ren;
  ren.connection = sim::ConnectDevice(dev.device);
  ren.errorModel = testing::ReadBackSwitchTerms();
  std::vector<double> freqs;
  for (int i = 0; i < points; ++i) freqs.push_back(i * step + start);

  VnaState state;
  state.factory.MiscCorrOff = true;
  InitLowFreqFilter(state.rd.LowFreqFIR);
  TestServices svc;
  MemoryPointStream stream(ren.RenderSweep(freqs, bw, true));
  PointReaders readers(state, stream, svc.Get());
  const auto r = testing::CheckReadBack(readers, state, ren, freqs, bw, dev.device, dev.name);
  EXPECT_EQ(stream.Remaining(), 0u);
  EXPECT_LT(r.worstUnquantised, 1e-12) << dev.name;
  EXPECT_GT(r.lowPoints, 0);
  if (bw == 10) {
    EXPECT_LT(r.worstRelative, 3e-7) << dev.name;
  }
  EXPECT_TRUE(svc.status.writes.empty());
}

TEST(SweepAccuracy, From101PointsWithLowFrequencyPoints) {
  for (const auto& d : testing::ReadBackDevices()) {
    CheckSweep(101, 300e3, 100e3, 10, d);
    CheckSweep(101, 300e3, 85e6, 0, d);
  }
}

TEST(SweepAccuracy, From10001Points) {
  for (const auto& d : testing::ReadBackDevices()) CheckSweep(10001, 300e3, (8.5e9 - 300e3) / 10000, 10, d);
}

}  // namespace
}  // namespace vorn
