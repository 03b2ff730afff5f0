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
  // The taps must be set before the sweep is read: they filter the low-frequency blocks, and
  // CheckReadBack sums their magnitudes for the error bound.
  InitLowFreqFilter(state.rd.LowFreqFIR);
  TestServices svc;
  MemoryPointStream stream(ren.RenderSweep(freqs, bw, true));
  PointReaders readers(state, stream, svc.Get());
  const auto r = testing::CheckReadBack(readers, state, ren, freqs, bw, dev.device, dev.name);
  // The readers must take exactly the bytes that were rendered. This also fails when CheckReadBack
  // stops early at a bad point.
  EXPECT_EQ(stream.Remaining(), 0u);
  EXPECT_LT(r.worstUnquantised, 1e-12) << dev.name;
  EXPECT_GT(r.lowPoints, 0);
  // The relative limit is applied only at this bandwidth index; for others the per-point
  // quantisation bound is the test.
  if (bw == 10) {
    EXPECT_LT(r.worstRelative, 3e-7) << dev.name;
  }
  EXPECT_TRUE(svc.status.writes.empty());
}

TEST(SweepAccuracy, From101PointsWithLowFrequencyPoints) {
  for (const auto& d : testing::ReadBackDevices()) {
    // Points up to 900 kHz count as low-frequency, so this sweep has seven of them, 300 to 900
    // kHz. The 85 MHz steps below leave only the first.
    CheckSweep(101, 300e3, 100e3, 10, d);
    CheckSweep(101, 300e3, 85e6, 0, d);
  }
}

TEST(SweepAccuracy, From10001Points) {
  // The step is 849.97 kHz, which ends the sweep at 8.5 GHz and makes only its first point
  // low-frequency.
  for (const auto& d : testing::ReadBackDevices()) CheckSweep(10001, 300e3, (8.5e9 - 300e3) / 10000, 10, d);
}

TEST(SweepAccuracy, SwitchTermRemovalGivesTheDeviceInsideItsErrorBoxes) {
  // With a full error model (no isolation) the switch-term-corrected ratios are the
  // cascade of port 1's error box, the device and port 2's error box.
  sim::ReceiverRenderer ren;
  const sim::ErrorModelFn typical = sim::TypicalErrorModel();
  ren.errorModel = [&](double f) {
    sim::ErrorModel m = typical(f);
    // Isolation is leakage past the device, which a chain of two-ports cannot represent, so it
    // must be zero for the comparison to hold.
    m.isolationFwd = m.isolationRev = 0.0;
    return m;
  };
  const auto dev = [](double f) { return sim::Line({0.35, 6.0, 60.0, 0.69, 50.0}, f); };
  ren.connection = sim::ConnectDevice(dev);
  for (double f : {0.5e6, 0.3e9, 4.4e9, 8.5e9}) {
    const sim::ErrorModel m = ren.errorModel(f);
    const sim::SMatrix box1{m.port1.directivity, m.port1.trackOut, m.port1.trackIn, m.port1.sourceMatch};
    // Port 2's box is mirrored: its source match faces the device and comes first, and the two
    // tracking terms swap places.
    const sim::SMatrix box2{m.port2.sourceMatch, m.port2.trackIn, m.port2.trackOut, m.port2.directivity};
    const sim::SMatrix expect = sim::Cascade(sim::Cascade(box1, dev(f)), box2);
    TwoPortPoint p;
    // The receivers go in unrounded, forward set first, so the 1e-13 limits test the arithmetic
    // without any word quantisation.
    SwitchTermCorrect(testing::ToRx(ren.Receivers(f, false)), testing::ToRx(ren.Receivers(f, true)),
                      nullptr, p);
    EXPECT_NEAR(std::abs(sim::Cplx(p.s11.re, p.s11.im) - expect.s11), 0, 1e-13) << f;
    EXPECT_NEAR(std::abs(sim::Cplx(p.s21.re, p.s21.im) - expect.s21), 0, 1e-13) << f;
    EXPECT_NEAR(std::abs(sim::Cplx(p.s12.re, p.s12.im) - expect.s12), 0, 1e-13) << f;
    EXPECT_NEAR(std::abs(sim::Cplx(p.s22.re, p.s22.im) - expect.s22), 0, 1e-13) << f;
  }
}

}  // namespace
}  // namespace vorn
