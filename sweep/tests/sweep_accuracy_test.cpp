// A simulated sweep read back point by point from its byte stream: the switch-term
// corrected readings are the device that was connected, within what the rounding of
// the receiver words allows, and to 1e-12 when the receivers are not rounded.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "instrument/low_freq_demod.h"
#include "sim/receiver_renderer.h"
#include "sweep/point_readers.h"
#include "sweep/tests/quantisation_bound.h"

namespace vorn {
namespace {

using sim::Cplx;

struct Plan {
  int points;
  double start, step;
  int bw;
};

struct DeviceCase {
  const char* name;
  sim::TwoPortFn device;
};

std::vector<DeviceCase> Devices() {
  return {{"attenuator 20 dB", [](double) { return sim::Attenuator(20); }},
          {"lossy 60-ohm line", [](double f) { return sim::Line({0.35, 6.0, 60.0, 0.69, 50.0}, f); }}};
}

Receivers4 ToRx(const sim::ReceiverSet& s) {
  return {{s.a0.real(), s.a0.imag()},
          {s.a3.real(), s.a3.imag()},
          {s.b0.real(), s.b0.imag()},
          {s.b3.real(), s.b3.imag()}};
}

void CheckSweep(const Plan& plan, const DeviceCase& dev) {
  sim::ReceiverRenderer ren;
  ren.connection = sim::ConnectDevice(dev.device);
  ren.errorModel = [](double f) {
    return sim::SwitchTermsOnly(std::polar(0.12, -f * 1e-9), std::polar(0.09, 0.4 + f * 0.7e-9));
  };
  std::vector<double> freqs;
  for (int i = 0; i < plan.points; ++i) freqs.push_back(plan.start + i * plan.step);

  VnaState state;
  state.fac.MiscCorrOff = true;
  InitLowFreqFilter(state.rd.LowFreqFIR);
  double sumAbsTaps = 0;
  for (double h : state.rd.LowFreqFIR) sumAbsTaps += std::fabs(h);
  TestServices svc;
  MemoryPointStream stream(ren.RenderSweep(freqs, plan.bw, true));
  PointReaders readers(state, stream, svc.Get());

  int lowPoints = 0;
  double worstRel = 0, worstUnq = 0;
  for (int i = 0; i < plan.points; ++i) {
    const double f = freqs[i];
    const int low = f <= 900e3 ? 1 : 0;
    lowPoints += low;
    double s[8];
    ASSERT_TRUE(readers.ReadPointBoth(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], plan.bw, low,
                                      i + 1));
    const sim::SMatrix t = dev.device(f);
    const Cplx truth[4] = {t.s11, t.s21, t.s12, t.s22};
    const Cplx got[4] = {{s[0], s[1]}, {s[2], s[3]}, {s[4], s[5]}, {s[6], s[7]}};
    const sim::ReceiverSet rf = ren.Receivers(f, false), rr = ren.Receivers(f, true);
    const auto bound = testing::QuantisationBound(rf, rr, testing::PartError(low, plan.bw, sumAbsTaps));
    for (int k = 0; k < 4; ++k) {
      const double err = std::abs(got[k] - truth[k]);
      ASSERT_LE(err, 1.1 * bound[k] + 1e-14) << dev.name << " point " << i + 1 << " S" << k;
      // Within 40 dB of the drive: about 1e-7 relative at the narrowest bandwidth.
      if (!low && std::abs(truth[k]) >= 0.01) worstRel = std::max(worstRel, err / std::abs(truth[k]));
    }
    // The same maths on the receivers before rounding.
    TwoPortPoint p;
    SwitchTermCorrect(ToRx(rf), ToRx(rr), nullptr, p);
    const Cplx unq[4] = {{p.s11.re, p.s11.im}, {p.s21.re, p.s21.im}, {p.s12.re, p.s12.im}, {p.s22.re, p.s22.im}};
    for (int k = 0; k < 4; ++k) {
      const double e = std::abs(unq[k] - truth[k]) / std::max(std::abs(truth[k]), 1e-3);
      worstUnq = std::max(worstUnq, e);
    }
  }
  EXPECT_EQ(stream.Remaining(), 0u);
  EXPECT_LT(worstUnq, 1e-12) << dev.name;
  EXPECT_GT(lowPoints, 0);
  if (plan.bw == 10) {
    EXPECT_LT(worstRel, 3e-7) << dev.name;
  }
  EXPECT_TRUE(svc.status.writes.empty());
}

TEST(SweepAccuracy, From101PointsWithLowFrequencyPoints) {
  for (const auto& d : Devices()) {
    CheckSweep({101, 300e3, 100e3, 10}, d);
    CheckSweep({101, 300e3, 85e6, 0}, d);
  }
}

TEST(SweepAccuracy, From10001Points) {
  for (const auto& d : Devices()) CheckSweep({10001, 300e3, (8.5e9 - 300e3) / 10000, 10}, d);
}

}  // namespace
}  // namespace vorn
