// The whole road of a point: the simulated analyser renders a sweep of the connected
// device through its switch terms, the simulator driver carries the bytes, the USB link
// reads them and ReadPointBoth turns them back into the device's S-parameters (factory
// terms off).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "instrument/low_freq_demod.h"
#include "instrument/point_stream.h"
#include "instrument/single_readings.h"
#include "instrument/usb_link.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_sim.h"
#include "sim/analyser_sweep.h"
#include "sweep/point_readers.h"
#include "sweep/tests/sweep_check.h"

namespace vorn {
namespace {

// Connects driver, link and point readers to a simulated analyser. A test sets the plan first,
// then the connected device, then sends a sweep command and reads the points back.
class FullStack : public ::testing::Test {
protected:
  FullStack() : driver(svc.clock), link(state, driver, svc.Get()), stream(link),
                readers(state, stream, svc.Get()) {
    driver.Attach(analyser);
    sim::AttachSweep(analyser, sweep);
    sweep.renderer.errorModel = testing::ReadBackSwitchTerms();
    state.factory.MiscCorrOff = true;
    InitLowFreqFilter(state.rd.LowFreqFIR);
  }
  // Opening the link sits here and not in the constructor because gtest's ASSERT macros cannot be
  // used in constructors.
  void SetUp() override { ASSERT_EQ(link.OpenUSB(analyser.Description()), "OK"); }

  void SetPlan(int points, double start, double step, int bw) {
    state.plan.NumPoints = points;
    state.plan.StartFreq = start;
    state.plan.StepFreq = step;
    state.plan.BandwidthIndex = bw;
    freqs.clear();
    for (int i = 0; i < points; ++i) freqs.push_back(i * step + start);  // as the plan upload
    // The simulator gets the same frequencies and bandwidth index as the state, so the renderer
    // and the readers agree on each point.
    sweep.fixedPlan = {freqs, bw};
  }

  // Runs one sweep in both directions and compares the points read with the device itself. SetPlan
  // must have been called before.
  void CheckTwoWaySweep(const testing::DeviceCase& dev) {
    sweep.renderer.connection = sim::ConnectDevice(dev.device);
    ASSERT_EQ(link.SendUSB("A"), "OK");
    const auto r = testing::CheckReadBack(readers, state, sweep.renderer, freqs,
                                          state.plan.BandwidthIndex, dev.device, dev.name,
                                          [this](int) { driver.ClearCalls(); });
    // An empty queue shows that the readers took exactly the bytes the sweep sent.
    EXPECT_EQ(link.USBQueueCount(), 0);
    EXPECT_LT(r.worstUnquantised, 1e-12) << dev.name;
    // Guards against a plan that never exercises the low-frequency path; the plans used here start
    // at 300 kHz for that reason.
    EXPECT_GT(r.lowPoints, 0) << dev.name;
    if (state.plan.BandwidthIndex == 10) {
      EXPECT_LT(r.worstRelative, 3e-7) << dev.name;
    }
  }

  // Declaration order matters: members are built top to bottom, and the driver needs the clock in
  // svc, the link needs state and driver, and the readers need the stream.
  TestServices svc;
  SimDriver driver;
  AnalyserSim analyser;
  sim::AnalyserSweep sweep;
  VnaState state;
  UsbLink link;
  UsbLinkStream stream;
  PointReaders readers;
  std::vector<double> freqs;
};

TEST_F(FullStack, ReadPointBothGivesTheDeviceAt101Points) {
  for (const auto& d : testing::ReadBackDevices()) {
    SetPlan(101, 300e3, 100e3, 10);  // 7 low-frequency points
    CheckTwoWaySweep(d);
    // Spans 300 kHz to 8.5003 GHz, so just the first point is a low-frequency one.
    SetPlan(101, 300e3, 85e6, 4);
    CheckTwoWaySweep(d);
  }
}

TEST_F(FullStack, ReadPointBothGivesTheDeviceAt10001Points) {
  for (const auto& d : testing::ReadBackDevices()) {
    // The step is 849.97 kHz, which puts point 10001 at 8.5 GHz.
    SetPlan(10001, 300e3, (8.5e9 - 300e3) / 10000, 10);
    CheckTwoWaySweep(d);
  }
}

TEST_F(FullStack, SweepCommandsAndSingleReading) {
  SetPlan(11, 1e9, 1e8, 7);
  sweep.renderer.connection = sim::ConnectDevice([](double) { return sim::Attenuator(10); });
  // The two commands differ only in the case of the second letter: "YE" sets twoPath and "Ye"
  // clears it.
  ASSERT_EQ(link.SendUSB("YE"), "OK");
  EXPECT_TRUE(sweep.twoPath);
  ASSERT_EQ(link.SendUSB("Ye"), "OK");
  EXPECT_FALSE(sweep.twoPath);
  ASSERT_EQ(link.SendUSB("F"), "OK");
  // A forward-only point takes 32 bytes, so 11 points queue 352.
  EXPECT_EQ(link.USBQueueCount(), 11 * 32);
  for (int p = 1; p <= 11; ++p) {
    double s11r, s11i, s21r, s21i;
    ASSERT_TRUE(readers.ReadPointFwd(s11r, s11i, s21r, s21i, 7, 0));
    // 10 dB of attenuation is a magnitude of 10^(-10/20), about 0.316.
    EXPECT_NEAR(std::hypot(s21r, s21i), std::pow(10.0, -0.5), 1e-6);
  }
  EXPECT_EQ(link.USBQueueCount(), 0);

  sweep.singlePointFreq = [] { return 2.5e9; };
  // The expected values come straight from the renderer at the same frequency. re and im are the
  // ratio b3/a0, while mag is the size of b3 alone.
  const sim::ReceiverSet rx = sweep.renderer.Receivers(2.5e9, false);
  double re, im, mag;
  ASSERT_TRUE(ReadRxRatioOnce(stream, state, re, im, mag));
  EXPECT_NEAR(re, (rx.b3 / rx.a0).real(), 1e-6);
  EXPECT_NEAR(im, (rx.b3 / rx.a0).imag(), 1e-6);
  EXPECT_NEAR(mag, std::abs(rx.b3), 1e-6);
  EXPECT_EQ(link.USBQueueCount(), 0);
}

TEST_F(FullStack, AnalyserFallingSilentEndsThePointShort) {
  SetPlan(3, 1e9, 1e8, 0);
  // The analyser stops after 40 bytes of the sweep: the first point is reported short
  // (not decoded from missing bytes) and the reader reads no further word.
  driver.CutNextReply(analyser, 40);
  ASSERT_EQ(link.SendUSB("A"), "OK");
  // The 7s are markers: a failed read must leave the outputs untouched.
  double s[8] = {7, 7, 7, 7, 7, 7, 7, 7};
  EXPECT_FALSE(readers.ReadPointBoth(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], 0, 0, 1));
  for (double v : s) EXPECT_EQ(v, 7);
  EXPECT_TRUE(svc.status.writes.empty());
}

}  // namespace
}  // namespace vorn
